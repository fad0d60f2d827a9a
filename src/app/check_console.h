#pragma once
// The console of `pelka --check`. It keeps what the player would show in a message box, with the
// file being read when it came; what else loading writes ("Loading Page", "Compiling") is no
// finding. An alert that repeats one already kept (the same text at the same place: a class that
// fails on every page that loads it) is dropped. A game that makes endless alerts fills no memory:
// past a number they are only counted.
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"

namespace pelka::app {

class CheckConsole : public platform::Console {
 public:
  static constexpr size_t kKeptAlerts = 1000;

  struct Alert {
    std::string text;
    std::vector<platform::SourcePosition> trace;
    std::string file;  // the file being read when it came
  };

  // Tells the file being read at each moment.
  void set_file_source(std::function<std::string()> source) { file_source_ = std::move(source); }

  void Write(const std::string& text, const std::vector<platform::SourcePosition>* trace,
             bool alert) override;

  // The alerts kept since the last call, and per file how many more there were.
  std::vector<Alert> TakeAlerts();
  std::map<std::string, size_t> TakeUnkept();

 private:
  std::function<std::string()> file_source_;
  std::vector<Alert> alerts_;
  std::map<std::string, size_t> unkept_;
  // The place and text of every alert kept so far.
  std::set<std::string> kept_;
};

}  // namespace pelka::app
