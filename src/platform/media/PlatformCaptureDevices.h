#pragma once

#include "CaptureDevices.h"

namespace zavri::media {

// The platform's cameras and microphones, through Qt Multimedia; one set for
// the run. The media module hands it out (CaptureDevices::current()).
CaptureDevices *platformCaptureDevices();

} // namespace zavri::media
