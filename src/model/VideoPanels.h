#pragma once

// The registry of the room view's five video panels, so that the room
// connection, its client object and the room view reach a panel by number
// without holding the room view. The panels themselves belong to the room
// screen; here they are seen through VideoPanelPort, the fields the
// connections read and write. State is class-level and made afresh by
// AppState::create().

#include <QObject>
#include <QPointer>
#include <QString>

namespace zavri {

class VideoSubscription; // the panel's video subscription (a QObject of the connection layer)

// What the connections use of a video panel. The concrete panel (a view
// item of the room screen) derives from this besides its QObject base.
class VideoPanelPort
{
public:
    virtual ~VideoPanelPort();

    QObject *_root = nullptr;          // the room view owning the panel
    VideoSubscription *IN_FMS_PLAY = nullptr;   // the panel's subscription
    QPointer<QObject> IN_NS;           // the received stream, made and cleared by the subscription
    QString IN_NS_STAT = QStringLiteral("0");  // "1" while playing / connected, "0" idle
    QString IN_NS_NAME = QStringLiteral("");   // member shown, empty when none
    QString IN_NS_ANAME = QStringLiteral("");  // stream name to play
    QString IN_NS_CAM = QStringLiteral("0");   // "1": the publisher sends video
    QString IN_NS_MIC = QStringLiteral("0");   // "1": the publisher sends sound
    qint32 IN_NS_MX = 0;
    QString IN_NS_IP = QStringLiteral("");     // media server of the publisher
    bool IN_NS_VIDEO_STAT = true;     // the user wants this panel's video
    bool IN_NS_AUDIO_STAT = true;     // the user wants this panel's sound
    qint32 IN_NS_PLAY_STAT = -1;      // -1 before the first show, 1 receiving, 0 not
    qint32 IN_NS_SORT = 4;            // 1 large, 2 thumbnail, -1 stopped, 4 not shown since entry
};

class VideoPanels : public QObject
{
    Q_OBJECT
public:
    static constexpr int PANEL_COUNT = 5;

    static VideoPanels *getModel();
    static void create();
    static void destroy();

    // Panel n (0..4), or nullptr for an empty slot or a number outside 0..4.
    static VideoPanelPort *_VIDEO(int n);
    // Stores panel at slot n; a number outside 0..4 is ignored.
    static void set_VIDEO(int n, VideoPanelPort *panel);
    static int length() { return PANEL_COUNT; }

private:
    friend class VideoPanelPort;
    static void forget(VideoPanelPort *panel);
    explicit VideoPanels(QObject *parent = nullptr);
};

} // namespace zavri
