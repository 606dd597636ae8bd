#include "Emoticons.h"

#include "platform/core/Dpi.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>

namespace zavri::transcript {

EmoticonImageProvider::EmoticonImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

bool EmoticonImageProvider::parseId(const QString &id, int *set, int *number)
{
    static const QRegularExpression re(QStringLiteral("^FACE_(160|240|320)_(\\d{3})$"));
    const auto m = re.match(id);
    if (!m.hasMatch())
        return false;
    const int n = m.captured(2).toInt();
    if (n < 1 || n > 32)
        return false;
    *set = m.captured(1).toInt();
    *number = n;
    return true;
}

int EmoticonImageProvider::pixelSize(int set)
{
    return int(35.0 * set / 160.0);
}

QImage EmoticonImageProvider::render(int set, int number, const QSize &size)
{
    const QSize px = size.isValid() && !size.isEmpty() ? size : QSize(pixelSize(set), pixelSize(set));
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/zavri/emoticons/face_%1.svg").arg(number, 3, 10, QLatin1Char('0')));
    if (svg.isValid()) {
        QPainter p(&image);
        svg.render(&p);
    }
    return image;
}

QImage EmoticonImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    int set = 160;
    int number = 1;
    if (!parseId(id, &set, &number)) {
        set = 160;
        number = 1;
    }
    QImage image = render(set, number, requestedSize);
    if (size)
        *size = image.size();
    return image;
}

void Emoticons::registerProvider(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QStringLiteral("zavri-emoticon")))
        engine->addImageProvider(QStringLiteral("zavri-emoticon"), new EmoticonImageProvider);
}

Emoticons *Emoticons::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    registerProvider(qmlEngine);
    return new Emoticons;
}

int Emoticons::classifyDpi(qreal dpi)
{
    return dpiClassOf(dpi);
}

int Emoticons::dpiClass()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return classifyDpi(screen ? screen->physicalDotsPerInch() : 160);
}

int Emoticons::setFor(int dpiClass)
{
    return dpiClass == 320 ? 320 : dpiClass == 240 ? 240 : 160;
}

QString Emoticons::faceName(int number, int dpiClass)
{
    const int n = number >= 1 && number <= 32 ? number : 1;
    return QStringLiteral("FACE_%1_%2").arg(setFor(dpiClass)).arg(n, 3, 10, QLatin1Char('0'));
}

QString Emoticons::faceSource(int number, int dpiClass)
{
    return QStringLiteral("image://zavri-emoticon/") + faceName(number, dpiClass);
}

} // namespace zavri::transcript
