#include "model/ChatLine.h"

namespace zavri {

ChatLine::ChatLine(QObject *parent)
    : QObject(parent)
{
}

ChatLine::ChatLine(const QVariantMap &src, QObject *parent)
    : QObject(parent)
{
    auto text = [&src](const char *name) {
        const QVariant v = src.value(QLatin1String(name));
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    };
    LTIME = text("LTIME");
    SEX = text("SEX");
    NAME = text("NAME");
    SAY = text("SAY");
    TONAME = text("TONAME");
    AUTOTO = text("AUTOTO");
    IP = text("IP");
    WORD_MOOD = text("WORD_MOOD");
    ROOM = text("ROOM");
    AID = text("AID");
    MID = text("MID");
    DATA = text("DATA");
    DATA_TYPE = text("DATA_TYPE");
    FONTCOLOR = text("FONTCOLOR");
    FONTSIZE = text("FONTSIZE");
}

} // namespace zavri
