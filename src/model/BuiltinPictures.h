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
    Q_PROPERTY(QUrl NO_PHOTO0 READ NO_PHOTO0 CONSTANT)
    Q_PROPERTY(QUrl NO_PHOTO1 READ NO_PHOTO1 CONSTANT)
    Q_PROPERTY(QUrl NO_PHOTO_GROUP READ NO_PHOTO_GROUP CONSTANT)
    Q_PROPERTY(QUrl ICON_CHAT_EMOTICON READ ICON_CHAT_EMOTICON WRITE setICON_CHAT_EMOTICON NOTIFY ICON_CHAT_EMOTICONChanged)
    Q_PROPERTY(QUrl ICON_CHAT_KEYBOARD READ ICON_CHAT_KEYBOARD WRITE setICON_CHAT_KEYBOARD NOTIFY ICON_CHAT_KEYBOARDChanged)

public:
    static BuiltinPictures *getModel();
    static void create();
    static void destroy();

    static void setValue(const QString &key, const QVariant &value = QVariant());
    static QVariant getValue(const QString &key);

    static QUrl NO_PHOTO0();      // member without photo, SEX "0"
    static QUrl NO_PHOTO1();      // member without photo, any other SEX
    static QUrl NO_PHOTO_GROUP(); // room without photo
    // The member picture for a sex value.
    static QUrl noPhotoFor(const QString &sex) { return sex == QLatin1String("0") ? NO_PHOTO0() : NO_PHOTO1(); }

    static QUrl ICON_DIVIDE();
    static void setICON_DIVIDE(const QUrl &value);
    static QUrl ICON_CHAT_CONF();
    static void setICON_CHAT_CONF(const QUrl &value);
    static QUrl ICON_CHAT_MORE();
    static void setICON_CHAT_MORE(const QUrl &value);
    static QUrl ICON_CHAT_MORE2();
    static void setICON_CHAT_MORE2(const QUrl &value);
    static QUrl ICON_CHAT_EMOTICON(); // emoticon button, picker closed
    static void setICON_CHAT_EMOTICON(const QUrl &value);
    static QUrl ICON_CHAT_KEYBOARD(); // emoticon button, picker open
    static void setICON_CHAT_KEYBOARD(const QUrl &value);

signals:
    void announced(const QString &key, const QVariant &value);
    void ICON_DIVIDEChanged();
    void ICON_CHAT_CONFChanged();
    void ICON_CHAT_MOREChanged();
    void ICON_CHAT_MORE2Changed();
    void ICON_CHAT_EMOTICONChanged();
    void ICON_CHAT_KEYBOARDChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    explicit BuiltinPictures(QObject *parent = nullptr);
};

} // namespace zavri
