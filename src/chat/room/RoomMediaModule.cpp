// The entry point of the room media module (zavri_roommedia): the video
// panels' pictures, played with the stream player and drawn through Qt
// Multimedia. PanelPicture loads the module the first time a panel shows a
// picture, so that programs load neither Qt Multimedia nor the decoders at
// start.
#include "StreamPicture.h"

// See PanelPicture::kPictureFactory.
extern "C" Q_DECL_EXPORT zavri::PanelPicture *zavriCreatePanelPicture(QQmlEngine *engine)
{
    return new zavri::StreamPicture(engine);
}
