#pragma once

#include <QtGlobal>

namespace zavri {

// The density class (120, 160, 240, 320, 480 or 640) a screen of this many
// dots per inch belongs to; the layout is drawn for 160 and scaled by
// class / 160, and the emoticon pictures come in one set per class.
inline int dpiClassOf(qreal dpi)
{
    if (dpi < 140)
        return 120;
    if (dpi < 200)
        return 160;
    if (dpi < 280)
        return 240;
    if (dpi < 400)
        return 320;
    if (dpi < 560)
        return 480;
    return 640;
}

} // namespace zavri
