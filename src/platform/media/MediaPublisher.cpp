/*
 * Makes a publisher with the maker given to setMaker(), or else with the factory that the media
 * module exports.
 */
#include "MediaPublisher.h"

#include "MediaModule.h"

namespace zavri::media {

namespace {

MediaPublisher::Maker &maker()
{
    static MediaPublisher::Maker m;
    return m;
}

} // namespace

std::unique_ptr<MediaPublisher> MediaPublisher::make(Output output, CameraDevice *camera,
                                                     MicrophoneDevice *microphone)
{
    if (const Maker &m = maker())
        return m(std::move(output), camera, microphone);
    const auto factory = reinterpret_cast<Factory>(MediaModule::resolve(kModuleFactory));
    // The factory gets the address of this function's own parameter, so it must copy the output
    // before it returns.
    return std::unique_ptr<MediaPublisher>(factory ? factory(&output, camera, microphone) : nullptr);
}

void MediaPublisher::setMaker(Maker m)
{
    maker() = std::move(m);
}

} // namespace zavri::media
