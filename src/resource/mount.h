#pragma once
// Attaching files and resources at a dotted location of the tree, and detaching them. The parent
// of "a.b.c" is "a.b"; of "c", the root itself.
#include <memory>
#include <string>

#include "resource/resource.h"

namespace pelka::resource {

class ResourceWorld;

enum class MountKind : int { kList = 0, kValue = 1, kClass = 2, kLink = 3 };

// Makes a resource of `kind` for `file`, names it by the last component of `path`, sets its `src`
// to `file` as given and adds it to the resource at the parent path when that exists (otherwise it
// is destroyed again). A missing class file is created holding "extends classes.lang.Object;", a
// missing linked file holding an empty list. Returns the resource added, or none.
TResource* Mount(ResourceWorld& world, const std::string& file, const std::string& path,
                 MountKind kind);

// Names `resource` by the last component of `path` and adds it to the resource at the parent path
// when that exists. Returns it, or none when there was no parent to take it.
TResource* MountResource(ResourceWorld& world, const std::string& path,
                         std::unique_ptr<TResource> resource);

// Removes and destroys the resource at `path` when its parent exists.
void Unmount(ResourceWorld& world, const std::string& path);

}  // namespace pelka::resource
