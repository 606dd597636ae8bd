#include "ContentHost.h"

#include "TestWebService.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace zavri::test {

namespace {

QColor seedColor(const QString &seed, int salt)
{
    const QByteArray h = QCryptographicHash::hash((seed + QString::number(salt)).toUtf8(), QCryptographicHash::Md5);
    return QColor::fromHsv(quint8(h[0]) * 359 / 255, 150 + quint8(h[1]) % 100, 200 + quint8(h[2]) % 55);
}

// Writes the LZW data of one frame without compression: every index is sent
// as a literal, with a clear code often enough that the code width stays 8.
void writeImageData(QByteArray &out, const QByteArray &indices)
{
    const int minCodeSize = 7; // 128-colour table
    const int clear = 1 << minCodeSize;
    const int eoi = clear + 1;
    out.append(char(minCodeSize));

    QByteArray packed;
    quint32 bitBuffer = 0;
    int bitCount = 0;
    auto emitCode = [&](int code) {
        bitBuffer |= quint32(code) << bitCount;
        bitCount += 8;
        while (bitCount >= 8) {
            packed.append(char(bitBuffer & 0xFF));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    int sinceClear = 0;
    emitCode(clear);
    for (char c : indices) {
        if (sinceClear == 100) {
            emitCode(clear);
            sinceClear = 0;
        }
        emitCode(quint8(c) & 0x7F);
        ++sinceClear;
    }
    emitCode(eoi);
    for (qsizetype i = 0; i < packed.size(); i += 255) {
        const QByteArray block = packed.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
}

void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray ContentHost::animatedGif(const QString &seed, int frames, int size)
{
    // Palette: 0 background, 1 face, 2 ink, 3 accent; the rest unused.
    QList<QColor> palette(128, Qt::black);
    palette[0] = QColor(250, 250, 250);
    palette[1] = seedColor(seed, 1);
    palette[2] = QColor(60, 40, 20);
    palette[3] = seedColor(seed, 3);

    QByteArray gif("GIF89a");
    put16(gif, size);
    put16(gif, size);
    gif.append(char(0xF6)); // global table, 8-bit colour resolution, 128 entries
    gif.append(char(0));
    gif.append(char(0));
    for (const QColor &c : palette) {
        gif.append(char(c.red()));
        gif.append(char(c.green()));
        gif.append(char(c.blue()));
    }
    // Loop forever.
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    const double r = size * 0.3;
    for (int f = 0; f < frames; ++f) {
        const double phase = 2 * M_PI * f / qMax(1, frames);
        const double cx = size / 2.0;
        const double cy = size / 2.0 + std::sin(phase) * size * 0.12;
        QByteArray indices(size * size, 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double dx = x - cx, dy = y - cy;
                char idx = 0;
                if (dx * dx + dy * dy <= r * r) {
                    idx = 1;
                    const double ex = std::abs(dx) - r * 0.38, ey = dy + r * 0.25;
                    if (ex * ex + ey * ey <= (r * 0.12) * (r * 0.12))
                        idx = 2;
                    const double my = dy - r * 0.35;
                    if (std::abs(my) < r * 0.08 && std::abs(dx) < r * 0.45)
                        idx = 3;
                }
                indices[y * size + x] = idx;
            }
        }
        gif.append("\x21\xF9\x04\x00", 4); // graphic control: no disposal, no transparency
        put16(gif, 10);                     // 100 ms
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2C)); // image descriptor
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, size);
        put16(gif, size);
        gif.append(char(0));
        writeImageData(gif, indices);
    }
    gif.append(char(0x3B));
    return gif;
}

QByteArray ContentHost::photoPng(const QString &seed, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(seedColor(seed, 7));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(seedColor(seed, 8).darker(130));
    p.drawEllipse(QRectF(size * 0.3, size * 0.15, size * 0.4, size * 0.4));
    p.drawEllipse(QRectF(size * 0.15, size * 0.6, size * 0.7, size * 0.6));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList ContentHost::animationFiles()
{
    QStringList files;
    for (int n = 1; n <= 32; ++n)
        files << QStringLiteral("%1.swf").arg(n, 3, 10, QLatin1Char('0'));
    for (const char *gift : {"1", "10", "50", "100", "150", "200", "300", "500", "1000", "4000"})
        files << QStringLiteral("GIFT_%1.swf").arg(QLatin1String(gift));
    return files;
}

QString ContentHost::photoUrl(const TestWebService &web, const QString &member)
{
    return web.baseUrl() + QStringLiteral("/photo/") + member + QStringLiteral("-35x35.png");
}

void ContentHost::addPhoto(TestWebService &web, const QString &member)
{
    const QByteArray png = photoPng(member);
    web.setReply(QStringLiteral("/photo/") + member + QStringLiteral("-35x35.png"), png);
    web.setReply(QStringLiteral("/photo/") + member + QStringLiteral("-135x135.png"), png);
}

void ContentHost::install(TestWebService &web)
{
    for (const QString &file : animationFiles())
        web.setReply(QStringLiteral("/mood/") + file, animatedGif(file));
    for (const char *member : {"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008"})
        addPhoto(web, QString::fromLatin1(member));
}

} // namespace zavri::test
