// Text that comes from a server or a person is drawn as the characters it
// holds, never as markup: every view that shows such text, loaded from its
// QML as the app loads it and filled with a value that is both markup and a
// picture tag pointing at a local probe; and every QML file of the sources,
// read for text items whose bound text leaves the format to Qt's guess.
#include "chat/room/room_world.h"

#include "chat/room/RoomPage.h"
#include "chat/transcript/PrivateTranscript.h"
#include "support/PrivateLines.h"
#include "chat/transcript/RoomTranscript.h"
#include "model/ChatLine.h"
#include "model/ObjectListModel.h"
#include "model/SmallRecords.h"
#include "support/AppQml.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using namespace zavri::transcript;
using roomview::RoomViewWorld;
using zavri::test::TestWebService;

namespace {

// ---------------------------------------------------------------------------
// Views in an offscreen window

// One view and everything it shows, torn down views first and registries last.
class Stage {
public:
    Stage()
    {
        zavri::test::addAppQmlImportPath(*engine);
        window->resize(360, 640);
        window->setColor(Qt::white);
        window->show();
    }
    ~Stage()
    {
        views.clear();
        window.reset();
        engine.reset();
        kept.clear();
        if (world)
            world.reset();
        else if (ownRegistries)
            AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    QQuickWindow *shownWindow() const { return window.get(); }

    // Fresh registries, for views that need no service.
    void registries()
    {
        AppState::create();
        AppState::setAppWidth(360);
        ownRegistries = true;
    }
    // The room side of the test service with the room directory, as the room
    // tests use it; null when it cannot start.
    RoomViewWorld *roomWorld()
    {
        world = std::make_unique<RoomViewWorld>();
        if (!world->start())
            return nullptr;
        return world.get();
    }

    template<class T> T *keep()
    {
        kept.push_back(std::make_unique<T>());
        return static_cast<T *>(kept.back().get());
    }

    // A module's QML file (path below qrc:/qt/qml/Zavri/), as wide as the
    // window, and as high when `fill`.
    QQuickItem *load(const QString &path, bool fill = false)
    {
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Zavri/") + path));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        views.emplace_back(item);
        item->setParentItem(window->contentItem());
        item->setWidth(window->width());
        if (fill)
            item->setHeight(window->height());
        return item;
    }
    // A list row showing `record`, as a list's delegate gets it.
    QQuickItem *row(const QString &path, QObject *record)
    {
        QQuickItem *item = load(path);
        if (item)
            item->setProperty("record", QVariant::fromValue(record));
        return item;
    }
    // A transcript area showing `transcript`.
    QQuickItem *transcriptView(TranscriptBase *transcript)
    {
        transcript->setOwnUid([] { return QStringLiteral("1000"); });
        QQuickItem *item = load(QStringLiteral("Transcript/TranscriptView.qml"), true);
        if (item)
            item->setProperty("transcript", QVariant::fromValue<QObject *>(transcript));
        return item;
    }

private:
    std::unique_ptr<RoomViewWorld> world;
    bool ownRegistries = false;
    std::vector<std::unique_ptr<QObject>> kept;
    std::unique_ptr<QQmlEngine> engine = std::make_unique<QQmlEngine>();
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    std::vector<std::unique_ptr<QQuickItem>> views;
};

// Builds a view on the stage with `value` in every text field a server or a
// person fills; returns the item to look into, null when it could not.
using Fill = std::function<QQuickItem *(Stage &, const QString &value)>;

QQuickItem *directoryRow(Stage &s, const QString &value)
{
    s.registries();
    auto *room = s.keep<RoomModel>();
    room->roomId = value;
    room->setTitle(value);
    room->hostName = value;
    room->memberCount = 12;
    return s.row(QStringLiteral("Lists/RoomDirectoryRowView.qml"), room);
}

UserModel *person(Stage &s, const QString &value)
{
    auto *u = s.keep<UserModel>();
    u->memberId = value;
    u->setName(value);
    u->unreadCount = 3;
    return u;
}

QQuickItem *personRow(Stage &s, const QString &value)
{
    s.registries();
    return s.row(QStringLiteral("Comps/PersonRowView.qml"), person(s, value));
}

// A conversation whose last line is the member's own.
QQuickItem *conversationRowOwnLine(Stage &s, const QString &value)
{
    s.registries();
    AppState::user()->memberId = QStringLiteral("10001");
    UserModel *u = person(s, value);
    u->lastSenderId = QStringLiteral("10001");
    u->lastMessage = value;
    return s.row(QStringLiteral("Comps/ConversationRowView.qml"), u);
}

// A conversation whose last line is the partner's: name and line together.
QQuickItem *conversationRowPartnersLine(Stage &s, const QString &value)
{
    s.registries();
    AppState::user()->memberId = QStringLiteral("10001");
    UserModel *u = person(s, value);
    u->lastSenderId = u->memberId;
    u->lastMessage = value;
    return s.row(QStringLiteral("Comps/ConversationRowView.qml"), u);
}

// The room's title from the directory, and a member chosen as addressee.
QQuickItem *roomScreen(Stage &s, const QString &value)
{
    RoomViewWorld *w = s.roomWorld();
    if (!w)
        return nullptr;
    RoomViewWorld::signInAmy();
    RoomModel *room = RoomViewWorld::addRoom(QStringLiteral("1002"), value, 1);
    QQuickItem *item = s.load(QStringLiteral("Room/RoomPageView.qml"), true);
    auto *host = qobject_cast<RoomPage *>(item);
    if (!host)
        return nullptr;
    host->setRootView(w->root.get());
    host->openRoomInNewScreen(room);
    if (host->roomScreens().isEmpty())
        return nullptr;
    RoomScreen *view = host->roomScreens().first();
    if (!QTest::qWaitFor([view] { return view->currentState() == RoomScreen::State::Chat; }, 15000))
        return nullptr;
    view->addressTo(person(s, value));
    return item;
}

QQuickItem *versionRow(Stage &s, const QString &value)
{
    s.registries();
    auto *entry = s.keep<VersionEntry>();
    entry->title = value;
    entry->memo = value;
    return s.row(QStringLiteral("Shell/VersionRowView.qml"), entry);
}

// Another member's line to a third member, as the room server sends it.
QQuickItem *roomMessageRow(Stage &s, const QString &value)
{
    s.registries();
    auto *t = s.keep<RoomTranscript>();
    t->addLine(ChatLine::fromRoomTexts(1, 1, {QStringLiteral("77"), QStringLiteral("0"), value, QStringLiteral("1001"), QStringLiteral("U"), value,
           QStringLiteral("0"), QString(), QStringLiteral("3001"), QStringLiteral("U"), value, QStringLiteral("1"),
           QString(), QStringLiteral("0"), value, QString(), QString(), QString(), QStringLiteral("0"),
           QStringLiteral("12")}));
    return s.transcriptView(t);
}

// A line whose text comes percent-escaped, as the room server may send it:
// unescaped first, then shown as its characters.
QQuickItem *roomMessageRowEscaped(Stage &s, const QString &value)
{
    s.registries();
    auto *t = s.keep<RoomTranscript>();
    t->addLine(ChatLine::fromRoomTexts(1, 1, {QStringLiteral("77"), QStringLiteral("0"), QStringLiteral("21:40:01"), QStringLiteral("1001"),
           QStringLiteral("U"), QStringLiteral("Ann"), QStringLiteral("0"), QString(), QString(), QStringLiteral("U"),
           QString(), QString(), QString(), QStringLiteral("0"), QString::fromLatin1(QUrl::toPercentEncoding(value)),
           QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("12")}));
    return s.transcriptView(t);
}

// The partner's line in a private conversation.
QQuickItem *privateMessageRow(Stage &s, const QString &value)
{
    s.registries();
    auto *t = s.keep<PrivateTranscript>();
    t->addLine(test::privateLine(1, {value, QStringLiteral("0"), value, QStringLiteral("1008"), QStringLiteral("#000000"), value,
               QStringLiteral("Me"), QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("0"), QString(),
               QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("1")}));
    return s.transcriptView(t);
}

// A notice the room server sends into the transcript.
QQuickItem *systemRow(Stage &s, const QString &value)
{
    s.registries();
    auto *t = s.keep<RoomTranscript>();
    t->addSystemMessage(value);
    return s.transcriptView(t);
}

// A member entering the room: a name tag in the notice block.
QQuickItem *entryNotice(Stage &s, const QString &value)
{
    s.registries();
    auto *t = s.keep<RoomTranscript>();
    t->addEntryNotice(person(s, value));
    return s.transcriptView(t);
}

// Visible text items of the tree, in tree order.
void visibleTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
        out << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        visibleTexts(child, out);
}

QString formatOf(const QQuickItem *text)
{
    const QMetaObject *meta = text->metaObject();
    const QMetaProperty format = meta->property(meta->indexOfProperty("textFormat"));
    return QString::fromLatin1(format.enumerator().valueToKey(format.read(text).toInt()));
}

QString describe(const QQuickItem *text)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(text->metaObject()->className()), text->objectName(), formatOf(text));
}

