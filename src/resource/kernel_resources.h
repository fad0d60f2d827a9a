#pragma once
// Start-up's "Loading Kernel Resources..": the kernel resource file becomes the root of the tree.
#include <string>

namespace pelka::resource {

class ResourceWorld;
class TClassResource;
class TResourceList;

// The kernel resource file, relative to the system folder.
inline constexpr const char* kKernelResourceFile = "kernel\\resource.pelkares";

struct KernelResources {
  TClassResource* class_object = nullptr;  // classes.lang.Object
  TClassResource* class_string = nullptr;  // classes.lang.String
  TClassResource* class_array = nullptr;   // classes.lang.Array
  TResourceList* user_globals = nullptr;   // usrglobal
  TResourceList* patterns = nullptr;       // patterns
};

// Reads kernel\resource.pelkares of `program_dir` into the root of `world` and makes "usrglobal"
// the global-value list. Relative sources in the file resolve against the world's base folder,
// which start-up has set to the system folder. A missing file is reported
// ("...resource.pelkares が見つかりません") and raises the file-open error; a kernel without one of
// the lists and classes the system needs by path raises that path followed by "が見つかりません".
KernelResources LoadKernelResources(ResourceWorld& world, const std::string& program_dir);

}  // namespace pelka::resource
