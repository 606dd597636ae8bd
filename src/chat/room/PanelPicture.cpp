/*
 * Takes a panel's picture from the maker set through setMaker, or, while that is empty, from the
 * media module's factory.
 */
#include "PanelPicture.h"

#include "platform/media/MediaModule.h"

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
    // The exported function must have exactly Factory's signature; the cast checks nothing.
    return reinterpret_cast<Factory>(media::MediaModule::resolve(kPictureFactory));
}

} // namespace zavri
