#pragma once

// A small VNC viewer for driving an app served over VNC (scripts/headless):
// the RFB handshake, taps, keys and the screen.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace zavri::test {

// Waits for the socket while this process's event loop turns: the service
// the app talks to lives here.
inline bool waitFor(QTcpSocket &socket, qint64 bytes, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (socket.bytesAvailable() < bytes && socket.state() == QAbstractSocket::ConnectedState &&
           timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        socket.waitForReadyRead(5);
    }
    return socket.bytesAvailable() >= bytes;
}

// A small VNC viewer: the RFB 3.8 handshake, then taps, keys and the screen.
class VncViewer {
public:
    // Connects and reads the server's version and the security types it
    // offers; false when nothing answers there. RFB 3.8, or 3.3 where the
    // server names the one type itself.
    bool open(const QHostAddress &address, quint16 port)
    {
        m_socket.connectToHost(address, port);
        if (!m_socket.waitForConnected(3000) || !waitFor(m_socket, 12))
            return false;
        const QByteArray version = m_socket.read(12);
        if (version == QByteArrayLiteral("RFB 003.003\n")) {
            m_socket.write(version);
            if (!waitFor(m_socket, 4))
                return false;
            m_securityTypes = QByteArray(1, char(number(4)));
            m_oldVersion = true;
            return true;
        }
        if (version != QByteArrayLiteral("RFB 003.008\n"))
            return false;
        m_socket.write("RFB 003.008\n");
        if (!waitFor(m_socket, 1))
            return false;
        const int count = quint8(m_socket.read(1).at(0));
        if (count == 0 || !waitFor(m_socket, count))
            return false;
        m_securityTypes = m_socket.read(count);
        return true;
    }
    QByteArray securityTypes() const { return m_securityTypes; }

    // Goes on without a password (security type None) and shares the screen.
    bool start()
    {
        if (!m_oldVersion) {
            m_socket.write(QByteArray(1, char(1)));
            if (!waitFor(m_socket, 4) || quint32(number(4)) != 0)
                return false;
        }
        m_socket.write(QByteArray(1, char(1))); // shared
        if (!waitFor(m_socket, 24))
            return false;
        const QByteArray init = m_socket.read(24);
        m_size = QSize(qFromBigEndian<quint16>(init.constData()), qFromBigEndian<quint16>(init.constData() + 2));
        const quint32 nameLength = qFromBigEndian<quint32>(init.constData() + 20);
        if (!waitFor(m_socket, nameLength))
            return false;
        m_socket.read(nameLength);
        // 32-bit pixels 0x00RRGGBB, little-endian, as QImage::Format_RGB32
        // holds them here; raw encoding only.
        QByteArray format(20, '\0');
        const char pixel[] = {32, 24, 0, 1, 0, char(255), 0, char(255), 0, char(255), 16, 8, 0};
        std::copy(std::begin(pixel), std::end(pixel), format.begin() + 4);
        m_socket.write(format);
        m_socket.write(QByteArray("\x02\x00\x00\x01\x00\x00\x00\x00", 8));
        return m_socket.waitForBytesWritten(3000);
    }
    QSize size() const { return m_size; }

    void tap(int x, int y)
    {
        pointer(0, x, y);
        pointer(1, x, y);
        QTest::qWait(100);
        pointer(0, x, y);
        QTest::qWait(100);
    }

    // Each character as its key: Latin-1 as its own keysym, anything else
    // as a Unicode keysym (0x01000000 + code point).
    void type(const QString &text)
    {
        for (const char32_t c : text.toUcs4()) {
            const quint32 keysym = c < 0x100 ? quint32(c) : 0x01000000u + quint32(c);
            key(keysym, true);
            key(keysym, false);
        }
        m_socket.waitForBytesWritten(3000);
        QTest::qWait(100);
    }

    // The whole screen as it is now.
    QImage grab()
    {
        QByteArray request(10, '\0');
        request[0] = 3;
        qToBigEndian<quint16>(quint16(m_size.width()), request.data() + 6);
        qToBigEndian<quint16>(quint16(m_size.height()), request.data() + 8);
        m_socket.write(request);
        QImage image(m_size, QImage::Format_RGB32);
        image.fill(Qt::black);
        for (;;) {
            if (!waitFor(m_socket, 1))
                return {};
            const int type = quint8(m_socket.read(1).at(0));
            if (type == 2) // bell
                continue;
            if (type == 3) { // server cut text
                if (!waitFor(m_socket, 7))
                    return {};
                const quint32 length = quint32(number(7) & 0xffffffffu);
                if (!waitFor(m_socket, length))
                    return {};
                m_socket.read(length);
                continue;
            }
            if (type != 0 || !waitFor(m_socket, 3))
                return {};
            const int rectangles = int(number(3) & 0xffff);
            for (int i = 0; i < rectangles; ++i) {
                if (!waitFor(m_socket, 12))
                    return {};
                const QByteArray head = m_socket.read(12);
                const int x = qFromBigEndian<quint16>(head.constData());
                const int y = qFromBigEndian<quint16>(head.constData() + 2);
                const int w = qFromBigEndian<quint16>(head.constData() + 4);
                const int h = qFromBigEndian<quint16>(head.constData() + 6);
                if (qFromBigEndian<qint32>(head.constData() + 8) != 0 || !waitFor(m_socket, qint64(w) * h * 4))
                    return {};
                const QByteArray pixels = m_socket.read(qint64(w) * h * 4);
                for (int row = 0; row < h; ++row) {
                    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y + row)) + x;
                    for (int col = 0; col < w; ++col)
                        line[col] = qFromLittleEndian<quint32>(pixels.constData() + (qint64(row) * w + col) * 4);
                }
            }
            return image;
        }
    }

private:
    void pointer(int buttons, int x, int y)
    {
        QByteArray event(6, '\0');
        event[0] = 5;
        event[1] = char(buttons);
        qToBigEndian<quint16>(quint16(x), event.data() + 2);
        qToBigEndian<quint16>(quint16(y), event.data() + 4);
        m_socket.write(event);
        m_socket.waitForBytesWritten(3000);
    }
    void key(quint32 keysym, bool down)
    {
        QByteArray event(8, '\0');
        event[0] = 4;
        event[1] = down ? 1 : 0;
        qToBigEndian<quint32>(keysym, event.data() + 4);
        m_socket.write(event);
    }
    // The next `bytes` (at most 8) as a big-endian number.
    quint64 number(int bytes)
    {
        quint64 value = 0;
        for (const char c : m_socket.read(bytes))
            value = (value << 8) | quint8(c);
        return value;
    }

    QTcpSocket m_socket;
    QByteArray m_securityTypes;
    bool m_oldVersion = false;
    QSize m_size;
};

} // namespace zavri::test
