/*
 * Exercises the RTMP client connection, its transport and its message codecs over real loopback
 * sockets. In the usual test a status log is attached first, the connection then reaches Success
 * against a scripted server made anew for the test, and the test acts on one side and polls with
 * the event loop running until the log or the server's record shows the outcome. Two peers with
 * plain sockets run on their own threads instead, so that they can flood, stall or keep sending
 * whatever the test thread is doing. Those threads share only atomics and one locked list with it.
 * Memory bounds are checked by sampling the heap of the whole process meanwhile.
 */
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Handshake.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/RtmpTransport.h"
#include "support/DeadPort.h"
#include "support/LoopbackListener.h"
#include "support/TestRtmpServer.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature. The Clang
// query sits in an #if of its own, because a preprocessor that lacks __has_feature cannot parse
// the call even next to a false defined().
#define ZAVRI_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAVRI_TEST_ASAN 1
#endif
#endif
#ifdef ZAVRI_TEST_ASAN
// The sanitizer's allocator statistics (its header does not come with every
// compiler; the function is in every sanitizer runtime).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace zavri;
using namespace zavri::rtmp;
using zavri::test::TestRtmpServer;
using zavri::test::TestRtmpSession;

namespace {

// Collects the status codes a connection reports, in order.
struct StatusLog {
    QStringList codes;
    QList<NetStatusEvent> events;
    // The slot keeps the address of this log, and its context object is the connection, not the
    // log. So a log must stay where it is, uncopied, for as long as the connection may still emit.
    explicit StatusLog(NetConnection &nc)
    {
        QObject::connect(&nc, &NetConnection::netStatus, &nc, [this](const NetStatusEvent &e) {
            codes.append(e.code);
            events.append(e);
        });
    }
};

amf::Values texts(const QStringList &list)
{
    amf::Values out;
    for (const QString &s : list)
        out.append(amf::Value::string(s));
    return out;
}

QByteArray hex(const char *text)
{
    // The spaces only group the fields of a message for the reader: "09 000000 ffffff 14 00000000"
    // gives 1 + 3 + 3 + 1 + 4 = 12 bytes.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Bytes the process holds on its heap now (what the sanitizer's allocator or
// malloc counts as in use).
qint64 heapInUse()
{
#ifdef ZAVRI_TEST_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // Both counters are needed: uordblks covers blocks inside malloc's arenas, hblkhd the large
    // blocks malloc maps on their own, and big buffers land in the second. The figure is for the
    // whole process, so what a peer thread allocates is part of it too.
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#endif
}

// The highest heapInUse() seen while it lives, sampled on its own thread.
class HeapPeak {
public:
    // The peak starts at the current use, so it is meaningful even if stop() comes before the
    // first sample. Samples are about a millisecond apart, and a spike that comes and goes between
    // two of them is not seen.
    HeapPeak() : m_peak(heapInUse()), m_thread([this] {
        while (!m_stop) {
            qint64 now = heapInUse();
            qint64 seen = m_peak.load();
            // A failed exchange, which the weak form may report without cause, reloads seen with
            // the stored peak. The loop therefore ends either with now stored or with a stored
            // value at least as high.
            while (now > seen && !m_peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    })
    {
    }
    ~HeapPeak() { stop(); }
    // Ends the sampling and returns the final peak. It may be called more than once: a test calls
    // it to read the value and the destructor calls it again, when joinable() is already false and
    // there is nothing left to join.
    qint64 stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_peak;
    }

private:
    std::atomic<qint64> m_peak;
    std::atomic_bool m_stop = false;
    // Must stay the last member. Members are initialized in the order they are declared, and the
    // thread starts using m_peak and m_stop as soon as it is constructed.
    std::thread m_thread;
};

// A peer on its own thread, with plain blocking sockets: it answers the
// handshake and the connect (with connectResult when given), sends the
// prelude, then sends the flood messages round and round up to floodBytes
// and never reads again. It keeps the connection open until it is
// destroyed.
class FloodingPeer {
public:
    FloodingPeer(QList<RtmpMessage> prelude, QList<RtmpMessage> flood, qint64 floodBytes,
                 std::optional<RtmpMessage> connectResult = std::nullopt)
        : m_prelude(std::move(prelude)), m_flood(std::move(flood)), m_floodBytes(floodBytes),
          m_connectResult(std::move(connectResult))
    {
        // A small receive window: what it does not read stays on the
        // client's side.
        const test::LoopbackListener l = test::listenOnLoopback(8192);
        // The port is listening before the thread starts, so a client may connect as soon as the
        // constructor returns; the system queues the connection until run() accepts it.
        m_listener = l.descriptor;
        m_port = l.port;
        m_thread = std::thread([this] { run(); });
    }
    ~FloodingPeer()
    {
        // The flag goes first so that the thread leaves its loops, and the listener is closed only
        // after the join because run() may still be polling it. If no client ever connected, the
        // join can last until the 10 s poll in run() is over.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    qint64 sent() const { return m_sent; }
    // The flood is all out, or the client went away.
    bool done() const { return m_done; }

private:
    // Waits up to 10 s for something to read; false on time-out or error.
    bool readSome(int fd, QByteArray &into)
    {
        pollfd p{fd, POLLIN, 0};
        // The wait is cut into 200 steps of 50 ms so that m_stop is noticed soon after it is set;
        // one long poll would hold up the destructor.
        for (int waited = 0; waited < 10000 && !m_stop; waited += 50) {
            if (::poll(&p, 1, 50) > 0) {
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                // Zero is the end of the stream and a negative value an error. Both mean that no
                // more will come, so serve() gives up.
                if (n <= 0)
                    return false;
                into.append(buffer, n);
                return true;
            }
        }
        return false;
    }
    // Sends all of bytes; false when the connection broke or the peer is
    // being stopped (then nothing more is sent: a flood loop must not take
    // an unfinished send for a finished one and spin). A socket that takes
    // nothing is waited on in short steps, so that stopping never waits for
    // the client.
    bool sendAll(int fd, const QByteArray &bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (m_stop)
                return false;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            // The socket itself is blocking, so MSG_DONTWAIT is what keeps this call from hanging
            // once the client's buffers are full; the poll above then does the waiting.
            // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
            // SIGPIPE that would end the test process.
            const ssize_t n =
                ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            // A send may take only part of the bytes. The offset moves on by what went out, and
            // m_sent counts that part at once, so the total is right even if the rest never
            // leaves.
            at += n;
            m_sent += n;
        }
        return true;
    }
    void run()
    {
        pollfd p{m_listener, POLLIN, 0};
        // If no client comes within 10 s the peer still reports done, so a test that waits for
        // done() goes on to its own checks.
        if (::poll(&p, 1, 10000) <= 0) {
            m_done = true;
            return;
        }
        const int fd = ::accept(m_listener, nullptr, nullptr);
        serve(fd);
        m_done = true;
        // Holding the socket open matters: closing it here would end the connection from this
        // side, and a test could no longer tell whether the client ended it because of its own
        // bound or time-out.
        while (!m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    }
    void serve(int fd)
    {
        Handshake handshake(Handshake::Role::Server);
        while (handshake.state() == Handshake::State::InProgress) {
            QByteArray in;
            // The reply goes out before the handshake state is looked at again, so the last part
            // of the answer is sent too. An empty reply passes, since sendAll() has nothing to do
            // then and returns true.
            if (!readSome(fd, in) || !sendAll(fd, handshake.feed(in)))
                return;
        }
        ChunkReader reader;
        // The read that completes the handshake may already hold the start of the client's chunk
        // stream. Those bytes have to reach the reader first, or it would begin in the middle of a
        // chunk.
        reader.feed(handshake.takeRemainder());
        bool connectSeen = false;
        while (!connectSeen) {
            while (reader.hasMessage())
                connectSeen = connectSeen || reader.takeMessage().type == MessageType::CommandAmf0;
            QByteArray in;
            if (!connectSeen && (!readSome(fd, in) || !reader.feed(in)))
                return;
        }
        // One writer encodes the prelude, the result and the flood. RTMP chunk headers may refer
        // back to earlier messages of the same chunk stream, so a second writer would start from a
        // state the client does not share.
        ChunkWriter writer;
        QByteArray out;
        for (const RtmpMessage &m : std::as_const(m_prelude))
            writer.write(m, out);
        if (m_connectResult) {
            writer.write(*m_connectResult, out);
        } else {
            amf::Value info = amf::Value::object();
            info.insert(QStringLiteral("code"), amf::Value::string(QStringLiteral("NetConnection.Connect.Success")));
            // The transaction id is 1 because that is the id the client gives its connect command,
            // and the result has to name the command it answers.
            writer.write(makeCommandMessage(Command{QStringLiteral("_result"), 1, amf::Value::object(), {info}}), out);
        }
        if (!sendAll(fd, out))
            return;
        // From here on nothing is read.
        QByteArray round;
        // The flood is encoded once into a round of at least 256 KB, made of whole messages, and
        // that same buffer is sent again and again. With an empty flood no round is built and the
        // peer just stops reading after the connect result.
        while (!m_flood.isEmpty() && round.size() < 256 * 1024) {
            for (const RtmpMessage &m : std::as_const(m_flood))
                writer.write(m, round);
        }
        while (!round.isEmpty() && m_sent < m_floodBytes && sendAll(fd, round)) {
        }
    }

    QList<RtmpMessage> m_prelude;
    QList<RtmpMessage> m_flood;
    // Compared with m_sent, which also counts the handshake and the connect result. The comparison
    // is made between rounds only, so the total can go past this figure by up to one round.
    qint64 m_floodBytes;
    std::optional<RtmpMessage> m_connectResult;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent = 0;
    std::atomic_bool m_done = false;
    std::atomic_bool m_stop = false;
    std::thread m_thread;
};

// A peer on its own thread, with plain sockets: it answers the handshake
// and the connect, then sends a small audio message every few milliseconds
// while it reads what comes. It notes the command names it reads and how
// the client's side ended: "<closed>" for the end of the stream,
// "<reset>" when a read or a write failed with a reset. With endsItsSide
// it then ends its own side; without, it goes on sending and never closes
// until it is destroyed.
class SendingPeer {
public:
    explicit SendingPeer(bool endsItsSide) : m_endsItsSide(endsItsSide)
    {
        const test::LoopbackListener l = test::listenOnLoopback();
        m_listener = l.descriptor;
        m_port = l.port;
        m_thread = std::thread([this] { run(); });
    }
    ~SendingPeer()
    {
        // The same order as in the flooding peer: raise the flag, join the thread, then close the
        // listener it used.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    // Writes that sent something so far.
    int sent() const { return m_sent; }
    QStringList events() const
    {
        // Returns a copy made under the lock, because the peer's thread may append at the same
        // moment. serve() calls this as well, so it must not be called with the mutex held.
        const std::lock_guard lock(m_mutex);
        return m_events;
    }
    bool clientEnded() const { return m_ended; }

private:
    void run()
    {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return;
        const int fd = ::accept(m_listener, nullptr, nullptr);
        serve(fd);
        while (!m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    }
    void note(const QString &event)
    {
        const std::lock_guard lock(m_mutex);
        // Nothing is recorded after the client's end. When this peer goes on sending, it reads the
        // end of the stream again on later passes and may later fail to write; neither adds an
        // entry after the first one.
        if (!m_ended)
            m_events << event;
    }
    void clientEnd(const QString &how)
    {
        // The note has to come before the flag, since note() drops everything once m_ended is set.
        // It also means that a test which sees clientEnded() finds the closing entry already in
        // events().
        note(how);
        m_ended = true;
    }
    // False when the connection broke.
    bool feed(ChunkReader &reader, QByteArrayView bytes)
    {
        if (!reader.feed(bytes))
            return false;
        while (reader.hasMessage()) {
            const RtmpMessage m = reader.takeMessage();
            // Only commands that decode are noted. Control messages such as a chunk size change
            // pass silently, so the event list is not disturbed by them.
            if (m.type != MessageType::CommandAmf0)
                continue;
            if (const std::optional<Command> c = decodeCommand(m.payload))
                note(c->name);
        }
        return true;
    }
    void serve(int fd)
    {
        Handshake handshake(Handshake::Role::Server);
        char buffer[16384];
        while (handshake.state() == Handshake::State::InProgress) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            const QByteArray reply = n > 0 ? handshake.feed(QByteArray(buffer, n)) : QByteArray();
            // An empty reply passes this check as well: sending zero bytes returns 0, which equals
            // its size. A short send counts as a failure here, because the handshake could not be
            // resumed in the middle.
            if (n <= 0 || ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL) != reply.size())
                return;
        }
        ChunkReader reader;
        if (!feed(reader, handshake.takeRemainder()))
            return;
        // The first noted command is taken as the connect and ends this wait. It may have come
        // with the last bytes of the handshake, in which case the loop does not run at all.
        while (events().isEmpty()) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !feed(reader, QByteArrayView(buffer, n)))
                return;
        }
        ChunkWriter writer;
        QByteArray out;
        amf::Value info = amf::Value::object();
        info.insert(QStringLiteral("code"), amf::Value::string(QStringLiteral("NetConnection.Connect.Success")));
        writer.write(makeCommandMessage(Command{QStringLiteral("_result"), 1, amf::Value::object(), {info}}), out);
        RtmpMessage audio;
        audio.type = MessageType::Audio;
        audio.streamId = 1;
        audio.payload = QByteArray(1000, '\x2a');
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Each pass waits up to 2 ms for input, reads at most once and writes at most once. The
        // socket is non-blocking from here on, so a client that takes nothing cannot keep the peer
        // from reading or from seeing m_stop. The connect result is already at the front of the
        // buffer and leaves ahead of the audio.
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2) > 0) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    feed(reader, QByteArrayView(buffer, n));
                } else if (n == 0) {
                    clientEnd(QStringLiteral("<closed>"));
                    if (m_endsItsSide) {
                        ::shutdown(fd, SHUT_WR);
                        return;
                    }
                } else if (errno != EAGAIN && errno != EINTR) {
                    clientEnd(QStringLiteral("<reset>"));
                    return;
                }
            }
            // A client that reads nothing would otherwise make this buffer grow without end. Below
            // 64 KB one more audio message is added, so it never holds much more than that plus
            // one message, and it is never empty at the send below.
            if (out.size() < 64 * 1024)
                writer.write(audio, out);
            const ssize_t n = ::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
            if (n > 0) {
                // Only what the socket took is removed. The rest stays at the front, so a chunk
                // cut in two is continued at the right byte on the next pass.
                out.remove(0, n);
                ++m_sent;
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                clientEnd(QStringLiteral("<reset>"));
                return;
            }
        }
    }

    bool m_endsItsSide;
    int m_listener = -1;
    quint16 m_port = 0;
    // Guards m_events alone; the flags and the counter are atomic and are read without it.
    mutable std::mutex m_mutex;
    QStringList m_events;
    std::atomic_bool m_ended = false;
    std::atomic_int m_sent = 0;
    std::atomic_bool m_stop = false;
    std::thread m_thread;
};

} // namespace

