#pragma once

#include <QString>

namespace zavri {

struct Settings;

// The application object: the start-up configuration every other part reads.
// initialize runs once before the root view starts: it makes the registries and
// fills the configuration record and the user record from the settings.
class AppStartup {
public:
    // What initialize reads of the device.
    struct Device {
        double width = 360;   // application size in layout units
        double height = 640;
        QString language;     // e.g. "zh-TW"
        double dpi = 160;     // the screen's dots per inch
    };

    static constexpr int kApplicationDpi = 160;
    static constexpr int kDefaultVersion = 80000014;

    // The DPI class of a screen (120, 160, 240, 320, 480 or 640).
    static int dpiClass(double dpi);

    // Fills AppState (size, language, scaling factor), AppState::user and
    // AppState::config. The registries must exist (AppState::create()).
    static void initialize(const Device &device, const Settings &settings);
};

} // namespace zavri
