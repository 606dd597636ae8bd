#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace zavri::rtmp {

// The plain handshake: C0/C1/C2 from the client, S0/S1/S2 from the server.
// A pure state machine: bytes in, bytes to send out. The time-out belongs to
// whoever drives it (RtmpTransport).
class Handshake {
public:
    enum class Role { Client, Server };
    enum class State { InProgress, Done, Failed };

    static constexpr quint8 Version = 3;
    static constexpr int PacketSize = 1536;
    static constexpr int RandomSize = PacketSize - 8;

    // clock: milliseconds for the time fields (default: since construction).
    // random: fills the 1528 random bytes of C1/S1 (default: QRandomGenerator).
    explicit Handshake(Role role, std::function<quint32()> clock = {},
                       std::function<QByteArray(int)> random = {});

    Role role() const { return m_role; }
    State state() const { return m_state; }
    QString errorString() const { return m_error; }

    // The client's C0+C1; empty for the server, which speaks when C0+C1 arrive.
    QByteArray start();
    // Consumes peer bytes and returns what to send in reply. Bytes that
    // arrive after the handshake is done are kept for takeRemainder().
    QByteArray feed(QByteArrayView data);
    QByteArray takeRemainder();

    // The packets this side sent and received, for checks and tests.
    QByteArray ownPacket1() const { return m_own1; }
    QByteArray peerPacket1() const { return m_peer1; }
    QByteArray peerPacket2() const { return m_peer2; }

private:
    QByteArray makePacket1();
    QByteArray makeEcho(const QByteArray &peer1);
    void fail(const QString &reason);

    Role m_role;
    State m_state = State::InProgress;
    std::function<quint32()> m_clock;
    std::function<QByteArray(int)> m_random;
    QByteArray m_buffer;
    QByteArray m_own1;
    QByteArray m_peer1;
    QByteArray m_peer2;
    QString m_error;
    int m_stage = 0; // 0: waiting for version + packet 1, 1: waiting for packet 2
    bool m_started = false;
};

} // namespace zavri::rtmp