// The test framework runs init() and cleanup() around each test function and around each data row,
// so no row sees calls, handlers or sessions left by another. A function ending in _data fills the
// table for the test of the same name.
class NetConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void connectSendsObjectAndArgumentsInOrder();
    void callResultAndError();
    void callWithoutResponderNeedsNoAnswer();
    void callWhenNotConnectedIsRefused();
    void serverInvokesClientMethods_data();
    void serverInvokesClientMethods();
    void returnedValueGoesBackAsResult();
    void rejectionCarriesApplicationObject_data();
    void rejectionCarriesApplicationObject();
    void closeReportsClosedOnNextTurn();
    void closeDuringAttemptReportsClosed();
    void connectionIsReusable();
    void serverEndsConnection();
    void serverStatusEvents();
    void refusedPortFails();
    void malformedAddressFails();
    void peerStopsMidHandshake_data();
    void peerStopsMidHandshake();
    void badInputAfterSuccess_data();
    void badInputAfterSuccess();
    void garbageBeforeSuccessFails();
    void messagesAreBoundedInValues_data();
    void messagesAreBoundedInValues();
    void answersPingAndBandwidth();
    void peerThatDoesNotReadIsBounded_data();
    void peerThatDoesNotReadIsBounded();
    void tooManyValuesIsSaid();
    void largeConnectResultIsNotCopied();
    void orderlyCloseWaitsOnlySoLong();
    void orderlyCloseEndsTheStream_data();
    void orderlyCloseEndsTheStream();
    void deletedFromItsOwnHandlers_data();
    void deletedFromItsOwnHandlers();

