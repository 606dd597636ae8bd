#include "MediaModule.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace zavri::media {

namespace {

// The loaded module, or null where none was found. Looked for once: a run
// without the module does not search again at every picture or device.
QLibrary *module()
{
    static QLibrary *const loaded = [] () -> QLibrary * {
        // Beside the program, else in the folder the build puts it in (tests
        // run from their own folder).
        QStringList folders;
        if (QCoreApplication::instance())
            folders << QCoreApplication::applicationDirPath();
#ifdef ZAVRI_MODULE_DIR
        folders << QStringLiteral(ZAVRI_MODULE_DIR);
#endif
        for (const QString &folder : std::as_const(folders)) {
            // Never unloaded: what it makes may live to the end of the run.
            auto *library = new QLibrary(QDir(folder).filePath(QLatin1String(MediaModule::kFileName)));
            if (library->load())
                return library;
            delete library;
        }
        qCDebug(lcMedia) << "no media module; no pictures, devices or publishing";
        return nullptr;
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
