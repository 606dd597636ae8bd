#include "chat/shell/AppRoot.h"
#include "chat/shell/SplashScreen.h"
#include "chat/shell/AppStartup.h"
#include "model/AppState.h"
#include "platform/anim/FramePacer.h"
#include "platform/core/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QList>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <dlfcn.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

// The QML modules the app imports, linked as static plugins.
Q_IMPORT_QML_PLUGIN(Zavri_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Zavri_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_PrivatePlugin)
Q_IMPORT_QML_PLUGIN(Zavri_ListsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

namespace {

// How long start-up waits for the first frame before going on without it.
constexpr int kStartUpFallbackMs = 1000;

// --screenshot FILE: after --delay ms (optionally after asking for the
// --page page), saves the window to FILE and quits. Used by tools/screenshot.
// startUp makes sure the root view is there before a page is asked for.
void scheduleScreenshot(QQuickWindow *window, const std::function<zavri::AppRoot *()> &startUp, const QString &file,
                        int delayMs, std::optional<zavri::Page> page)
{
    QTimer::singleShot(delayMs, window, [window, startUp, file, page] {
        zavri::AppRoot *root = startUp();
        if (page && root)
            root->showPage(*page, QString());
        QTimer::singleShot(300, window, [window, file] {
            const bool saved = window->grabWindow().save(file);
            QCoreApplication::exit(saved ? 0 : 2);
        });
    });
}

// With ZAVRI_FIRST_FRAME_STAMP set, prints "first-frame <ns>" (the steady
// clock) when the first frame is swapped, taken on the thread that swaps it.
// bench/startup measures start-up with it.
void stampFirstFrame(QQuickWindow *window)
{
    if (!qEnvironmentVariableIsSet("ZAVRI_FIRST_FRAME_STAMP"))
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first-frame %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("zavri"));
    QCoreApplication::setOrganizationName(QStringLiteral("zavri"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZAVRI_VERSION));
}

// The pages --page can show, by the names a person types: lower-case and
// hyphenated like the options themselves (and like tools/screenshot's
// picture names). The router's other pages are states with no screen of
// their own (or, like a room or a conversation, a screen that needs one
// chosen first).
struct ShownPage {
    const char *name;
    zavri::Page page;
    const char *what;
};
constexpr ShownPage kShownPages[] = {
    {"room-directory", zavri::Page::RoomDirectory, "room directory (the first page)"},
    {"versions", zavri::Page::VersionCheck, "versions"},
    {"login", zavri::Page::Login, "login"},
    {"registration", zavri::Page::Registration, "registration"},
    {"password-reset", zavri::Page::PasswordReset, "password reset"},
    {"member-menu", zavri::Page::MemberMenu, "member menu"},
    {"conversations", zavri::Page::Conversations, "conversations"},
    {"friends", zavri::Page::Friends, "friends"},
    {"block-list", zavri::Page::BlockList, "block list"},
    {"profile", zavri::Page::Profile, "profile"},
    {"password-change", zavri::Page::PasswordChange, "password change"},
    {"verification-email", zavri::Page::Verification, "e-mail verification"},
    {"verification-mobile", zavri::Page::Telephone, "mobile-number verification"},
    {"second-password", zavri::Page::SecondPassword, "second password-change form"},
};

std::optional<zavri::Page> shownPage(const QString &name)
{
    for (const ShownPage &shown : kShownPages) {
        if (name == QLatin1String(shown.name))
            return shown.page;
    }
    return std::nullopt;
}

// The command line the app understands; --help states each default.
constexpr int kDefaultDelayMs = 2500;
struct Options {
    QCommandLineOption screenshot{QStringLiteral("screenshot"), QStringLiteral("Save the window to a PNG and quit."),
                                  QStringLiteral("file")};
    QCommandLineOption delay{QStringLiteral("delay"),
                             QStringLiteral("Milliseconds before the screenshot (default: %1).").arg(kDefaultDelayMs),
                             QStringLiteral("ms"), QString::number(kDefaultDelayMs)};
    QCommandLineOption page{QStringLiteral("page"),
                            QStringLiteral("Page to show before the screenshot, one of the pages above (default: "
                                           "none, the app as it starts)."),
                            QStringLiteral("name")};

    void addTo(QCommandLineParser &parser) const
    {
        QString description = QStringLiteral("The ZAVRI client: live video chat rooms, conversations and friends.\n"
                                             "Settings come from zavri.ini and ZAVRI_* variables.\n\n"
                                             "Pages for --page:");
        for (const ShownPage &shown : kShownPages)
            description +=
                QStringLiteral("\n  %1  %2").arg(QLatin1String(shown.name), -19).arg(QLatin1String(shown.what));
        parser.setApplicationDescription(description);
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({screenshot, delay, page});
    }
};

// Without a window system the platform plugin cannot start, and Qt ends the
// process with a fatal message (abort, exit 134) after its own warnings.
// While the application object is made, Qt's messages are held back; should
// the platform fail, one line says what happened and how to look at the app
// anyway, and the run ends with status 1. Otherwise the held messages are
// passed on as they came.
class DisplayCheck {
public:
    DisplayCheck() { s_previous = qInstallMessageHandler(&DisplayCheck::hold); }
    ~DisplayCheck()
    {
        qInstallMessageHandler(s_previous);
        QList<Held> held;
        {
            const QMutexLocker lock(&s_mutex);
            held.swap(s_held);
        }
        for (const Held &message : std::as_const(held))
            s_previous(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                       message.text);
    }
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtFatalMsg) {
            const QMutexLocker lock(&s_mutex);
            s_held.append({type, QByteArray(context.category ? context.category : "default"), text});
            return;
        }
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray what = platform.isEmpty() ? QByteArray("no display found")
                                                   : "no display found (platform \"" + platform + "\" did not start)";
        std::fprintf(stderr,
                     "zavri: %s; to look at the app without one, run scripts/run, or scripts/headless with this "
                     "program: either serves the app to a VNC viewer on this machine only\n",
                     what.constData());
        std::fflush(stderr);
        // Nothing of the half-made application may run on the way out.
        std::_Exit(1);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QList<Held> s_held;
};

