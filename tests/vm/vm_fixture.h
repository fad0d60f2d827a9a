#pragma once
// A fresh machine with a recording console, and helpers that make small compiled classes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "vm/machine.h"
#include "vm/rtti.h"

namespace pelka::vm::testing {

class RecordingConsole : public platform::Console {
 public:
  struct Line {
    std::string text;
    bool alert;
    std::vector<platform::SourcePosition> trace;
  };
  using platform::Console::Write;
  void Write(const std::string& text, const std::vector<platform::SourcePosition>* trace,
             bool alert) override {
    lines.push_back({text, alert, trace ? *trace : std::vector<platform::SourcePosition>{}});
  }

  std::vector<Line> lines;
};

// Japanese texts of the expectations, as the machine holds them.
inline std::string Cp(const char* utf8) {
  return platform::Utf8ToCp932(utf8);
}

class VmTest : public ::testing::Test {
 protected:
  // A compiled class with the given members (after the superclass's).
  TRTTI& MakeClass(const std::string& name, std::initializer_list<const char*> members = {},
                   TRTTI* superclass = nullptr) {
    classes_.push_back(std::make_unique<TRTTI>(machine, name, ""));
    TRTTI& type = *classes_.back();
    if (superclass) {
      type.set_superclass(superclass);
      type.InheritMethods();
      type.InheritMembers();
    }
    for (const char* member : members)
      type.IndexOfMember(member);
    type.set_compiled(true);
    return type;
  }
  TRTTI& MakeUncompiledClass(const std::string& name) {
    classes_.push_back(std::make_unique<TRTTI>(machine, name, ""));
    return *classes_.back();
  }
  // classes.lang.String with its "_body" member, made the machine's string class.
  TRTTI& MakeStringClass() {
    TRTTI& string_class = MakeClass("String", {"_body"});
    machine.set_string_class(&string_class);
    return string_class;
  }
  void DestroyClass(TRTTI& type) {
    for (auto it = classes_.begin(); it != classes_.end(); ++it) {
      if (it->get() == &type) {
        classes_.erase(it);
        return;
      }
    }
  }

  RecordingConsole console;
  Machine machine{&console};

 private:
  // Destroyed before the machine.
  std::vector<std::unique_ptr<TRTTI>> classes_;
};

}  // namespace pelka::vm::testing