// ---------------------------------------------------------------------------
// The source check

struct Token {
    enum Kind { Name, String, Punct };
    Kind kind;
    QString text;
    int line;
    bool lineStart; // first token on its line
};

// QML split into names, string literals and single punctuation characters;
// comments dropped.
QList<Token> tokenize(const QString &src)
{
    QList<Token> out;
    int line = 1;
    bool lineStart = true;
    const qsizetype n = src.size();
    auto at = [&](qsizetype i) { return i < n ? src.at(i) : QChar(); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = src.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = true;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            while (i < n && src.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            for (i += 2; i < n && !(src.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')); ++i) {
                if (src.at(i) == QLatin1Char('\n')) {
                    ++line;
                    lineStart = true;
                }
            }
            i += 2;
        } else {
            Token t{Token::Punct, QString(c), line, lineStart};
            lineStart = false;
            const qsizetype start = i;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
                for (++i; i < n && src.at(i) != c; ++i) {
                    if (src.at(i) == QLatin1Char('\\'))
                        ++i;
                    else if (src.at(i) == QLatin1Char('\n'))
                        ++line;
                }
                ++i;
                t.kind = Token::String;
                t.text = src.mid(start, i - start);
            } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
                while (i < n && (src.at(i).isLetterOrNumber() || src.at(i) == QLatin1Char('_') || src.at(i) == QLatin1Char('$')))
                    ++i;
                t.kind = Token::Name;
                t.text = src.mid(start, i - start);
            } else {
                ++i;
            }
            out << t;
        }
    }
    return out;
}

