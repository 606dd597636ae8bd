#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QList>
#include <QStringList>

namespace zavri {

QLibrary *loadOwnModule(const QString &fileName)
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef ZAVRI_MODULE_DIR
    folders << QStringLiteral(ZAVRI_MODULE_DIR);
#endif
    for (const QString &folder : std::as_const(folders)) {
        auto *library = new QLibrary(QDir(folder).filePath(fileName));
        if (library->load()) {
            // Kept for the whole run, like the library itself (never
            // destroyed, so it still holds them when the process ends).
            static auto *const loaded = new QList<QLibrary *>;
            loaded->append(library);
            return library;
        }
        delete library;
    }
    return nullptr;
}

} // namespace zavri
