// The login screen as drawn: its QML view loaded offscreen, driven by mouse
// and keyboard, and compared with the intended picture.
#include "chat/account/LoginScreen.h"
#include "chat/account/LoginRootPort.h"
#include "support/AppQml.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Builds a single login view in one window and shares it among the tests, which set the screen's
// C++ properties or send input to the window, then read the result from the screen, the named QML
// items, a grabbed image or the recorded page names. initTestCase has to succeed first, because
// the helpers and tests use view and screen without checking them. init then empties the form, the
// mask and the page list before each test. The macro links the static QML plugin into the test, so
// that the import in initTestCase can be resolved.
Q_IMPORT_QML_PLUGIN(Zavri_AccountPlugin)

using namespace zavri;

namespace {

// Notes the page names in call order and drops the text argument, so a test can compare a whole
// run of clicks as one list. Nothing really changes page, so the login view stays in front and can
// be clicked again.
struct PageLog : LoginRootPort {
    QStringList pages;
    ContactListPort *contactList() const override { return nullptr; }
    void showPage(Page page, const QString &) override { pages << pageName(page); }
    void openConversation(UserModel *, Page, const QVariant &) override {}
    void enterRoom(RoomModel *) override {}
    void roomInFrontTakesAccount() override {}
    bool roomOpen() const override { return true; }
    void reportInFront(const QString &) override {}
    void connectPrivateMessages(const QString &, const QString &, const QString &, const QString &) override {}
};

// Colours compare with a little room for antialiasing.
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    // Each channel is judged on its own and alpha is ignored. With the default tolerance a red of
    // 51 (#33) passes from 45 to 57.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestLoginView : public QObject {
    Q_OBJECT

    QQmlEngine engine;
    QQuickWindow window;
    // Owned here and not by the window, since setParentItem gives it a visual parent only.
    // Declared after the engine and the window, so it is destroyed before both.
    std::unique_ptr<QQuickItem> view;
    // The same object as view under its C++ type, so it must not be deleted separately.
    LoginScreen *screen = nullptr;
    PageLog root;

