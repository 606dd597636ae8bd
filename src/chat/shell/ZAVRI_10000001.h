#pragma once

#include <QString>

namespace zavri {

struct Settings;

// The application object: the start-up configuration every other part reads.
// init1 runs once before the root view starts: it makes the registries and
// fills the configuration record and the user record from the settings.
class ZAVRI_10000001 {
public:
    // What init1 reads of the device.
    struct Device {
        double width = 360;   // application size in layout units
        double height = 640;
        QString language;     // e.g. "zh-TW"
        double dpi = 160;     // the screen's dots per inch
    };

    static constexpr int kApplicationDpi = 160;
    static constexpr int kDefaultVer = 80000014;

    // The DPI class of a screen (120, 160, 240, 320, 480 or 640).
    static int dpiClass(double dpi);

    // Fills Model (size, language, scaling factor), Model::USER and
    // Model::APP. The registries must exist (Model::create()).
    static void init1(const Device &device, const Settings &settings);
    static void init() {}
};

} // namespace zavri
