#include "AnimImage.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace zavri {

AnimImage::AnimImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnimImage::advance);
    connect(AnimationLoader::shared(), &AnimationLoader::loaded, this, [this](const QString &key) {
        if (key == m_key && !m_anim)
            reload();
    });
}

void AnimImage::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit keyChanged();
    reload();
}

void AnimImage::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    emit activeChanged();
    reload();
}

void AnimImage::setSmoothScaling(bool on)
{
    if (on == m_smooth)
        return;
    m_smooth = on;
    emit smoothScalingChanged();
    update();
}

void AnimImage::reload()
{
    const bool was = showing();
    m_timer.stop();
    m_anim = m_active ? AnimationLoader::shared()->animation(m_key) : AnimationPtr();
    m_frame = 0;
    m_loops = 0;
    scheduleNext();
    if (was != showing())
        emit showingChanged();
    update();
}

void AnimImage::scheduleNext()
{
    if (!m_anim || !m_anim->animated())
        return;
    // Browsers treat very short delays as 100 ms; so do we.
    int delay = m_anim->delaysMs.value(m_frame, 100);
    if (delay < 20)
        delay = 100;
    m_timer.start(delay);
}

void AnimImage::advance()
{
    if (!m_anim || !m_anim->animated())
        return;
    int next = m_frame + 1;
    if (next >= m_anim->frames.size()) {
        ++m_loops;
        if (m_anim->loopCount >= 0 && m_loops > m_anim->loopCount && m_anim->loopCount != 0)
            return; // finished its loops; stays on the last frame
        next = 0;
    }
    m_frame = next;
    update();
    scheduleNext();
}

QSGNode *AnimImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (!m_anim || m_anim->frames.isEmpty() || !window() || width() <= 0 || height() <= 0) {
        delete old;
        m_nodeAnim = nullptr;
        m_nodeFrame = -1;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    const int frame = qBound(0, m_frame, int(m_anim->frames.size()) - 1);
    if (!node || m_nodeFrame != frame || m_nodeAnim != m_anim.data()) {
        // A new node per frame: the node owns its texture, so the old frame's
        // texture goes with the old node.
        delete node;
        node = window()->createImageNode();
        node->setTexture(window()->createTextureFromImage(m_anim->frames.at(frame)));
        node->setOwnsTexture(true);
        m_nodeFrame = frame;
        m_nodeAnim = m_anim.data();
    }
    node->setRect(boundingRect());
    node->setFiltering(m_smooth ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}

} // namespace zavri
