// The conversation view as drawn: its elements' places and sizes, the
// picker, and rows of both sides with an emoticon. With ZAVRI_PRIVATE_SHOT
// set to a file name it also saves the drawn conversation there.

#include "private_world.h"

#include "model/ChatLine.h"
#include "support/AppQml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

// These QML modules are linked in as static plugins. Without the import macros the linker may drop
// them, and the QML files below would not find their types.
Q_IMPORT_QML_PLUGIN(Zavri_PrivatePlugin)
Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using namespace privateview;

namespace {

ServiceMember member(const QString &id, const QString &password, const QString &name, const QString &sex)
{
    ServiceMember m;
    m.id = id;
    m.idType = QStringLiteral("U");
    m.account = name;
    m.password = password;
    m.name = name;
    m.sex = sex;
    return m;
}

// Builds a transcript line without the service. The id becomes the last digit of the minute, so id
// 3 gives a time ending in 10:03, and ids must stay below 10 for a valid time. Without a mood the
// line carries no emoticon.
ChatLine line(int id, const QString &from, const QString &fromName, const QString &fromSex, const QString &text,
              const QString &mood = QString())
{
    ChatLine l;
    l.id = id;
    l.time = QStringLiteral("2026-12-17 10:0") + QString::number(id);
    l.senderId = from;
    l.senderName = fromName;
    l.senderSex = fromSex;
    l.text = text;
    l.mood = mood;
    l.fontColor = QStringLiteral("#000000");
    l.privateMark = QStringLiteral("1");
    return l;
}

} // namespace

// Loads the real QML of the conversation page and the partner menu into a 320 by 480 window and
// measures the drawn items. Init builds service, engine, window and page in that order, and
// cleanup takes the page, window and engine down in reverse. The tests then find items by object
// name and compare their scene rectangles. Values bound to the application width are compared at
// once, while positions set by a layout are polled, as layouts act when the window is next
// polished.
class TestConversationView : public QObject {
    Q_OBJECT

private:
    ConversationWorld w;
    QObject holder;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    ConversationPage *page = nullptr;

