#include "platform/rtmp/Handshake.h"

#include "platform/rtmp/RtmpMessage.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <memory>

namespace zavri::rtmp {

Handshake::Handshake(Role role, std::function<quint32()> clock, std::function<QByteArray(int)> random)
    : m_role(role), m_clock(std::move(clock)), m_random(std::move(random))
{
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return quint32(timer->elapsed()); };
    }
    if (!m_random) {
        m_random = [](int n) {
            QByteArray bytes(n, Qt::Uninitialized);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), n / 4);
            return bytes;
        };
    }
}

QByteArray Handshake::makePacket1()
{
    QByteArray p;
    p.reserve(PacketSize);
    appendBe32(p, m_clock());
    appendBe32(p, 0); // zero field
    QByteArray r = m_random(RandomSize);
    r.resize(RandomSize, '\0');
    p.append(r);
    return p;
}

QByteArray Handshake::makeEcho(const QByteArray &peer1)
{
    // Packet 2 echoes the peer's packet 1: its time, the time we read it,
    // and its random bytes.
    QByteArray p;
    p.reserve(PacketSize);
    p.append(peer1.constData(), 4);
    appendBe32(p, m_clock());
    p.append(peer1.constData() + 8, RandomSize);
    return p;
}

QByteArray Handshake::start()
{
    if (m_role == Role::Server || m_started)
        return {};
    m_started = true;
    m_own1 = makePacket1();
    QByteArray out;
    out.reserve(1 + PacketSize);
    out.append(char(Version));
    out.append(m_own1);
    return out;
}

void Handshake::fail(const QString &reason)
{
    m_state = State::Failed;
    m_error = reason;
    m_buffer.clear();
}

QByteArray Handshake::feed(QByteArrayView data)
{
    if (m_state != State::InProgress) {
        if (m_state == State::Done)
            m_buffer.append(data.data(), data.size());
        return {};
    }
    m_buffer.append(data.data(), data.size());
    QByteArray out;
    if (m_stage == 0) {
        if (m_buffer.isEmpty())
            return {};
        if (quint8(m_buffer.at(0)) != Version) {
            fail(QStringLiteral("unsupported handshake version %1").arg(quint8(m_buffer.at(0))));
            return {};
        }
        if (m_buffer.size() < 1 + PacketSize)
            return {};
        m_peer1 = m_buffer.mid(1, PacketSize);
        m_buffer.remove(0, 1 + PacketSize);
        if (m_role == Role::Server) {
            m_own1 = makePacket1();
            out.append(char(Version));
            out.append(m_own1);
        }
        out.append(makeEcho(m_peer1));
        m_stage = 1;
    }
    if (m_stage == 1 && m_buffer.size() >= PacketSize) {
        m_peer2 = m_buffer.left(PacketSize);
        m_buffer.remove(0, PacketSize);
        m_state = State::Done;
    }
    return out;
}

QByteArray Handshake::takeRemainder()
{
    QByteArray r = std::move(m_buffer);
    m_buffer = QByteArray();
    return r;
}

} // namespace zavri::rtmp
