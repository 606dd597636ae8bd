#include "VersionCheckScreen.h"

#include "chat/shell/ShellRootPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"
#include "platform/web/WebRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace zavri {

namespace {

// The loose number conversion the service's replies rely on: numbers as they
// are, numeric texts parsed (empty text is 0), anything else not a number.
double toNumber(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    case QJsonValue::Null:
        return 0;
    case QJsonValue::String: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        double d = s.toDouble(&ok);
        if (ok)
            return d;
        if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            const qulonglong h = s.mid(2).toULongLong(&ok, 16);
            if (ok)
                return double(h);
        }
        return std::numeric_limits<double>::quiet_NaN();
    }
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// Integer conversion with 32-bit wrap-around; NaN and infinities give 0.
quint32 toUint32(double d)
{
    if (!std::isfinite(d))
        return 0;
    const double t = std::trunc(d);
    const double m = std::fmod(t, 4294967296.0);
    return static_cast<quint32>(static_cast<qint64>(m < 0 ? m + 4294967296.0 : m));
}

qint32 toInt32(double d)
{
    return static_cast<qint32>(toUint32(d));
}

// The text of a reply value; a missing or null value gives no text.
QString toText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QStringLiteral("");
    }
}

} // namespace

VersionCheckScreen::VersionCheckScreen(QQuickItem *parent)
    : QQuickItem(parent), m_opener(WebAddressOpener::system())
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { fetchVersions(m_fieldM, m_fieldR); });
}

VersionCheckScreen::~VersionCheckScreen()
{
    if (m_request)
        m_request->abort();
}

ObjectListModel *VersionCheckScreen::versions() const
{
    return PersonLists::versions();
}

void VersionCheckScreen::componentComplete()
{
    QQuickItem::componentComplete();
    setViewState(ViewState::Checking);
}

void VersionCheckScreen::setRetryDelays(int firstMs, int maxMs)
{
    m_firstRetryMs = qMax(1, firstMs);
    m_maxRetryMs = qMax(m_firstRetryMs, maxMs);
    m_retryDelay = m_firstRetryMs;
}

void VersionCheckScreen::stopCheck()
{
    m_retryTimer.stop();
    if (m_request) {
        m_request->abort();
        m_request = nullptr;
    }
}

void VersionCheckScreen::checkVersion(bool show)
{
    if (show)
        setVisible(true);
    setViewState(ViewState::Checking);
    setStatusTitle(QStringLiteral("版本確認中請稍候.."));
    setVersionTitle(AppState::config()->versionTitle);
    // A newer check replaces one still running.
    stopCheck();
    m_retryDelay = m_firstRetryMs;
    fetchVersions(QString(), QString());
}

void VersionCheckScreen::fetchVersions(const QString &fieldM, const QString &fieldR)
{
    m_fieldM = fieldM;
    m_fieldR = fieldR;
    const AppConfig *app = AppState::config();
    const QString base = app->webApiBases.value(app->webApiIndex);
    const FormFields fields = {
        {QStringLiteral("M"), fieldM},
        {QStringLiteral("R"), fieldR},
        {QStringLiteral("OS"), app->platform},
        {QStringLiteral("VER"), QString::number(app->versionNumber)},
    };
    WebRequest *request = WebRequest::post(base + QStringLiteral("/API/v.phtml"), fields);
    m_request = request;
    connect(request, &WebRequest::done, this, [this, request](const QString &text) {
        if (m_request != request)
            return;
        m_request = nullptr;
        onReply(text);
    });
    connect(request, &WebRequest::ioError, this, [this, request](const QString &) {
        if (m_request != request)
            return;
        m_request = nullptr;
        onIoError();
    });
    connect(request, &WebRequest::securityError, this, [this, request](const QString &) {
        if (m_request != request)
            return;
        m_request = nullptr;
        qCDebug(lcShell) << "version check refused";
        onUnusable();
    });
}

void VersionCheckScreen::onIoError()
{
    // Tried again, with a growing pause, until an answer comes.
    qCDebug(lcShell) << "version check failed, retry in" << m_retryDelay << "ms";
    m_retryTimer.start(m_retryDelay);
    m_retryDelay = qMin(m_retryDelay * 2, m_maxRetryMs);
}

void VersionCheckScreen::onUnusable()
{
    if (!isVisible())
        return;
    setStatusTitle(QStringLiteral("確認版本"));
    setViewState(ViewState::CheckFailed);
}

