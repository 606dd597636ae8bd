#pragma once

#include <QtGlobal>

namespace zavri::media {

// The media module (zavri_roommedia): the stream player, the encoder and the
// platform's cameras and microphones, with everything they need (Qt
// Multimedia, the FFmpeg libraries). Programs load it the first time they
// show a picture or publish, so that they start without those libraries.
//
// Its entry points (extern "C"):
//   zavri::PanelPicture *zavriCreatePanelPicture(QQmlEngine *)
//   zavri::media::CaptureDevices *zavriCaptureDevices()
//   zavri::media::MediaPublisher *zavriCreatePublisher(
//       const zavri::media::MediaPublisher::Output *, CameraDevice *, MicrophoneDevice *)
class MediaModule {
public:
    // The module's file name, without "lib" and ".so".
    static constexpr const char *kFileName = "zavri_roommedia";

    // One entry point of the module, loaded (beside the program, else where
    // the build puts it) the first time it is asked for; nullptr where there
    // is no module or it lacks that entry. The module stays loaded.
    static QFunctionPointer resolve(const char *entryPoint);
};

} // namespace zavri::media
