#pragma once

// One app instance of the roads (a roadclient process driven by the test)
// and the waits on what its user sees.

#include "support/ClientProcess.h"

#include <QSize>
#include <QtTest>

namespace road {

using zavri::test::ClientProcess;

// One app instance: a roadclient process and what its user saw last.
class Instance : public ClientProcess {
public:
    Instance() : ClientProcess(QStringLiteral(E2E_ROADCLIENT)) {}

    QString page() const { return value(QStringLiteral("PAGE")); }
    int members() const { return value(QStringLiteral("MEMBERS")).toInt(); }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : state())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
    int rows(const QString &text) const
    {
        int n = 0;
        for (const QString &line : state())
            n += line.startsWith(QLatin1String("ROW ")) && line.contains(text) ? 1 : 0;
        return n;
    }
    // What video panel n showed at the last state: the size of its last
    // picture, the pictures so far and its place ("large", "thumbnail");
    // pictures is -1 when the panel is not shown.
    struct Video {
        QSize size;
        qint64 pictures = -1;
        QString place;
    };
    Video video(int panel) const
    {
        Video v;
        const QStringList fields = value(QStringLiteral("VIDEO %1").arg(panel)).split(QLatin1Char(' '));
        if (fields.size() != 3)
            return v;
        const QStringList size = fields.at(0).split(QLatin1Char('x'));
        v.size = QSize(size.value(0).toInt(), size.value(1).toInt());
        v.pictures = fields.at(1).toLongLong();
        v.place = fields.at(2);
        return v;
    }
};

// Waits up to ms until the condition holds on a fresh state of the
// instance (for what takes the app's own timers, such as a re-check).
#define ROAD_WAIT_MS(instance, condition, ms)                                                                     \
    do {                                                                                                          \
        const bool ok = QTest::qWaitFor([&] { return (instance).refresh() && (condition); }, (ms));               \
        if (!ok)                                                                                                  \
            qWarning().noquote() << (instance).state().join(QLatin1Char('\n'));                                   \
        QVERIFY2(ok, #condition);                                                                                 \
    } while (false)

// Waits until the condition holds on a fresh state of the instance.
#define ROAD_WAIT(instance, condition)                                                                            \
    do {                                                                                                          \
        const bool ok = QTest::qWaitFor([&] { return (instance).refresh() && (condition); }, 20000);               \
        if (!ok)                                                                                                  \
            qWarning().noquote() << (instance).state().join(QLatin1Char('\n'));                                   \
        QVERIFY2(ok, #condition);                                                                                 \
    } while (false)

} // namespace road
