#pragma once

// The built-in pictures: default member pictures (sex "0" and any other),
// the default room picture and the emoticon/keyboard faces of the input
// bars' emoticon button. Each picture is a resource URL usable as an Image
// source; every use makes its own image. The six button icons are announced
// fields. State is class-level and made afresh by AppState::create().

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace zavri {

class BuiltinPictures : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl femaleNoPhoto READ femaleNoPhoto CONSTANT)
    Q_PROPERTY(QUrl maleNoPhoto READ maleNoPhoto CONSTANT)
    Q_PROPERTY(QUrl noRoomPhoto READ noRoomPhoto CONSTANT)
    Q_PROPERTY(QUrl emoticonIcon READ emoticonIcon WRITE setEmoticonIcon NOTIFY emoticonIconChanged)
    Q_PROPERTY(QUrl keyboardIcon READ keyboardIcon WRITE setKeyboardIcon NOTIFY keyboardIconChanged)

public:
    static BuiltinPictures *getModel();
    static void create();
    static void destroy();

    static void setValue(const QString &key, const QVariant &value = QVariant());
    static QVariant getValue(const QString &key);

    static QUrl femaleNoPhoto(); // member without photo, sex "0"
    static QUrl maleNoPhoto();   // member without photo, any other sex
    static QUrl noRoomPhoto();   // room without photo
    // The member picture for a sex value.
    static QUrl noPhotoFor(const QString &sex) { return sex == QLatin1String("0") ? femaleNoPhoto() : maleNoPhoto(); }

    static QUrl divideIcon();
    static void setDivideIcon(const QUrl &value);
    static QUrl settingsIcon();
    static void setSettingsIcon(const QUrl &value);
    static QUrl moreIcon();
    static void setMoreIcon(const QUrl &value);
    static QUrl moreIcon2();
    static void setMoreIcon2(const QUrl &value);
    static QUrl emoticonIcon(); // emoticon button, picker closed
    static void setEmoticonIcon(const QUrl &value);
    static QUrl keyboardIcon(); // emoticon button, picker open
    static void setKeyboardIcon(const QUrl &value);

signals:
    void announced(const QString &key, const QVariant &value);
    void divideIconChanged();
    void settingsIconChanged();
    void moreIconChanged();
    void moreIcon2Changed();
    void emoticonIconChanged();
    void keyboardIconChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    explicit BuiltinPictures(QObject *parent = nullptr);
};

} // namespace zavri