private:
    // Brings nc to the connected state with exactly one event in the log. Tests build on that: the
    // next event is at index 1 and a size of 1 means that nothing has happened since. By default a
    // failed check in here returns only to the caller, which then goes on.
    void connectOk(NetConnection &nc, StatusLog &log, const QString &app = QStringLiteral("FCS_A/"));

    std::unique_ptr<TestRtmpServer> m_server;
};

void NetConnectionTest::init()
{
    m_server = std::make_unique<TestRtmpServer>();
    QVERIFY(m_server->start());
}

void NetConnectionTest::cleanup()
{
    m_server.reset();
}

void NetConnectionTest::connectOk(NetConnection &nc, StatusLog &log, const QString &app)
{
    nc.connect(m_server->url(app), {amf::Value::string(QStringLiteral("x"))});
    // The whole list is compared, not just its last entry, so an extra event before or beside
    // Success fails the test.
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Success")}, 10000);
    QVERIFY(nc.connected());
}

void NetConnectionTest::connectSendsObjectAndArgumentsInOrder()
{
    NetConnection nc;
    StatusLog log(nc);
    // The list mixes text outside ASCII, numbers written as text and an empty argument in the
    // middle. Each has to arrive as a string at its own place: an empty one that was dropped would
    // shift the rest, and "123" turned into a number would fail isString().
    const QStringList args = {QStringLiteral("名字"), QStringLiteral("UU"), QStringLiteral("123"), QStringLiteral("u9"),
                              QString(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                              QStringLiteral("80000014")};
    const QString url = m_server->url(QStringLiteral("FCS_CHAT3/123"));
    nc.connect(url, texts(args));
    // connect() only starts the attempt; the success can come only once the event loop runs, in
    // the wait below.
    QVERIFY(!nc.connected());
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Success")}, 10000);
    QVERIFY(nc.connected());
    QCOMPARE(log.events.at(0).level, QStringLiteral("status"));

    TestRtmpSession *session = m_server->lastSession();
    QVERIFY(session);
    QCOMPARE(session->app(), QStringLiteral("FCS_CHAT3/123"));
    const amf::Values got = session->connectArgs();
    QCOMPARE(got.size(), 9);
    for (int i = 0; i < 9; ++i) {
        QVERIFY2(got.at(i).isString(), qPrintable(QString::number(i)));
        QCOMPARE(got.at(i).text(), args.at(i).isNull() ? QString() : args.at(i));
    }
    const amf::Value object = session->connectObject();
    QCOMPARE(object.property(QStringLiteral("app")).text(), QStringLiteral("FCS_CHAT3/123"));
    QCOMPARE(object.property(QStringLiteral("tcUrl")).text(), url);
    // Zero stands for AMF0, the encoding in which the commands of this connection are written.
    QCOMPARE(object.property(QStringLiteral("objectEncoding")), amf::Value(0.0));
    QCOMPARE(object.property(QStringLiteral("fpad")), amf::Value(false));
    QVERIFY(!object.property(QStringLiteral("flashVer")).text().isEmpty());
    for (const char *name : {"capabilities", "audioCodecs", "videoCodecs", "videoFunction"})
        QVERIFY2(object.property(QString::fromLatin1(name)).isNumber(), name);

    const QList<TestRtmpServer::Call> connects = m_server->calls(QStringLiteral("connect"));
    QCOMPARE(connects.size(), 1);
    // The connect command always takes transaction id 1, which is why the peers above can answer
    // it with a fixed id.
    QCOMPARE(connects.at(0).transactionId, 1.0);
}

void NetConnectionTest::callResultAndError()
{
    // The reply is built from the call itself: for the arguments "nick" and "b" it is the list
    // ["UID_LOGON", "nick"]. So the result shows that the first argument arrived, and the recorded
    // call is checked for the second.
    m_server->setCallHandler(QStringLiteral("UID_LOGON"), [](TestRtmpSession *, const amf::Values &args) {
        return TestRtmpServer::CallReply::result(
            amf::Value(amf::Values{amf::Value::string(QStringLiteral("UID_LOGON")), args.value(0)}));
    });
    m_server->setCallHandler(QStringLiteral("CHECK_ONLINE"), [](TestRtmpSession *, const amf::Values &) {
        amf::Value info = amf::Value::object();
        info.insert(QStringLiteral("code"), amf::Value::string(QStringLiteral("NetConnection.Call.Failed")));
        return TestRtmpServer::CallReply::error(info);
    });
    NetConnection nc;
    StatusLog log(nc);
    connectOk(nc, log);

    QList<amf::Value> results;
    QList<amf::Value> statuses;
    // Both calls share this responder. What decides between the two lists is therefore the kind of
    // answer, a result or an error, and not which call was made.
    Responder r{[&](const amf::Value &v) { results.append(v); }, [&](const amf::Value &v) { statuses.append(v); }};
    QVERIFY(nc.call(QStringLiteral("UID_LOGON"), r, texts({QStringLiteral("nick"), QStringLiteral("b")})));
    QVERIFY(nc.call(QStringLiteral("CHECK_ONLINE"), r, texts({QStringLiteral("1"), QString()})));
    // Waiting for the sum leaves open which answer comes first; the separate sizes checked below
    // then show that each handler ran once.
    QTRY_COMPARE_WITH_TIMEOUT(results.size() + statuses.size(), 2, 10000);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0).toList().size(), 2);
    QCOMPARE(results.at(0).at(0).toText(), QStringLiteral("UID_LOGON"));
    QCOMPARE(results.at(0).at(1).toText(), QStringLiteral("nick"));
    QCOMPARE(statuses.size(), 1);
    QCOMPARE(statuses.at(0).property(QStringLiteral("code")).toText(), QStringLiteral("NetConnection.Call.Failed"));

    const QList<TestRtmpServer::Call> calls = m_server->calls(QStringLiteral("UID_LOGON"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).args.size(), 2);
    QCOMPARE(calls.at(0).args.at(1).text(), QStringLiteral("b"));
    // Id 1 belongs to connect and 0 marks a call that wants no answer, so a call with a responder
    // starts at 2 or above.
    QVERIFY(calls.at(0).transactionId >= 2);
}