// An object declared in a QML file, with what the check needs of it.
struct QmlObject {
    QString type;      // as written, last part of a dotted name
    QString component; // the inline component it declares, if any
    QString id;
    int line = 0;
    int depth = 0;
    int boundTextLine = 0; // line of a text binding other than a string literal
    bool formatStated = false;
};

struct QmlFile {
    QList<QmlObject> objects;
    QSet<QString> textAliases; // ids whose text a property alias hands out
};

// Reads objects and their bindings by counting braces: "Type {" inside an
// object (or a list, or at the top) opens an object, any other brace a block
// of script or a property group, whose contents are not bindings.
QmlFile parseQml(const QString &src)
{
    const QList<Token> t = tokenize(src);
    auto text = [&](qsizetype i) { return i >= 0 && i < t.size() ? t.at(i).text : QString(); };
    auto isType = [&](qsizetype i) {
        return i >= 0 && i < t.size() && t.at(i).kind == Token::Name && t.at(i).text.at(0).isUpper();
    };
    auto statementStart = [&](qsizetype i) {
        const QString before = text(i - 1);
        return t.at(i).lineStart || before == QLatin1String("{") || before == QLatin1String(";")
            || before == QLatin1String("}");
    };
    // A value ends where a statement or the object ends, or where a new
    // line starts with a name or a literal (the next binding).
    auto endsValue = [&](qsizetype i) {
        if (i >= t.size())
            return true;
        const Token &k = t.at(i);
        return k.text == QLatin1String(";") || k.text == QLatin1String("}")
            || (k.lineStart && k.kind != Token::Punct);
    };

    enum Kind { Object, Block, List };
    struct Frame {
        Kind kind;
        QmlObject object;
    };
    QList<Frame> stack;
    QmlFile file;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const Token &k = t.at(i);
        const bool inObject = !stack.isEmpty() && stack.last().kind == Object;
        if (k.kind == Token::Punct && (k.text == QLatin1String("{") || k.text == QLatin1String("["))) {
            Frame f{k.text == QLatin1String("[") ? List : Block, {}};
            if (f.kind == Block && (stack.isEmpty() || stack.last().kind != Block)) {
                qsizetype typeAt = -1;
                if (isType(i - 1))
                    typeAt = i - 1; // Type {
                else if (text(i - 2) == QLatin1String("on") && isType(i - 3))
                    typeAt = i - 3; // Type on target {
                if (typeAt >= 0) {
                    f.kind = Object;
                    f.object.type = t.at(typeAt).text;
                    f.object.line = t.at(typeAt).line;
                    f.object.depth = int(stack.size());
                    if (text(typeAt - 1) == QLatin1String(":") && text(typeAt - 3) == QLatin1String("component"))
                        f.object.component = text(typeAt - 2);
                }
            }
            stack << f;
        } else if (k.kind == Token::Punct && (k.text == QLatin1String("}") || k.text == QLatin1String("]"))) {
            if (stack.isEmpty())
                continue;
            const Frame f = stack.takeLast();
            if (f.kind == Object)
                file.objects << f.object;
        } else if (inObject && k.kind == Token::Name && text(i + 1) == QLatin1String(":") && statementStart(i)) {
            QmlObject &o = stack.last().object;
            if (k.text == QLatin1String("text")) {
                const bool literal = i + 2 < t.size() && t.at(i + 2).kind == Token::String && endsValue(i + 3);
                if (!literal)
                    o.boundTextLine = k.line;
            } else if (k.text == QLatin1String("textFormat")) {
                o.formatStated = true;
            } else if (k.text == QLatin1String("id")) {
                o.id = text(i + 2);
            }
        } else if (inObject && k.text == QLatin1String("alias") && text(i - 1) == QLatin1String("property")
                   && text(i + 2) == QLatin1String(":") && text(i + 4) == QLatin1String(".")
                   && text(i + 5) == QLatin1String("text") && endsValue(i + 6)) {
            file.textAliases << text(i + 3);
        }
    }
    return file;
}

