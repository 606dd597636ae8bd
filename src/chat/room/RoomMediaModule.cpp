// The entry points of the media module (zavri_roommedia): the video panels'
// pictures, played with the stream player and drawn through Qt Multimedia;
// the platform's cameras and microphones; and the publisher that encodes
// them. media::MediaModule loads the module the first time a program shows a
// picture or publishes, so that programs load neither Qt Multimedia nor the
// decoders and encoders at start.
#include "StreamPicture.h"
#include "platform/media/MediaModule.h"
#include "platform/media/PlatformCaptureDevices.h"
#include "platform/media/StreamPublisher.h"

// See PanelPicture::kPictureFactory.
extern "C" Q_DECL_EXPORT zavri::PanelPicture *zavriCreatePanelPicture(QQmlEngine *engine)
{
    return new zavri::StreamPicture(engine);
}

// See CaptureDevices::kModuleDevices.
extern "C" Q_DECL_EXPORT zavri::media::CaptureDevices *zavriCaptureDevices()
{
    return zavri::media::platformCaptureDevices();
}

// See MediaPublisher::kModuleFactory.
extern "C" Q_DECL_EXPORT zavri::media::MediaPublisher *zavriCreatePublisher(
    const zavri::media::MediaPublisher::Output *output, zavri::media::CameraDevice *camera,
    zavri::media::MicrophoneDevice *microphone)
{
    if (!output)
        return nullptr;
    return new zavri::media::StreamPublisher(*output, camera, microphone);
}
