#pragma once
// Pages. A page (*.cmml) is a resource file whose top list holds the page's character patterns,
// classes, generators and global values. Loading one mounts it at "usr", merges its classes into
// the project's class list and compiles them; running it starts the kernel's Boot class as the
// root process, with "execute", or with "design" for the editor's view. A page that a script asks
// for waits here until the frame loop serves the request.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "resource/project_manager.h"
#include "resource/script_host.h"

namespace pelka::storage {
class Cookies;
}
namespace pelka::vm {
class TRTTI;
}

namespace pelka::resource {

class MachineHost;
class PageShell;
class ResourceWorld;

// The page opened when neither the cookies nor the project name one.
inline constexpr const char* kDefaultStartPage = "index.cmml";

// Adds to `into` a copy of each class resource of `page_classes` that it lacks by name, in order;
// gives their names.
std::vector<std::string> MergeClasses(const TResourceList& page_classes, TResourceList& into);

class TPages : public PageOpener {
 public:
  // The eight lines of a page file made because the page to open did not exist.
  static const std::vector<std::string>& PageSkeleton();

  // Serves `project` as its page opener for its whole life.
  TPages(ResourceWorld& world, MachineHost& host, TPrjManager& project, storage::Cookies& cookies,
         PageShell& shell);
  ~TPages() override;
  TPages(const TPages&) = delete;
  TPages& operator=(const TPages&) = delete;

  // Loads the page file (taken against the base folder) into "usr" and compiles its classes in
  // the project's class list. A missing file is reported (path + "はありません") and loads
  // nothing: false. An error of the class list's initialisation reaches the caller.
  bool loadPage(const std::string& path);
  // Loads the page and, when its classes are ready, runs Boot's execute as the root process.
  // Errors are shown and the page does not start.
  void runPage(const std::string& path);
  // Stops the game and runs Boot's design on the page that is loaded.
  void designPage();
  // Runs the page mounted at "usr" again, if there is one.
  void runCurrentPage();
  // Runs the page being shown again as the game entered it: the project is opened anew, so every
  // class compiles again (from its class file while its source is unchanged) and every object,
  // array and process starts over; the globals that held a number or a string when the page was
  // entered hold it again.
  void reloadPage();
  // The globals reloadPage gives their values back, by name (the runtime's own "$_" ones left out).
  std::vector<std::string> GlobalsKeptOnReload() const;
  // Empties the display list, destroys the root process, stops the sound and collects garbage.
  void stopGame();
  // Stops the game and makes the whole tree forget what the script side holds.
  void resetWorld();

  // The start page, chosen at start-up: the cookie AutoLoadPage or "index.cmml", unless the
  // project of `usr_dir` names its main page (or, without one, lists a first page). Opens that
  // project and sets the editing globals. A relative page is taken in `usr_dir`.
  std::string chooseStartPage(const std::string& usr_dir);
  // Opens the start page: a missing file is created with the page skeleton, then the page is
  // loaded and run. Errors are shown; the player goes on without a game.
  void openPageFile(const std::string& path);

  // PageOpener. A requested page waits for ServeRequest; a later request replaces it.
  void ResetWorld() override { resetWorld(); }
  void RequestOpen(const std::string& page, bool design) override;
  // Opens the requested page, if any: the frame loop serves the request at the end of the call
  // in which a script made it. The request is cleared first, so a page that fails to open is not
  // retried on every frame.
  void ServeRequest();
  // Opens a page at once: loaded and designed, or run.
  void OpenRequested(const std::string& page, bool design);
  const std::string& requested_page() const { return requested_page_; }
  bool requested_design() const { return requested_design_; }

  // "mv usr.classes project.classes": copies into the project's class list each class of the
  // page that it lacks by name and compiles the list, as loading the page does. Gives the names
  // of the classes copied. An error of the compile reaches the caller.
  std::vector<std::string> MoveClassesToProject();

  bool classes_ready() const { return classes_ready_; }
  // The page being shown.
  const std::string& page_path() const { return page_path_; }

 private:
  // A global's name and the number or string it held.
  using KeptGlobals = std::vector<std::pair<std::string, KeptValue>>;

  // Loads the page and starts Boot's execute, the globals of `restore` put back in between.
  void RunPage(const std::string& path, const KeptGlobals* restore);
  KeptGlobals KeepGlobals() const;
  void PutGlobals(const KeptGlobals& kept);
  void MountPage(const std::string& path);
  // Adds to `classes` a copy of each page class that it lacks by name; gives their names.
  std::vector<std::string> MergeClasses(TResourceList& classes);
  vm::TRTTI* BootClass() const;
  // Makes a process running `method` on a new Boot (no constructor runs) the root process.
  void StartBoot(vm::TRTTI& boot, const std::string& method);
  void DestroyRootProcess();
  void ShowError(const std::exception& error);

  ResourceWorld& world_;
  MachineHost& host_;
  TPrjManager& project_;
  storage::Cookies& cookies_;
  PageShell& shell_;
  std::string page_path_;
  // The globals holding a number or a string when the running page was entered.
  KeptGlobals entered_globals_;
  bool classes_ready_ = false;
  std::string requested_page_;
  bool requested_design_ = false;
};

}  // namespace pelka::resource
