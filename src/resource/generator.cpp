/*
 * Reads a generator tag into a class name, constants and field values, then drives its object
 * through two init steps. Construct evaluates "NAME=new CLASS(args);", matching constructor
 * parameters to constants by name. SetUp assigns the declared fields, hands over the generator's
 * host reference through a temporary global and calls onGenerate. state_ records how far it got,
 * and InitStep counts that as done, pending or failed. Every step that runs scripts keeps a weak
 * copy of alive_ and stops touching members once the generator is gone.
 */
#include "resource/generator.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/paths.h"
#include "resource/live_handle.h"
#include "resource/machine_host.h"
#include "resource/messages.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/script_refs.h"
#include "resource/sgml.h"
#include "vm/function.h"
#include "vm/names.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::resource {
namespace {

constexpr std::string_view kConstantPrefix = "const_";
constexpr std::string_view kFieldPrefix = "inst_";
constexpr const char* kStatementsHead = "extends classes.lang.Object;\r\n";

// The rest of `name` after `prefix`, compared without regard to letter case.
bool StripPrefix(const std::string& name, std::string_view prefix, std::string& rest) {
  // For example "INST_x" with prefix "inst_" gives rest "x".
  if (!platform::StartsWithCI(name, prefix)) return false;
  rest = name.substr(prefix.size());
  return true;
}

// What an attribute name can hold, so that the tag reads back: letters, digits, underscores.
bool IsPlainName(const std::string& name) {
  // An empty name is not plain.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool DeclaresField(const vm::TRTTI& type, const std::string& field) {
  // A negative id means the name is unknown to the machine, so the field cannot be declared and
  // MemberIndex is not asked.
  const int32_t id = type.machine().names().Find(field);
  int32_t hint = -1;
  return id >= 0 && type.MemberIndex(id, hint) >= 0;
}

}  // namespace

vm::TRTTI* GeneratorClass(ResourceWorld& world, const std::string& class_name) {
  TResource* root = world.root();
  // The "$" test comes before Find, so a global name is never looked up as a class.
  if (!root || (!class_name.empty() && class_name.front() == '$')) return nullptr;
  return MachineHost::ClassOf(root->Find(class_name));
}

std::string FieldStatements(const vm::TRTTI& type, const std::string& name,
                            const std::vector<TGenerator::Entry>& fields) {
  std::string text;
  for (const TGenerator::Entry& field : fields) {
    // Fields the class does not declare are left out, so no statement assigns an unknown member.
    if (DeclaresField(type, field.name)) {
      // Example: name "$p", field "x", text "3" gives "$p.x=3;" and CR LF.
      text += name + "." + field.name + "=" + field.text + ";\r\n";
    }
  }
  return text;
}

TGenerator::TGenerator(ResourceWorld& world, const TSGML& element)
    : TResource(world, element), class_name_(element.GetAttr("classname")) {
  for (int i = 0; i < element.AttrCount(); ++i) {
    std::string rest;
    // "const_" is tested before "inst_"; attributes with neither prefix are not kept here.
    if (StripPrefix(element.AttrName(i), kConstantPrefix, rest)) {
      constants_.push_back({rest, element.AttrValue(i)});
    } else if (StripPrefix(element.AttrName(i), kFieldPrefix, rest)) {
      field_values_.push_back({rest, element.AttrValue(i)});
    }
  }
}

TGenerator::~TGenerator() {
  ClearObjectReference();
}

void TGenerator::ClearObjectReference() {
  MachineHost* host = MachineOf(world());
  TResourceList* globals = world().user_globals();
  // There is nothing to clear unless a handle was issued and the name is a "$" global held in the
  // user globals.
  if (!host || !handle_ || !globals || name().empty() || name().front() != '$') return;
  TResource* global = globals->FindChild(name());
  auto* cell = global ? dynamic_cast<MachineValue*>(global->ValueCell()) : nullptr;
  if (!cell || !host->HoldsObject(*cell)) return;
  vm::Machine& machine = host->machine();
  vm::TValueRec* field = vm::MemberRef(machine, cell->record().payload, "_generator");
  // The field is nulled only when it is a host reference with this generator's handle, so an
  // object that now refers to another generator keeps that reference.
  if (field && field->tag == vm::kTagHost && field->payload == handle_->handle()) {
    vm::SetNull(machine, *field);
  }
}

uint32_t TGenerator::Handle() {
  MachineHost* host = MachineOf(world());
  if (!host) return 0;
  // The handle is made on first request and reused afterwards, so scripts see one stable
  // reference.
  if (!handle_) {
    handle_ = std::make_unique<LiveHandle>(host->machine(), vm::HostKind::kGenerator, "TGenerator",
                                           *this);
  }
  return handle_->handle();
}

