/*
 * Keeps one project file mounted at "project" in the resource world and manages the pages,
 * parameters and class list below it. open resolves and mounts the file while the project folder
 * is the base folder, fingerprints the mounted subtree, makes sure the parameter list exists and
 * stamps commentID and savedVersion. openForPage writes a missing project file from
 * NewProjectLines, opens it, then scanPages rebuilds the page list and picks the current page.
 * Every lookup goes through the private Find, which resolves only paths that start with "project",
 * from the mounted project node. Parameters are TfParam children of "project.params" and change in
 * the tree only.
 */
#include "resource/project_manager.h"

#include <charconv>
#include <memory>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "resource/base_folder_scope.h"
#include "resource/file_fingerprint.h"
#include "resource/global_value.h"
#include "resource/mount.h"
#include "resource/page_messages.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/sgml.h"
#include "resource/text_util.h"

namespace pelka::resource {

namespace {

constexpr const char* kProject = "project";

// The stamp as a number, 0 when it is not one.
int32_t IntegerOrZero(const std::string& text) {
  // from_chars must consume the whole text: "12a" stops early and "" fails, so both give 0, as do
  // a leading '+', spaces or a value outside int32_t.
  int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end ? number : 0;
}

}  // namespace

const std::vector<std::string>& TPrjManager::NewProjectLines() {
  // Built once, on the first call: a root list holding an empty list named "pages", so that
  // getPagesPath finds "project.pages" in a new project.
  static const std::vector<std::string> lines = {"<resourcelist name>",
                                                 " <resourcelist name=\"pages\">",
                                                 " </resourcelist>", "</resourcelist>"};
  return lines;
}

TPrjManager::TPrjManager(ResourceWorld& world, platform::Clock& clock)
    : world_(world), clock_(clock) {}

// Paths below "project" are looked up from the project itself, so that a class that happens to
// be called "project" is never taken for it.
TResource* TPrjManager::Find(std::string_view path) const {
  // Null when there is no root or no project is mounted.
  TResource* root = world_.root();
  TResource* project = root ? root->FindChild(kProject) : nullptr;
  if (!project || path == kProject) return project;
  // A path such as "projects.x" is refused here, even though it begins with "project".
  if (!path.starts_with("project.")) return nullptr;
  // For example, "project.pages.intro" loses its prefix and the project resolves "pages.intro" one
  // child at a time.
  return project->Find(path.substr(std::string_view("project.").size()));
}

std::string TPrjManager::ProjectFolder() const {
  return platform::ParentDir(project_file_);
}

void TPrjManager::open(const std::string& file) {
  platform::FileSystem* files = world_.files();
  // With no file system, or below with a missing file, the open project stays as it is, so a bad
  // path never closes it.
  if (!files) return;
  const std::string path = platform::ResolvePath(file, files->current_folder());
  if (path.empty() || !files->IsFile(path)) return;
  if (!project_file_.empty()) {
    // The game is stopped and the script side's holdings are forgotten while the old project is
    // still mounted; only then is the old project unmounted.
    if (opener_) opener_->ResetWorld();
    close();
  }
  {
    // Relative src attributes are resolved against the base folder when each resource is built, so
    // links in the project file resolve from its own folder; the scope ends before the bookkeeping
    // below.
    BaseFolderScope scope(world_, platform::ParentDir(path));
    // The old project is already closed, so a failed mount leaves no project open and
    // project_file_ empty.
    if (!Mount(world_, path, kProject, MountKind::kLink)) return;
  }
  project_file_ = path;

  std::vector<std::string> sources;
  // SubtreeFingerprint also collects the files it visited; they follow the marker entry in
  // project_files_, replacing the previous project's list.
  fingerprint_ = SubtreeFingerprint(world_, *Find(kProject), &sources);
  project_files_ = {"$$$project files"};
  project_files_.insert(project_files_.end(), sources.begin(), sources.end());

  // A project file without a parameter list gets an empty one, so getParam and setParam have a
  // parent.
  if (!Find(getParamsPath())) Mount(world_, "", getParamsPath(), MountKind::kList);
  // commentID is made only once; a value already saved in the file is kept.
  if (getParam("commentID").empty()) setParam("commentID", std::to_string(clock_.TickCount()));
  // For example, a stored "1100" keeps its stamp and is warned about, while "1000", "abc" or a
  // missing value (read as 0) is overwritten with the player's version.
  if (IntegerOrZero(getParam("savedVersion")) > kPlayerVersion) {
    world_.console().Write(MsgNewerProject(), nullptr, true);
  } else {
    setParam("savedVersion", std::to_string(kPlayerVersion));
  }
}

void TPrjManager::close() {
  // Only the file name is cleared below; the fingerprint, the file list and the current page name
  // keep their values until the next open.
  if (project_file_.empty()) return;
  Unmount(world_, kProject);
  project_file_.clear();
}

void TPrjManager::openForPage(const std::string& page_path) {
  // The page's folder, a backslash and kProjectFileName.
  const std::string file = platform::ParentDir(page_path) + "\\" + kProjectFileName;
  // Set before opening, so it holds even when open fails.
  just_opened_ = true;
  platform::FileSystem* files = world_.files();
  // An existing project file is never overwritten.
  if (files && !files->Exists(file)) files->WriteFile(file, JoinLines(NewProjectLines()));
  open(file);
  // Does nothing when the open above failed and no project file was ever opened.
  scanPages(page_path);
}

bool TPrjManager::needsReopen(const std::string& page_path) const {
  return !platform::SamePath(project_file_,
                             platform::ParentDir(page_path) + "\\" + kProjectFileName);
}

void TPrjManager::scanPages(const std::string& page_path) {
  platform::FileSystem* files = world_.files();
  if (project_file_.empty() || !files) return;
  // Cleared first, so pages whose files are gone disappear from the list.
  clearPages();
  const std::string folder = ProjectFolder();
  // Page files are named relative to the project folder.
  BaseFolderScope scope(world_, folder);
  // Compared in lower case, so "Intro.CMML" matches "intro.cmml"; when no file matches, the
  // previous current page name stays.
  const std::string shown = platform::ToLowerAscii(platform::ResolvePath(page_path, folder));
  for (const std::string& file : files->ListFiles(folder, "cmml")) {
    TResource* page = addPage("$page_" + platform::BaseNameNoExt(file), file);
    if (page && platform::ToLowerAscii(platform::ResolvePath(file, folder)) == shown) {
      current_page_name_ = page->name();
    }
  }
}

void TPrjManager::findCurrentPage(const std::string& page_path) {
  auto* pages = dynamic_cast<TResourceList*>(Find(getPagesPath()));
  if (!pages) return;
  for (size_t i = 0; i < pages->ChildCount(); ++i) {
    TResource* page = pages->ChildAt(i);
    // src was resolved to a full path when the page was made, so page_path must compare equal to
    // that resolved form.
    if (platform::SamePath(page->src(), page_path)) {
      current_page_name_ = page->name();
      return;
    }
  }
}

TResource* TPrjManager::addPage(const std::string& name, const std::string& file) {
  auto* pages = dynamic_cast<TResourceList*>(Find(getPagesPath()));
  if (!pages) return nullptr;
  // The page goes through the tag reader as if read from a file; "page" is not a built-in tag, so
  // it is made only when a class "classes.customres.page" exists, otherwise it is reported and
  // nothing is added.
  std::unique_ptr<TResource> page =
      ReadResourceText(world_, "<page name=\"" + TagValue(pages->UniqueChildName(name)) +
                                   "\" src=\"" + TagValue(file) + "\"/>");
  if (!page) return nullptr;
  // Taken before the move, because the unique_ptr is empty after AddChild.
  TResource* added = page.get();
  pages->AddChild(std::move(page));
  return added;
}

void TPrjManager::clearPages() {
  TResource* pages = Find(getPagesPath());
  if (!pages) return;
  // A resource that is not a list gives no iterator, and nothing is removed; otherwise each Next
  // is followed by Remove, which destroys that page and moves on.
  std::unique_ptr<TIterator> iterator = pages->CreateIterator();
  while (iterator && iterator->HasNext()) {
    iterator->Next();
    iterator->Remove();
  }
}

std::string TPrjManager::getPagesPath() const {
  // A project file without a "pages" list keeps its pages directly under "project".
  return Find("project.pages") ? "project.pages" : kProject;
}

std::string TPrjManager::getClassesPath() {
  const std::string path = "project.classes";
  // Non-const because the first call mounts an empty class list.
  if (!Find(path)) Mount(world_, "", path, MountKind::kList);
  return path;
}

std::string TPrjManager::getParam(const std::string& name) const {
  TResource* params = Find(getParamsPath());
  // A child with that name that is not a TfParam reads as empty, just like a missing one.
  const auto* param = dynamic_cast<const TfParam*>(params ? params->FindChild(name) : nullptr);
  return param ? param->value_text() : std::string();
}

void TPrjManager::setParam(const std::string& name, const std::string& value) {
  TResource* params = Find(getParamsPath());
  if (!params) return;
  // An existing child that is not a TfParam is left alone, and no second entry is added.
  if (TResource* existing = params->FindChild(name)) {
    if (auto* param = dynamic_cast<TfParam*>(existing)) param->set_value_text(value);
    return;
  }
  TSGML tag("param");
  tag.SetAttr("name", name);
  tag.SetAttr("value", value);
  params->AddChild(std::make_unique<TfParam>(world_, tag));
}

TResourceList* TPrjManager::getClassList() {
  auto* list = dynamic_cast<TResourceList*>(Find(getClassesPath()));
  if (!list) world_.console().Write(kMsgNoClassList, nullptr, true);
  return list;
}

uint32_t TPrjManager::computeFingerprint(TResource& resource) {
  // Does not update fingerprint_, which only open sets.
  return SubtreeFingerprint(world_, resource);
}

}  // namespace pelka::resource
