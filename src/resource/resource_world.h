#pragma once
// The process-wide state of the resource tree: the root, the global-value list, the alias table
// and its switch, and the base folder against which relative sources resolve. A test makes a fresh
// world; the player keeps one for its whole run.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/profiler.h"
#include "resource/alias.h"
#include "resource/resource.h"
#include "resource/tag_reader.h"

namespace pelka::platform {
class FileSystem;
}

namespace pelka::resource {

class TResourceList;
class PatternBook;
class ClassFileCache;

// Makes a custom resource from its element and the class "classes.customres." + tag, in place of
// the TCustomResource that is made when no maker is set.
using CustomResourceMaker =
    std::function<std::unique_ptr<TResource>(ResourceWorld&, const TSGML&, TClassResource&)>;

class ResourceWorld {
 public:
  // `files` reads and writes resource files; `host` is the script machine. Without a machine the
  // resources hold no script values and initialising anything that needs scripts fails.
  ResourceWorld(platform::Console& console, platform::FileSystem* files, ScriptHost* host,
                platform::Profiler* profiler = nullptr);
  // Destroys the tree while the world's services still exist.
  ~ResourceWorld();
  ResourceWorld(const ResourceWorld&) = delete;
  ResourceWorld& operator=(const ResourceWorld&) = delete;

  TResource* root() const { return root_.get(); }
  // Replaces the root, destroying the old tree.
  void SetRoot(std::unique_ptr<TResource> root);

  // The list where global values are created on first mention; none until the boot finds it.
  TResourceList* user_globals() const { return user_globals_; }
  void set_user_globals(TResourceList* list) { user_globals_ = list; }

  TAlias& aliases() { return aliases_; }
  // Whether newly created class resources enter the alias table; on at start.
  bool alias_switch() const { return alias_switch_; }
  void set_alias_switch(bool on) { alias_switch_ = on; }

  const std::string& base_folder() const { return base_folder_; }
  void set_base_folder(std::string folder) { base_folder_ = std::move(folder); }

  platform::Console& console() const { return console_; }
  platform::FileSystem* files() const { return files_; }
  ScriptHost* host() const { return host_; }
  platform::Profiler* profiler() const { return profiler_; }
  TagReader& reader() { return reader_; }

  // Where compiled classes are kept between runs; none until KeepClassFilesIn: every class
  // compiles from source.
  ClassFileCache* class_files() const { return class_files_.get(); }
  void KeepClassFilesIn(std::string folder);

  // The character patterns that cpattern resources fill; none in a world without a screen.
  PatternBook* patterns() const { return patterns_; }
  void set_patterns(PatternBook* patterns) { patterns_ = patterns; }

  const CustomResourceMaker& custom_resource_maker() const { return custom_resource_maker_; }
  void set_custom_resource_maker(CustomResourceMaker maker) {
    custom_resource_maker_ = std::move(maker);
  }

  // The resource named `name` ("$_1") from the root, created in the global-value list on first
  // mention; none when the tree has no root or no global-value list yet.
  TResource* Global(const std::string& name);

  // Called by every resource as it is destroyed, so the world never keeps a dangling pointer.
  void Forget(TResource* resource);

  // Bookkeeping of the loader: the files being read through links, innermost last, how deep
  // resources are being made inside each other, and what the load under way has read through
  // links and made so far.
  std::vector<std::string>& open_files() { return open_files_; }
  int& creation_depth() { return creation_depth_; }
  struct LinkBudget {
    size_t files = 0;
    size_t bytes = 0;
    size_t resources = 0;
  };
  LinkBudget& link_budget() { return link_budget_; }

 private:
  platform::Console& console_;
  platform::FileSystem* files_;
  ScriptHost* host_;
  platform::Profiler* profiler_;
  TagReader reader_;
  TAlias aliases_;
  bool alias_switch_ = true;
  std::string base_folder_;
  CustomResourceMaker custom_resource_maker_;
  std::vector<std::string> open_files_;
  int creation_depth_ = 0;
  LinkBudget link_budget_;
  TResourceList* user_globals_ = nullptr;
  PatternBook* patterns_ = nullptr;
  std::unique_ptr<ClassFileCache> class_files_;
  std::unique_ptr<TResource> root_;
};

}  // namespace pelka::resource