void TGenerator::InitStep(TInitContext& context) {
  const std::weak_ptr<char> alive = alive_;
  // Without a machine nothing can make the object.
  MachineHost* host = MachineOf(world());
  if (!host) {
    ++context.failed;
    return;
  }
  // Only states 0 and 1 run a script; a missing or failed generator runs nothing and is counted as
  // failed below.
  if (state_ == kSetUp) {
    Construct(*host);
  } else if (state_ == kConstructed) {
    SetUp(*host);
  }
  // If the scripts destroyed the generator, nothing is counted, because its members are gone.
  if (alive.expired()) return;
  if (state_ == kSetUp) {
    ++context.done;
  } else if (state_ == kConstructed) {
    ++context.pending;
  } else {
    // This covers kClassMissing and kFailed.
    ++context.failed;
  }
}

std::string TGenerator::ConstructorArguments(vm::TRTTI& type) const {
  const vm::TNormalFunction* constructor = type.ConstructorOf();
  // With no constructor the argument list is empty, giving "new CLASS()".
  if (!constructor) return {};
  std::string arguments;
  for (const std::string& parameter : constructor->arg_names) {
    const auto constant = std::find_if(constants_.begin(), constants_.end(), [&](const Entry& c) {
      return vm::SameName(c.name, parameter);
    });
    if (!arguments.empty()) arguments += ",";
    // Example: parameters (x, y) with only x="5" among the constants gives "5,null"; a constant
    // with empty text also becomes null.
    arguments += constant == constants_.end() || constant->text.empty() ? "null" : constant->text;
  }
  return arguments;
}

void TGenerator::Construct(MachineHost& host) {
  const std::weak_ptr<char> alive = alive_;
  vm::TRTTI* type = GeneratorClass(world(), class_name_);
  // Set before the lookup, so the early return below leaves the state as missing.
  state_ = kClassMissing;
  if (!type) {
    world().console().Write(MsgGeneratorClassMissing(class_name_), nullptr, true);
    return;
  }
  // An uncompiled class raises instead of recording a state.
  if (!type->compiled()) throw platform::Error(MsgGeneratorClassNotCompiled(class_name_));
  // Set before the evaluation, so a failing script leaves the state as failed.
  state_ = kFailed;
  const int result = host.EvalStatements(kStatementsHead + name() + "=new " + class_name_ + "(" +
                                         ConstructorArguments(*type) + ");" + "\r\n");
  // Only a zero result from a generator that still exists moves it on to set-up.
  if (!alive.expired() && result == 0) state_ = kConstructed;
}

void TGenerator::SetUp(MachineHost& host) {
  const std::weak_ptr<char> alive = alive_;
  vm::TRTTI* type = GeneratorClass(world(), class_name_);
  if (!type) return;
  // The host reference reaches the script through the global "$_tmp_gen", which the statements
  // below read.
  SetTempGlobal(host, "$_tmp_gen", vm::HostRef(Handle()));
  const std::string text = kStatementsHead + FieldStatements(*type, name(), field_values_) +
                           name() + ".setGenerator($_tmp_gen);" + "\r\n" + name() +
                           ".onGenerate();" + "\r\n";
  const int result = host.EvalStatements(text);
  // kSetUp after a successful set-up is what InitStep counts as done.
  if (!alive.expired()) state_ = result == 0 ? kSetUp : kFailed;
}

void TGenerator::SaveTag(std::vector<std::string>& lines, const std::string&) {
  const std::weak_ptr<char> alive = alive_;
  ScriptHost* host = world().host();
  if (host && !name().empty()) {
    // Runs before the line is built, so the object can still change the field values that are
    // written below.
    host->EvalStatements("if (" + name() + ") " + name() + ".onSaveToGen();");
    // The script may have destroyed the generator.
    if (alive.expired()) return;
  }
  std::string line = "<generator className=\"" + EncodeAttrValue(class_name_) + "\" " + "name=\"" +
                     EncodeAttrValue(name()) + "\"";
  if (!src().empty()) {
    // src is written relative to the world's base folder.
    line +=
        " src=\"" + EncodeAttrValue(platform::RelativePath(src(), world().base_folder())) + "\"";
  }
  for (const Entry& field : field_values_)
    line += " inst_" + field.name + "=\"" + EncodeAttrValue(field.text) + "\"";
  for (const Entry& constant : constants_)
    line += " const_" + constant.name + "=\"" + EncodeAttrValue(constant.text) + "\"";
  lines.push_back(line + "/>");
}

void TGenerator::SetFieldValue(const std::string& field, const std::string& text) {
  if (!IsPlainName(field)) return;
  // Erasing and then appending moves a replaced field to the end.
  std::erase_if(field_values_, [&](const Entry& entry) { return vm::SameName(entry.name, field); });
  if (!text.empty()) field_values_.push_back({field, text});
}

}  // namespace pelka::resource