    // Searches by objectName through the whole object tree and gives null when nothing matches. A
    // QML id is not enough to be found here.
    template <class T = QQuickItem>
    static T *named(QObject *in, const char *name)
    {
        return in->findChild<T *>(QString::fromLatin1(name));
    }
    // Maps to scene coordinates, so items at different depths can be compared with one another and
    // with the window.
    static QRectF placed(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

private slots:
    void init()
    {
        // Turns any warning that mentions the app's QML files, such as a failed binding, into a
        // test failure. It lasts for one test function, so it is set here each time.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Zavri/")));
        w.setUp();
        QVERIFY(w.base.startService({member("10001", "amy123", "小美", "0"), member("10002", "bob123", "阿明", "1")}));
        ConversationWorld::signIn(QStringLiteral("10001"), QStringLiteral("amy123"), QStringLiteral("小美"));
        zavri::test::fillTestFaces();
        engine = std::make_unique<QQmlEngine>();
        zavri::test::addAppQmlImportPath(*engine);
        window = std::make_unique<QQuickWindow>();
        window->resize(320, 480);
        window->show();
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Private/ConversationPageView.qml")));
        page = qobject_cast<ConversationPage *>(component.create());
        // The pointer is null when the QML does not load or its root is of another type. The
        // component's error text then says why.
        QVERIFY2(page, qPrintable(component.errorString()));
        // This sets the visual parent only. The page has no QObject owner, which is why cleanup
        // deletes it by hand.
        page->setParentItem(window->contentItem());
        page->setSize(QSizeF(320, 480));
        page->setRootView(w.root.get());
        // The world has already made a page without QML. The root must point to the drawn one, or
        // closing the menus would reach the wrong page.
        w.root->page = page;
    }
    void cleanup()
    {
        // The page was created by the engine's component and sits in the window, so it must go
        // before both.
        delete page;
        page = nullptr;
        window.reset();
        engine.reset();
        w.tearDown();
        qDeleteAll(holder.children());
    }

    void conversationIsLaidOut()
    {
        page->openConversation(ConversationWorld::person(QStringLiteral("10002"), QStringLiteral("阿明"), &holder));
        ConversationScreen *v = page->screenFor(QStringLiteral("10002"));
        QVERIFY(v);
        QCOMPARE(v->parentItem(), page->container());
        QCOMPARE(named<QQuickItem>(v, "loadingText")->isVisible(), false);
        QCOMPARE(named<QQuickItem>(v, "title")->property("text").toString(), QStringLiteral("阿明"));
        // The columns place their children when the window lays out.
        QTRY_COMPARE(placed(named(v, "chatArea")), QRectF(0, 45, 320, 390));
        QCOMPARE(placed(named(v, "header")), QRectF(0, 0, 320, 45));
        QTRY_COMPARE(placed(named(v, "inputArea")), QRectF(0, 435, 320, 45));
        QCOMPARE(placed(named(v, "messageInput")).width(), 230.0);
        QCOMPARE(placed(named(v, "titleArea")), QRectF(50, 0, 200, 45));
        QVERIFY(named(v, "menuArrowDown")->isVisible());
        QVERIFY(!named(v, "menuArrowUp")->isVisible());
        QVERIFY(!named(v, "emoticonPicker")->isVisible());

        // A change of the application width reaches the title and the field.
        AppState::setAppWidth(300);
        QTRY_COMPARE(placed(named(v, "messageInput")).width(), 210.0);
        QCOMPARE(named(v, "titleArea")->width(), 180.0);
        AppState::setAppWidth(320);

        // Rows of both sides, one with an emoticon.
        v->privateTranscript()->addLine(line(1, QStringLiteral("10002"), QStringLiteral("阿明"), QStringLiteral("1"),
                                             QStringLiteral("嗨，今天好嗎？")));
        v->privateTranscript()->addLine(line(2, QStringLiteral("10001"), QStringLiteral("小美"), QStringLiteral("0"),
                                             QStringLiteral("很好，謝謝！")));
        v->privateTranscript()->addLine(line(3, QStringLiteral("10002"), QStringLiteral("阿明"), QStringLiteral("1"),
                                             QStringLiteral("傳微笑的表情"), QStringLiteral("1")));
        QCOMPARE(ConversationWorld::kinds(v), (QStringList{"other", "own", "other"}));

        // The picker opens under the input bar and the transcript gives way.
        v->toggleEmoticonPicker();
        QTRY_COMPARE(placed(named(v, "chatArea")).height(), 210.0);
        QVERIFY(named(v, "emoticonPicker")->isVisible());
        // The picker starts at 300, which is 45 for the header, 210 for the shortened transcript
        // and 45 for the input bar. Its 180 then reaches the bottom at 480.
        QTRY_COMPARE(placed(named(v, "emoticonPickerArea")), QRectF(0, 300, 320, 180));
        v->toggleEmoticonPicker();
        QTRY_COMPARE(placed(named(v, "chatArea")).height(), 390.0);

        const QString shot = qEnvironmentVariable("ZAVRI_PRIVATE_SHOT");
        if (!shot.isEmpty()) {
            QTest::qWait(1500);
            // Saving fails when the window could not be grabbed or the file cannot be written, and
            // the test fails with it.
            QVERIFY(window->grabWindow().save(shot));
        }
    }

    void partnerMenuIsLaidOut()
    {
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Private/PartnerMenuView.qml")));
        // A menu of the test's own, apart from the one the fake root keeps. As a local it is
        // destroyed before cleanup takes the window and engine away.
        std::unique_ptr<PartnerMenu> menu(qobject_cast<PartnerMenu *>(component.create()));
        QVERIFY2(menu, qPrintable(component.errorString()));
        menu->setParentItem(window->contentItem());
        menu->setPosition(QPointF(0, 46));
        // Placed at 46, the menu's 434 reaches exactly to the window's bottom at 480.
        menu->setSize(QSizeF(320, 434));
        menu->setRootView(w.root.get());
        page->openConversation(ConversationWorld::person(QStringLiteral("10002"), QStringLiteral("阿明"), &holder, 1));
        menu->setConversation(page->screenFor(QStringLiteral("10002")));

        QCOMPARE(named(menu.get(), "nameLabel")->property("text").toString(), QStringLiteral("阿明"));
        QCOMPARE(named(menu.get(), "status")->property("text").toString(), QStringLiteral("好友"));
        QCOMPARE(named(menu.get(), "friendButton")->property("color").value<QColor>(), QColor(QStringLiteral("#707C8D")));
        QCOMPARE(named(menu.get(), "blockButton")->property("color").value<QColor>(), QColor(QStringLiteral("#394353")));
        for (const char *button : {"friendButton", "blockButton", "closeButton"})
            QCOMPARE(named(menu.get(), button)->width(), 106.0);
        // The row lies 45 below the menu's top, and 46 + 45 gives 91 in the scene.
        QTRY_COMPARE(placed(named(menu.get(), "buttonRow")), QRectF(0, 91, 320, 45));
        QVERIFY(!named(menu.get(), "confirmPanel")->isVisible());
        menu->askBlock();
        QVERIFY(named(menu.get(), "confirmPanel")->isVisible());
        for (const char *button : {"confirmButton", "cancelButton"})
            QCOMPARE(named(menu.get(), button)->width(), 158.0);
        AppState::setAppWidth(300);
        // A third of the width cut to a whole number: 320 gives 106 and 300 gives 100. The two
        // confirm buttons take half the width less 2, so 158 and 148.
        QCOMPARE(named(menu.get(), "friendButton")->width(), 100.0);
        QCOMPARE(named(menu.get(), "confirmButton")->width(), 148.0);
        AppState::setAppWidth(320);
        // Closes the question first, so a saved picture shows the menu without the confirm panel.
        menu->cancelBlock();

        const QString shot = qEnvironmentVariable("ZAVRI_PRIVATE_MENU_SHOT");
        if (!shot.isEmpty()) {
            QTest::qWait(500);
            QVERIFY(window->grabWindow().save(shot));
        }
    }
};

QTEST_MAIN(TestConversationView)
#include "tst_view.moc"
