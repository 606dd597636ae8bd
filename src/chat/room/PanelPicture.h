#pragma once

#include <functional>

class QQmlEngine;
class QQuickItem;
class QVideoSink;

namespace zavri {

namespace rtmp {
struct FlvTag;
}

// The live picture inside a video panel: plays one stream, fed tag by tag,
// and draws its pictures (and sounds its sound) while started. The panel owns
// it and places its item in the panel's look.
//
// Pictures are made by the media module (media::MediaModule), loaded the
// first time a panel shows a picture, so that programs do not load the video
// and sound libraries at start. Where the module cannot be loaded, panels
// show no picture.
class PanelPicture {
public:
    virtual ~PanelPicture() = default;

    // The item that draws the picture, owned by this; it fills its parent
    // item once placed in one.
    virtual QQuickItem *item() const = 0;
    // The sink the pictures go to; null until the item knows how its window
    // draws.
    virtual QVideoSink *videoSink() const = 0;

    virtual void start() = 0;
    // Stops playing, forgets what was fed and clears the picture.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // One tag of the stream (from NetStream::tagReceived).
    virtual void feed(const rtmp::FlvTag &tag) = 0;

    // A picture for a panel whose look was made in engine: through the maker
    // set by setMaker, else from the room media module; nullptr where neither
    // makes one. The caller owns it.
    static PanelPicture *make(QQmlEngine *engine);

    using Maker = std::function<PanelPicture *(QQmlEngine *engine)>;
    // Replaces how pictures are made (tests); an empty maker puts back the
    // module.
    static void setMaker(Maker maker);

    // The module's entry point,
    // extern "C" PanelPicture *zavriCreatePanelPicture(QQmlEngine *).
    static constexpr const char *kPictureFactory = "zavriCreatePanelPicture";
    using Factory = PanelPicture *(*)(QQmlEngine *engine);
    // The module's entry point (the module loaded on first use); nullptr
    // where there is none.
    static Factory moduleFactory();
};

} // namespace zavri