void NetConnectionTest::callWithoutResponderNeedsNoAnswer()
{
    NetConnection nc;
    StatusLog log(nc);
    connectOk(nc, log);
    QVERIFY(nc.call(QStringLiteral("SET_LIVE"), texts({QStringLiteral("1"), QStringLiteral("0")})));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("SET_LIVE")).size(), 1, 10000);
    // Transaction id 0 tells the server that nobody waits for an answer.
    QCOMPARE(m_server->calls(QStringLiteral("SET_LIVE")).at(0).transactionId, 0.0);

    // A deferred answer reaches the right responder.
    m_server->setCallHandler(QStringLiteral("SLOW"), [](TestRtmpSession *, const amf::Values &) {
        // The server records the call but sends nothing, which leaves both responders pending
        // until the test replies by hand.
        return TestRtmpServer::CallReply::none();
    });
    QStringList order;
    nc.call(QStringLiteral("SLOW"), Responder{[&](const amf::Value &v) { order << v.toText(); }, {}});
    nc.call(QStringLiteral("SLOW"), Responder{[&](const amf::Value &v) { order << v.toText(); }, {}});
    QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("SLOW")).size(), 2, 10000);
    const auto slow = m_server->calls(QStringLiteral("SLOW"));
    // The replies go out in the reverse order of the calls. A client that handed answers to its
    // oldest waiting responder would still log "second" then "first", but each through the wrong
    // call; what is checked here is that late replies by id are delivered, once each and in the
    // order sent.
    m_server->lastSession()->reply(slow.at(1).transactionId, amf::Value::string(QStringLiteral("second")));
    m_server->lastSession()->reply(slow.at(0).transactionId, amf::Value::string(QStringLiteral("first")));
    QTRY_COMPARE_WITH_TIMEOUT(order, (QStringList{QStringLiteral("second"), QStringLiteral("first")}), 10000);
}

void NetConnectionTest::callWhenNotConnectedIsRefused()
{
    NetConnection nc;
    bool answered = false;
    // The refusal is the return value. The responder is not called from within call(), so a caller
    // has to look at what call() returns.
    QVERIFY(!nc.call(QStringLiteral("CHECK_ONLINE"), Responder{[&](const amf::Value &) { answered = true; }, {}}));
    QVERIFY(!answered);
}

void NetConnectionTest::serverInvokesClientMethods_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<amf::Values>("args");
    QTest::addColumn<QString>("expected");
    // The method reads a text, a 32-bit signed, a 32-bit unsigned, a double,
    // with defaults "d", -1, 7, 0.5 for missing trailing arguments.
    QTest::newRow("all given") << QStringLiteral("read")
                               << amf::Values{amf::Value::string(QStringLiteral("a")), amf::Value(5.0),
                                              amf::Value::string(QStringLiteral("9")), amf::Value(2.5)}
                               << QStringLiteral("a|5|9|2.5");
    QTest::newRow("trailing defaults") << QStringLiteral("read") << amf::Values{amf::Value::string(QStringLiteral("a"))}
                                       << QStringLiteral("a|-1|7|0.5");
    QTest::newRow("none given") << QStringLiteral("read") << amf::Values{} << QStringLiteral("d|-1|7|0.5");
    // 12 reads as the text "12" and "42" as the integer 42. -1 read as unsigned 32-bit wraps to
    // 4294967296 - 1 = 4294967295. The text "x" is no number and gives NaN, which the test
    // recognizes because NaN differs from itself.
    QTest::newRow("coerced") << QStringLiteral("read")
                             << amf::Values{amf::Value(12.0), amf::Value::string(QStringLiteral("42")),
                                            amf::Value(-1.0), amf::Value::string(QStringLiteral("x"))}
                             << QStringLiteral("12|42|4294967295|nan");
    // A null that was sent counts as given, so the default "d" does not replace it; defaults are
    // only for arguments that are missing at the end.
    QTest::newRow("null text stays null") << QStringLiteral("read") << amf::Values{amf::Value::null()}
                                          << QStringLiteral("<null>|-1|7|0.5");
    // An empty expected text means that the registered method must not run. Names are matched with
    // their case, so "READ" does not reach "read".
    QTest::newRow("other case is another method") << QStringLiteral("READ") << amf::Values{} << QString();
    QTest::newRow("unknown method ignored") << QStringLiteral("nothing_here") << amf::Values{} << QString();
}

void NetConnectionTest::serverInvokesClientMethods()
{
    QFETCH(QString, method);
    QFETCH(amf::Values, args);
    QFETCH(QString, expected);

    NetConnection nc;
    QStringList seen;
    nc.client().setVoid(QStringLiteral("read"), [&](const amf::Values &a) {
        const QString text = arg<QString>(a, 0, QStringLiteral("d"));
        const double d = arg(a, 3, 0.5);
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(text.isNull() ? QStringLiteral("<null>") : text)
                    .arg(arg<qint32>(a, 1, -1))
                    .arg(arg<quint32>(a, 2, 7))
                    .arg(d != d ? QStringLiteral("nan") : QString::number(d));
    });
    // This name is also that of the connection's own close(). The server's call must reach only
    // the registered handler, which the check that nc is still connected confirms at the end.
    nc.client().setVoid(QStringLiteral("close"), [&](const amf::Values &) { seen << QStringLiteral("close"); });
    StatusLog log(nc);
    connectOk(nc, log);

    TestRtmpSession *session = m_server->lastSession();
    session->invoke(method, args);
    // A later method shows the earlier one has been handled (or skipped).
    session->invoke(QStringLiteral("close"));
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(QStringLiteral("close")), 10000);
    // The exact list is compared, so a method that ran twice, or one that should have been
    // skipped, shows up before the final "close".
    QStringList want;
    if (!expected.isEmpty())
        want << expected;
    want << QStringLiteral("close");
    QCOMPARE(seen, want);
    QVERIFY(nc.connected());
    QCOMPARE(log.codes.size(), 1);
}

void NetConnectionTest::returnedValueGoesBackAsResult()
{
    NetConnection nc;
    nc.client().set(QStringLiteral("CHAT_STAT"), [](const amf::Values &a) {
        return amf::Value::string(QStringLiteral("got ") + arg<QString>(a, 0));
    });
    // A method without a return value is answered too: the server's callback below gets undefined
    // for it, so a server that waits for an answer is not left waiting.
    nc.client().setVoid(QStringLiteral("READ_STAT"), [](const amf::Values &) {});
    StatusLog log(nc);
    connectOk(nc, log);

    TestRtmpSession *session = m_server->lastSession();
    QList<amf::Value> answers;
    session->invoke(QStringLiteral("CHAT_STAT"), {amf::Value::string(QStringLiteral("A1"))},
                    [&](const amf::Value &v, bool isError) {
                        QVERIFY(!isError);
                        answers << v;
                    });
    session->invoke(QStringLiteral("READ_STAT"), {}, [&](const amf::Value &v, bool) { answers << v; });
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
    QCOMPARE(answers.at(0).text(), QStringLiteral("got A1"));
    QVERIFY(answers.at(1).isUndefined());
}

void NetConnectionTest::rejectionCarriesApplicationObject_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("withApplication");
    QTest::newRow("rejected") << QStringLiteral("NetConnection.Connect.Rejected") << true;
    QTest::newRow("rejected, no application") << QStringLiteral("NetConnection.Connect.Rejected") << false;
    QTest::newRow("invalid app") << QStringLiteral("NetConnection.Connect.InvalidApp") << false;
}

