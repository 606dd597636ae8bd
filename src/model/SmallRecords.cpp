#include "model/SmallRecords.h"

namespace zavri {

VERModel::VERModel(QObject *parent) : QObject(parent) {}
EModel::EModel(QObject *parent) : QObject(parent) {}
MENUModel::MENUModel(QObject *parent) : QObject(parent) {}
CHAT_ROOMModel::CHAT_ROOMModel(QObject *parent) : QObject(parent) {}
AModel::AModel(QObject *parent) : QObject(parent) {}

} // namespace zavri
