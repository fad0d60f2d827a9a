#pragma once
// The project manager. A game is a project: a folder with the project file default.pelkaprj and
// its pages (*.cmml). The manager keeps the open project mounted at "project", with its pages at
// "project.pages", its parameters at "project.params" and the classes its pages contributed at
// "project.classes"; it stamps the project with the player's version, keeps the recent pages and
// computes the project's fingerprint.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resource/recent_pages.h"

namespace pelka::platform {
class Clock;
}

namespace pelka::resource {

class ResourceWorld;
class TResource;
class TResourceList;

// What the manager asks of the pages.
class PageOpener {
 public:
  virtual ~PageOpener() = default;
  // Stops the running game and makes the tree forget what the script side holds.
  virtual void ResetWorld() = 0;
  // A script asks for a page, to be opened at the end of the current frame-loop call: loaded and
  // designed, or run.
  virtual void RequestOpen(const std::string& page, bool design) = 0;
};

inline constexpr const char* kProjectFileName = "default.pelkaprj";
// The player's version as projects are stamped with it.
inline constexpr int kPlayerVersion = 1080;

class TPrjManager {
 public:
  // The four lines of a new project file.
  static const std::vector<std::string>& NewProjectLines();

  // `clock` gives the tick count that a new project's commentID is made of.
  TPrjManager(ResourceWorld& world, platform::Clock& clock);
  TPrjManager(const TPrjManager&) = delete;
  TPrjManager& operator=(const TPrjManager&) = delete;

  // The pages; a script's request for another page goes to them.
  PageOpener* opener() const { return opener_; }
  void set_opener(PageOpener* opener) { opener_ = opener; }

  // Opens the project file `file` (taken in the process's current folder) when it exists: the
  // running world is reset, the file is mounted at "project" with its folder as base folder, its
  // files are fingerprinted, the parameters get their list, commentID its tick count and
  // savedVersion the player's version (1080). A project saved by a newer player keeps its stamp
  // and is warned about instead.
  void open(const std::string& file);
  void close();
  // Opens the project of the page's folder, creating its project file when missing, and lists the
  // folder's pages. Until the next page has loaded the project counts as just opened.
  void openForPage(const std::string& page_path);
  // True unless the open project is the page's folder's project file.
  bool needsReopen(const std::string& page_path) const;
  // Rebuilds the page list from the project folder's *.cmml files; the page `page_path` becomes
  // the current page.
  void scanPages(const std::string& page_path);
  // The current page := the first page resource whose src is the page being shown.
  void findCurrentPage(const std::string& page_path);
  // A page resource ("page" tag) named by UniqueChildName(name) in the page list; returns it, or
  // none when there is no list or the tag made nothing.
  TResource* addPage(const std::string& name, const std::string& file);
  void clearPages();

  std::string getProjectName() const { return "project"; }
  std::string getPagesPath() const;
  std::string getParamsPath() const { return "project.params"; }
  // Creates the class list first when it is missing.
  std::string getClassesPath();
  std::string getParam(const std::string& name) const;
  // Changes or adds the parameter in the tree only; nothing is written to disk.
  void setParam(const std::string& name, const std::string& value);
  // The project's class list; none (with the message "TPrjManager.getClassList :: !?") when
  // there is no project to hold it.
  TResourceList* getClassList();

  // Every loaded page enters the recent pages.
  void addRecentPage(const std::string& path) { recent_.addRecentPage(path); }
  RecentPages& recent_pages() { return recent_; }

  // The fingerprint of the files of `resource`'s subtree.
  uint32_t computeFingerprint(TResource& resource);

  const std::string& project_file() const { return project_file_; }
  const std::string& current_page_name() const { return current_page_name_; }
  uint32_t fingerprint() const { return fingerprint_; }
  // The debugger's file list: "$$$project files" and the files the fingerprint visited.
  const std::vector<std::string>& project_files() const { return project_files_; }
  bool just_opened() const { return just_opened_; }
  void set_just_opened(bool opened) { just_opened_ = opened; }
  // The design-mode flag: requested pages open for design while it is on. On at start.
  bool design_mode() const { return design_mode_; }
  void set_design_mode(bool design) { design_mode_ = design; }

 private:
  // The resource at a path that begins with "project".
  TResource* Find(std::string_view path) const;
  std::string ProjectFolder() const;

  ResourceWorld& world_;
  platform::Clock& clock_;
  PageOpener* opener_ = nullptr;
  std::string project_file_;
  std::string current_page_name_;
  uint32_t fingerprint_ = 0;
  std::vector<std::string> project_files_;
  bool just_opened_ = false;
  bool design_mode_ = true;
  RecentPages recent_;
};

}  // namespace pelka::resource
