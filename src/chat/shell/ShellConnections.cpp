#include "ShellConnections.h"

#include "chat/connection/DirectoryConnection.h"
#include "chat/connection/PrivateConnection.h"
#include "chat/shell/AppRoot.h"

namespace zavri {

namespace {

class RealConnections : public ShellConnections {
public:
    QObject *createDirectory(AppRoot *root) override
    {
        auto *connection = new DirectoryConnection(root);
        connection->setParent(root);
        return connection;
    }
    void openDirectory(QObject *connection) override
    {
        if (auto *directory = qobject_cast<DirectoryConnection *>(connection))
            directory->connectToServer();
    }
    QObject *createPrivate(AppRoot *root) override { return new PrivateConnection(root, root); }
    void connectPrivate(QObject *connection, const QString &uid, const QString &uidType, const QString &password,
                        const QString &mid) override
    {
        if (auto *messages = qobject_cast<PrivateConnection *>(connection))
            messages->connectToServer(uid, uidType, password, mid);
    }
};

} // namespace

ShellConnections *ShellConnections::real()
{
    static RealConnections connections;
    return &connections;
}

} // namespace zavri
