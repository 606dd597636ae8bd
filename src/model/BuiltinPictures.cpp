/*
 * Keeps six replaceable icon URLs, a loose key/value table and the signalling object in one
 * file-level state, which the static methods reach through state(). The first access builds that
 * state if create() has not run yet. A write stores the new value before it emits on the shared
 * instance, so a listener that reads back sees the new value. The three no-photo pictures bypass
 * the state and are built on each call.
 */
#include "model/BuiltinPictures.h"

#include <QHash>
#include <memory>

namespace zavri {

namespace {

// Takes a bare Latin-1 name without folder or suffix: "icon_divide" ends up as
// icons/icon_divide.svg.
QUrl icon(const char *name)
{
    return QUrl(QStringLiteral("qrc:/zavri/model/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

struct IconState
{
    BuiltinPictures *instance = nullptr;
    QUrl divideIcon = icon("icon_divide");
    QUrl settingsIcon = icon("icon_chat_conf");
    QUrl moreIcon = icon("icon_chat_more");
    QUrl moreIcon2 = icon("icon_chat_more2");
    QUrl emoticonIcon = icon("icon_chat_emoticon");
    QUrl keyboardIcon = icon("icon_chat_keyboard");
    QHash<QString, QVariant> values;
};

std::unique_ptr<IconState> s_state;

// create() never calls back here, so the lazy path cannot recurse. The reference holds only until
// the next create() or destroy().
IconState &state()
{
    if (!s_state)
        BuiltinPictures::create();
    return *s_state;
}

} // namespace

BuiltinPictures::BuiltinPictures(QObject *parent)
    : QObject(parent)
{
}

void BuiltinPictures::create()
{
    // Connections to the old object end with it, so callers must fetch getModel() again and
    // reconnect after this.
    destroy();
    s_state = std::make_unique<IconState>();
    s_state->instance = new BuiltinPictures();
}

void BuiltinPictures::destroy()
{
    // Emptied before the instance is deleted, so code that runs during the deletion and asks for
    // the state does not reach the one being torn down.
    std::unique_ptr<IconState> old = std::move(s_state);
    if (old)
        delete old->instance;
}

BuiltinPictures *BuiltinPictures::getModel() { return state().instance; }

// Announces each write, even one that repeats the stored value, unlike the icon setters below.
void BuiltinPictures::setValue(const QString &key, const QVariant &value)
{
    IconState &st = state();
    st.values.insert(key, value);
    emit st.instance->announced(key, value);
}

QVariant BuiltinPictures::getValue(const QString &key) { return state().values.value(key); }

QUrl BuiltinPictures::femaleNoPhoto() { return icon("no_photo0"); }
QUrl BuiltinPictures::maleNoPhoto() { return icon("no_photo1"); }
QUrl BuiltinPictures::noRoomPhoto() { return icon("no_photo_group"); }

QUrl BuiltinPictures::divideIcon() { return state().divideIcon; }

// An equal URL returns without a signal; otherwise the plain changed signal goes out before
// propertyChange. st is still used between the two, so a connected slot must not call create() or
// destroy().
void BuiltinPictures::setDivideIcon(const QUrl &value)
{
    IconState &st = state();
    if (st.divideIcon == value)
        return;
    const QUrl old = st.divideIcon;
    st.divideIcon = value;
    emit st.instance->divideIconChanged();
    emit st.instance->propertyChange(QStringLiteral("divideIcon"), old, value);
}

QUrl BuiltinPictures::settingsIcon() { return state().settingsIcon; }

void BuiltinPictures::setSettingsIcon(const QUrl &value)
{
    IconState &st = state();
    if (st.settingsIcon == value)
        return;
    const QUrl old = st.settingsIcon;
    st.settingsIcon = value;
    emit st.instance->settingsIconChanged();
    emit st.instance->propertyChange(QStringLiteral("settingsIcon"), old, value);
}

QUrl BuiltinPictures::moreIcon() { return state().moreIcon; }

void BuiltinPictures::setMoreIcon(const QUrl &value)
{
    IconState &st = state();
    if (st.moreIcon == value)
        return;
    const QUrl old = st.moreIcon;
    st.moreIcon = value;
    emit st.instance->moreIconChanged();
    emit st.instance->propertyChange(QStringLiteral("moreIcon"), old, value);
}

QUrl BuiltinPictures::moreIcon2() { return state().moreIcon2; }

void BuiltinPictures::setMoreIcon2(const QUrl &value)
{
    IconState &st = state();
    if (st.moreIcon2 == value)
        return;
    const QUrl old = st.moreIcon2;
    st.moreIcon2 = value;
    emit st.instance->moreIcon2Changed();
    emit st.instance->propertyChange(QStringLiteral("moreIcon2"), old, value);
}

QUrl BuiltinPictures::emoticonIcon() { return state().emoticonIcon; }

void BuiltinPictures::setEmoticonIcon(const QUrl &value)
{
    IconState &st = state();
    if (st.emoticonIcon == value)
        return;
    const QUrl old = st.emoticonIcon;
    st.emoticonIcon = value;
    emit st.instance->emoticonIconChanged();
    emit st.instance->propertyChange(QStringLiteral("emoticonIcon"), old, value);
}

QUrl BuiltinPictures::keyboardIcon() { return state().keyboardIcon; }

void BuiltinPictures::setKeyboardIcon(const QUrl &value)
{
    IconState &st = state();
    if (st.keyboardIcon == value)
        return;
    const QUrl old = st.keyboardIcon;
    st.keyboardIcon = value;
    emit st.instance->keyboardIconChanged();
    emit st.instance->propertyChange(QStringLiteral("keyboardIcon"), old, value);
}

} // namespace zavri
