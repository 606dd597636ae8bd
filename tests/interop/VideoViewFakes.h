#pragma once

#include "chat/connection/ports/VideoAreaPort.h"
#include "chat/connection/ports/VideoPanelPort.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace zavri::interop {

// The room view as a video subscription sees it: a shown panel calls onShow
// (where the test starts the picture); the panels asked about are kept.
class Area : public QObject, public VideoAreaPort {
public:
    std::function<void(int)> onShow;
    QList<int> asked;
    void showVideoPanel(int n) override
    {
        if (onShow)
            onShow(n);
    }
    void stopVideoPanel(int) override {}
    QString ownRoomName() const override { return QStringLiteral("viewer"); }
    void askPanelPublisher(int n) override { asked << n; }
};

// A panel whose picture the test plays itself.
class Panel : public RoomVideoPanelPort {
public:
    // The panel shows member's stream name through by, picture and sound.
    void shows(VideoSubscription *by, const QString &member, const QString &name)
    {
        subscription = by;
        shownMember = member;
        streamName = name;
        sendsVideo = QStringLiteral("1");
        sendsSound = QStringLiteral("1");
    }

    void playStream(const QString &, const QString &, const QString &, const QString &) override {}
    void stopStream() override {}
};

} // namespace zavri::interop
