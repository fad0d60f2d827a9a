#pragma once
// Which SoundFont plays the music when none is named: the larger General MIDI font when it is
// installed, else the small one.
#include <span>
#include <string>

namespace pelka::tools::midi {

// Where Debian installs the fonts (fluid-soundfont-gm, timgm6mb-soundfont), best first.
inline constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

// The first of `candidates` that is a file; empty when none is.
std::string FindSoundFont(std::span<const char* const> candidates = kSoundFonts);

}  // namespace pelka::tools::midi