void NetConnectionTest::rejectionCarriesApplicationObject()
{
    QFETCH(QString, code);
    QFETCH(bool, withApplication);
    // Stays undefined in the rows without an application object, and the event must then report
    // undefined as well rather than an empty object.
    amf::Value application;
    if (withApplication) {
        application = amf::Value::object();
        application.insert(QStringLiteral("STAT"), amf::Value::string(QStringLiteral("6")));
        application.insert(QStringLiteral("DATA"), amf::Value(50.0));
    }
    m_server->rejectApp(QStringLiteral("FCS_CHAT3/9"), application, code);
    NetConnection nc;
    StatusLog log(nc);
    nc.connect(m_server->url(QStringLiteral("FCS_CHAT3/9")));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 1, 10000);
    QCOMPARE(log.codes.at(0), code);
    QCOMPARE(log.events.at(0).level, QStringLiteral("error"));
    QVERIFY(!nc.connected());
    if (withApplication) {
        // Compares the whole object, so a text such as "6" and a number such as 50 have to keep
        // their own types on the way through the event.
        QCOMPARE(log.events.at(0).application(), application);
        QCOMPARE(log.events.at(0).application().property(QStringLiteral("STAT")).toText(), QStringLiteral("6"));
    } else {
        QVERIFY(log.events.at(0).application().isUndefined());
    }
    // The server hangs up after refusing; that is no further event.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->lastSession() || !m_server->lastSession()->isOpen(), 10000);
    // Gives the event loop time to deliver a stray Closed; without the wait the size below would
    // be checked before one could arrive.
    QTest::qWait(50);
    QCOMPARE(log.codes.size(), 1);
}

void NetConnectionTest::closeReportsClosedOnNextTurn()
{
    NetConnection nc;
    StatusLog log(nc);
    connectOk(nc, log);
    // The spy has to exist before close(), or it could miss the signal it counts.
    QSignalSpy serverClosed(m_server.get(), &TestRtmpServer::sessionClosed);
    nc.close();
    // The state changes inside close() while the event comes later. Code that runs right after
    // close() already sees a closed connection, and no handler runs in the middle of the caller's
    // work.
    QVERIFY(!nc.connected());
    QCOMPARE(log.codes.size(), 1); // not from inside close()
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 10000);
    QCOMPARE(log.codes.at(1), QStringLiteral("NetConnection.Connect.Closed"));
    QTRY_COMPARE_WITH_TIMEOUT(serverClosed.size(), 1, 10000);
    // A second close has nothing to close.
    nc.close();
    QTest::qWait(20);
    QCOMPARE(log.codes.size(), 2);
}

void NetConnectionTest::closeDuringAttemptReportsClosed()
{
    m_server->setConnectHandler([](TestRtmpSession *) {
        TestRtmpServer::ConnectReply r;
        // The server takes the connect command but never answers it, which holds the attempt open
        // for as long as the test needs.
        r.hang = true;
        return r;
    });
    NetConnection nc;
    StatusLog log(nc);
    nc.connect(m_server->url(QStringLiteral("FCS_CHAT3/1")));
    // Waiting for the recorded command makes sure that close() meets an attempt whose handshake is
    // over and whose answer is outstanding. Such an attempt ends in Closed, not in Failed, since
    // it was the caller who ended it.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("connect")).size(), 1, 10000);
    nc.close();
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Closed")}, 10000);
}

void NetConnectionTest::connectionIsReusable()
{
    NetConnection nc;
    int calls = 0;
    nc.client().setVoid(QStringLiteral("read"), [&](const amf::Values &) { ++calls; });
    StatusLog log(nc);
    connectOk(nc, log, QStringLiteral("FCS_CHAT3/1"));
    nc.close();
    // The log is not cleared between the two connections, so it counts on: Success, Closed, then
    // Success again at index 2.
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 10000);
    nc.connect(m_server->url(QStringLiteral("FCS_CHAT3/2")), texts({QStringLiteral("again")}));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 3, 10000);
    QCOMPARE(log.codes.at(2), QStringLiteral("NetConnection.Connect.Success"));
    QCOMPARE(m_server->lastSession()->app(), QStringLiteral("FCS_CHAT3/2"));
    QCOMPARE(m_server->lastSession()->connectArgs().value(0).text(), QStringLiteral("again"));
    // The client methods survived.
    m_server->lastSession()->invoke(QStringLiteral("read"));
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
}

void NetConnectionTest::serverEndsConnection()
{
    NetConnection nc;
    StatusLog log(nc);
    connectOk(nc, log);
    bool answered = false;
    m_server->setCallHandler(QStringLiteral("X"), [](TestRtmpSession *s, const amf::Values &) {
        // The session ends inside the handler of the call, so the client's responder is still
        // pending when the connection goes. It is dropped without being called; the caller learns
        // of the end only through the Closed event.
        s->close();
        return TestRtmpServer::CallReply::none();
    });
    nc.call(QStringLiteral("X"), Responder{[&](const amf::Value &) { answered = true; }, {}});
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 10000);
    QCOMPARE(log.codes.at(1), QStringLiteral("NetConnection.Connect.Closed"));
    QVERIFY(!nc.connected());
    QVERIFY(!answered);
}

void NetConnectionTest::serverStatusEvents()
{
    NetConnection nc;
    StatusLog log(nc);
    connectOk(nc, log);
    // Status messages from the server appear in the log in the order sent, with the code unchanged
    // and the level that came with them.
    m_server->lastSession()->sendStatus(QStringLiteral("NetConnection.Connect.NetworkChange"));
    m_server->lastSession()->sendStatus(QStringLiteral("NetConnection.Connect.AppShutdown"), QStringLiteral("error"));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 3, 10000);
    QCOMPARE(log.codes.at(1), QStringLiteral("NetConnection.Connect.NetworkChange"));
    QCOMPARE(log.codes.at(2), QStringLiteral("NetConnection.Connect.AppShutdown"));
    QCOMPARE(log.events.at(2).level, QStringLiteral("error"));
}

void NetConnectionTest::refusedPortFails()
{
    const quint16 port = zavri::test::deadPort();
    QVERIFY(port != 0);
    NetConnection nc;
    StatusLog log(nc);
    nc.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_S/").arg(port));
    // Comparing the full list also shows that a refused connection reports Failed once and adds no
    // Closed, since it was never up.
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Failed")}, 10000);
    QCOMPARE(log.events.at(0).level, QStringLiteral("error"));
    QVERIFY(!nc.connected());
}

void NetConnectionTest::malformedAddressFails()
{
    // One address for each way to be malformed: another scheme, a port above 65535, no
    // application, and no host.
    for (const QString &url : {QStringLiteral("http://127.0.0.1/app"), QStringLiteral("rtmp://127.0.0.1:99999/app"),
                               QStringLiteral("rtmp://127.0.0.1"), QStringLiteral("rtmp:///app")}) {
        NetConnection nc;
        StatusLog log(nc);
        nc.connect(url);
        // The address can be judged at once, yet nothing is reported from inside connect(). A
        // caller may thus attach its handlers or finish its own set-up after the call, as with any
        // other failure.
        QVERIFY(log.codes.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Failed")}, 10000);
    }
}

void NetConnectionTest::peerStopsMidHandshake_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("hangUp");
    // The server's first part is the version byte and S1 of 1536 bytes, followed by S2 of the same
    // length. These rows stop after 700 bytes of S1, before the first byte, or after 1 + 1536 =
    // 1537 bytes; the HTTP answer already fails to be a version 3 reply at its first byte.
    QTest::newRow("half of S1, then closes") << hex("03") + QByteArray(700, 'x') << true;
    QTest::newRow("half of S1, then silence") << hex("03") + QByteArray(700, 'x') << false;
    QTest::newRow("nothing, then silence") << QByteArray() << false;
    QTest::newRow("S0+S1, no S2, then silence") << hex("03") + QByteArray(1536, 'x') << false;
    QTest::newRow("an HTTP answer") << QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n") << true;
}

