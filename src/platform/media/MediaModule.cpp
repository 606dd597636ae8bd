#include "MediaModule.h"

#include "platform/core/Logging.h"
#include "platform/core/ModuleLoader.h"

#include <QLibrary>

namespace zavri::media {

namespace {

// The loaded module, or null where none was found. Looked for once: a run
// without the module does not search again at every picture or device.
QLibrary *module()
{
    static QLibrary *const loaded = [] {
        QLibrary *library = loadOwnModule(QLatin1String(MediaModule::kFileName));
        if (!library)
            qCDebug(lcMedia) << "no media module; no pictures, devices or publishing";
        return library;
    }();
    return loaded;
}

} // namespace

QFunctionPointer MediaModule::resolve(const char *entryPoint)
{
    QLibrary *library = module();
    if (!library)
        return nullptr;
    const QFunctionPointer f = library->resolve(entryPoint);
    if (!f)
        qCDebug(lcMedia) << "media module without" << entryPoint << ':' << library->fileName();
    return f;
}

} // namespace zavri::media