// Without an audio server, Qt Multimedia says so on the first sound the app
// makes (a room's, a click) in the sound library's terms, "PulseAudioService:
// pa_context_connect() failed", which reads as an error. The app then plays
// no sound, as it should on such a machine; it says that once in its own
// words instead. Every other message passes on as it came.
class NoSoundNotice {
public:
    static void install() { s_previous = qInstallMessageHandler(&NoSoundNotice::handle); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"))) {
            if (!s_said.exchange(true)) {
                std::fprintf(stderr, "zavri: no audio server answers here; the app plays no sound\n");
                std::fflush(stderr);
            }
            return;
        }
        s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::atomic_bool s_said = false;
};

// When the display's connection breaks (the X server or the compositor went
// away), Qt's platform plugin says so in one line and calls exit(1) from
// inside the event loop. exit() then runs the static destructors under a
// live application: the model's state, made before Qt's own globals, goes
// after them, and its login store reaches into the SQL connection registry
// that is already gone, a crash on the way out. An exit() while the event
// loop runs therefore ends the process at once. Nothing is left half-stored
// by it: every write (the login store's statements, the key file, saved and
// renamed whole) ends within the event that makes it, and an exit() comes
// between events.
class ExitInsideEventLoop {
public:
    ExitInsideEventLoop()
    {
        static const bool registered = std::atexit(&ExitInsideEventLoop::endAtOnce) == 0;
        s_running = registered;
    }
    ~ExitInsideEventLoop() { s_running = false; }
    ExitInsideEventLoop(const ExitInsideEventLoop &) = delete;
    ExitInsideEventLoop &operator=(const ExitInsideEventLoop &) = delete;

private:
    static void endAtOnce()
    {
        if (!s_running)
            return;
        std::fflush(nullptr);
        // The status exit() was given is not known here; it is a failure.
        std::_Exit(1);
    }

    static inline std::atomic_bool s_running = false;
};

// When the X server goes away, two threads learn it at once: the event loop
// (Qt says so in one line and calls exit(1)) and the render thread, whose
// display library then runs its own exit(): two exit() calls at a time, which
// run the same exit handlers twice (a double free, or a second line said).
// The display library's handler is replaced so that whoever learns it first
// says it once, and the process ends there at once; nothing is half-stored
// (see ExitInsideEventLoop).
class DisplayLoss {
public:
    // Only on X11; the display library is the one Qt has already loaded.
    static void install()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!x11)
            return;
        using Handler = int (*)(void *);
        using SetHandler = Handler (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler")))
            set(&DisplayLoss::lost);
        s_previous = qInstallMessageHandler(&DisplayLoss::handle);
    }

private:
    static int lost(void *)
    {
        say("zavri: the connection to the display broke; the app ends");
        std::_Exit(1);
    }
    static void say(const char *line)
    {
        if (s_said.exchange(true))
            return;
        std::fprintf(stderr, "%s\n", line);
        std::fflush(stderr);
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Qt's own line for the same loss, when the event loop learns it first.
        if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"))) {
            say(qPrintable(text));
            return;
        }
        s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::atomic_bool s_said = false;
};

