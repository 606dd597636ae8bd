#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QSocketNotifier;

namespace zavri::rtmp {
class NetConnection;
} // namespace zavri::rtmp

namespace zavri::test {

class DevService;
struct ServiceMember;
struct ServiceRoom;

// Commands typed into the running devservice, so a person can make the
// service do by hand what the fault runs do: a member says a line, a photo
// address changes, members come and go, the media server drops every
// connection, a web API path hangs or answers garbage. One command a line;
// each gets one answer line, "ok ..." or "error: ...".
class DemoConsole : public QObject {
    Q_OBJECT
public:
    // A longer input line is refused whole (what follows its end still runs).
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

    explicit DemoConsole(DevService &service, QObject *parent = nullptr);
    ~DemoConsole() override;

    // Reads commands from the file descriptor (the service's standard input)
    // as they arrive. The end of the input only ends the reading: the
    // service runs on without a console.
    void readFrom(int fd);
    // Input bytes as they come: each complete line runs; the rest waits.
    void feed(const QByteArray &bytes);
    // End of input: a last line without its line end runs.
    void finish();

    // Runs one command line and returns its answer.
    QString run(const QString &line);

    // The commands, one a line, for `help` and the program's --help.
    static QString commandList();

signals:
    // The answer to each command (the command list to `help`), without its
    // line end.
    void answered(const QString &answer);
    // Every media-server connection was just dropped.
    void mediaDropped();

private:
    struct Visitor {
        QString roomId;
        QString memberId;
        rtmp::NetConnection *nc = nullptr;
    };

    void onReadable();
    void runLine(const QByteArray &line);
    QString say(const QStringList &words, const QString &text);
    QString photo(const QStringList &words);
    QString come(const QStringList &words);
    QString go(const QStringList &words);
    QString drop();
    QString webFault(const QString &command, const QStringList &words);

    ServiceRoom *findRoom(const QString &key) const;
    ServiceMember *findMember(const QString &key) const;
    // The room and the member that words 1 and 2 name; the error answer
    // when either is unknown, else an empty text.
    QString findRoomAndMember(const QStringList &words, const ServiceRoom *&room,
                              const ServiceMember *&member) const;
    bool isPresent(const QString &roomId, const QString &memberId) const;
    void enter(Visitor &visitor);
    void reenterVisitors();
    // A visitor that could not get in is no visitor.
    void forgetVisitor(rtmp::NetConnection *nc);
    static void dropConnection(rtmp::NetConnection *nc);

    DevService &m_service;
    QPointer<QSocketNotifier> m_notifier;
    int m_fd = -1;
    QByteArray m_pending;
    bool m_skipping = false; // inside a line that went over kMaxLineBytes
    QList<Visitor> m_visitors;
};

} // namespace zavri::test
