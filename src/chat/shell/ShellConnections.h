#pragma once

#include <QObject>
#include <QString>

namespace zavri {

class AppRoot;

// How the root view makes its two long-lived media-server connections: the
// room directory (made and opened at start) and the private messages (made at
// start, connected by each member login). The application uses the real
// connections; tests hand in fakes that record what happened.
class ShellConnections {
public:
    virtual ~ShellConnections() = default;
    // A new room-directory connection owned by root; opens nothing.
    virtual QObject *createDirectory(AppRoot *root) = 0;
    // Opens the room-directory connection made by createDirectory.
    virtual void openDirectory(QObject *connection) = 0;
    // A new private-message connection owned by root; not connected.
    virtual QObject *createPrivate(AppRoot *root) = 0;
    // (Re)connects the connection made by createPrivate as the member.
    virtual void connectPrivate(QObject *connection, const QString &uid, const QString &uidType,
                                const QString &password, const QString &mid) = 0;

    // The connections of the running application.
    static ShellConnections *real();
};

} // namespace zavri
