#include "VersionService.h"

#include "TestWebService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zavri::test {

QList<VersionService::Entry> VersionService::defaultEntries()
{
    return {{QStringLiteral("80000014"), QStringLiteral("https://example.com/zavri/download"), QStringLiteral("V0.1"),
             QStringLiteral("第一版"), 1}};
}

QByteArray VersionService::reply(const QList<Entry> &entries, const QString &ip)
{
    QJsonArray list;
    for (const Entry &entry : entries) {
        QJsonObject e;
        e.insert(QStringLiteral("V"), entry.version);
        e.insert(QStringLiteral("U"), entry.url);
        e.insert(QStringLiteral("T"), entry.title);
        e.insert(QStringLiteral("M"), entry.memo);
        e.insert(QStringLiteral("S"), entry.sort);
        list.append(e);
    }
    QJsonObject o;
    o.insert(QStringLiteral("IP"), ip);
    o.insert(QStringLiteral("V"), list);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void VersionService::install(TestWebService &web, const QList<Entry> &entries, const QString &ip)
{
    const QByteArray body = reply(entries, ip);
    web.setHandler(kPath, [body](const TestWebService::Request &) { return body; });
}

void ReachProbe::install(TestWebService &web)
{
    web.setReply(QStringLiteral("/"), QByteArrayLiteral("ok"));
}

} // namespace zavri::test
