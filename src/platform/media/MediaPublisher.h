#pragma once

#include "platform/amf/AmfValue.h"
#include "platform/rtmp/FlvTag.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace zavri::media {

class CameraDevice;
class MicrophoneDevice;

// Sends the user's camera and microphone into a publishing stream (see
// StreamPublisher, made by the media module). Deleting it stops the devices
// it started.
class MediaPublisher {
public:
    virtual ~MediaPublisher() = default;

    // Where the tags go: whether the stream publishes yet, and the senders
    // of the metadata and of one tag (false: refused, nothing sent).
    struct Output {
        std::function<bool()> ready;
        std::function<bool(const amf::Value &metaData)> sendMetaData;
        std::function<bool(const rtmp::FlvTag &tag)> sendTag;
    };

    struct Stats {
        qint64 sentVideo = 0;
        qint64 sentAudio = 0;
        qint64 droppedVideo = 0;   // encoded pictures not sent
        qint64 droppedAudio = 0;
        qint64 skippedPictures = 0; // captured pictures never encoded (encoder busy)
        qint64 skippedSound = 0;
    };

    // Opens the encoders from the devices' settings and starts the devices.
    // False when neither kind could be set up.
    virtual bool start() = 0;
    virtual CameraDevice *camera() const = 0;
    virtual MicrophoneDevice *microphone() const = 0;
    virtual Stats stats() const = 0;

    // A publisher of the devices (either may be null: not sent) into output:
    // through the maker set by setMaker, else from the media module; null
    // where neither makes one.
    static std::unique_ptr<MediaPublisher> make(Output output, CameraDevice *camera, MicrophoneDevice *microphone);

    using Maker = std::function<std::unique_ptr<MediaPublisher>(Output output, CameraDevice *camera,
                                                                MicrophoneDevice *microphone)>;
    // Replaces how publishers are made (tests); an empty maker puts back the
    // module.
    static void setMaker(Maker maker);

    // The module's entry point that makes one; the caller owns the result.
    static constexpr const char *kModuleFactory = "zavriCreatePublisher";
    using Factory = MediaPublisher *(*)(const Output *output, CameraDevice *camera, MicrophoneDevice *microphone);
};

} // namespace zavri::media