void VersionCheckScreen::onReply(const QString &text)
{
    m_retryDelay = m_firstRetryMs;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) {
        qCDebug(lcShell) << "version reply unreadable";
        onUnusable();
        return;
    }
    const QJsonObject o = doc.object();
    AppState::user()->ipAddress = toText(o.value(QLatin1String("IP")));

    const QJsonArray entries = o.value(QLatin1String("V")).toArray();
    for (const QJsonValue &value : entries) {
        if (value.isNull()) {
            // Entries before it count; no decision is made.
            qCDebug(lcShell) << "version reply has an empty entry";
            onUnusable();
            return;
        }
        const QJsonObject e = value.toObject();
        const double n = e.contains(QLatin1String("V")) ? toNumber(e.value(QLatin1String("V")))
                                                        : std::numeric_limits<double>::quiet_NaN();
        const QString url = toText(e.value(QLatin1String("U")));
        if (lowestVersion == -1 || n < lowestVersion) {
            lowestVersion = toInt32(n);
            lowestVersionUrl = url;
        }
        if (highestVersion == -1 || n > highestVersion) {
            highestVersion = toInt32(n);
            highestVersionUrl = url;
        }
        auto *record = new VersionEntry;
        record->version = toInt32(n);
        record->title = toText(e.value(QLatin1String("T")));
        record->url = url;
        record->memo = toText(e.value(QLatin1String("M")));
        record->sortOrder = toUint32(e.contains(QLatin1String("S")) ? toNumber(e.value(QLatin1String("S")))
                                                               : std::numeric_limits<double>::quiet_NaN());
        PersonLists::putVersionEntry(PersonLists::versions(), record);
    }
    decide();
}

void VersionCheckScreen::decide()
{
    const qint32 d = AppState::config()->versionNumber;
    setVersionTitle(AppState::config()->versionTitle);
    if (d < lowestVersion) {
        m_mustUpdate = true;
        // The update is the only way on: a room open behind the screen (the
        // answer came after the user went in) is left, not kept streaming
        // out of sight.
        if (m_rootView)
            m_rootView->leaveRooms();
        setViewState(ViewState::UpdateRequired);
        setStatusTitle(kMustUpdate);
        setErrorText(kMustUpdate);
        setVisible(true);
        QTimer::singleShot(1000, this, [this] { setVisible(true); });
    } else if (d < highestVersion) {
        m_mustUpdate = false;
        setViewState(ViewState::UpdateOffered);
        setStatusTitle(QStringLiteral("你目前使用的不是最新版本可以選擇立即升級"));
        setVisible(true);
    } else {
        m_mustUpdate = false;
        setViewState(ViewState::UpToDate);
        setStatusTitle(QStringLiteral("你目前使用的是最新版本"));
    }
}

void VersionCheckScreen::cancel()
{
    if (AppState::config()->versionNumber >= lowestVersion) {
        // A late answer laid over a room the user went to meanwhile: the
        // room stays in front, rather than streaming on behind the list.
        if (m_rootView && m_rootView->frontPage() == Page::Room) {
            setVisible(false);
            return;
        }
        if (m_rootView)
            m_rootView->showPage(Page::RoomDirectory, QStringLiteral("會員登入"));
        return;
    }
    setViewState(ViewState::UpdateRequired);
    setErrorText(kMustUpdate);
}

void VersionCheckScreen::downloadNewest()
{
    open(highestVersionUrl);
}

void VersionCheckScreen::downloadLowest()
{
    open(lowestVersionUrl);
}

void VersionCheckScreen::showUpToDate()
{
    setViewState(ViewState::UpToDate);
}

void VersionCheckScreen::openVersion(int index)
{
    const auto *record = qobject_cast<const VersionEntry *>(versions()->getItemAt(index));
    if (!record)
        return;
    const QString url = record->url;
    setSelectedIndex(index);
    QTimer::singleShot(100, this, [this] { setSelectedIndex(-1); });
    open(url);
}

void VersionCheckScreen::open(const QString &url)
{
    if (m_opener)
        m_opener->open(url);
}

void VersionCheckScreen::setViewState(ViewState state)
{
    if (m_viewState == state)
        return;
    m_viewState = state;
    emit viewStateChanged();
}

void VersionCheckScreen::setStatusTitle(const QString &text)
{
    if (m_statusTitle == text)
        return;
    m_statusTitle = text;
    emit statusTitleChanged();
}

void VersionCheckScreen::setVersionTitle(const QString &text)
{
    if (m_versionTitle == text)
        return;
    m_versionTitle = text;
    emit versionTitleChanged();
}

void VersionCheckScreen::setErrorText(const QString &text)
{
    if (m_errorTitle == text)
        return;
    m_errorTitle = text;
    emit errorTextChanged();
}

void VersionCheckScreen::setSelectedIndex(int index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

} // namespace zavri