// Whether --screenshot is asked for: the picture needs no screen, so without
// a display the app then draws offscreen.
bool asksForScreenshot(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "--screenshot" || arg.starts_with("--screenshot="))
            return true;
    }
    return false;
}

// A display to open, or a platform asked for by name.
bool displayOrPlatformGiven()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version need no display: they are answered before the
    // GUI application (and with it the window system) is set up.
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        Options().addTo(parser);
        parser.process(core); // prints and exits
        return 0;
    }

    if (asksForScreenshot(argc, argv) && !displayOrPlatformGiven())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<DisplayCheck> displayCheck(std::in_place);
    QGuiApplication app(argc, argv);
    displayCheck.reset();
    NoSoundNotice::install();
    DisplayLoss::install();
    nameApplication();

    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    parser.process(app);
    const QCommandLineOption &screenshot = options.screenshot;
    const QCommandLineOption &delay = options.delay;
    const QCommandLineOption &page = options.page;
    const std::optional<zavri::Page> pageAskedFor = shownPage(parser.value(page));
    if (parser.isSet(page) && !pageAskedFor) {
        std::fprintf(stderr, "zavri: no page \"%s\"; zavri --help lists the pages\n",
                     qPrintable(parser.value(page)));
        return 2;
    }

    // Latin text in Roboto; Chinese falls back to the system's CJK font.
    QFont font;
    font.setFamilies({QStringLiteral("Roboto"), QStringLiteral("Noto Sans CJK TC")});
    QGuiApplication::setFont(font);
    // The two face names styles may ask for map onto the system's Roboto.
    QFont::insertSubstitution(QStringLiteral("RobotoRegular"), QStringLiteral("Roboto"));
    QFont::insertSubstitution(QStringLiteral("RobotoBold"), QStringLiteral("Roboto"));

    zavri::Settings::setCurrent(zavri::Settings::load());
    zavri::AppState::create();

    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(engine.get(), &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Shell/Main.qml")));
    if (engine->rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    stampFirstFrame(window);
    // On a screen without vertical sync (the headless screen, --screenshot)
    // frames are paced at a display's rate instead of drawn without pause.
    zavri::FramePacer::attach(window);
    // The root view, made by start-up (below).
    QObject *rootView = window->findChild<QObject *>(QStringLiteral("rootView"));
    auto *splash = window->findChild<zavri::SplashScreen *>();

    // The application object's start-up, then the root view's.
    zavri::AppStartup::Device device;
    device.width = window->width();
    device.height = window->height();
    device.language = QLocale::system().bcp47Name();
    if (QScreen *screen = window->screen())
        device.dpi = screen->physicalDotsPerInch();
    zavri::AppStartup::initialize(device, zavri::Settings::current());
    if (splash)
        splash->setDpiClass(zavri::AppStartup::dpiClass(device.dpi));
    // A desktop window can be resized: the application size follows it.
    QObject::connect(window, &QWindow::widthChanged, &app, [](int w) { zavri::AppState::setAppWidth(w); });
    QObject::connect(window, &QWindow::heightChanged, &app, [](int h) { zavri::AppState::setAppHeight(h); });

    // The rest of start-up waits for the first frame (the splash, which
    // covers the window until the application is ready), so it is never held
    // back by it: the root view with its screens is made, then the
    // connections, the version check and the reachability monitor start.
    // Should no frame come (a window not exposed), a timer starts it all the
    // same. Returns the root view (nullptr when it could not be made).
    auto root = std::make_shared<QPointer<zavri::AppRoot>>();
    auto started = std::make_shared<bool>(false);
    const std::function<zavri::AppRoot *()> startUp = [rootView, splash, started, root]() -> zavri::AppRoot * {
        if (*started)
            return *root;
        *started = true;
        if (rootView) {
            rootView->setProperty("active", true);
            *root = qobject_cast<zavri::AppRoot *>(rootView->property("item").value<QObject *>());
        }
        if (!*root) {
            QCoreApplication::exit(1);
            return nullptr;
        }
        (*root)->init();
        if (splash)
            splash->ready();
        return *root;
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, startUp,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(kStartUpFallbackMs, &app, startUp);

    if (parser.isSet(screenshot))
        scheduleScreenshot(window, startUp, parser.value(screenshot), parser.value(delay).toInt(), pageAskedFor);
    int code = 0;
    {
        const ExitInsideEventLoop guard;
        code = app.exec();
    }
    // The screens go before the registries they are bound to.
    engine.reset();
    zavri::AppState::destroy();
    return code;
}
