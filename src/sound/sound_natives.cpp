/*
 * Builds the native table from lambdas that each hold a reference to `sound`, so that SoundSystem
 * must outlive the table; each reads its arguments from position 1 on through the vm helpers and
 * passes them to one SoundSystem call.
 */
#include "sound/sound_natives.h"

#include <optional>

#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::sound {

vm::NativeTable SoundNatives(SoundSystem& sound) {
  return {
      {kSoundEffectClass, "_n_loadSE",
       [&sound](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
         if (count < 1) return;
         // The result gets the effect's handle, which is 0 when the file does not exist.
         vm::SetInt(m, *result, sound.LoadEffect(vm::TextArg(m, result, 1)));
       }},
      {kSoundEffectClass, "_n_play",
       [&sound](vm::Machine&, vm::TValueRec* result, int32_t count, int32_t) {
         if (count < 1) return;
         sound.PlayEffect(vm::IntArg(result, 1));
       }},
      {kBgmClass, "_n_play",
       [&sound](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
         if (count < 1) return;
         // With a single argument this stays empty, so PlayBgm keeps the loop setting it already
         // remembers.
         std::optional<bool> loop;
         if (count >= 2) loop = vm::IsTrue(vm::NativeArg(result, 2));
         sound.PlayBgm(vm::TextArg(m, result, 1), loop);
       }},
      {kMediaPlayerClass, "_n_freeAllSE",
       [&sound](vm::Machine&, vm::TValueRec*, int32_t, int32_t) { sound.FreeAllEffects(); }},
      {kMediaPlayerClass, "_n_stop",
       [&sound](vm::Machine&, vm::TValueRec*, int32_t, int32_t) { sound.StopBgm(); }},
      {kMediaPlayerClass, "_n_setEnable",
       [&sound](vm::Machine&, vm::TValueRec* result, int32_t count, int32_t) {
         if (count < 1) return;
         sound.SetEnable(vm::IsTrue(vm::NativeArg(result, 1)));
       }},
  };
}

}  // namespace pelka::sound
