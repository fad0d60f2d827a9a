/*
 * Holds the world's services and owns the resource tree and the optional class-file cache,
 * destroying the tree explicitly before the other members go.
 */
#include "resource/resource_world.h"

#include "resource/class_file_cache.h"

#include "resource/resource_list.h"

namespace pelka::resource {

ResourceWorld::ResourceWorld(platform::Console& console, platform::FileSystem* files,
                             ScriptHost* host, platform::Profiler* profiler)
    : console_(console),
      files_(files),
      host_(host),
      profiler_(profiler),
      reader_(console, profiler) {}

ResourceWorld::~ResourceWorld() {
  // Resetting here destroys the tree while every service and user_globals_ still exist, so dying
  // resources can still call Forget.
  root_.reset();
}

void ResourceWorld::KeepClassFilesIn(std::string folder) {
  class_files_ = std::make_unique<ClassFileCache>(console_, std::move(folder));
}

void ResourceWorld::SetRoot(std::unique_ptr<TResource> root) {
  // The old tree goes first, while root() no longer names it.
  std::unique_ptr<TResource> old = std::move(root_);
  // The old tree is destroyed while root_ is empty, so root() is null throughout; the new root is
  // installed only afterwards.
  old.reset();
  root_ = std::move(root);
}

TResource* ResourceWorld::Global(const std::string& name) {
  return root_ ? root_->Find(name) : nullptr;
}

void ResourceWorld::Forget(TResource* resource) {
  // Only the global-value list pointer is tracked; any other resource is ignored.
  if (resource == user_globals_) user_globals_ = nullptr;
}

}  // namespace pelka::resource
