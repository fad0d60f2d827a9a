#pragma once
// Start-up's "Setting Native Interfaces..": the natives of the kernel's core classes are bound by
// class name and native name, and the machine learns the kernel classes it works with (strings,
// and arrays with the member that holds their cells).
#include <string>

#include "vm/native_table.h"

namespace pelka::vm {
class Machine;
}

namespace pelka::resource {

class ResourceWorld;

// Binds the native `name` of the class at `class_name` (a dotted path or a short class name).
// A class the tree lacks raises the path followed by "が見つかりません"; a native the class does
// not declare is shown in a message box and the binding goes on.
void BindNativeByClassName(ResourceWorld& world, const std::string& class_name,
                           const std::string& name, vm::HostFunction body);
// Binds every entry of `table`, in order.
void BindNativeTable(ResourceWorld& world, const vm::NativeTable& table);

// Natives whose bodies reach the player's own objects; the boot hands them in.
struct PlayerNatives {
  vm::NativeTable project;   // Page and ProjectManager
  vm::NativeTable system;    // System
  vm::NativeTable sprite;    // classes.scr.Sprite, bound after Process
  vm::NativeTable window;    // Window, bound after ProjectManager
  vm::NativeTable keys;      // getkey, bound among Object's natives right after print
  vm::NativeTable joystick;  // JoyStick
  vm::NativeTable panel;     // Panel
  // BinWriter and BinReader, ResourceReader and ResourceWriter, MemoryCard, FileReader and
  // FileWriter.
  vm::NativeTable binary;
  vm::NativeTable resource_streams;
  vm::NativeTable memory_card;
  vm::NativeTable files;
  vm::NativeTable ranking;  // Ranking
  vm::NativeTable sound;    // SoundEffect, BGM and MediaPlayer
};

// Binds the kernel's natives in the boot's order: Array; then the machine learns
// classes.lang.Array with the index of its member "_x" (and classes.lang.String); Object (core
// with getkey, resources, inspection, generator attributes), String, Process, Sprite, Char, Page
// and ProjectManager, Window, CMML, CustomResource, BuiltInResource, BinWriter and BinReader,
// ResourceReader and ResourceWriter, SoundEffect, BGM and MediaPlayer (a kernel without one of
// these three raises "?"), MemoryCard, JoyStick, Panel, Ranking, System, FileReader and
// FileWriter. The kernel must be compiled. Boot's generate is bound on its own, after the others.
void BindKernelNatives(vm::Machine& machine, ResourceWorld& world,
                       const PlayerNatives& player = {});

}  // namespace pelka::resource
