#pragma once
// A generator: one script object that comes into being when its page starts. It names the class
// to instantiate, the global value that receives the object, constructor arguments and initial
// field values, all as script source text. Made from "generator" tags.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/resource.h"

namespace pelka::vm {
class TRTTI;
}

namespace pelka::resource {

class LiveHandle;
class MachineHost;

class TGenerator : public TResource {
 public:
  enum State : int {
    kSetUp = 0,         // created, or its object set up
    kConstructed = 1,   // object constructed, set-up pending
    kClassMissing = 2,  // the class name names no class
    kFailed = 3,        // a construction or set-up script failed
  };

  // A name and its script source text: a constructor parameter or a field.
  struct Entry {
    std::string name;
    std::string text;
  };

  // Class name from "className" (any letter case); constants from the "const_" attributes and
  // field values from the "inst_" attributes, in attribute order.
  TGenerator(ResourceWorld& world, const TSGML& element);
  // Clears the field "_generator" of the object in the global `name` when it refers to this
  // generator.
  ~TGenerator() override;

  // State 0 constructs the object, state 1 sets it up; counted done, pending or failed by the
  // state reached. Raises "...はコンパイルされていないので、オブジェクトを生成できません" when
  // the class is not compiled.
  void InitStep(TInitContext& context) override;
  // Lets the object store its state ("onSaveToGen"), then writes one tag line; no indent.
  void SaveTag(std::vector<std::string>& lines, const std::string& indent) override;

  // Replaces the field's value, which moves to the end; an empty text removes it. A field name
  // that an attribute name cannot carry (anything but letters, digits and underscores) is
  // ignored: the tag would not read back.
  void SetFieldValue(const std::string& field, const std::string& text);

  int state() const { return state_; }
  void set_state(int state) { state_ = state; }
  const std::string& class_name() const { return class_name_; }
  const std::vector<Entry>& constants() const { return constants_; }
  const std::vector<Entry>& field_values() const { return field_values_; }

  // The host reference scripts hold to this generator; 0 without a machine.
  uint32_t Handle();

 private:
  void Construct(MachineHost& host);
  void SetUp(MachineHost& host);
  std::string ConstructorArguments(vm::TRTTI& type) const;
  void ClearObjectReference();

  int state_ = kSetUp;
  std::string class_name_;
  std::vector<Entry> constants_;
  std::vector<Entry> field_values_;
  std::unique_ptr<LiveHandle> handle_;
  // Scripts run during a step may destroy the generator; a step looks at this before it goes on.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// The class that `class_name` names from the root, or none. A "$" name is a global value, never
// a class, and looking it up would create one.
vm::TRTTI* GeneratorClass(ResourceWorld& world, const std::string& class_name);
// The statements that set the fields of the object in `name` that `type` declares, one line
// each: name + "." + field + "=" + text + ";" and CR LF.
std::string FieldStatements(const vm::TRTTI& type, const std::string& name,
                            const std::vector<TGenerator::Entry>& fields);

}  // namespace pelka::resource