void NetConnectionTest::peerStopsMidHandshake()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, hangUp);
    QTcpServer raw;
    QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> peers;
    connect(&raw, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *s = raw.nextPendingConnection();
        peers << s;
        connect(s, &QTcpSocket::readyRead, s, [s, reply, hangUp] {
            // The client opens with C0 and C1, 1 + 1536 = 1537 bytes, and the canned reply waits
            // for all of them. They are never read, so bytesAvailable() stays that high and the
            // property is what stops a second reply when more input arrives.
            if (s->bytesAvailable() < 1537 || s->property("answered").toBool())
                return;
            s->setProperty("answered", true);
            s->write(reply);
            s->flush();
            if (hangUp)
                s->disconnectFromHost();
        });
    });
    NetConnection nc;
    // The rows that end in silence can finish only through this time-out. 300 ms keeps them well
    // inside the 10 s wait below.
    nc.setHandshakeTimeout(300);
    StatusLog log(nc);
    nc.connect(QStringLiteral("rtmp://127.0.0.1:%1/CAM/1").arg(raw.serverPort()));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Failed")}, 10000);
    QVERIFY(!nc.connected());
}

void NetConnectionTest::badInputAfterSuccess_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("staysUp");
    // Everything is on chunk stream 9, which the server has not used.
    QTest::newRow("absurd length") << hex("09 000000 ffffff 14 00000000") << false;
    // 0x400001 is 4194305, one byte more than 4 MB. The length alone is enough for the refusal, as
    // no payload follows.
    QTest::newRow("length over the limit") << hex("09 000000 400001 09 01000000") << false;
    // 0xc9 has both top bits set, a type 3 chunk on stream 9. Such a chunk takes its whole header
    // from the one before it on that stream, and there is none.
    QTest::newRow("type 3 without header") << hex("c9") + QByteArray(10, 'x') << false;
    QTest::newRow("chunk size 0") << hex("02 000000 000004 01 00000000 00000000") << false;
    // It starts like a proper command, a name, a number and a null, and goes bad only after that.
    // The fault must still end the connection although the leading values were readable.
    QByteArray garbage = hex("02 00 03 62 61 64 00 3ff0000000000000 05 11 22 33");
    QTest::newRow("AMF0 garbage in a command")
        << hex("09 000000") + QByteArray(1, char(0)) + QByteArray(1, char(0)) + QByteArray(1, char(garbage.size()))
            + hex("14 00000000") + garbage
        << false;
    QTest::newRow("AMF3 switch in a command")
        << hex("09 000000 000013 14 00000000") + hex("02 0004 72656164 00 0000000000000000 11 0101")
        << false;
    // An unknown type and a message for an unused stream are complete, well-framed messages. The
    // reader stays in step after them, so they can be skipped without ending the connection.
    QTest::newRow("unknown message type") << hex("09 000000 000004 63 00000000 01020304") << true;
    QTest::newRow("message on a stream nobody made") << hex("09 000000 000002 09 05000000 1200") << true;
    // The header promises 0x100 = 256 bytes and only 2 follow, so the client waits for 254 more
    // and has no reason to end the connection.
    QTest::newRow("truncated chunk, then nothing") << hex("09 000000 000100 14 00000000 0200") << true;
}

void NetConnectionTest::badInputAfterSuccess()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, staysUp);
    NetConnection nc;
    StatusLog log(nc);
    connectOk(nc, log);
    m_server->lastSession()->sendRaw(bytes);
    if (!staysUp) {
        QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 10000);
        QCOMPARE(log.codes.at(1), QStringLiteral("NetConnection.Connect.Closed"));
        QVERIFY(!nc.connected());
        return;
    }
    // Still working: a call goes through and is answered.
    m_server->setCallResult(QStringLiteral("PING"), amf::Value::string(QStringLiteral("pong")));
    QString answer;
    QVERIFY(nc.call(QStringLiteral("PING"), Responder{[&](const amf::Value &v) { answer = v.toText(); }, {}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("PING")).size(), 1, 10000);
    // After the truncated chunk the server's reply is taken as part of the missing bytes and never
    // becomes a message, so no answer can be expected in that row. The call still reaches the
    // server, as the two directions are independent.
    if (!bytes.startsWith(hex("09 000000 000100"))) {
        QTRY_COMPARE_WITH_TIMEOUT(answer, QStringLiteral("pong"), 10000);
    }
    QVERIFY(nc.connected());
    QCOMPARE(log.codes.size(), 1);
    // The server closing now still ends in Closed.
    m_server->lastSession()->close();
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 10000);
    QCOMPARE(log.codes.at(1), QStringLiteral("NetConnection.Connect.Closed"));
}

void NetConnectionTest::garbageBeforeSuccessFails()
{
    m_server->setConnectHandler([](TestRtmpSession *s) {
        // A type 3 chunk with no header before it, sent while the connect is still unanswered. The
        // server then stays silent, so the bad bytes alone end the attempt, and it ends in Failed
        // because no Success was ever reported.
        s->sendRaw(hex("c9 00 00"));
        TestRtmpServer::ConnectReply r;
        r.hang = true;
        return r;
    });
    NetConnection nc;
    StatusLog log(nc);
    nc.connect(m_server->url(QStringLiteral("FCS_S/")));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Failed")}, 10000);
}

// A command or data message is refused beyond a bound on its values (each
// value counts: name, transaction id, command object, arguments and every
// nested value), so one message of tiny values cannot cost memory out of all
// proportion to its size. Real commands stay far below it.
void NetConnectionTest::messagesAreBoundedInValues_data()
{
    QTest::addColumn<bool>("data");      // data message instead of command
    QTest::addColumn<bool>("nested");    // values as one object's properties
    QTest::addColumn<qsizetype>("count"); // values beside the fixed ones
    QTest::addColumn<bool>("accepted");
    // A command's fixed values: name, transaction id, null object.
    const qsizetype room = CommandValueLimit - 3;
    QTest::newRow("a few hundred arguments") << false << false << qsizetype(300) << true;
    QTest::newRow("arguments up to the bound") << false << false << room << true;
    QTest::newRow("one argument past the bound") << false << false << room + 1 << false;
    QTest::newRow("a million arguments") << false << false << qsizetype(1000000) << false;
    // Nested: the object argument itself is one value more.
    QTest::newRow("object properties up to the bound") << false << true << room - 1 << true;
    QTest::newRow("object properties past the bound") << false << true << room << false;
    // A data message's fixed value: its name.
    QTest::newRow("data values up to the bound") << true << false << CommandValueLimit - 1 << true;
    QTest::newRow("data values past the bound") << true << false << CommandValueLimit << false;
}

void NetConnectionTest::messagesAreBoundedInValues()
{
    QFETCH(bool, data);
    QFETCH(bool, nested);
    QFETCH(qsizetype, count);
    QFETCH(bool, accepted);
    amf::Values values;
    if (nested) {
        amf::Properties properties;
        properties.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            properties.append(amf::Property{QString::number(i), amf::Value::null()});
        values.append(amf::Value::object(std::move(properties)));
    } else {
        values.fill(amf::Value::null(), count);
    }
    if (data) {
        const QByteArray payload = encodeData(DataMessage{QStringLiteral("onMetaData"), values});
        const std::optional<DataMessage> d = decodeData(payload);
        // A message over the bound is refused as a whole. Where it is accepted, the size check
        // shows that no value was cut off to make it fit.
        QCOMPARE(d.has_value(), accepted);
        if (accepted)
            QCOMPARE(d->args.size(), values.size());
    } else {
        const QByteArray payload = encodeCommand(Command{QStringLiteral("read_array"), 0, amf::Value::null(), values});
        const std::optional<Command> c = decodeCommand(payload);
        QCOMPARE(c.has_value(), accepted);
        if (accepted)
            QCOMPARE(c->args.size(), values.size());
    }
}

