#pragma once
// The natives of the kernel's sound classes, in the boot's binding order: SoundEffect's _n_loadSE
// and _n_play, BGM's _n_play, MediaPlayer's _n_freeAllSE, _n_stop and _n_setEnable. A call with
// too few arguments does nothing.
#include "sound/sound_system.h"
#include "vm/native_table.h"

namespace pelka::sound {

inline constexpr const char* kSoundEffectClass = "SoundEffect";
inline constexpr const char* kBgmClass = "BGM";
inline constexpr const char* kMediaPlayerClass = "MediaPlayer";

vm::NativeTable SoundNatives(SoundSystem& sound);

}  // namespace pelka::sound
