#pragma once

// The client's one sound, a short click played when the user picks a tab or
// a room. Clicks go through a ClickPlayer so tests and machines without an
// audio device run silently; a click still sounding is not stopped by the
// next one. State is class-level and made afresh by AppState::create().
//
// The default player sounds through Qt Multimedia from a module of its own
// (zavri_clicksound), loaded on the first click: start-up does not load the
// sound libraries.

#include <memory>

namespace zavri {

class ClickPlayer
{
public:
    virtual ~ClickPlayer() = default;
    // Starts one click from its beginning; returns a channel number (> 0), or
    // 0 when nothing could be played.
    virtual int play(double volume, double pan) = 0;
};

class ClickSound
{
public:
    static void playClick();

    // The channel of the click most recently started (0: none / no device).
    static int lastChannel();
    static constexpr double ClickVolume = 0.2;
    static constexpr double ClickPan = 0;

    // Replaces the player (tests); nullptr puts back the default one, which
    // plays the built-in click where an audio output exists and is silent
    // elsewhere.
    static void setPlayer(std::unique_ptr<ClickPlayer> player);
    static void reset();

    // The sound module's file name (without "lib" and ".so") and its entry
    // point, extern "C" ClickPlayer *zavriCreateClickPlayer().
    static constexpr const char *kModuleName = "zavri_clicksound";
    static constexpr const char *kPlayerFactory = "zavriCreateClickPlayer";
    // Loads the sound module (beside the program, else where the build puts
    // it) and makes its player; nullptr where there is none. The caller owns
    // the player; the module stays loaded.
    static ClickPlayer *loadModulePlayer();
};

} // namespace zavri
