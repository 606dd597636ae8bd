#include "PanelPicture.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace zavri {

namespace {

PanelPicture::Maker &maker()
{
    static PanelPicture::Maker m;
    return m;
}

} // namespace

PanelPicture *PanelPicture::make(QQmlEngine *engine)
{
    if (const Maker &m = maker())
        return m(engine);
    const Factory factory = moduleFactory();
    return factory ? factory(engine) : nullptr;
}

void PanelPicture::setMaker(Maker m)
{
    maker() = std::move(m);
}

PanelPicture::Factory PanelPicture::moduleFactory()
{
    // Looked for once: a run without the module does not search again at
    // every panel.
    static const Factory factory = [] () -> Factory {
        // Beside the program, else in the folder the build puts it in (tests
        // run from their own folder).
        QStringList folders;
        if (QCoreApplication::instance())
            folders << QCoreApplication::applicationDirPath();
#ifdef ZAVRI_MODULE_DIR
        folders << QStringLiteral(ZAVRI_MODULE_DIR);
#endif
        for (const QString &folder : std::as_const(folders)) {
            // Never unloaded: the pictures it makes live as long as their
            // panels, to the end of the run.
            QLibrary module(QDir(folder).filePath(QLatin1String(kModuleName)));
            if (!module.load())
                continue;
            if (auto f = reinterpret_cast<Factory>(module.resolve(kPictureFactory)))
                return f;
            qCDebug(lcRoom) << "room media module without pictures:" << module.fileName();
        }
        qCDebug(lcRoom) << "no room media module; video panels show no picture";
        return nullptr;
    }();
    return factory;
}

} // namespace zavri
