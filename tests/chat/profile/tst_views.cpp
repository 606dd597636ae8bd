// The profile screens as drawn: each QML view loaded offscreen, driven by
// mouse and keyboard, saved as a picture and compared with the intended
// layout (title band, panel, rows, buttons and their colours).
#include "chat/profile/PasswordChangeScreen.h"
#include "chat/profile/PasswordForm.h"
#include "chat/profile/ProfileScreen.h"
#include "chat/profile/SecondPasswordForm.h"
#include "chat/profile/VerificationScreen.h"
#include "ProfileFixture.h"
#include "support/AppQml.h"
#include "support/BarButtonLook.h"
#include "support/TextInk.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

Q_IMPORT_QML_PLUGIN(Zavri_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using namespace zavri;
using namespace zavri::test;

namespace {

// Colours compare with a little room for antialiasing.
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestViews : public QObject {
    Q_OBJECT

    ProfileWorld world;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;

    QQuickItem *child(const char *name) { return view->findChild<QQuickItem *>(QLatin1String(name)); }
    QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QPointF topLeft(QQuickItem *item) { return item->mapToScene(QPointF(0, 0)); }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(&window, *c);
    }
    // Loads "<type> {}" from the profile module into the window.
    template <typename Screen>
    Screen *load(const char *type, int width = 360, int height = 640)
    {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import Zavri.Profile\n") + type + " {}\n", QUrl());
        view.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!view) {
            qWarning() << component.errors();
            return nullptr;
        }
        auto *screen = qobject_cast<Screen *>(view.get());
        screen->setRootView(&world.root);
        window.resize(width, height);
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(width, height));
        return screen;
    }
    // Where the text item draws.
    QRect inkOf(QQuickItem *text) { return test::inkBounds(test::textInk(window, {text})); }
    QImage save(const char *name)
    {
        QImage image = window.grabWindow();
        const QString out = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
        image.save(out);
        qInfo() << "screenshot:" << out;
        return image;
    }
    // The title line: 5 to 25 below the bar's top, white, centred.
    void checkTitleBand(const QImage &image)
    {
        QQuickItem *msg = child("message");
        QVERIFY(msg);
        QCOMPARE(topLeft(msg), QPointF(5, 5));
        QCOMPARE(msg->height(), 20.0);
        QCOMPARE(msg->property("font").value<QFont>().pixelSize(), 17);
        QVERIFY(near(image.pixelColor(3, 40), QColor("#333333")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(world.start());
        addAppQmlImportPath(engine);
        window.resize(360, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void init() { world.reset(); }
    void cleanup()
    {
        view.reset();
        world.finish();
    }

    void profileForm()
    {
        auto *screen = load<ProfileScreen>("ProfileScreenView");
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
        QTRY_COMPARE(child("displayName")->property("text").toString(), QStringLiteral("小美"));
        QTest::qWait(100);
        const QImage image = save("profile_form.png");
        checkTitleBand(image);
        QCOMPARE(child("message")->property("text").toString(), QStringLiteral("修改個人資料"));
        QCOMPARE(child("email")->property("text").toString(), QStringLiteral("amy@example.test"));
        QCOMPARE(child("phone")->property("text").toString(), QStringLiteral("0912000001"));

        // The form: 10 in from both sides, 12 below the bar.
        QQuickItem *form = child("form");
        QCOMPARE(topLeft(form), QPointF(10, 57));
        QCOMPARE(form->width(), 340.0);
        // Rows top to bottom: e-mail, mobile, nickname, sex, then the button.
        const qreal email = topLeft(child("email")).y();
        const qreal tel = topLeft(child("phone")).y();
        const qreal name = topLeft(child("displayName")).y();
        const qreal sex = topLeft(child("sexBar")).y();
        QQuickItem *button = child("submitButton");
        QVERIFY(email < tel && tel < name && name < sex && sex < topLeft(button).y());
        // Inputs take 70% of their row.
        QVERIFY2(qAbs(child("email")->width() - (340 - 10 - 6) * 0.7) < 1,
                 qPrintable(QString::number(child("email")->width())));
        // The submit button: 40 high, the whole panel wide, blue face.
        QCOMPARE(button->height(), 40.0);
        QCOMPARE(button->width(), 340.0);
        QVERIFY(near(image.pixelColor(topLeft(button).toPoint() + QPoint(4, 4)), QColor("#3073E4")));
        // The panel is white, the background below it the light gradient.
        QVERIFY(near(image.pixelColor(13, int(email) + 2), QColor("#FFFFFF")));
        const QColor below = image.pixelColor(180, 600);
        QVERIFY(below.red() > 180 && below.blue() >= below.red());

        // The sex bar: the picked entry is female, white on #00AEDC, the other
        // #8F8F8F on #F0F0F0; a tap on "男生" picks male. A pick remakes the
        // entries (their icons change), so they are looked up each time.
        const auto entry = [this](const char *name) -> QQuickItem * {
            for (QQuickItem *item : child("sexBar")->childItems())
                if (item->objectName() == QLatin1String(name))
                    return item;
            return nullptr;
        };
        QVERIFY(entry("sex0") && entry("sex1"));
        QVERIFY2(test::barButtonLookFault(image, entry("sex0"), true).isEmpty(),
                 qPrintable(test::barButtonLookFault(image, entry("sex0"), true)));
        QVERIFY2(test::barButtonLookFault(image, entry("sex1"), false).isEmpty(),
                 qPrintable(test::barButtonLookFault(image, entry("sex1"), false)));
        // The bar's labels are drawn the size of their row's caption "性別".
        const QRect caption = inkOf(child("sexCaption"));
        for (const char *name : {"sex0", "sex1"}) {
            const QRect label = inkOf(entry(name)->findChild<QQuickItem *>(QStringLiteral("buttonLabel")));
            QVERIFY2(qAbs(label.width() - caption.width()) <= 1 && qAbs(label.height() - caption.height()) <= 1,
                     qPrintable(QStringLiteral("%1: label ink %2x%3, caption ink %4x%5")
                                    .arg(QLatin1String(name))
                                    .arg(label.width())
                                    .arg(label.height())
                                    .arg(caption.width())
                                    .arg(caption.height())));
        }
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(entry("sex1")));
        QCOMPARE(AppState::user()->sex(), QStringLiteral("1"));
        QCOMPARE(screen->sexIndex(), 1);
        QTest::qWait(50);
        const QImage picked = save("profile_form_male.png");
        QVERIFY2(test::barButtonLookFault(picked, entry("sex1"), true).isEmpty(),
                 qPrintable(test::barButtonLookFault(picked, entry("sex1"), true)));
        QVERIFY2(test::barButtonLookFault(picked, entry("sex0"), false).isEmpty(),
                 qPrintable(test::barButtonLookFault(picked, entry("sex0"), false)));

        // Enter in the e-mail moves to the mobile number; the phone input
        // takes digits only.
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("email")));
        QTRY_VERIFY(child("email")->hasActiveFocus());
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(child("phone")->hasActiveFocus());
        QTest::keyClick(&window, Qt::Key_End);
        type("9x");
        QCOMPARE(screen->phone(), QStringLiteral("09120000019"));

        // A refused nickname puts the focus on it.
        screen->setName(QStringLiteral("A"));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(button));
        QCOMPARE(screen->message(), QStringLiteral("會員網名必須大於2個字元"));
        QTRY_VERIFY(child("displayName")->hasActiveFocus());

        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("closeButton")));
        QCOMPARE(world.root.take(), QStringList{"PAGE UP_MENU|聊天室列表"});
    }

    void passwordChangeScreen()
    {
        auto *screen = load<PasswordChangeScreen>("PasswordChangeScreenView");
        QVERIFY(screen);
        QTest::qWait(100);
        const QImage image = save("profile_password_change.png");
        checkTitleBand(image);
        QCOMPARE(child("message")->property("text").toString(), QStringLiteral("修改密碼"));
        QCOMPARE(child("accountName")->property("text").toString(), QStringLiteral("amy"));
        // The close mark's button: 45 x 45 at the top right.
        QQuickItem *close = child("closeButton");
        QCOMPARE(topLeft(close), QPointF(315, 0));
        QCOMPARE(close->width(), 45.0);
        // Password inputs 70% of their row, one below the other.
        QQuickItem *current = child("currentPassword");
        QQuickItem *fresh = child("newPassword");
        QQuickItem *confirm = child("newPasswordRepeat");
        QVERIFY2(qAbs(current->width() - (340 - 10 - 6) * 0.7) < 1, qPrintable(QString::number(current->width())));
        QVERIFY(topLeft(current).y() < topLeft(fresh).y() && topLeft(fresh).y() < topLeft(confirm).y());
        QQuickItem *button = child("submitButton");
        QCOMPARE(button->height(), 40.0);
        QVERIFY(near(image.pixelColor(topLeft(button).toPoint() + QPoint(4, 4)), QColor("#3073E4")));

        // Typing: letters, digits and the comma only; Enter moves on.
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(current));
        QTRY_VERIFY(current->hasActiveFocus());
        type("ab$1");
        QCOMPARE(screen->currentPassword(), QStringLiteral("ab1"));
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(fresh->hasActiveFocus());
        type("abcde");
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(confirm->hasActiveFocus());
        type("abcde");
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(!confirm->hasActiveFocus());
        QVERIFY(world.web.requests().isEmpty());
        // Too short: all three emptied on screen, the focus in the new one.
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(button));
        QCOMPARE(screen->message(), QStringLiteral("會員密碼必須大於6個字元"));
        QCOMPARE(current->property("text").toString(), QString());
        QCOMPARE(confirm->property("text").toString(), QString());
        QTRY_VERIFY(fresh->hasActiveFocus());
    }

    // The second form: captions 75 wide, inputs filling the rest, the close
    // mark sized by its icon.
    void secondPasswordForm()
    {
        auto *screen = load<SecondPasswordForm>("SecondPasswordFormView", 480, 640);
        QVERIFY(screen);
        QTest::qWait(50);
        save("profile_second_password.png");
        QQuickItem *current = child("currentPassword");
        QVERIFY(qAbs(current->width() - (460 - 10 - 6 - 75)) < 1);
        QCOMPARE(topLeft(child("closeButton")), QPointF(480 - 5 - 27, 5));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("closeButton")));
        QCOMPARE(world.root.take(), QStringList{"PAGE UP_MENU|會員設定"});
    }

    // Every caption of both password forms draws inside its place, at the
    // widths the forms meet: "新密碼確認" is wider than 75 units and than 30%
    // of a narrow row, so it wraps there instead of running onto the panel's
    // frame.
    void passwordCaptionsInside_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("width");
        for (int width : {240, 360, 480})
            QTest::addRow("change screen, %d", width) << QByteArray("PasswordChangeScreenView") << width;
        for (int width : {240, 360, 480})
            QTest::addRow("second form, %d", width) << QByteArray("SecondPasswordFormView") << width;
    }
    void passwordCaptionsInside()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, width);
        QVERIFY(load<PasswordForm>(type.constData(), width, 640));
        QTest::qWait(50);
        const QString shot = QStringLiteral("profile_password_captions_%1_%2.png").arg(QLatin1String(type)).arg(width);
        save(shot.toUtf8().constData());
        for (const char *name : {"accountCaption", "currentCaption", "newCaption", "confirmCaption"}) {
            QQuickItem *caption = child(name);
            QVERIFY2(caption, name);
            const QRect place = test::sceneRect(caption);
            const QList<QPoint> ink = test::textInk(window, {caption});
            QVERIFY2(!ink.isEmpty(), name);
            const QRect drawn = test::inkBounds(ink);
            const auto text = [](const QRect &r) {
                return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            };
            QVERIFY2(place.contains(drawn), qPrintable(QStringLiteral("%1 drawn at %2, outside its place %3")
                                                           .arg(QLatin1String(name), text(drawn), text(place))));
        }
    }

    void verificationScreen()
    {
        auto *screen = load<VerificationScreen>("VerificationScreenView", 450, 355);
        QVERIFY(screen);
        QCOMPARE(view->implicitHeight(), 355.0);
        QTest::qWait(50);
        QImage image = save("profile_verification.png");
        QVERIFY(child("emailForm")->isVisible());
        QVERIFY(!child("phoneForm")->isVisible());
        QVERIFY(child("emailHintRow")->isVisible());
        QVERIFY(!child("emailCodeStep")->isVisible());
        QCOMPARE(child("email")->property("text").toString(), QStringLiteral("amy@example.test"));
        // The sub-menu lies over the title band: #394353 buttons.
        QVERIFY(near(image.pixelColor(5, 40), QColor("#394353")));

        // A code state shows the code input and keeps what was typed there.
        world.verify.setReply(QStringLiteral("/UP_EMAIL/"), json({{"ERR", "TIME"}}));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("emailSendCodeButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
        QVERIFY(child("emailCodeStep")->isVisible());
        QTest::qWait(50);
        image = save("profile_verification_code.png");
        QVERIFY(near(image.pixelColor(440, 40), QColor("#099099")));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("emailCode")));
        type("12a34");
        QCOMPARE(screen->emailCode(), QStringLiteral("1234"));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("emailConfirmButton")));
        QCOMPARE(screen->message(), QStringLiteral("請輸入6碼的驗證碼"));
        QTRY_VERIFY(child("emailCode")->hasActiveFocus());

        // The stored address follows the member record.
        AppState::user()->setEmail(QStringLiteral("new@example.test"));
        QCOMPARE(child("email")->property("text").toString(), QStringLiteral("new@example.test"));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("closeButton")));
        QCOMPARE(world.root.take(), QStringList{"PAGE UP_UPDATE|我的包廂"});
    }
};

QTEST_MAIN(TestViews)
#include "tst_views.moc"