    // Searches all descendants by objectName and returns null when none matches, so renaming an
    // item in the QML breaks the tests here.
    QQuickItem *child(const char *name) { return view->findChild<QQuickItem *>(QLatin1String(name)); }
    QPoint centre(QQuickItem *item)
    {
        // Mouse events take window positions, hence the mapping to the scene. A button at x 10 and
        // 340 wide gives x 180.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void type(const char *text)
    {
        // The keys go to the window, which passes them to the item with active focus, so a field
        // has to be focused before this is called.
        for (const char *c = text; *c; ++c)
            QTest::keyClick(&window, *c);
    }
    QImage grab()
    {
        QImage image = window.grabWindow();
        return image;
    }

private slots:
    void initTestCase()
    {
        // The import path must be known before setData, which compiles the import line.
        zavri::test::addAppQmlImportPath(engine);
        QQmlComponent component(&engine);
        component.setData("import Zavri.Account\nLoginScreenView {}\n", QUrl());
        view.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(view, qPrintable(component.errorString()));
        screen = qobject_cast<LoginScreen *>(view.get());
        QVERIFY(screen);
        // Set before any input is sent, so that the clicks have a router to report to.
        screen->setRootView(&root);
        // The page: full width, from the top to 45 above the bottom.
        window.resize(360, 640);
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(360, 595));
        window.show();
        // Grabbing and clicking need a window that is really on display.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void init()
    {
        // The view outlives each test. A mask left on would swallow the next test's clicks, and
        // old page names would spoil its comparison.
        root.pages.clear();
        screen->showBusyMask(false);
        screen->setNickname(QString());
        screen->setPassword(QString());
    }

    void drawsTheLoginForm()
    {
        // init does not reset the message, and a refused login replaces it, so this test has to
        // run before refusedFormPutsTheFocusOnTheField. Qt Test runs the slots in the order of
        // their declaration.
        QCOMPARE(screen->message(), QStringLiteral("會員登入"));
        const QImage image = grab();
        const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("account_login_screen.png");
        QVERIFY(image.save(out));
        qInfo() << "screenshot:" << out;

        // Title bar, left of the title text.
        QVERIFY(near(image.pixelColor(5, 22), QColor("#333300")));
        // The close mark: 22 x 22, 5 in from the right, 10 down; white at its middle.
        QVERIFY(near(image.pixelColor(360 - 5 - 11, 10 + 11), QColor("#FFFFFF"), 40));
        // The login button's face, and its rim.
        QQuickItem *login = child("loginButton");
        QVERIFY(login);
        const QPointF topLeft = login->mapToScene(QPointF(0, 0));
        QCOMPARE(login->height(), 40.0);
        // Four pixels in from the corner lies past the rim, while the corner pixel itself must
        // show the rim colour.
        QVERIFY(near(image.pixelColor(topLeft.toPoint() + QPoint(4, 4)), QColor("#2B6BB3")));
        QVERIFY(near(image.pixelColor(topLeft.toPoint()), QColor("#858993")));
        // The two lower buttons share the row.
        QQuickItem *reg = child("registrationButton");
        QQuickItem *forget = child("passwordResetButton");
        QVERIFY(reg && forget);
        QVERIFY(qAbs(reg->width() - forget->width()) < 1);
        // Below the login button's lower edge, which is its top plus the height of 40 checked
        // above.
        QVERIFY(reg->mapToScene(QPointF(0, 0)).y() > topLeft.y() + 40);
        // Form 10 in from both sides.
        QCOMPARE(topLeft.x(), 10.0);
        // The window's 360 less 10 on each side.
        QCOMPARE(login->width(), 340.0);
        // Background below the form: the light gradient.
        const QColor background = image.pixelColor(180, 560);
        QVERIFY(background.red() > 180 && background.blue() > background.red() - 10);
    }

    void busyMaskCoversAndTheTextDismissesIt()
    {
        QQuickItem *mask = child("loadingMask");
        QVERIFY(mask);
        QVERIFY(!mask->isVisible());
        screen->showBusyMask(true);
        QVERIFY(mask->isVisible());
        QTest::qWait(400); // the busy indicator fades in
        QImage image = grab();
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath("account_login_busy.png"));
        // The grey veil dims the white input panel.
        const QPoint panel = centre(child("nickname")) - QPoint(60, 0);
        QVERIFY(image.pixelColor(panel).red() < 200);

        // Taps on the form are taken by the mask.
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("loginButton")));
        QVERIFY(root.pages.isEmpty());
        // The text lies inside the mask, yet a click on it ends the busy state, and the mask must
        // hide at once, without waiting.
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("loadingText")));
        QVERIFY(!screen->busy());
        QVERIFY(!mask->isVisible());
    }

    void typingFillsTheFormWithinItsRules()
    {
        QQuickItem *nickname = child("nickname");
        QQuickItem *password = child("password");
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(nickname));
        QTRY_VERIFY(nickname->hasActiveFocus());
        type("Amy_1");
        QCOMPARE(screen->nickname(), QStringLiteral("Amy_1"));
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(password->hasActiveFocus());
        // Six characters are typed and five arrive: the dollar sign is filtered out, while the
        // comma is kept.
        type("ab$c,1");
        QCOMPARE(screen->password(), QStringLiteral("abc,1"));
        // Enter in the password field does nothing.
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(password->hasActiveFocus());
        QVERIFY(root.pages.isEmpty());
        // Emptied from C++, the field shows it.
        screen->setPassword(QString());
        QCOMPARE(password->property("text").toString(), QString());
    }

    void refusedFormPutsTheFocusOnTheField()
    {
        screen->setNickname("amy");
        // Five characters are too few. The nickname is filled in, so the refusal can only concern
        // the password.
        screen->setPassword("12345");
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("loginButton")));
        QCOMPARE(screen->message(), QStringLiteral("會員密碼必須大於6個字元"));
        QTRY_VERIFY(child("password")->hasActiveFocus());
        QCOMPARE(child("password")->property("text").toString(), QString());
        // The click asks for UP_LOGON once even though the form is refused.
        QCOMPARE(root.pages, QStringList{"UP_LOGON"});

        // The first refusal has already emptied the password, so both fields are empty now. The
        // message names the account, which shows that the nickname is checked first.
        screen->setNickname(QString());
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("loginButton")));
        QCOMPARE(screen->message(), QStringLiteral("請輸入您的會員帳號"));
        QTRY_VERIFY(child("nickname")->hasActiveFocus());
        QVERIFY(!screen->busy());
    }

    void buttonsReachTheRouter()
    {
        // The close button goes to whatever backPage holds. RoomDirectory is recorded as A_LIST,
        // the last name expected below.
        screen->backPage = Page::RoomDirectory;
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("registrationButton")));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("passwordResetButton")));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(child("closeButton")));
        QCOMPARE(root.pages, (QStringList{"UP_REG", "UP_PASSWORD", "A_LIST"}));
    }
};

QTEST_MAIN(TestLoginView)
#include "tst_loginview.moc"
