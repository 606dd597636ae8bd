#pragma once

#include <QString>

class QLibrary;

namespace zavri {

// Loads one of our own libraries that the program opens on first use (the
// click sound, the room's media): from beside the program, else from the
// folder the build puts it in (tests run from their own folder). The library
// is never unloaded, since what it makes may live to the end of the run.
// Null when it loads from neither.
QLibrary *loadOwnModule(const QString &fileName);

} // namespace zavri
