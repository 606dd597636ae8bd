/*
 * Tracks one row's picture as ready, waiting or neither. show asks the shared loader for the key's
 * state; a wait then ends through the loader's loaded or failed signal, or through the give-up
 * timer. The loader's signals reach every connected row, so the handlers act only while waiting
 * and only on the row's own key.
 */
#include "RowPhoto.h"

#include "platform/anim/AnimationLoader.h"

#include <QPointer>

namespace zavri {

namespace {
// A weak pointer, so deleting a substitute loader brings the shared one back.
QPointer<AnimationLoader> &overrideLoader()
{
    static QPointer<AnimationLoader> loader;
    return loader;
}
} // namespace

AnimationLoader *RowPhoto::loader()
{
    if (overrideLoader())
        return overrideLoader();
    return AnimationLoader::shared();
}

void RowPhoto::setLoader(AnimationLoader *loader)
{
    overrideLoader() = loader;
}

RowPhoto::RowPhoto(QObject *parent) : QObject(parent)
{
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(WaitMs);
    connect(&m_giveUp, &QTimer::timeout, this, [this] {
        // showDefault does not stop the timer, so a timeout can arrive when nothing is awaited.
        if (!m_waiting || !m_deadline)
            return;
        m_waiting = false;
        emit changed();
    });
}

void RowPhoto::connectLoader()
{
    AnimationLoader *l = loader();
    // show comes here each time; connecting twice to one loader would run the handlers twice.
    if (l == m_connected)
        return;
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = l;
    connect(l, &AnimationLoader::loaded, this, &RowPhoto::onLoaded);
    connect(l, &AnimationLoader::failed, this, &RowPhoto::onFailed);
}

void RowPhoto::showDefault(const QUrl &fallback)
{
    m_key.clear();
    m_ready = false;
    m_waiting = false;
    m_fallback = fallback;
    emit changed();
}

void RowPhoto::show(const QString &key, const QString &url)
{
    connectLoader();
    AnimationLoader *l = loader();
    m_key = key;
    m_fallback.clear();
    m_ready = false;
    m_waiting = false;
    m_deadline = false;
    m_giveUp.stop();
    switch (l->state(key)) {
    case AnimationLoader::State::Loaded:
        m_ready = true;
        break;
    case AnimationLoader::State::Loading:
        // Another row fetches this picture: take it if it comes in time.
        m_waiting = true;
        m_deadline = true;
        m_since.start();
        m_giveUp.start();
        break;
    case AnimationLoader::State::None:
        // The state is read again because a request may be met at once; a refused one leaves both
        // flags false.
        if (l->request(key, QUrl(url))) {
            m_ready = l->state(key) == AnimationLoader::State::Loaded;
            m_waiting = !m_ready;
        }
        break;
    }
    emit changed();
}

void RowPhoto::onLoaded(const QString &key)
{
    if (!m_waiting || key != m_key)
        return;
    m_waiting = false;
    // An overdue timer may run after this signal, so the time is checked too: 30001 ms is too late
    // for a row with a deadline.
    m_ready = !m_deadline || m_since.elapsed() <= WaitMs;
    emit changed();
}

void RowPhoto::onFailed(const QString &key)
{
    if (!m_waiting || key != m_key)
        return;
    m_waiting = false;
    m_ready = false;
    emit changed();
}

} // namespace zavri
