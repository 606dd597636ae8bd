/*
 * Looks up members and rooms by linear search and keeps each room's chat lines in arrival order
 * under the room's id. Searches return pointers into the store's own lists, so a caller can edit a
 * record in place, but adding to or removing from that list can leave the pointer dangling. Line
 * ids come from one counter shared by all rooms.
 */
#include "ServiceData.h"

namespace zavri::test {

ServiceMember *ServiceData::memberById(const QString &id)
{
    // Without this check, an empty id would match the first record whose id was left unset.
    if (id.isEmpty())
        return nullptr;
    for (ServiceMember &m : members)
        if (m.id == id)
            return &m;
    return nullptr;
}

ServiceMember *ServiceData::memberByAccount(const QString &account)
{
    if (account.isEmpty())
        return nullptr;
    for (ServiceMember &m : members)
        if (m.account == account)
            return &m;
    return nullptr;
}

ServiceMember *ServiceData::login(const QString &account, const QString &password)
{
    ServiceMember *m = memberByAccount(account);
    // An empty password fails even for a member stored without one, and the caller can't tell an
    // unknown account from a wrong password.
    return (m && !password.isEmpty() && m->password == password) ? m : nullptr;
}

ServiceRoom *ServiceData::room(const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (ServiceRoom &r : rooms)
        if (r.id == id)
            return &r;
    return nullptr;
}

ServiceLine ServiceData::addLine(ServiceLine line)
{
    // The id passed in is overwritten, and since the line is a by-value copy, only the returned
    // one carries the new id.
    line.id = nextLineId++;
    roomHistory[line.mid].append(line);
    return line;
}

QList<ServiceLine> ServiceData::recentLines(const QString &roomId, int count) const
{
    const QList<ServiceLine> all = roomHistory.value(roomId);
    // With 25 lines and a count of 20 the slice starts at 5; with 3 lines, 3 - 20 is clamped to 0
    // and all come back. An unknown room gives an empty list.
    return all.mid(qMax<qsizetype>(0, all.size() - count));
}

ServiceData ServiceData::demo()
{
    ServiceData d;
    ServiceMember a;
    a.id = QStringLiteral("10001");
    a.idType = QStringLiteral("U");
    a.account = QStringLiteral("amy");
    a.password = QStringLiteral("amy123");
    a.name = QStringLiteral("小美");
    a.sex = QStringLiteral("0");
    a.level = 1;
    a.points = 500;
    a.email = QStringLiteral("amy@example.test");
    a.tel = QStringLiteral("0912000001");
    d.members << a;

    ServiceMember b;
    b.id = QStringLiteral("10002");
    b.idType = QStringLiteral("U");
    b.account = QStringLiteral("bob");
    b.password = QStringLiteral("bob123");
    b.name = QStringLiteral("阿明");
    b.sex = QStringLiteral("1");
    b.level = 1;
    b.points = 20000;
    b.email = QStringLiteral("bob@example.test");
    b.tel = QStringLiteral("0912000002");
    d.members << b;

    ServiceRoom r1;
    r1.id = QStringLiteral("1001");
    r1.title = QStringLiteral("午後咖啡");
    r1.hostId = QStringLiteral("90001");
    r1.hostAccount = QStringLiteral("host1");
    r1.hostPassword = QStringLiteral("host123");
    r1.hostName = QStringLiteral("咖啡版主");
    r1.hostSex = QStringLiteral("0");
    r1.hostLevel = 9;
    d.rooms << r1;

    ServiceRoom r2;
    r2.id = QStringLiteral("1002");
    r2.title = QStringLiteral("夜貓子");
    r2.hostId = QStringLiteral("90002");
    r2.hostAccount = QStringLiteral("host2");
    r2.hostPassword = QStringLiteral("host234");
    r2.hostName = QStringLiteral("夜貓版主");
    r2.hostSex = QStringLiteral("1");
    r2.hostLevel = 9;
    d.rooms << r2;

    ServiceLine hello;
    hello.mid = r1.id;
    hello.ltime = QStringLiteral("12:00:00");
    hello.uid = b.id;
    hello.uidType = b.idType;
    hello.name = b.name;
    hello.sex = b.sex;
    hello.say = QStringLiteral("大家午安");
    hello.fontColor = QStringLiteral("0x000000");
    hello.fontSize = QStringLiteral("15");
    // Going through addLine gives this line id 1 and moves the counter to 2, so later lines don't
    // reuse its id.
    d.addLine(hello);
    return d;
}

} // namespace zavri::test
