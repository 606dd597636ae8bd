#pragma once

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// The start-up splash: picks one of the cover images by the device's DPI
// class and resolution (the larger side in device pixels), shows it zoomed to
// cover the window, and goes away once the application is ready, but not
// before it has been shown for a second.
class SplashScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int dpiClass READ dpiClass WRITE setDpiClass NOTIFY imageChanged)
    Q_PROPERTY(int resolution READ resolution WRITE setResolution NOTIFY imageChanged)
    // "cover_640_1136" etc.
    Q_PROPERTY(QString imageName READ imageName NOTIFY imageChanged)
    // The chosen image's size in pixels, the size it is drawn at.
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource CONSTANT)

public:
    struct Source {
        const char *image;
        int dpi;           // 0: any
        int minResolution; // 0: none
    };
    // The sources in the order they are tried.
    static const QList<Source> &sources();
    // The image for a device: among the matching sources the one that sets
    // more properties wins, then the higher minimum resolution; on a full tie
    // the earlier one stays.
    static QString choose(int dpiClass, int resolution);
    // "cover_750_1334" -> 750 x 1334.
    static QSize sizeOf(const QString &imageName);

    static constexpr int kMinimumShowMs = 1000;

    explicit SplashScreen(QQuickItem *parent = nullptr);

    int dpiClass() const { return m_dpiClass; }
    void setDpiClass(int dpi);
    int resolution() const { return m_resolution; }
    void setResolution(int resolution);
    QString imageName() const { return choose(m_dpiClass, m_resolution); }
    QSize imageSize() const { return sizeOf(imageName()); }
    QUrl imageSource() const;

    // The application has started; the splash leaves when it has been shown
    // long enough.
    Q_INVOKABLE void ready();

signals:
    void imageChanged();

protected:
    void componentComplete() override;

private:
    void finishIfDone();

    int m_dpiClass = 160;
    int m_resolution = 0;
    bool m_ready = false;
    bool m_minimumShown = false;
};

} // namespace zavri