void NetConnectionTest::answersPingAndBandwidth()
{
    NetConnection nc;
    StatusLog log(nc);
    QList<RtmpMessage> fromClient;
    // Connected before the attempt starts, because the client sends control messages right after
    // the handshake and a later connection would miss them.
    connect(m_server.get(), &TestRtmpServer::sessionOpened, this, [&](TestRtmpSession *s) {
        connect(s->transport(), &RtmpTransport::messageReceived, this,
                [&](const RtmpMessage &m) { fromClient << m; });
    });
    connectOk(nc, log);
    // The server asked for peer bandwidth 2500000 at the start: the client
    // announces that as its window.
    auto has = [&](quint8 type, const QByteArray &payload) {
        for (const RtmpMessage &m : fromClient) {
            if (m.type == type && m.payload == payload)
                return true;
        }
        return false;
    };
    // 0x2625a0 is 2500000, the bandwidth the server asked for.
    QTRY_VERIFY_WITH_TIMEOUT(has(MessageType::WindowAckSize, hex("002625a0")), 10000);
    // 0x1000 is 4096, the chunk size the client announces. There is no wait here: the message has
    // to be in by the time the window size is.
    QVERIFY(has(MessageType::SetChunkSize, hex("00001000")));

    TestRtmpSession *session = m_server->lastSession();
    session->transport()->send(makeUserControl(UserControlEvent::PingRequest, 0x01020304));
    // Event 7 is the ping response, and it carries the four bytes of the request back unchanged.
    QTRY_VERIFY_WITH_TIMEOUT(has(MessageType::UserControl, hex("0007 01020304")), 10000);

    // A small window makes the client acknowledge what it received.
    session->transport()->send(makeWindowAckSize(1000));
    // Five calls with 400 characters each are more than 2000 bytes, over the window of 1000, so at
    // least one acknowledgement is due. The method is not registered, which does not matter: bytes
    // count whether or not anyone handles the call.
    for (int i = 0; i < 5; ++i)
        session->invoke(QStringLiteral("unknown"), {amf::Value::string(QString(400, QLatin1Char('z')))});
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(fromClient.cbegin(), fromClient.cend(),
                    [](const RtmpMessage &m) { return m.type == MessageType::Acknowledgement; }),
        10000);
    QVERIFY(nc.connected());
}

// A peer asks for replies (pings, bandwidth changes) or acknowledgements as
// fast as it can and reads nothing: the replies may wait only up to the
// transport's bound, then the connection ends with a status saying why.
void NetConnectionTest::peerThatDoesNotReadIsBounded_data()
{
    QTest::addColumn<QList<RtmpMessage>>("prelude");
    QTest::addColumn<QList<RtmpMessage>>("flood");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<qint64>("floodBytes");
    // Without a bound the replies to this much cost far above the limit
    // checked.
    constexpr qint64 mb = 1024 * 1024;
    QTest::newRow("ping requests") << QList<RtmpMessage>{}
                                   << QList<RtmpMessage>{makeUserControl(UserControlEvent::PingRequest, 7)} << true
                                   << 64 * mb;
    // The two values alternate, so each message asks for something other than the one before it.
    QTest::newRow("peer bandwidth changes")
        << QList<RtmpMessage>{}
        << QList<RtmpMessage>{makeSetPeerBandwidth(1000000, 2), makeSetPeerBandwidth(2000000, 2)} << true << 64 * mb;
    // With a window of one byte every read is acknowledged; the replies are
    // few for the bytes read and stay far below the bound.
    QTest::newRow("acknowledgements") << QList<RtmpMessage>{makeWindowAckSize(1)}
                                      << QList<RtmpMessage>{makeAcknowledgement(1)} << false << 16 * mb;
}

void NetConnectionTest::peerThatDoesNotReadIsBounded()
{
    QFETCH(QList<RtmpMessage>, prelude);
    QFETCH(QList<RtmpMessage>, flood);
    QFETCH(bool, ends);
    QFETCH(qint64, floodBytes);
    // What the client may hold: the bytes read ahead of their handling and,
    // where the flood asks for more replies than the peer takes, the
    // replies waiting to be sent, each bounded by the transport; with 4 MB
    // for their containers, the messages in hand and the allocator. The
    // peer sends far more (with the system's socket buffers between them):
    // without the read bound the client took in all that the system held
    // for it at once, and the peak grew with what got through.
    const qint64 allowed =
        (ends ? RtmpTransport::MaxUnsentBytes : 0) + RtmpTransport::MaxUnreadBytes + 4 * 1024 * 1024;
    FloodingPeer peer(prelude, flood, floodBytes);
    QVERIFY(peer.port() != 0);
    NetConnection nc;
    StatusLog log(nc);
    // Taken just before the connect, with the peer already built. The peer's round buffer, a
    // little over 256 KB, is made only after the handshake, so it counts as growth and comes out
    // of the 4 MB of slack.
    const qint64 baseline = heapInUse();
    HeapPeak peak;
    nc.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_F/").arg(peer.port()));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.value(0), QStringLiteral("NetConnection.Connect.Success"), 10000);
    if (ends) {
        QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 120000);
        QCOMPARE(log.codes.at(1), QStringLiteral("NetConnection.Connect.Closed"));
        QVERIFY2(log.events.at(1).description.contains(QLatin1String("does not read")),
                 qPrintable(log.events.at(1).description));
        QVERIFY(!nc.connected());
    } else {
        // done() is also true when the client has gone away, so it is the connected() check after
        // it that shows the flood was survived.
        QTRY_VERIFY_WITH_TIMEOUT(peer.done(), 120000);
        // Let the client read what is still on the way.
        QTest::qWait(200);
        QVERIFY(nc.connected());
    }
    // The sampling is stopped while the connection and its queues still exist, so that the figure
    // belongs to the flood and not to the clean-up.
    const qint64 grown = peak.stop() - baseline;
    qInfo("flood of %s: %lld bytes sent, heap peak %.1f MB above the baseline", QTest::currentDataTag(),
          qint64(peer.sent()), double(grown) / (1024 * 1024));
    QVERIFY2(grown < allowed, qPrintable(QString::number(grown)));
}

// A message refused for its number of values says so.
void NetConnectionTest::tooManyValuesIsSaid()
{
    amf::DecodeError error = amf::DecodeError::None;
    // These arguments alone reach the limit, and the name, the transaction id and the null object
    // take the command three values past it.
    const amf::Values nulls(CommandValueLimit, amf::Value::null());
    QVERIFY(!decodeCommand(encodeCommand(Command{QStringLiteral("x"), 0, amf::Value::null(), nulls}), &error));
    QCOMPARE(error, amf::DecodeError::TooManyValues);
    // The bytes are readable AMF0, the text "x" and a null, but no command, because a number has
    // to follow the name. The error left by the call above must be set back to None, so that a
    // caller does not blame the number of values.
    QVERIFY(!decodeCommand(hex("02 0001 78 05"), &error));
    QCOMPARE(error, amf::DecodeError::None);

    NetConnection nc;
    StatusLog log(nc);
    connectOk(nc, log);
    m_server->lastSession()->invoke(QStringLiteral("many"), nulls);
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 10000);
    QCOMPARE(log.codes.at(1), QStringLiteral("NetConnection.Connect.Closed"));
    QCOMPARE(log.events.at(1).description, QStringLiteral("too many values in a command from the server"));
}

