#include "model/SmallRecords.h"

namespace zavri {

VersionEntry::VersionEntry(QObject *parent) : QObject(parent) {}
Emoticon::Emoticon(QObject *parent) : QObject(parent) {}
MenuEntry::MenuEntry(QObject *parent) : QObject(parent) {}
CHAT_ROOMModel::CHAT_ROOMModel(QObject *parent) : QObject(parent) {}
AModel::AModel(QObject *parent) : QObject(parent) {}

} // namespace zavri
