#include "ShellConnections.h"

#include "chat/connection/FMS_A.h"
#include "chat/connection/FMS_S.h"
#include "chat/shell/CHATAPP_ZAVRI_V2.h"

namespace zavri {

namespace {

class RealConnections : public ShellConnections {
public:
    QObject *createDirectory(CHATAPP_ZAVRI_V2 *root) override
    {
        auto *connection = new FMS_A(root);
        connection->setParent(root);
        return connection;
    }
    void openDirectory(QObject *connection) override
    {
        if (auto *directory = qobject_cast<FMS_A *>(connection))
            directory->CONNECT();
    }
    QObject *createPrivate(CHATAPP_ZAVRI_V2 *root) override { return new FMS_S(root, root); }
    void connectPrivate(QObject *connection, const QString &uid, const QString &uidType, const QString &password,
                        const QString &mid) override
    {
        if (auto *messages = qobject_cast<FMS_S *>(connection))
            messages->CONNECT(uid, uidType, password, mid);
    }
};

} // namespace

ShellConnections *ShellConnections::real()
{
    static RealConnections connections;
    return &connections;
}

} // namespace zavri
