// The registration, password-reset and member-menu views as drawn: loaded
// offscreen, driven by mouse and keyboard, and compared with the intended
// picture (sizes and colours). Each test saves its picture beside the test
// program for a look by eye.
#include "AccountFixture.h"

#include "chat/account/MemberMenuRow.h"
#include "chat/account/MemberMenuScreen.h"
#include "chat/account/PasswordResetScreen.h"
#include "chat/account/RegistrationScreen.h"
#include "chat/comps/WebAddressOpener.h"
#include "model/UserModel.h"
#include "support/AppQml.h"
#include "support/BarButtonLook.h"
#include "support/TextInk.h"
#include "support/TestWebService.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Zavri_AccountPlugin)

using namespace zavri;
using zavri::test::FakeAccountRoot;

namespace {

// Items of type T anywhere under item, in the item tree (list delegates
// are not QObject children of the view).
template <typename T>
void collect(QQuickItem *item, QList<T *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (auto *typed = qobject_cast<T *>(child))
            out << typed;
        collect(child, out);
    }
}

bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

struct NoBrowser : WebAddressOpener {
    QStringList opened;
    void openChecked(const QUrl &url) override { opened << url.toString(); }
};

} // namespace

class TestAccountViews : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> view;
    FakeAccountRoot root;

    QQuickItem *child(const char *name) { return view->findChild<QQuickItem *>(QLatin1String(name)); }
    QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window.get(), *c);
    }
    bool show(const QByteArray &type, qreal height)
    {
        QQmlComponent component(&engine);
        component.setData("import Zavri.Account\n" + type + " {}\n", QUrl());
        view.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!view) {
            qWarning() << component.errorString();
            return false;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(360, 640);
        view->setParentItem(window->contentItem());
        view->setSize(QSizeF(360, height));
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    QImage grab(const char *name)
    {
        const QImage image = window->grabWindow();
        const QString out = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
        image.save(out);
        qInfo() << "screenshot:" << out;
        return image;
    }

private slots:
    void initTestCase() { zavri::test::addAppQmlImportPath(engine); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        test::freshRegistries(*dir, QStringLiteral("http://127.0.0.1:1"));
        root.calls.clear();
    }
    void cleanup()
    {
        view.reset();
        window.reset();
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    void registrationForm()
    {
        AppState::user()->setSex(QStringLiteral("0"));
        QVERIFY(show("RegistrationScreenView", 595));
        auto *screen = qobject_cast<RegistrationScreen *>(view.get());
        QVERIFY(screen);
        screen->setRootView(&root);
        const QImage image = grab("account_registration.png");

        QCOMPARE(screen->message(), QStringLiteral("加入會員"));
        QVERIFY(near(image.pixelColor(5, 22), QColor("#333333")));
        // The submit button: full width inside the 10 padding, 40 high, blue face.
        QQuickItem *submit = child("submitButton");
        QVERIFY(submit);
        QCOMPARE(submit->height(), 40.0);
        QCOMPARE(submit->width(), 340.0);
        const QPoint corner = submit->mapToScene(QPointF(0, 0)).toPoint();
        QCOMPARE(corner.x(), 10);
        QVERIFY(near(image.pixelColor(corner + QPoint(5, 5)), QColor("#3073E4")));
        QVERIFY(corner.y() + 40 <= 595);
        // The form starts 12 below the title bar.
        QCOMPARE(child("nickname")->mapToScene(QPointF(0, 0)).y() > 45 + 12, true);
        // The sex bar shows the user's sex chosen; a tap moves it. The chosen
        // button is white on #00AEDC, also while pressed or disabled; the
        // other #8F8F8F on #F0F0F0.
        QCOMPARE(screen->sexIndex(), 0);
        QQuickItem *female = child("female");
        QQuickItem *male = child("male");
        QVERIFY2(test::barButtonLookFault(image, female, true).isEmpty(),
                 qPrintable(test::barButtonLookFault(image, female, true)));
        QVERIFY2(test::barButtonLookFault(image, male, false).isEmpty(),
                 qPrintable(test::barButtonLookFault(image, male, false)));
        // The bar's labels are drawn the size of their row's caption "性別".
        const auto inkOf = [this](QQuickItem *text) { return test::inkBounds(test::textInk(*window, {text})); };
        const QRect caption = inkOf(child("sexCaption"));
        for (QQuickItem *button : {female, male}) {
            const QRect label = inkOf(button->findChild<QQuickItem *>(QStringLiteral("buttonLabel")));
            QVERIFY2(qAbs(label.width() - caption.width()) <= 1 && qAbs(label.height() - caption.height()) <= 1,
                     qPrintable(QStringLiteral("%1: label ink %2x%3, caption ink %4x%5")
                                    .arg(button->objectName())
                                    .arg(label.width())
                                    .arg(label.height())
                                    .arg(caption.width())
                                    .arg(caption.height())));
        }
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(male));
        QCOMPARE(screen->sexIndex(), 1);
        QCOMPARE(AppState::user()->sex(), QStringLiteral("0"));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre(male));
        const QImage pressed = grab("account_registration_sex_pressed.png");
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre(male));
        child("sexBar")->setEnabled(false);
        const QImage disabled = grab("account_registration_sex_disabled.png");
        child("sexBar")->setEnabled(true);
        for (const QImage &shot : {pressed, disabled}) {
            QVERIFY2(test::barButtonLookFault(shot, male, true).isEmpty(),
                     qPrintable(test::barButtonLookFault(shot, male, true)));
            QVERIFY2(test::barButtonLookFault(shot, female, false).isEmpty(),
                     qPrintable(test::barButtonLookFault(shot, female, false)));
        }

        // Typing keeps to each input's characters; Enter moves on.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child("nickname")));
        QTRY_VERIFY(child("nickname")->hasActiveFocus());
        type("ab-c$d");
        QCOMPARE(screen->nickname(), QStringLiteral("ab-cd"));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QTRY_VERIFY(child("password")->hasActiveFocus());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child("phone")));
        QTRY_VERIFY(child("phone")->hasActiveFocus());
        type("09a12");
        QCOMPARE(screen->phone(), QStringLiteral("0912"));

        // A fault found on submission puts the focus on its input.
        screen->setPassword(QString());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(submit));
        QCOMPARE(screen->message(), QStringLiteral("請輸入您的會員密碼"));
        QTRY_VERIFY(child("password")->hasActiveFocus());

        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child("closeButton")));
        QCOMPARE(root.calls, QStringList{"PAGE UP_LOGON|聊天室列表"});
    }

    void passwordResetForms()
    {
        QVERIFY(show("PasswordResetScreenView", 640));
        auto *screen = qobject_cast<PasswordResetScreen *>(view.get());
        QVERIFY(screen);
        screen->setRootView(&root);
        const QImage image = grab("account_password_reset.png");
        QCOMPARE(screen->message(), QStringLiteral("忘記密碼"));
        QVERIFY(near(image.pixelColor(5, 22), QColor("#333300")));
        QVERIFY(child("lookupForm")->isVisible());
        QVERIFY(!child("codeForm")->isVisible());
        QQuickItem *byAccount = child("nicknameLookupButton");
        QCOMPARE(byAccount->height(), 40.0);
        QVERIFY(near(image.pixelColor(byAccount->mapToScene(QPointF(5, 5)).toPoint()), QColor("#3073E4")));

        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(byAccount));
        QCOMPARE(screen->message(), QStringLiteral("請輸入您的會員帳號"));
        QTRY_VERIFY(child("lookupNickname")->hasActiveFocus());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child("registrationButton")));
        QCOMPARE(root.calls, QStringList{"PAGE UP_REG|聊天室列表"});
        // The caption sits inside its box, left of the input.
        QQuickItem *input = child("lookupNickname");
        QVERIFY(input->mapToScene(QPointF(0, 0)).x() > 10 + 340 * 0.3 - 1);

        // A sent lookup opens the confirmation form, with the value on top.
        test::TestWebService service;
        QVERIFY(service.start());
        service.setReply(QStringLiteral("/API/u_password.phtml"), R"({"RESULT":"1","ERR":"NICKNAME"})");
        AppState::config()->webApiBases = QStringList{service.baseUrl()};
        screen->setLookupNickname(QStringLiteral("amy"));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(byAccount));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentState(), QStringLiteral("PASSWORD_CODE"), 10000);
        QVERIFY(!child("lookupForm")->isVisible());
        QVERIFY(child("codeForm")->isVisible());
        QCOMPARE(child("lookupValue")->property("text").toString(), QStringLiteral("amy"));
        QTRY_VERIFY(!screen->busy());
        grab("account_password_code.png");
        QQuickItem *send = child("confirmButton");
        QCOMPARE(send->height(), 40.0);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(send));
        QCOMPARE(screen->message(), QStringLiteral("請輸入8碼的驗證碼"));
        QTRY_VERIFY(child("code")->hasActiveFocus());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child("lookupAgainButton")));
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD"));
        QCOMPARE(child("lookupNickname")->property("text").toString(), QStringLiteral("amy"));
    }

    void memberMenuRows()
    {
        UserModel *user = AppState::user();
        user->memberId = QStringLiteral("10001");
        user->setName(QStringLiteral("小美"));
        user->setSex(QStringLiteral("0"));
        user->accountBalance = 120;
        QVERIFY(show("MemberMenuScreenView", 595));
        auto *menu = qobject_cast<MemberMenuScreen *>(view.get());
        QVERIFY(menu);
        NoBrowser browser;
        menu->setRootView(&root);
        menu->setWebOpener(&browser);
        menu->enter();
        QTest::qWait(300); // pictures load
        const QImage image = grab("account_member_menu.png");

        QList<MemberMenuRow *> rows;
        collect(view.get(), rows);
        std::sort(rows.begin(), rows.end(),
                  [](MemberMenuRow *a, MemberMenuRow *b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
        QCOMPARE(rows.size(), 9);
        QStringList titles;
        for (MemberMenuRow *row : rows)
            titles << row->titleText();
        QCOMPARE(titles, (QStringList{"小美", "會員", "修改照片", "帳號資料", "修改密碼", "登出帳號", "黑名單", "其他",
                                      "確認新版本"}));
        // Header 46 high, a section 26; rows follow each other.
        QCOMPARE(rows.at(0)->height(), 46.0);
        QCOMPARE(rows.at(1)->height(), 26.0);
        QCOMPARE(rows.at(1)->mapToScene({0, 0}).y(), 46.0);
        // Colours: the list #313949, a section #3C4455.
        QVERIFY(near(image.pixelColor(300, 46 + 26 + 20), QColor("#313949")));
        QVERIFY(near(image.pixelColor(300, 46 + 12), QColor("#3C4455")));

        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(rows.at(6)));
        QCOMPARE(root.calls, QStringList{"PAGE U6_LIST|閒聊清單"});
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(rows.at(2)));
        QCOMPARE(browser.opened.size(), 0); // no site configured here: nothing opened
    }
};

QTEST_MAIN(TestAccountViews)
#include "tst_accountviews.moc"
