#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>

namespace pelka::platform {

void HeadlessWindow::Present(const PixelView& frame) {
  ++presented_frames_;
  last_width_ = frame.width;
  last_height_ = frame.height;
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

bool ScriptedKeys::IsDown(int virtual_key) {
  return virtual_key >= 0 && virtual_key < 256 && down_[virtual_key];
}

void ScriptedKeys::Set(int virtual_key, bool down) {
  if (virtual_key >= 0 && virtual_key < 256) down_[virtual_key] = down;
}

bool SilentAudio::Open(size_t bytes) {
  if (bytes == 0) return false;
  ring_.assign(bytes, 0x80);
  opened_at_ms_ = clock_.NowMs();
  return true;
}

void SilentAudio::Write(size_t offset, const uint8_t* samples, size_t count) {
  if (ring_.empty()) return;
  for (size_t i = 0; i < count; ++i)
    ring_[(offset + i) % ring_.size()] = samples[i];
}

size_t SilentAudio::PlayPosition() {
  if (ring_.empty()) return 0;
  double played = std::floor((clock_.NowMs() - opened_at_ms_) * 44.1);
  return static_cast<size_t>(played) % ring_.size();
}

HeadlessBackend::HeadlessBackend() {
  events_.Push(Event{EventKind::kPaint});
}

void HeadlessBackend::BeginFramePass(long frame) {
  for (const Event& event : input_.TakeUntil(frame)) {
    if (event.kind == EventKind::kKeyDown || event.kind == EventKind::kKeyUp)
      keys_.Set(event.key, event.kind == EventKind::kKeyDown);
    events_.Push(event);
  }
}

}  // namespace pelka::platform
