/*
 * Mounting builds a one-tag resource text for the wanted kind, reads it into a resource, and
 * attaches it to the list at the parent part of the dotted path, named by the last part. Class and
 * link mounts first create their file with starter content when it is missing. Unmount detaches
 * the resource at a path from its parent. All path lookups start at the world's root.
 */
#include "resource/mount.h"

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/profiler.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/sgml.h"

namespace pelka::resource {

namespace {

struct SplitPath {
  std::string parent;
  std::string last;
};

// "a.b.c" splits into "a.b" and "c". A path without a dot gives an empty parent, which is passed
// to the root's Find as it is.
SplitPath SplitAtLastDot(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {"", path};
  return {path.substr(0, dot), path.substr(dot + 1)};
}

TResource* FindFromRoot(ResourceWorld& world, const std::string& path) {
  return world.root() ? world.root()->Find(path) : nullptr;
}

// Nothing is written when the world has no file system, the resolved path is empty, or the file
// already exists, so an existing file's content is kept.
void CreateMissingFile(ResourceWorld& world, const std::string& file, const std::string& content) {
  platform::FileSystem* files = world.files();
  const std::string path = platform::ResolvePath(file, world.base_folder());
  if (files && !path.empty() && !files->Exists(path)) files->WriteFile(path, content);
}

std::string MountTagText(ResourceWorld& world, const std::string& file, const std::string& last,
                         MountKind kind) {
  switch (kind) {
    case MountKind::kList:
      return "<resourcelist name=\"" + TagValue(last) + "\">" + "</resourcelist>";
    case MountKind::kValue:
      return "<globalvalue name=\"" + TagValue(last) + "\" value=\"0\">";
    case MountKind::kClass:
      CreateMissingFile(world, file, "extends classes.lang.Object;\r\n");
      // Class and link tags carry only the file; MountResource sets the name afterwards from the
      // path.
      return "<class src=\"" + TagValue(file) + "\">";
    case MountKind::kLink:
      CreateMissingFile(world, file,
                        "<resourcelist name=\"" + TagValue(last) + "\">\r\n</resourcelist>\r\n");
      return "<link src=\"" + TagValue(file) + "\">";
  }
  return {};
}

}  // namespace

TResource* Mount(ResourceWorld& world, const std::string& file, const std::string& path,
                 MountKind kind) {
  const SplitPath split = SplitAtLastDot(path);
  const std::string text = MountTagText(world, file, split.last, kind);
  std::unique_ptr<TResource> resource;
  {
    platform::ProfilerSpan section(world.profiler(), platform::kSectionMountFile);
    resource = ReadResourceText(world, text);
  }
  if (!resource) return nullptr;
  // The source is set to the file as given, not to the resolved path.
  resource->set_src(file);
  return MountResource(world, path, std::move(resource));
}

TResource* MountResource(ResourceWorld& world, const std::string& path,
                         std::unique_ptr<TResource> resource) {
  const SplitPath split = SplitAtLastDot(path);
  // The name comes from the path's last part and replaces any name from the tag text. It is set
  // even when no parent list is found and the resource is then dropped.
  resource->set_name(split.last);
  // Only lists take children; anything else would drop the resource.
  auto* parent = dynamic_cast<TResourceList*>(FindFromRoot(world, split.parent));
  if (!parent) return nullptr;
  TResource* added = resource.get();
  parent->AddChild(std::move(resource));
  return added;
}

// Nothing happens when either the parent or the target is not found.
void Unmount(ResourceWorld& world, const std::string& path) {
  TResource* parent = FindFromRoot(world, SplitAtLastDot(path).parent);
  if (!parent) return;
  TResource* target = FindFromRoot(world, path);
  if (target) parent->RemoveChild(target);
}

}  // namespace pelka::resource