// A legal connect result close to the value bound, without a "code": the
// event's info gets it without the members being copied.
void NetConnectionTest::largeConnectResultIsNotCopied()
{
    constexpr int members = 130000;
    RtmpMessage result;
    {
        // The block frees the property list before the baseline is taken; only the encoded message
        // lives on.
        amf::Properties properties;
        properties.reserve(members);
        for (int i = 0; i < members; ++i)
            properties.append(amf::Property{QStringLiteral("m%1").arg(i), amf::Value(double(i))});
        result = makeCommandMessage(
            Command{QStringLiteral("_result"), 1, amf::Value::null(), {amf::Value::object(std::move(properties))}});
    }
    // Each member takes at most 2 + 7 bytes for its name and 9 for its number, so 130000 of them
    // stay under 2.4 MB. A message over the length limit would be refused before its values were
    // looked at.
    QVERIFY(result.payload.size() < int(ChunkReader::DefaultMaxMessageLength));
    FloodingPeer peer({}, {}, 0, result);
    NetConnection nc;
    StatusLog log(nc);
    const qint64 baseline = heapInUse();
    HeapPeak peak;
    nc.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_F/").arg(peer.port()));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetConnection.Connect.Success")}, 20000);
    // Read before the checks below touch the info, so that their own look-ups are not counted.
    const qint64 grown = peak.stop() - baseline;
    const amf::Value info = log.events.at(0).info;
    QCOMPARE(info.property(QStringLiteral("code")).text(), QStringLiteral("NetConnection.Connect.Success"));
    // The one extra member is the code, which the client adds because the result came without one.
    // The last member is then looked up to show that the list is complete.
    QCOMPARE(info.size(), members + 1);
    QCOMPARE(info.property(QStringLiteral("m129999")).toInt32(), 129999);
    // The message itself, its bytes and 16 bytes per decoded value, is a
    // few MB; a copy of the members would cost tens of MB more.
    qInfo("connect result of %d members: heap peak %.1f MB above the baseline", members,
          double(grown) / (1024 * 1024));
    QVERIFY2(grown < 24 * 1024 * 1024, qPrintable(QString::number(grown)));
}

// An orderly close waits for what is queued to go out, but not for a peer
// that reads nothing: the socket is aborted after the close time-out and
// the transport goes.
void NetConnectionTest::orderlyCloseWaitsOnlySoLong()
{
    FloodingPeer peer({}, {}, 0);
    QPointer<RtmpTransport> t = new RtmpTransport;
    // The messages queued below come to about 16 MB. The bound on unsent bytes is raised above
    // that, or it could end the transport before the orderly close is tried.
    t->setMaxUnsentBytes(64 * 1024 * 1024);
    t->setCloseTimeout(300);
    QSignalSpy ready(t.data(), &RtmpTransport::ready);
    t->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
    // The peer reads until it has a command. After this one it answers and stops reading, which is
    // the state the test needs.
    t->send(makeCommandMessage(Command{QStringLiteral("connect"), 1, amf::Value::object(), {}}));
    // Far more than the peer's window and both sides' socket buffers hold.
    const amf::Value big = amf::Value::longString(QString(1024 * 1024, QLatin1Char('x')));
    for (int i = 0; i < 16; ++i)
        t->send(makeCommandMessage(Command{QStringLiteral("big"), 0, amf::Value::null(), {big}}));
    QVERIFY(t->bytesToWrite() > 0);
    t->close(true);
    QVERIFY(t->isClosing());
    // After this nobody here owns the transport, and it deletes itself when its close is over. It
    // has to outlive the call because data is still queued; the guarded pointer turns null when it
    // goes.
    t->release();
    QVERIFY(t);
    QTRY_VERIFY_WITH_TIMEOUT(t.isNull(), 10000);
}

void NetConnectionTest::orderlyCloseEndsTheStream_data()
{
    QTest::addColumn<bool>("peerEndsItsSide");
    QTest::newRow("peer ends its side") << true;
    QTest::newRow("peer never ends its side") << false;
}

// An orderly close while the peer is still sending: the last message and
// then the end of the stream reach the peer, not a reset, although bytes
// from the peer wait unread when it starts. The transport goes once the
// peer has ended its side too, or after the close time-out when it never
// does.
void NetConnectionTest::orderlyCloseEndsTheStream()
{
    QFETCH(bool, peerEndsItsSide);
    SendingPeer peer(peerEndsItsSide);
    QPointer<RtmpTransport> t = new RtmpTransport;
    // Far beyond the wait below when the peer ends its side.
    t->setCloseTimeout(peerEndsItsSide ? 600000 : 300);
    QSignalSpy ready(t.data(), &RtmpTransport::ready);
    t->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
    t->send(makeCommandMessage(Command{QStringLiteral("connect"), 1, amf::Value::object(), {}}));
    QTRY_VERIFY_WITH_TIMEOUT(peer.sent() > 0, 10000);
    // Nothing is read on this thread meanwhile: what the peer sends now
    // waits in the socket.
    const int before = peer.sent();
    QDeadlineTimer deadline(10000);
    while (peer.sent() < before + 3 && !deadline.hasExpired())
        QThread::msleep(2);
    // The message and the close follow each other without a turn of the event loop, so the close
    // begins with this message possibly still queued.
    t->send(makeCommandMessage(Command{QStringLiteral("last"), 0, amf::Value::null(), {}}));
    t->close(true);
    QVERIFY(t->isClosing());
    t->release();
    QTRY_VERIFY_WITH_TIMEOUT(t.isNull(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(peer.clientEnded(), 10000);
    // "last" shows that the queue was sent before the end, and "<closed>" in place of "<reset>"
    // that the unread bytes did not turn the close into a reset, which could have cost the peer
    // that message.
    QCOMPARE(peer.events(),
             (QStringList{QStringLiteral("connect"), QStringLiteral("last"), QStringLiteral("<closed>")}));
}

void NetConnectionTest::deletedFromItsOwnHandlers_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("success event") << QStringLiteral("success");
    QTest::newRow("call result") << QStringLiteral("result");
    QTest::newRow("client method") << QStringLiteral("method");
    QTest::newRow("closed by the server") << QStringLiteral("closed");
}

// Whoever handles an event may drop the connection there and then (a room
// left, a subscription stopped): nothing may touch it afterwards.
void NetConnectionTest::deletedFromItsOwnHandlers()
{
    QFETCH(QString, where);
    // A guarded pointer, since the object is deleted from inside its own signals and callbacks. It
    // turns null at once, which is how the wait at the end sees the deletion.
    QPointer<NetConnection> nc = new NetConnection;
    m_server->setCallResult(QStringLiteral("GO"), amf::Value(1.0));
    nc->client().setVoid(QStringLiteral("bye"), [&](const amf::Values &) {
        if (where == QLatin1String("method"))
            delete nc.data();
    });
    // The context is the test object, not the connection, and the lambda reads nc only before the
    // delete or returns right after it.
    connect(nc.data(), &NetConnection::netStatus, this, [&](const NetStatusEvent &e) {
        if (e.code == QLatin1String("NetConnection.Connect.Success")) {
            if (where == QLatin1String("success")) {
                delete nc.data();
                return;
            }
            nc->call(QStringLiteral("GO"), Responder{[&](const amf::Value &) {
                if (where == QLatin1String("result"))
                    delete nc.data();
            }, {}});
        } else if (e.code == QLatin1String("NetConnection.Connect.Closed") && where == QLatin1String("closed")) {
            delete nc.data();
        }
    });
    nc->connect(m_server->url(QStringLiteral("FCS_S/")));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->sessions().size(), 1, 10000);
    if (where == QLatin1String("method") || where == QLatin1String("closed")) {
        // The call is made from the success handler, so seeing it at the server proves that
        // Success has been handled. Only then is the second trigger pulled, a client method or the
        // server's close.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("GO")).size(), 1, 10000);
        if (where == QLatin1String("method"))
            m_server->lastSession()->invoke(QStringLiteral("bye"));
        else
            m_server->lastSession()->close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(nc.isNull(), 10000);
    // Let the deferred clean-up run.
    QTest::qWait(20);
}

// A core application is enough, as the sockets and timers need an event loop but no display.
QTEST_GUILESS_MAIN(NetConnectionTest)
#include "tst_netconnection.moc"
