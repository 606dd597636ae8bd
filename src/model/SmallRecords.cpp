#include "model/SmallRecords.h"

namespace zavri {

VersionEntry::VersionEntry(QObject *parent) : QObject(parent) {}
Emoticon::Emoticon(QObject *parent) : QObject(parent) {}
MenuEntry::MenuEntry(QObject *parent) : QObject(parent) {}
StartupRoom::StartupRoom(QObject *parent) : QObject(parent) {}
StartupHost::StartupHost(QObject *parent) : QObject(parent) {}

} // namespace zavri
