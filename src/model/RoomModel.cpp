#include "model/RoomModel.h"

#include "platform/core/Settings.h"

namespace zavri {

RoomModel::RoomModel(QObject *parent)
    : QObject(parent)
    , directoryHost(Settings::current().directoryHost)
{
}

RoomModel::RoomModel(const QVariantMap &source, QObject *parent)
    : RoomModel(parent)
{
    const QVariant title = source.value(QStringLiteral("TITLE"));
    setTitle(title.isValid() && !title.isNull() ? title.toString() : QString());
}

} // namespace zavri
