#pragma once
// The headless back end: no window, no device. A virtual clock advances exactly 17 ms per pass of
// the main loop, so a run is deterministic: the same game and input give the same log and frames.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/input_script.h"

namespace pelka::platform {

class VirtualClock : public Clock {
 public:
  double NowMs() override { return now_ms_; }
  uint32_t TickCount() override { return static_cast<uint32_t>(static_cast<uint64_t>(now_ms_)); }
  // Sleeping takes no virtual time: only the main loop moves the clock.
  void Sleep(uint32_t) override {}
  void Advance(double ms) { now_ms_ += ms; }

 private:
  double now_ms_ = 0;
};

class HeadlessWindow : public Window {
 public:
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void Present(const PixelView& frame) override;
  bool IsActive() override { return true; }
  void ShowSplash(const PixelView&) override { splash_visible_ = true; }
  void HideSplash() override { splash_visible_ = false; }

  const std::string& caption() const { return caption_; }
  bool splash_visible() const { return splash_visible_; }
  int presented_frames() const { return presented_frames_; }
  // The last frame presented, row by row without padding.
  const std::vector<Colour>& last_frame() const { return last_frame_; }
  int last_width() const { return last_width_; }
  int last_height() const { return last_height_; }

 private:
  std::string caption_;
  bool splash_visible_ = false;
  int presented_frames_ = 0;
  std::vector<Colour> last_frame_;
  int last_width_ = 0;
  int last_height_ = 0;
};

class QueuedEvents : public EventSource {
 public:
  bool Poll(Event& event) override;
  void Wait(uint32_t) override {}
  void Push(const Event& event) { queue_.push_back(event); }

 private:
  std::deque<Event> queue_;
};

// Message boxes return at once; the application has already logged the text.
class RecordedMessageBox : public MessageBox {
 public:
  void Show(const std::string& text, const std::string&) override { shown_.push_back(text); }
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  std::vector<std::string> shown_;
};

// No browser: each address is kept, and logged as "[open] " + address once a console is attached,
// so that tests and scripted runs see what a game opened.
class RecordedLauncher : public Launcher {
 public:
  static constexpr const char* kLogPrefix = "[open] ";

  void OpenAddress(const std::string& address) override;
  // The log that receives the lines; none until the application attaches its console.
  void set_console(Console* console) { console_ = console; }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  Console* console_ = nullptr;
  std::vector<std::string> opened_;
};

// A MIDI link that starts no program: it stands in for a MIDI player that a request for MIDI music
// starts, and each command it then receives becomes a log line, "[midi] play FILE loop N",
// "[midi] stop" or "[midi] exit", so a run shows the conversation in order. As with a real MIDI
// player, commands before the first start are lost.
class LoggedMidiLink : public MidiLink {
 public:
  static constexpr const char* kLogPrefix = "[midi] ";

  bool Alive(int) override { return started_; }
  void Start(const std::string&) override { started_ = true; }
  void Send(const std::string& command, bool loop) override;
  // The log that receives the lines; none until the application attaches its console.
  void set_console(Console* console) { console_ = console; }

 private:
  Console* console_ = nullptr;
  bool started_ = false;
};

// Keys that the input script holds down and lets go. A key that goes down and up on the same
// frame is held for no time at all, and reads as held for one poll all the same.
class ScriptedKeys : public KeyState {
 public:
  void Set(int virtual_key, bool down);

 protected:
  bool IsHeld(int virtual_key) override;

 private:
  bool down_[kKeys] = {};
};

class NoJoystick : public Joystick {
 public:
  JoystickState Read() override { return {}; }
};

// A device that plays the ring in virtual time: its play position follows the virtual clock at
// 44100 samples per second, so a headless run's audio is the same every time. What it plays is
// taken from the ring as the clock passes it, which is when a recording gets it.
class VirtualAudio : public AudioDevice {
 public:
  explicit VirtualAudio(Clock& clock) : clock_(clock) {}
  bool Open(size_t bytes) override;
  void Close() override;
  bool IsOpen() override { return !ring_.empty(); }
  void Write(size_t offset, const uint8_t* samples, size_t count) override;
  size_t PlayPosition() override;
  void Record(WavRecording* recording) override;
  // Plays the samples up to the clock's time; the main loop calls it as the clock moves.
  void CatchUp();
  const std::vector<uint8_t>& ring() const { return ring_; }

 private:
  // Samples played from the start of the virtual clock up to `ms`.
  static uint64_t SamplesAt(double ms);

  Clock& clock_;
  std::vector<uint8_t> ring_;
  // The sample count of the clock when the device opened.
  uint64_t opened_at_ = 0;
  WavRecording* recording_ = nullptr;
  // The sample count up to which the recording has been written.
  uint64_t recorded_to_ = 0;
};

class HeadlessBackend : public Backend {
 public:
  // The main window is painted once it exists, as on a desktop.
  HeadlessBackend();

  Clock& clock() override { return clock_; }
  Window& window() override { return window_; }
  EventSource& events() override { return events_; }
  MessageBox& message_box() override { return message_box_; }
  KeyState& keys() override { return keys_; }
  Joystick& joystick() override { return joystick_; }
  AudioDevice& audio() override { return audio_; }
  Launcher& launcher() override { return launcher_; }
  ToolUi& tool_ui() override { return tool_ui_; }
  MidiLink& midi() override { return midi_; }
  void EndMainLoopPass() override {
    clock_.Advance(kPassMs);
    audio_.CatchUp();
  }
  // Keys of the frame's script lines go down or up at once (and are reported as key events);
  // mouse lines become events.
  void BeginFramePass(long frame) override;
  bool HasDisplay() const override { return false; }
  bool HasRealTimeClock() const override { return false; }

  static constexpr double kPassMs = 17;

  VirtualClock& virtual_clock() { return clock_; }
  HeadlessWindow& headless_window() { return window_; }
  QueuedEvents& queued_events() { return events_; }
  RecordedMessageBox& recorded_message_box() { return message_box_; }
  ScriptedKeys& scripted_keys() { return keys_; }
  RecordedLauncher& recorded_launcher() { return launcher_; }
  LoggedMidiLink& logged_midi() { return midi_; }
  void set_input_script(InputScript script) { input_ = std::move(script); }

 private:
  VirtualClock clock_;
  HeadlessWindow window_;
  QueuedEvents events_;
  RecordedMessageBox message_box_;
  ScriptedKeys keys_;
  NoJoystick joystick_;
  VirtualAudio audio_{clock_};
  RecordedLauncher launcher_;
  NoToolUi tool_ui_;
  LoggedMidiLink midi_;
  InputScript input_;
};

}  // namespace pelka::platform
