#pragma once
// Sets the world's base folder for the life of the scope and restores it on every way out.
#include <string>
#include <utility>

#include "resource/resource_world.h"

namespace pelka::resource {

class BaseFolderScope {
 public:
  BaseFolderScope(ResourceWorld& world, std::string folder)
      : world_(world), saved_(world.base_folder()) {
    world_.set_base_folder(std::move(folder));
  }
  ~BaseFolderScope() { world_.set_base_folder(std::move(saved_)); }
  BaseFolderScope(const BaseFolderScope&) = delete;
  BaseFolderScope& operator=(const BaseFolderScope&) = delete;

 private:
  ResourceWorld& world_;
  std::string saved_;
};

}  // namespace pelka::resource
