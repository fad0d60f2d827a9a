#pragma once
#include <cstdint>

namespace pelka::platform {

enum class EventKind : uint8_t {
  kPaint,      // the main window must be drawn
  kResize,     // the main window's client area changed to width by height
  kClose,      // the user closed the main window
  kMouseDown,  // x, y in game pixels; button 1 left, 2 right, 3 middle
  kMouseUp,
  kMouseMove,
  kKeyDown,  // key: Windows virtual-key code
  kKeyUp,
};

struct Event {
  EventKind kind = EventKind::kPaint;
  int x = 0;
  int y = 0;
  int button = 0;
  int key = 0;
  bool ctrl = false;  // a key went down with a Ctrl key held
  int width = 0;
  int height = 0;
};

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Takes the next pending event; false when none is pending.
  virtual bool Poll(Event& event) = 0;
  // Waits up to `ms` milliseconds for an event to become pending.
  virtual void Wait(uint32_t ms) = 0;
};

}  // namespace pelka::platform
