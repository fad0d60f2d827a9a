#include "app/program_names.h"

#include <cstddef>
#include <utility>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "vm/names.h"

namespace pelka::app {
namespace {

// Globals the player gives values itself: the drawing step, the screen's size, the mouse, the
// editing state, and the temporaries through which resources and the screen talk to scripts.
// Letter case does not count: "$ScreenWidth" is also the page's "$screenWidth".
constexpr const char* kRuntimeGlobals[] = {
    "$_doDraw",
    "$ScreenWidth",
    "$ScreenHeight",
    "$mouseX",
    "$mouseY",
    "$mouseSX",
    "$mouseSY",
    "$leftButton",
    "$rightButton",
    "$_tmp_cur_select",
    "$_emChar",
    "$_editMode",
    "$_1",
    "$_2",
    "$_tmp_val1",
    "$_tmp_val2",
    "$_tmp_cmml",
    "$_tmp_cmml2",
    "$_tmp_cmml_list",
    "$_tmp_valueOf",
    "$_exec_checkPoint",
    "$_tmp_gen",
};

// Members the natives and the resources give values: a string's body, an array's cells, and the
// resource or generator behind an object.
constexpr const char* kRuntimeMembers[] = {"_body", "_x", "_generator"};

// The kernel's calls whose first argument names a file in the page's folder: sound effects,
// music, and the page to open.
constexpr const char* kFileCalls[] = {"playSound", "playMusic", "openPage", "SoundEffect"};

template <size_t N>
bool Lists(const char* const (&names)[N], const std::string& folded) {
  for (const char* name : names) {
    if (vm::FoldName(name) == folded) return true;
  }
  return false;
}

}  // namespace

std::string ProgramNames::Fold(const std::string& name) {
  return vm::FoldName(name);
}

std::string ProgramNames::KeyOf(const std::string& source) {
  return platform::ToLowerAscii(source);
}

void ProgramNames::AddClass(const std::string& source, const std::vector<std::string>& ancestors,
                            compiler::ClassNames names) {
  const std::string key = KeyOf(source);
  auto [entry, added] = classes_.try_emplace(key);
  if (!added) return;
  for (const std::string& ancestor : ancestors)
    entry->second.ancestors.insert(KeyOf(ancestor));
  for (const std::string& member : names.members_assigned)
    assigners_[member].push_back(key);
  assigned_after_value_.merge(names.assigned_after_value);
  methods_.merge(names.methods);
  globals_.merge(names.globals_assigned);
}

bool ProgramNames::AssignedInLine(const std::string& key, const std::string& member) const {
  const auto assigners = assigners_.find(member);
  if (assigners == assigners_.end()) return false;
  const auto own = classes_.find(key);
  for (const std::string& other : assigners->second) {
    if (other == key) return true;
    if (own != classes_.end() && own->second.ancestors.count(other)) return true;
    const auto found = classes_.find(other);
    if (found != classes_.end() && found->second.ancestors.count(key)) return true;
  }
  return false;
}

class ProgramNames::ClassWorld : public compiler::LintWorld {
 public:
  ClassWorld(const ProgramNames& names, std::string key, std::string folder,
             const platform::FileSystem& files)
      : names_(names), key_(std::move(key)), folder_(std::move(folder)), files_(files) {}

  bool IsClassName(const std::string& name) override { return names_.class_names_.count(name); }
  bool MemberAssignedElsewhere(const std::string& name) override {
    return SetFromOutside(name) || names_.AssignedInLine(key_, name);
  }
  bool MemberAssignedAnywhere(const std::string& name) override {
    return SetFromOutside(name) || names_.assigners_.count(name);
  }
  bool GlobalAssigned(const std::string& name) override {
    return names_.globals_.count(name) || Lists(kRuntimeGlobals, name);
  }
  bool MethodDefined(const std::string& name) override { return names_.methods_.count(name); }
  bool NamesSongText(const std::string& callee, const std::string& file) override {
    return callee == vm::FoldName("playMusic") && file.size() > 4 &&
           platform::ToLowerAscii(file.substr(file.size() - 4)) == ".mml";
  }

  bool NamesMissingFile(const std::string& callee, const std::string& file) override {
    if (!Lists(kFileCalls, callee)) return false;
    const std::string path = platform::ResolvePath(file, folder_);
    return path.empty() || !files_.IsFile(path);
  }

 private:
  // Given a value by another object, a generator or the runtime.
  bool SetFromOutside(const std::string& name) const {
    return names_.assigned_after_value_.count(name) || names_.fields_.count(name) ||
           Lists(kRuntimeMembers, name);
  }

  const ProgramNames& names_;
  std::string key_;
  std::string folder_;
  const platform::FileSystem& files_;
};

std::unique_ptr<compiler::LintWorld> ProgramNames::WorldOf(
    const std::string& source, std::string folder, const platform::FileSystem& files) const {
  return std::make_unique<ClassWorld>(*this, KeyOf(source), std::move(folder), files);
}

}  // namespace pelka::app
