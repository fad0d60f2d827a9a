#pragma once
// What the host objects of one kind hold together, for the kinds a script can make in a loop
// (panels, binary writers): one object may be as large as its kind allows, yet without a total a
// game would take all memory. Past the limit the taking raises the out-of-memory error of the
// script class. Objects share the budget and keep it alive, so it outlives whichever of them and
// of the natives goes last.
#include <cstdint>
#include <memory>
#include <string>

namespace pelka::vm {

class HostBudget {
 public:
  HostBudget(std::string class_name, int64_t limit)
      : class_name_(std::move(class_name)), limit_(limit) {}

  int64_t limit() const { return limit_; }
  int64_t held() const { return held_; }

  // Counts `amount` more, or raises the out-of-memory error of the class when it would pass the
  // limit.
  void Take(int64_t amount);
  void Give(int64_t amount) { held_ -= amount; }

 private:
  std::string class_name_;
  int64_t limit_;
  int64_t held_ = 0;
};

}  // namespace pelka::vm
