/*
 * Implements the headless devices that do real work: the window keeps the last frame, the launcher
 * and MIDI link write log lines, scripted keys feed KeyState, and audio plays its ring by the
 * virtual clock. BeginFramePass hands the input script's due events to the keys and the event
 * queue. Every audio call runs CatchUp first, so a recording follows the clock.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/midi_protocol.h"
#include "platform/wav_recording.h"

namespace pelka::platform {

void HeadlessWindow::Present(const PixelView& frame) {
  ++presented_frames_;
  last_width_ = frame.width;
  last_height_ = frame.height;
  // Rows of `frame` lie `pitch` colours apart; copying row by row drops that padding, so
  // last_frame_ holds exactly width × height colours.
  last_frame_.resize(static_cast<size_t>(frame.width) * frame.height);
  for (int y = 0; y < frame.height; ++y) {
    const Colour* row = frame.pixels + static_cast<size_t>(y) * frame.pitch;
    std::copy(row, row + frame.width, last_frame_.begin() + static_cast<size_t>(y) * frame.width);
  }
}

bool QueuedEvents::Poll(Event& event) {
  if (queue_.empty()) return false;
  event = queue_.front();
  queue_.pop_front();
  return true;
}

void RecordedLauncher::OpenAddress(const std::string& address) {
  opened_.push_back(address);
  if (console_ != nullptr) console_->Write(kLogPrefix + address);
}

void LoggedMidiLink::Send(const std::string& command, bool loop) {
  // Commands before Start, or before a console is attached, are dropped unlogged.
  if (console_ == nullptr || !started_) return;
  if (command == midi::kCommandStop || command == midi::kCommandExit) {
    console_->Write(kLogPrefix + command);
  } else {
    console_->Write(kLogPrefix + std::string("play ") + command + " loop " + (loop ? "1" : "0"));
  }
}

bool ScriptedKeys::IsHeld(int virtual_key) {
  // No range check here: KeyState::Poll only asks for codes 0 to 255.
  return down_[virtual_key];
}

void ScriptedKeys::Set(int virtual_key, bool down) {
  if (virtual_key < 0 || virtual_key >= kKeys) return;
  // A "key down" for a key already down is no new press.
  if (down && !down_[virtual_key]) NotePress(virtual_key);
  down_[virtual_key] = down;
}

uint64_t VirtualAudio::SamplesAt(double ms) {
  // The virtual clock moves in whole milliseconds; 44.1 samples each.
  return static_cast<uint64_t>(std::llround(std::max(ms, 0.0) * 10)) * 441 / 100;
}

bool VirtualAudio::Open(size_t bytes) {
  // Catching up before any change means the samples the clock has already passed come from the
  // ring as it was before this call.
  CatchUp();
  if (bytes == 0) return false;
  ring_.assign(bytes, 0x80);
  opened_at_ = SamplesAt(clock_.NowMs());
  return true;
}

void VirtualAudio::Close() {
  CatchUp();
  ring_.clear();
}

void VirtualAudio::Write(size_t offset, const uint8_t* samples, size_t count) {
  CatchUp();
  if (ring_.empty()) return;
  for (size_t i = 0; i < count; ++i)
    ring_[(offset + i) % ring_.size()] = samples[i];
}

size_t VirtualAudio::PlayPosition() {
  CatchUp();
  if (ring_.empty()) return 0;
  return static_cast<size_t>((SamplesAt(clock_.NowMs()) - opened_at_) % ring_.size());
}

void VirtualAudio::Record(WavRecording* recording) {
  CatchUp();
  recording_ = recording;
  recorded_to_ = SamplesAt(clock_.NowMs());
}

void VirtualAudio::CatchUp() {
  if (recording_ == nullptr) return;
  const uint64_t now = SamplesAt(clock_.NowMs());
  if (now <= recorded_to_) return;
  if (ring_.empty()) {
    recording_->AppendSilence(now - recorded_to_);
  } else {
    const size_t size = ring_.size();
    // Trace: opened at 0, ring of 1000, recorded to 749, now 1498: at = 749, so 251 bytes run to
    // the ring's end, then 498 more from its start.
    size_t at = static_cast<size_t>((recorded_to_ - opened_at_) % size);
    uint64_t left = now - recorded_to_;
    while (left > 0) {
      const size_t run = static_cast<size_t>(std::min<uint64_t>(left, size - at));
      recording_->Append(ring_.data() + at, run);
      left -= run;
      at = 0;
    }
  }
  recorded_to_ = now;
}

HeadlessBackend::HeadlessBackend() {
  events_.Push(Event{EventKind::kPaint});
}

void HeadlessBackend::BeginFramePass(long frame) {
  // Keys change before their events are queued, so a game handling a key event already sees that
  // key down or up.
  for (const Event& event : input_.TakeUntil(frame)) {
    if (event.kind == EventKind::kKeyDown || event.kind == EventKind::kKeyUp)
      keys_.Set(event.key, event.kind == EventKind::kKeyDown);
    events_.Push(event);
  }
}

}  // namespace pelka::platform
