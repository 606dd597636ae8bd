#pragma once

// Shared set-up of the shell tests: fresh registries with the login store in
// a temporary folder, the configuration pointed at a local test service, and
// the root view loaded from its QML into an offscreen window, with fake
// media-server connections.
#include "chat/shell/AppRoot.h"
#include "chat/shell/ShellConnections.h"
#include "chat/shell/AppStartup.h"
#include "model/AppState.h"
#include "platform/core/Settings.h"
#include "support/AppQml.h"
#include "support/LocalApp.h"
#include "support/TestWebService.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace zavri::test {

// Records what the root view does with its connections.
class FakeConnections : public ShellConnections {
public:
    QStringList calls;
    QObject *createDirectory(AppRoot *root) override
    {
        calls << QStringLiteral("createDirectory");
        auto *connection = new QObject(root);
        connection->setObjectName(QStringLiteral("DirectoryConnection"));
        return connection;
    }
    void openDirectory(QObject *connection) override
    {
        calls << QStringLiteral("openDirectory ") + connection->objectName();
    }
    QObject *createPrivate(AppRoot *root) override
    {
        calls << QStringLiteral("createPrivate");
        auto *connection = new QObject(root);
        connection->setObjectName(QStringLiteral("PrivateConnection"));
        return connection;
    }
    // The member as "connectPrivate PrivateConnection <uid>,<type>,<mid>"; the password
    // is kept apart.
    QString privatePassword;
    void connectPrivate(QObject *connection, const QString &uid, const QString &uidType, const QString &password,
                        const QString &mid) override
    {
        calls << QStringLiteral("connectPrivate %1 %2,%3,%4").arg(connection->objectName(), uid, uidType, mid);
        privatePassword = password;
    }
};

// Registries and configuration for one test, against `web`.
inline void makeRegistries(QTemporaryDir &dir, const QString &webBase)
{
    Settings settings = Settings::current();
    settings.webBase = webBase;
    settings.directoryHost = QStringLiteral("127.0.0.1");
    settings.reachProbe = webBase + QStringLiteral("/");
    Settings::setCurrent(settings);
    zavri::test::startLocalApp(dir.path(), settings);
}

// The root view in an offscreen window.
struct RootStage {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    AppRoot *root = nullptr;
    FakeConnections connections;

    bool load(int width = 360, int height = 640)
    {
        zavri::test::addAppQmlImportPath(engine);
        QQmlComponent component(&engine);
        component.setData("import Zavri.Shell\nAppRootView {}\n", QUrl());
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!item) {
            qWarning() << component.errors();
            return false;
        }
        root = qobject_cast<AppRoot *>(item.get());
        window.resize(width, height);
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(width, height));
        root->setConnections(&connections);
        root->setMonitorInterval(50);
        return root != nullptr;
    }

    // Children of the root view in child order, by their C++ type.
    QStringList childOrder() const
    {
        QStringList names;
        for (QQuickItem *child : root->childItems())
            names << typeName(child);
        return names;
    }

    // The name of the item's C++ class without the namespace ("TabBar"),
    // past the types QML derives from it for a view file.
    static QString typeName(const QObject *item)
    {
        const QMetaObject *meta = item->metaObject();
        while (meta && !QByteArray(meta->className()).startsWith("zavri::"))
            meta = meta->superClass();
        return meta ? QString::fromLatin1(meta->className()).mid(7) : QString();
    }
};

} // namespace zavri::test