const QSet<QString> kTextTypes = {QStringLiteral("Text"), QStringLiteral("Label"), QStringLiteral("TextEdit"),
                                  QStringLiteral("TextArea")};

// "<file>:<line>: ..." for every text item whose text is bound (or handed out
// through an alias) and whose format is left unstated. Components made of
// such a text item, inline or a file of their own, count as text items.
QStringList unstatedFormats(const QMap<QString, QmlFile> &files)
{
    auto isText = [](const QSet<QString> &types, const QmlObject &o) {
        return types.contains(o.type) && !o.formatStated;
    };
    QSet<QString> types = kTextTypes;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            for (const QmlObject &o : it->objects) {
                if (o.depth == 0 && isText(types, o)) {
                    const QString name = QFileInfo(it.key()).completeBaseName();
                    grew |= !types.contains(name);
                    types << name;
                }
            }
        }
    }
    QStringList findings;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QSet<QString> here = types;
        for (bool grew = true; grew;) {
            grew = false;
            for (const QmlObject &o : it->objects) {
                if (!o.component.isEmpty() && isText(here, o) && !here.contains(o.component)) {
                    here << o.component;
                    grew = true;
                }
            }
        }
        for (const QmlObject &o : it->objects) {
            if (!isText(here, o))
                continue;
            if (o.boundTextLine)
                findings << QStringLiteral("%1:%2: %3 with a bound text states no textFormat")
                                .arg(it.key())
                                .arg(o.boundTextLine)
                                .arg(o.type);
            else if (!o.id.isEmpty() && it->textAliases.contains(o.id))
                findings << QStringLiteral("%1:%2: %3 \"%4\", whose text is an alias, states no textFormat")
                                .arg(it.key())
                                .arg(o.line)
                                .arg(o.type, o.id);
        }
    }
    return findings;
}

} // namespace

Q_DECLARE_METATYPE(Fill)

