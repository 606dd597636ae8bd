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

    QObject *roomScreen = nullptr;     // the room view owning the panel
    VideoSubscription *subscription = nullptr;   // the panel's subscription
    QPointer<QObject> stream;           // the received stream, made and cleared by the subscription
    QString streamState = QStringLiteral("0");  // "1" while playing / connected, "0" idle
    QString shownMember = QStringLiteral("");   // member shown, empty when none
    QString streamName = QStringLiteral("");  // stream name to play
    QString sendsVideo = QStringLiteral("0");   // "1": the publisher sends video
    QString sendsSound = QStringLiteral("0");   // "1": the publisher sends sound
    qint32 streamMx = 0;
    QString mediaServer = QStringLiteral("");     // media server of the publisher
    bool videoWanted = true;     // the user wants this panel's video
    bool soundWanted = true;     // the user wants this panel's sound
    qint32 receiving = -1;      // -1 before the first show, 1 receiving, 0 not
    qint32 displayMode = 4;            // 1 large, 2 thumbnail, -1 stopped, 4 not shown since entry
};

class VideoPanels : public QObject
{
    Q_OBJECT
public:
    static constexpr int panelCount = 5;

    static VideoPanels *getModel();
    static void create();
    static void destroy();

    // Panel n (0..4), or nullptr for an empty slot or a number outside 0..4.
    static VideoPanelPort *panel(int n);
    // Stores panel at slot n; a number outside 0..4 is ignored.
    static void setPanel(int n, VideoPanelPort *panel);
    static int length() { return panelCount; }

private:
    friend class VideoPanelPort;
    static void forget(VideoPanelPort *panel);
    explicit VideoPanels(QObject *parent = nullptr);
};

} // namespace zavri
