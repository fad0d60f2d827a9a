/*
 * Loads the kernel resource file into the world's root, then looks up by path the lists and
 * classes the system relies on. Each lookup goes through Require, which checks both that the
 * resource exists and that it has the expected kind. The root must be set before any lookup,
 * because Require searches from it.
 */
#include "resource/kernel_resources.h"

#include "platform/error.h"
#include "platform/paths.h"
#include "resource/class_resource.h"
#include "resource/messages.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"

namespace pelka::resource {

namespace {

// A resource that exists at the path but has another kind also counts as missing, so it raises the
// same not-found error.
template <typename Kind>
Kind* Require(ResourceWorld& world, const std::string& path) {
  auto* found = dynamic_cast<Kind*>(world.root()->Find(path));
  if (!found) throw platform::Error(path + MsgNotFoundSuffix());
  return found;
}

}  // namespace

KernelResources LoadKernelResources(ResourceWorld& world, const std::string& program_dir) {
  const std::string path = platform::ResolvePath(kKernelResourceFile, program_dir);
  std::unique_ptr<TResource> root = ReadResourceText(world, ReadResourceFile(world, path));
  if (!root) throw platform::Error(path + MsgNotFoundSuffix());
  root->set_src(path);
  world.SetRoot(std::move(root));

  KernelResources kernel;
  kernel.user_globals = Require<TResourceList>(world, "usrglobal");
  world.set_user_globals(kernel.user_globals);
  kernel.patterns = Require<TResourceList>(world, "patterns");
  kernel.class_object = Require<TClassResource>(world, "classes.lang.Object");
  kernel.class_string = Require<TClassResource>(world, "classes.lang.String");
  kernel.class_array = Require<TClassResource>(world, "classes.lang.Array");
  // These classes are only checked for presence; their pointers are not kept in the result.
  for (const char* needed :
       {"classes.lang.Process", "classes.lang.CMML", "classes.lang.Boot", "classes.scr.Sprite",
        "classes.game.Char", "classes.customres.CustomResource"}) {
    Require<TClassResource>(world, needed);
  }
  return kernel;
}

}  // namespace pelka::resource
