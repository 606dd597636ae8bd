#include "TranscriptBase.h"

#include "Scheduler.h"
#include "TranscriptText.h"

#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/anim/AnimationLoader.h"
#include "platform/core/Logging.h"
#include "platform/core/Settings.h"

#include <QUrl>

#include <utility>

namespace zavri::transcript {

TranscriptBase::TranscriptBase(QObject *parent) : QObject(parent), m_rows(this), m_scheduler(Scheduler::system())
{
    setLoader(AnimationLoader::shared());
}

TranscriptBase::~TranscriptBase() = default;

void TranscriptBase::setLoader(AnimationLoader *loader)
{
    if (m_loader)
        disconnect(m_loader, nullptr, this, nullptr);
    m_loader = loader;
    if (m_loader) {
        connect(m_loader, &AnimationLoader::loaded, this, &TranscriptBase::onLoaded);
        connect(m_loader, &AnimationLoader::failed, this, &TranscriptBase::onFailed);
    }
}

QString TranscriptBase::ownUid() const
{
    if (m_ownUid)
        return m_ownUid();
    const UserModel *user = AppState::user();
    return user ? user->memberId : QString();
}

QString TranscriptBase::contentBase() const
{
    return m_contentBase.isEmpty() ? Settings::current().contentBase : m_contentBase;
}

int TranscriptBase::delayTime() const
{
    return AppState::deferralInterval();
}

void TranscriptBase::setViewHeight(int h)
{
    if (h == m_viewHeight)
        return;
    m_viewHeight = h;
    emit viewHeightChanged();
    applySize();
}

void TranscriptBase::setViewWidth(qreal w)
{
    if (qFuzzyCompare(w, m_viewWidth))
        return;
    m_viewWidth = w;
    m_rows.setWidth(int(w));
    emit viewWidthChanged();
    applySize();
}

void TranscriptBase::setContentHeight(qreal h)
{
    if (qFuzzyCompare(h, m_contentHeight))
        return;
    m_contentHeight = h;
    emit contentHeightChanged();
    // A row was laid out or changed its size.
    requestFollow();
}

void TranscriptBase::setFilled(bool on)
{
    if (on == m_filled)
        return;
    m_filled = on;
    emit filledChanged();
}

void TranscriptBase::updateW()
{
    rowWidth = int(m_viewWidth - ScrollMargin);
}

// --- scrolling -----------------------------------------------------------

bool TranscriptBase::heightCheck()
{
    if (m_viewHeight <= 0)
        return false; // the owner has not given a height yet
    const qreal limit = m_viewHeight - 2;
    if (m_filled)
        return true;
    if (m_contentHeight >= limit) {
        setFilled(true);
        return true;
    }
    return false;
}

void TranscriptBase::requestFollow()
{
    if (followPending)
        return;
    if (!heightCheck())
        return;
    if (!followLatest || touchLocked)
        return;
    followPending = true;
    m_scheduler->after(delayTime(), this, [this] { follow(); });
}

void TranscriptBase::follow()
{
    emit scrollToEnd();
    followPending = false;
}

void TranscriptBase::scrollToEndLater()
{
    m_scheduler->after(delayTime(), this, [this] { emit scrollToEnd(); });
}

void TranscriptBase::applySize()
{
    updateW();
    if (heightCheck())
        scrollToEndLater();
}

void TranscriptBase::touchPressed()
{
    touchLocked = true;
    m_touch = Touch::Press;
}

void TranscriptBase::touchScrollStarted()
{
    m_touch = Touch::Scroll;
    touchLocked = true;
}

void TranscriptBase::touchReleased()
{
    if (m_touch == Touch::Press)
        touchLocked = false;
}

void TranscriptBase::touchScrollEnded(qreal position, qreal viewHeight, qreal contentHeight)
{
    followLatest = position + viewHeight > contentHeight - 5;
    m_scheduler->after(10 * delayTime(), this, [this] { touchLocked = false; });
}

void TranscriptBase::setFontSize(int size)
{
    updateW();
    if (rowWidth >= 1)
        fontSize = size;
}

void TranscriptBase::setColorStyle(const QString &style)
{
    colorStyle = style == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
}

// --- trimming ------------------------------------------------------------

void TranscriptBase::scheduleTrim(int extraMs)
{
    if (extraMs > 0) {
        m_scheduler->after(0, this, [this, extraMs] { m_scheduler->after(extraMs, this, [this] { trimToLimit(); }); });
        return;
    }
    // Every row added before the next frame gets its own trim then (each
    // trim removes a few rows, so a burst still ends within the limit);
    // the trims share one deferred call instead of one event each.
    if (m_pendingTrims++ > 0)
        return;
    m_scheduler->after(0, this, [this] {
        for (int n = std::exchange(m_pendingTrims, 0); n > 0; --n)
            trimToLimit();
    });
}

void TranscriptBase::trimToLimit()
{
    trim();
}

void TranscriptBase::trimFollowUp()
{
    m_scheduler->after(0, this, [this] {
        m_scheduler->after(10 * delayTime(), this, [this] { requestFollow(); });
        m_scheduler->after(20 * delayTime(), this, [this] { requestFollow(); });
    });
}

void TranscriptBase::clear()
{
    // The rows the user had scrolled back to are gone: whatever comes next
    // (another room) opens at its newest line and follows new ones.
    followLatest = true;
    setFilled(false);
    messageCount = 0;
    noticeGroupCount = 0;
    m_rows.clear();
}

// --- system messages -----------------------------------------------------

void TranscriptBase::addSystemMessage(const QString &text)
{
    if (text == QLatin1String("0"))
        return;
    ++messageCount;
    Row row;
    row.kind = Row::System;
    row.html = runsToHtml({Run{QStringLiteral("系統訊息 : ") + text, QStringLiteral("#660066"), fontSize},
                           Run{QStringLiteral(" ") + clockTime(0, m_scheduler->nowMs()), QStringLiteral("#777777"), 9}},
                          false);
    if (colorStyle == QLatin1String("1")) {
        row.border = QStringLiteral("#334F33");
        row.fill = QStringLiteral("#EEFFEE");
    } else {
        row.border = QStringLiteral("#000000");
        row.fill = QStringLiteral("#EEEEEE");
    }
    updateW();
    m_rows.append(std::move(row));
    scheduleTrim(roomStyle() ? delayTime() : 0);
}

void TranscriptBase::nameClicked(const QString &uid, const QString &name, const QString &sex)
{
    if (tapsEnabled())
        emit memberTapped(uid, name, sex);
}

// --- pictures ------------------------------------------------------------

void TranscriptBase::preparePhoto(Row &row, const QString &key, const QString &url)
{
    preparePicture(row.photo, key, url, PhotoWaitMs);
}

void TranscriptBase::prepareAnimation(Picture &picture, const QString &code)
{
    const QString file = animationFile(code);
    const QString base = contentBase();
    const QString url = base.isEmpty() ? QString() : base + QLatin1Char('/') + file;
    preparePicture(picture, file, url, AnimationWaitMs);
}

void TranscriptBase::preparePicture(Picture &picture, const QString &key, const QString &url, int waitMs)
{
    picture.key = key;
    if (!m_loader)
        return;
    switch (m_loader->state(key)) {
    case AnimationLoader::State::Loaded:
        picture.ready = true;
        return;
    case AnimationLoader::State::Loading:
        // Another row's fetch is running: take its picture if it comes in time.
        picture.waiting = true;
        picture.deadline = m_scheduler->nowMs() + waitMs;
        return;
    case AnimationLoader::State::None:
        // This row fetches; it shows the picture whenever the fetch ends.
        if (m_loader->request(key, QUrl(url))) {
            picture.waiting = m_loader->state(key) != AnimationLoader::State::Loaded;
            picture.ready = !picture.waiting;
            picture.deadline = 0;
        }
        return;
    }
}

void TranscriptBase::onLoaded(const QString &key)
{
    const qint64 now = m_scheduler->nowMs();
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows.edit(i);
        QList<int> roles;
        auto take = [&](Picture &p, int role) {
            if (!p.waiting || p.key != key)
                return;
            p.waiting = false;
            if (p.deadline == 0 || now <= p.deadline) {
                p.ready = true;
                roles << role;
            }
        };
        take(row.photo, TranscriptRows::PhotoReadyRole);
        take(row.gift, TranscriptRows::GiftReadyRole);
        take(row.mood, TranscriptRows::MoodReadyRole);
        if (!roles.isEmpty())
            m_rows.changed(i, roles);
    }
}

void TranscriptBase::onFailed(const QString &key)
{
    // The rows' boxes stay empty; a later row fetches again.
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows.edit(i);
        for (Picture *p : {&row.photo, &row.gift, &row.mood})
            if (p->waiting && p->key == key)
                p->waiting = false;
    }
}

} // namespace zavri::transcript