class TestPlainText : public QObject {
    Q_OBJECT

    // Answers and records every request; a picture fetched for a text would
    // show up here.
    TestWebService probe;
    QString value;

private slots:
    void initTestCase()
    {
        QVERIFY(probe.start());
        value = QStringLiteral("<b>x</b><img src=\"%1/probe\">").arg(probe.baseUrl());

        // The probe hears a picture that a text drawn as markup asks for;
        // without that its silence below would prove nothing.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nText { textFormat: Text.StyledText }\n", QUrl());
        std::unique_ptr<QQuickItem> markup(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY(markup);
        QQuickWindow window;
        window.resize(200, 100);
        markup->setParentItem(window.contentItem());
        markup->setProperty("text", value);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grabWindow();
        QTRY_VERIFY(!probe.requests(QStringLiteral("/probe")).isEmpty());
    }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Zavri/")));
        probe.clearRequests();
    }

    // Every view that shows text from a server or a person. `named` lists
    // the text items that must show the value, exactly, as plain text or as
    // escaped rich text; any other visible text item holding the value is
    // held to the same rule.
    void peerTextIsShownAsWritten_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QStringList>("named");
        const QString rowText = QStringLiteral("rowText");
        QTest::newRow("room directory row") << Fill(directoryRow) << QStringList{"roomNumber", "title", "hostName"};
        QTest::newRow("person row") << Fill(personRow) << QStringList{"memberId", "nameLabel"};
        QTest::newRow("conversation row, own line") << Fill(conversationRowOwnLine) << QStringList{"memberId", "nameLabel", "memo"};
        QTest::newRow("conversation row, partner's line") << Fill(conversationRowPartnersLine) << QStringList{"memberId", "nameLabel"};
        QTest::newRow("room screen") << Fill(roomScreen) << QStringList{"roomTitle", "addresseeName"};
        QTest::newRow("version row") << Fill(versionRow) << QStringList{"title", "notes"};
        QTest::newRow("room message row") << Fill(roomMessageRow) << QStringList{"nameLabel", "toNameLabel", rowText};
        QTest::newRow("room message row, escaped text") << Fill(roomMessageRowEscaped) << QStringList{rowText};
        QTest::newRow("private message row") << Fill(privateMessageRow) << QStringList{"nameLabel", rowText};
        QTest::newRow("system row") << Fill(systemRow) << QStringList{rowText};
        QTest::newRow("entry notice") << Fill(entryNotice) << QStringList{};
    }
    void peerTextIsShownAsWritten()
    {
        QFETCH(Fill, fill);
        QFETCH(QStringList, named);
        Stage stage;
        QQuickItem *view = fill(stage, value);
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(stage.shownWindow()));
        // Drawing lays the texts out, which is when pictures named in
        // markup are asked for.
        const QImage shot = stage.shownWindow()->grabWindow();
        if (qEnvironmentVariableIsSet("ZAVRI_PLAINTEXT_SHOTS")) {
            QString tag = QString::fromUtf8(QTest::currentDataTag());
            tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
            shot.save(qEnvironmentVariable("ZAVRI_PLAINTEXT_SHOTS") + tag + QStringLiteral(".png"));
        }

        // A picture asked for would have reached the probe by now (checked
        // first, so that a fetch is laid at the door of the view that made it).
        QTest::qWait(300);
        const auto requests = probe.requests();
        QVERIFY2(requests.isEmpty(), qPrintable(QStringLiteral("the probe was asked for ") + requests.value(0).path));

        QList<QQuickItem *> texts;
        visibleTexts(view, texts);
        QStringList showing;
        const QString escaped = value.toHtmlEscaped();
        for (QQuickItem *item : std::as_const(texts)) {
            const QString text = item->property("text").toString();
            if (!text.contains(value) && !text.contains(escaped))
                continue;
            const QString format = formatOf(item);
            if (format == QLatin1String("PlainText")) {
                QVERIFY2(text.contains(value), qPrintable(describe(item) + " shows the value escaped twice: " + text));
                if (named.contains(item->objectName()))
                    QCOMPARE(text, value);
            } else if (format == QLatin1String("RichText") || format == QLatin1String("StyledText")) {
                QVERIFY2(!text.contains(value), qPrintable(describe(item) + " draws the value as markup"));
                QTextDocument shown;
                shown.setHtml(text);
                QVERIFY2(shown.toPlainText().contains(value),
                         qPrintable(describe(item) + " does not show the value's characters: " + shown.toPlainText()));
            } else {
                QFAIL(qPrintable(describe(item) + " leaves the value's format to a guess"));
            }
            showing << item->objectName();
        }
        QVERIFY2(!showing.isEmpty(), "no visible text shows the value");
        for (const QString &name : std::as_const(named))
            QVERIFY2(showing.contains(name), qPrintable(name + " does not show the value"));

    }

    // The source check itself, on small pieces of QML: line numbers of the
    // text items it must report.
    void sourceCheckFindsUnstatedFormats_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("literal text") << "Item {\n Text { text: \"a\" }\n}\n" << QList<int>{};
        QTest::newRow("bound text") << "Item {\n Text {\n  text: root.name\n }\n}\n" << QList<int>{3};
        QTest::newRow("bound text with a format")
            << "Item {\n Text {\n  text: root.name\n  textFormat: Text.PlainText\n }\n}\n" << QList<int>{};
        QTest::newRow("expression starting with a literal") << "Text { text: \"a\" + b }\n" << QList<int>{1};
        QTest::newRow("literal continued on the next line") << "Text {\n text: \"a\"\n  + b\n}\n" << QList<int>{2};
        QTest::newRow("script block") << "Text {\n text: {\n  return \"a\"\n }\n}\n" << QList<int>{2};
        QTest::newRow("label of the controls") << "Item {\n C.Label { text: x }\n TextArea { text: y }\n}\n"
                                               << QList<int>{2, 3};
        QTest::newRow("text handed out by an alias")
            << "Rectangle {\n property alias text: label.text\n Text { id: label }\n}\n" << QList<int>{3};
        QTest::newRow("inline component of a text")
            << "Item {\n component Caption: Text {}\n Caption { text: x }\n Caption { text: \"a\" }\n}\n" << QList<int>{3};
        QTest::newRow("inline component stating the format")
            << "Item {\n component Caption: Text { textFormat: Text.PlainText }\n Caption { text: x }\n}\n" << QList<int>{};
        QTest::newRow("comments, strings and script objects")
            << "Item {\n // Text { text: a }\n /* Text { text: b } */\n property string s: \"Text { text: c }\"\n"
               " property var o: ({ text: d })\n function f() { var p = { text: e } }\n}\n"
            << QList<int>{};
        QTest::newRow("input fields are plain by nature") << "TextField { text: x }\n" << QList<int>{};
    }
    void sourceCheckFindsUnstatedFormats()
    {
        QFETCH(QString, qml);
        QFETCH(QList<int>, lines);
        QStringList expected;
        for (int line : std::as_const(lines))
            expected << QStringLiteral("Piece.qml:%1").arg(line);
        QStringList found;
        for (const QString &finding : unstatedFormats({{QStringLiteral("Piece.qml"), parseQml(qml)}}))
            found << finding.section(QLatin1Char(':'), 0, 1);
        QCOMPARE(found, expected);
    }

    // Every QML file of the sources states the format of each text item
    // whose text is bound.
    void everyBoundTextStatesItsFormat()
    {
        const QString sourceDir = qEnvironmentVariable("ZAVRI_SOURCE_DIR");
        QVERIFY2(!sourceDir.isEmpty(), "ZAVRI_SOURCE_DIR is not set");
        const QDir root(sourceDir);
        QMap<QString, QmlFile> files;
        QDirIterator it(root.filePath(QStringLiteral("src")), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            files.insert(root.relativeFilePath(file.fileName()), parseQml(QString::fromUtf8(file.readAll())));
        }
        QVERIFY2(!files.isEmpty(), qPrintable("no QML files under " + root.filePath(QStringLiteral("src"))));
        const QStringList findings = unstatedFormats(files);
        for (const QString &finding : findings)
            qWarning().noquote() << finding;
        QVERIFY2(findings.isEmpty(), qPrintable(findings.value(0) + QStringLiteral(" (every finding is listed above)")));
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
