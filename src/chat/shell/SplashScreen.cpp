#include "SplashScreen.h"

#include <QRegularExpression>

namespace zavri {

const QList<SplashScreen::Source> &SplashScreen::sources()
{
    static const QList<Source> list = {
        {"cover_320_480", 0, 0},       {"cover_320_480", 160, 0},     {"cover_480_800", 160, 775},
        {"cover_768_1024", 160, 1004}, {"cover_720_1280", 160, 1255}, {"cover_480_800", 240, 0},
        {"cover_540_960", 240, 922},   {"cover_720_1280", 240, 1242}, {"cover_1536_2048", 240, 2008},
        {"cover_540_960", 320, 910},   {"cover_640_960", 320, 920},   {"cover_640_1136", 320, 1096},
        {"cover_720_1280", 320, 1230}, {"cover_750_1334", 320, 1294}, {"cover_1080_1920", 320, 1870},
        {"cover_1536_2048", 320, 2008}, {"cover_1242_2208", 320, 2148},
    };
    return list;
}

QString SplashScreen::choose(int dpiClass, int resolution)
{
    const Source *best = nullptr;
    int bestSet = -1;
    for (const Source &source : sources()) {
        if (source.dpi != 0 && source.dpi != dpiClass)
            continue;
        if (source.minResolution != 0 && resolution < source.minResolution)
            continue;
        const int set = (source.dpi != 0 ? 1 : 0) + (source.minResolution != 0 ? 1 : 0);
        if (!best || set > bestSet || (set == bestSet && source.minResolution > best->minResolution)) {
            best = &source;
            bestSet = set;
        }
    }
    return QString::fromLatin1(best->image); // the first source always matches
}

QSize SplashScreen::sizeOf(const QString &imageName)
{
    static const QRegularExpression pattern(QStringLiteral("^cover_(\\d+)_(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(imageName);
    if (!match.hasMatch())
        return {};
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

SplashScreen::SplashScreen(QQuickItem *parent) : QQuickItem(parent) {}

void SplashScreen::setDpiClass(int dpi)
{
    if (m_dpiClass == dpi)
        return;
    m_dpiClass = dpi;
    emit imageChanged();
}

void SplashScreen::setResolution(int resolution)
{
    if (m_resolution == resolution)
        return;
    m_resolution = resolution;
    emit imageChanged();
}

QUrl SplashScreen::imageSource() const
{
    // One drawing serves every cover size; it is rendered at the chosen size.
    return QUrl(QStringLiteral("qrc:/zavri/shell/splash/cover.svg"));
}

void SplashScreen::componentComplete()
{
    QQuickItem::componentComplete();
    QTimer::singleShot(kMinimumShowMs, this, [this] {
        m_minimumShown = true;
        finishIfDone();
    });
}

void SplashScreen::ready()
{
    m_ready = true;
    finishIfDone();
}

void SplashScreen::finishIfDone()
{
    if (m_ready && m_minimumShown)
        setVisible(false);
}

} // namespace zavri
