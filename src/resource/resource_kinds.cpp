#include "resource/resource_kinds.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/source_text.h"
#include "resource/class_resource.h"
#include "resource/cpattern.h"
#include "resource/custom_resource.h"
#include "resource/generator.h"
#include "resource/global_value.h"
#include "resource/messages.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/sgml.h"

namespace pelka::resource {

namespace {

// Counts how deep resources are being made inside each other, on every way out.
class CreationDepth {
 public:
  explicit CreationDepth(int& depth) : depth_(depth) {
    if (depth_ >= kMaxResourceDepth) {
      throw platform::Error("resources nested more than " + std::to_string(kMaxResourceDepth) +
                            " deep");
    }
    ++depth_;
  }
  ~CreationDepth() { --depth_; }
  CreationDepth(const CreationDepth&) = delete;
  CreationDepth& operator=(const CreationDepth&) = delete;

 private:
  int& depth_;
};

// Keeps the file on the chain of files being read while its content is made.
class OpenFile {
 public:
  OpenFile(std::vector<std::string>& chain, const std::string& path) : chain_(chain) {
    for (const std::string& open : chain_) {
      if (platform::SamePath(open, path)) {
        throw platform::Error("link cycle: " + path + " links back to itself");
      }
    }
    chain_.push_back(path);
  }
  ~OpenFile() { chain_.pop_back(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

 private:
  std::vector<std::string>& chain_;
};

// A load starts when nothing is being made and no linked file is being read; it starts with a
// fresh budget.
void StartLoadIfOutermost(ResourceWorld& world) {
  if (world.creation_depth() == 0 && world.open_files().empty()) world.link_budget() = {};
}

// Counts a linked file about to be read against the budget of the load.
void SpendLinkedFile(ResourceWorld& world, const std::string& path) {
  ResourceWorld::LinkBudget& budget = world.link_budget();
  if (budget.files == kMaxLinkedFilesPerLoad) {
    throw platform::Error(MsgLinkedFilesOverBudget(path, kMaxLinkedFilesPerLoad));
  }
  ++budget.files;
}

void SpendLinkedBytes(ResourceWorld& world, const std::string& path, size_t bytes) {
  ResourceWorld::LinkBudget& budget = world.link_budget();
  budget.bytes += bytes;
  if (budget.bytes > kMaxLinkedBytesPerLoad) {
    throw platform::Error(MsgLinkedBytesOverBudget(path, kMaxLinkedBytesPerLoad));
  }
}

std::unique_ptr<TResource> CreateList(ResourceWorld& world, const TSGML& element) {
  auto list = std::make_unique<TResourceList>(world, element);
  for (const auto& child : element.SubItems()) {
    list->AddChild(CreateResource(world, *child));
  }
  return list;
}

std::unique_ptr<TResource> CreateCustom(ResourceWorld& world, const TSGML& element) {
  const std::string& tag = element.GetTagName();
  TResource* root = world.root();
  auto* cls =
      dynamic_cast<TClassResource*>(root ? root->Find("classes.customres." + tag) : nullptr);
  if (!cls) {
    world.console().Write(tag + MsgBadTagNameSuffix(), nullptr, true);
    return nullptr;
  }
  if (!world.custom_resource_maker()) return std::make_unique<TCustomResource>(world, element);
  return world.custom_resource_maker()(world, element, *cls);
}

// Lines end at CR LF, LF or CR.
std::string WithCrLfLines(std::string_view content) {
  std::string text;
  text.reserve(content.size() + content.size() / 16);
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = content.size();
    text.append(content.substr(start, end - start));
    text.append("\r\n");
    if (end < content.size() && content[end] == '\r' && end + 1 < content.size() &&
        content[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return text;
}

}  // namespace

std::unique_ptr<TResource> CreateResource(ResourceWorld& world, const TSGML& element) {
  StartLoadIfOutermost(world);
  CreationDepth depth(world.creation_depth());
  if (++world.link_budget().resources > kMaxResourcesPerLoad) {
    throw platform::Error(MsgResourcesOverBudget(kMaxResourcesPerLoad));
  }
  const std::string& tag = element.GetTagName();
  if (tag == "resourcelist" || tag == "classlist") return CreateList(world, element);
  if (tag == "class") return std::make_unique<TClassResource>(world, element);
  if (tag == "globalvalue") return std::make_unique<TGlobalValue>(world, element);
  if (tag == "link") return LoadLinkedFile(world, element.GetAttr("src"));
  if (tag == "param") return std::make_unique<TfParam>(world, element);
  if (tag == "generator") return std::make_unique<TGenerator>(world, element);
  if (tag == "cpattern") return std::make_unique<TCPat>(world, element);
  return CreateCustom(world, element);
}

std::unique_ptr<TResource> ReadResourceText(ResourceWorld& world, std::string_view text) {
  const std::unique_ptr<TSGML> element = world.reader().ReadTagDocument(text);
  return CreateResource(world, *element);
}

std::string SourceTextOfFile(std::string_view bytes) {
  return WithCrLfLines(platform::SourceTextToCp932(bytes));
}

// Only the player's reading converts. A game that rewrites a page in place through ResourceWriter
// writes its own bytes, and its texts are CP932 (its sources were converted): a UTF-8 page
// rewritten with them is written back as CP932, and one that mixes them with UTF-8 bytes copied
// through ResourceReader is no longer UTF-8 and reads as CP932 throughout.
std::string ReadResourceFile(ResourceWorld& world, const std::string& path) {
  platform::FileSystem* files = world.files();
  if (!files || path.empty() || !files->IsFile(path)) {
    world.console().Write(path + MsgNotFoundSuffix(), nullptr, true);
    throw platform::FileError(platform::CannotOpenFileMessage(path));
  }
  return SourceTextOfFile(files->ReadFile(path, kMaxResourceFileSize));
}

std::unique_ptr<TResource> LoadLinkedFile(ResourceWorld& world, const std::string& src) {
  const std::string path = platform::ResolvePath(src, world.base_folder());
  StartLoadIfOutermost(world);
  OpenFile open(world.open_files(), path);
  SpendLinkedFile(world, path);
  const std::string text = ReadResourceFile(world, path);
  SpendLinkedBytes(world, path, text.size());
  std::unique_ptr<TResource> resource = ReadResourceText(world, text);
  if (resource) resource->set_src(path);
  return resource;
}

}  // namespace pelka::resource
