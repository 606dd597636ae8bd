#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zavri::transcript {

// The 32 emoticon stills in the three density sets 160, 240 and 320, drawn
// from our own vector faces at 35, 52 and 70 pixels. Addresses are
// "image://zavri-emoticon/FACE_<set>_<nnn>".
class EmoticonImageProvider : public QQuickImageProvider {
public:
    EmoticonImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Set and number of a picture id of the form above (set 320 and picture 7
    // for the seventh face of the 320 set); false when malformed.
    static bool parseId(const QString &id, int *set, int *number);
    // Pixel side of a picture of the set (35 layout units at that density).
    static int pixelSize(int set);
    static QImage render(int set, int number, const QSize &size = QSize());
};

// Access to the emoticon pictures from QML; using it registers the image
// provider with the engine.
class Emoticons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int dpiClass READ dpiClass CONSTANT)
public:
    static Emoticons *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static void registerProvider(QQmlEngine *engine);

    // The density class of the primary screen: 120, 160, 240, 320, 480 or 640.
    static int dpiClass();
    // The class for a screen's dots per inch.
    static int classifyDpi(qreal dpi);
    // Picture set for a density class: 320 and 240 have their own, any other uses 160.
    Q_INVOKABLE static int setFor(int dpiClass);
    // "FACE_<set>_<nnn>"; numbers outside 1-32 give picture 1.
    Q_INVOKABLE static QString faceName(int number, int dpiClass);
    // Image address of faceName.
    Q_INVOKABLE static QString faceSource(int number, int dpiClass);

private:
    explicit Emoticons(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace zavri::transcript
