#include "model/BuiltinPictures.h"

#include <QHash>
#include <memory>

namespace zavri {

namespace {

QUrl icon(const char *name)
{
    return QUrl(QStringLiteral("qrc:/zavri/model/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

struct IconState
{
    BuiltinPictures *instance = nullptr;
    QUrl ICON_DIVIDE = icon("icon_divide");
    QUrl ICON_CHAT_CONF = icon("icon_chat_conf");
    QUrl ICON_CHAT_MORE = icon("icon_chat_more");
    QUrl ICON_CHAT_MORE2 = icon("icon_chat_more2");
    QUrl ICON_CHAT_EMOTICON = icon("icon_chat_emoticon");
    QUrl ICON_CHAT_KEYBOARD = icon("icon_chat_keyboard");
    QHash<QString, QVariant> values;
};

std::unique_ptr<IconState> s_state;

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
    destroy();
    s_state = std::make_unique<IconState>();
    s_state->instance = new BuiltinPictures();
}

void BuiltinPictures::destroy()
{
    std::unique_ptr<IconState> old = std::move(s_state);
    if (old)
        delete old->instance;
}

BuiltinPictures *BuiltinPictures::getModel() { return state().instance; }

void BuiltinPictures::setValue(const QString &key, const QVariant &value)
{
    IconState &st = state();
    st.values.insert(key, value);
    emit st.instance->announced(key, value);
}

QVariant BuiltinPictures::getValue(const QString &key) { return state().values.value(key); }

QUrl BuiltinPictures::NO_PHOTO0() { return icon("no_photo0"); }
QUrl BuiltinPictures::NO_PHOTO1() { return icon("no_photo1"); }
QUrl BuiltinPictures::NO_PHOTO_GROUP() { return icon("no_photo_group"); }

QUrl BuiltinPictures::ICON_DIVIDE() { return state().ICON_DIVIDE; }

void BuiltinPictures::setICON_DIVIDE(const QUrl &value)
{
    IconState &st = state();
    if (st.ICON_DIVIDE == value)
        return;
    const QUrl old = st.ICON_DIVIDE;
    st.ICON_DIVIDE = value;
    emit st.instance->ICON_DIVIDEChanged();
    emit st.instance->propertyChange(QStringLiteral("ICON_DIVIDE"), old, value);
}

QUrl BuiltinPictures::ICON_CHAT_CONF() { return state().ICON_CHAT_CONF; }

void BuiltinPictures::setICON_CHAT_CONF(const QUrl &value)
{
    IconState &st = state();
    if (st.ICON_CHAT_CONF == value)
        return;
    const QUrl old = st.ICON_CHAT_CONF;
    st.ICON_CHAT_CONF = value;
    emit st.instance->ICON_CHAT_CONFChanged();
    emit st.instance->propertyChange(QStringLiteral("ICON_CHAT_CONF"), old, value);
}

QUrl BuiltinPictures::ICON_CHAT_MORE() { return state().ICON_CHAT_MORE; }

void BuiltinPictures::setICON_CHAT_MORE(const QUrl &value)
{
    IconState &st = state();
    if (st.ICON_CHAT_MORE == value)
        return;
    const QUrl old = st.ICON_CHAT_MORE;
    st.ICON_CHAT_MORE = value;
    emit st.instance->ICON_CHAT_MOREChanged();
    emit st.instance->propertyChange(QStringLiteral("ICON_CHAT_MORE"), old, value);
}

QUrl BuiltinPictures::ICON_CHAT_MORE2() { return state().ICON_CHAT_MORE2; }

void BuiltinPictures::setICON_CHAT_MORE2(const QUrl &value)
{
    IconState &st = state();
    if (st.ICON_CHAT_MORE2 == value)
        return;
    const QUrl old = st.ICON_CHAT_MORE2;
    st.ICON_CHAT_MORE2 = value;
    emit st.instance->ICON_CHAT_MORE2Changed();
    emit st.instance->propertyChange(QStringLiteral("ICON_CHAT_MORE2"), old, value);
}

QUrl BuiltinPictures::ICON_CHAT_EMOTICON() { return state().ICON_CHAT_EMOTICON; }

void BuiltinPictures::setICON_CHAT_EMOTICON(const QUrl &value)
{
    IconState &st = state();
    if (st.ICON_CHAT_EMOTICON == value)
        return;
    const QUrl old = st.ICON_CHAT_EMOTICON;
    st.ICON_CHAT_EMOTICON = value;
    emit st.instance->ICON_CHAT_EMOTICONChanged();
    emit st.instance->propertyChange(QStringLiteral("ICON_CHAT_EMOTICON"), old, value);
}

QUrl BuiltinPictures::ICON_CHAT_KEYBOARD() { return state().ICON_CHAT_KEYBOARD; }

void BuiltinPictures::setICON_CHAT_KEYBOARD(const QUrl &value)
{
    IconState &st = state();
    if (st.ICON_CHAT_KEYBOARD == value)
        return;
    const QUrl old = st.ICON_CHAT_KEYBOARD;
    st.ICON_CHAT_KEYBOARD = value;
    emit st.instance->ICON_CHAT_KEYBOARDChanged();
    emit st.instance->propertyChange(QStringLiteral("ICON_CHAT_KEYBOARD"), old, value);
}

} // namespace zavri
