#pragma once

#include "platform/anim/AnimationLoader.h"

#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// Shows a picture of the shared AnimationLoader by key, stretched to the
// item. An animated file plays from its first frame in every item that shows
// it; the frames themselves are shared. Shows nothing while inactive or while
// the key is not loaded.
class AnimImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool smoothScaling READ smoothScaling WRITE setSmoothScaling NOTIFY smoothScalingChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
public:
    explicit AnimImage(QQuickItem *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    bool active() const { return m_active; }
    void setActive(bool on);
    bool smoothScaling() const { return m_smooth; }
    void setSmoothScaling(bool on);
    // A frame is on screen.
    bool showing() const { return m_anim && m_active; }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

public:

    // Test hooks.
    int frameIndex() const { return m_frame; }
    void advance();

signals:
    void keyChanged();
    void activeChanged();
    void smoothScalingChanged();
    void showingChanged();

private:
    void reload();
    void scheduleNext();

    QString m_key;
    bool m_active = false;
    bool m_smooth = false;
    AnimationPtr m_anim;
    int m_frame = 0;
    int m_nodeFrame = -1;
    const DecodedAnimation *m_nodeAnim = nullptr;
    int m_loops = 0;
    QTimer m_timer;
};

} // namespace zavri
