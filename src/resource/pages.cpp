/*
 * Drives the page life cycle. loadPage resolves the file, lets the project reopen or stops the
 * running game, remounts "usr", and merges and compiles the page's classes into the project's
 * class list. Running then replaces the machine's root process with a new Boot instance on
 * "execute" or "design". reloadPage replays a page with the number and string globals captured
 * when it was entered. A script's request for another page is stored and only served later by
 * ServeRequest.
 */
#include "resource/pages.h"

#include <optional>
#include <utility>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/profiler.h"
#include "resource/class_resource.h"
#include "resource/machine_host.h"
#include "resource/mount.h"
#include "resource/page_messages.h"
#include "resource/page_shell.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/text_util.h"
#include "storage/cookies.h"
#include "vm/collector.h"
#include "vm/process.h"
#include "vm/rtti.h"

namespace pelka::resource {

namespace {

constexpr const char* kUsr = "usr";

// Keeps page classes out of the alias table while the page is read, on every way out: the short
// names stay with the kernel and with the project's copies.
class AliasesOff {
 public:
  explicit AliasesOff(ResourceWorld& world) : world_(world) { world_.set_alias_switch(false); }
  ~AliasesOff() { world_.set_alias_switch(true); }
  AliasesOff(const AliasesOff&) = delete;
  AliasesOff& operator=(const AliasesOff&) = delete;

 private:
  ResourceWorld& world_;
};

}  // namespace

const std::vector<std::string>& TPages::PageSkeleton() {
  static const std::vector<std::string> lines = {"<resourcelist name=\"usr\">",
                                                 " <resourcelist name=\"patterns\">",
                                                 " </resourcelist>",
                                                 " <resourcelist name=\"classes\">",
                                                 " </resourcelist>",
                                                 " <resourcelist name=\"gen\">",
                                                 " </resourcelist>",
                                                 "</resourcelist>"};
  return lines;
}

TPages::TPages(ResourceWorld& world, MachineHost& host, TPrjManager& project,
               storage::Cookies& cookies, PageShell& shell)
    : world_(world), host_(host), project_(project), cookies_(cookies), shell_(shell) {
  project_.set_opener(this);
}

TPages::~TPages() {
  project_.set_opener(nullptr);
}

bool TPages::loadPage(const std::string& path) {
  platform::ProfilerSpan whole(world_.profiler(), platform::kSectionLoadPage);
  shell_.SetBusy(true);
  platform::FileSystem* files = world_.files();
  const std::string page = platform::ResolvePath(path, world_.base_folder());
  // An empty resolve result means the path could not be taken, and the report then shows the path
  // as given.
  if (page.empty() || !files || !files->IsFile(page)) {
    world_.console().Write((page.empty() ? path : page) + MsgNoSuchPageSuffix(), nullptr, true);
    shell_.SetPageNotReady(true);
    classes_ready_ = false;
    return false;
  }
  // The page is recorded as recent and as the next start page before it loads, so a page whose
  // classes fail to compile is still remembered.
  project_.addRecentPage(page);
  cookies_.SetEnv("AutoLoadPage", page);

  page_path_ = page;
  const std::string folder = platform::ParentDir(page);
  // The base folder and the file system's current folder both move to the page's folder, so the
  // next relative path is taken there.
  world_.set_base_folder(folder);
  files->set_current_folder(folder);
  world_.console().Write("Loading Page " + page);
  classes_ready_ = false;
  // A fresh or different project is reopened for the page. Otherwise the running game is stopped
  // before "usr" is replaced.
  if (project_.just_opened() || project_.needsReopen(page)) {
    project_.openForPage(page);
  } else {
    stopGame();
  }
  project_.findCurrentPage(page);
  MountPage(page);

  if (TResourceList* classes = project_.getClassList()) {
    MergeClasses(*classes);
    platform::ProfilerSpan init(world_.profiler(), platform::kSectionInitPageClasses);
    // classes_ready_ decides whether RunPage may start Boot and whether the screen is marked ready
    // below.
    classes_ready_ = classes->Init();
  }
  {
    platform::ProfilerSpan patterns(world_.profiler(), platform::kSectionRebuildPatterns);
    shell_.RebuildPatterns();
  }
  host_.DeclareGlobal("$screenWidth", true);
  host_.DeclareGlobal("$screenHeight", true);
  if (classes_ready_) shell_.SetPageNotReady(false);
  project_.set_just_opened(false);
  return true;
}

// The old page is unmounted first so the new one can be mounted under the same "usr" name.
// Mounting as a link creates a missing file holding an empty list.
void TPages::MountPage(const std::string& path) {
  AliasesOff aliases(world_);
  {
    platform::ProfilerSpan release(world_.profiler(), platform::kSectionReleasePage);
    Unmount(world_, kUsr);
  }
  platform::ProfilerSpan mount(world_.profiler(), platform::kSectionMountPage);
  Mount(world_, path, kUsr, MountKind::kLink);
}

// Example: the page has A, B and C, where B is not a class resource and `into` already has C. Only
// a clone of A is appended, and {"A"} is returned.
std::vector<std::string> MergeClasses(const TResourceList& page_classes, TResourceList& into) {
  std::vector<std::string> added;
  for (size_t i = 0; i < page_classes.ChildCount(); ++i) {
    TResource* page_class = page_classes.ChildAt(i);
    if (!dynamic_cast<TClassResource*>(page_class)) continue;
    if (into.FindChild(page_class->name())) continue;
    into.AddChild(page_class->Clone());
    added.push_back(page_class->name());
  }
  return added;
}

std::vector<std::string> TPages::MergeClasses(TResourceList& classes) {
  TResource* root = world_.root();
  // Without a list at "usr.classes", nothing is merged and the result is empty.
  auto* page_classes = dynamic_cast<TResourceList*>(root ? root->Find("usr.classes") : nullptr);
  return page_classes ? resource::MergeClasses(*page_classes, classes) : std::vector<std::string>();
}

std::vector<std::string> TPages::MoveClassesToProject() {
  TResourceList* classes = project_.getClassList();
  if (!classes) return {};
  std::vector<std::string> added = MergeClasses(*classes);
  classes_ready_ = classes->Init();
  return added;
}

vm::TRTTI* TPages::BootClass() const {
  TResource* root = world_.root();
  return root ? MachineHost::ClassOf(root->Find("Boot")) : nullptr;
}

// The machine stops naming the process before it is destroyed.
void TPages::DestroyRootProcess() {
  vm::Machine& machine = host_.machine();
  if (!machine.RootProcess) return;
  vm::TProcess* root = machine.RootProcess;
  machine.RootProcess = nullptr;
  vm::DestroyProcess(*root);
}

// Any previous root process is destroyed first, so only one Boot process is the root at a time.
void TPages::StartBoot(vm::TRTTI& boot, const std::string& method) {
  DestroyRootProcess();
  vm::Machine& machine = host_.machine();
  machine.RootProcess = vm::CreateProcess(machine, vm::ObjectValue(boot.NewInstance()), &method);
}

void TPages::ShowError(const std::exception& error) {
  world_.console().Write(error.what(), nullptr, true);
}

void TPages::runPage(const std::string& path) {
  RunPage(path, nullptr);
}

void TPages::RunPage(const std::string& path, const KeptGlobals* restore) {
  shell_.SetScreenDesignMode(false);
  // Taken again once the page is loaded; this one stands when loading fails, so that a reload
  // after the fix still finds the globals the page was entered with.
  if (!restore) entered_globals_ = KeepGlobals();
  try {
    const bool loaded = loadPage(path);
    if (loaded) {
      // The globals are put back before being taken again, so the kept set of a reload carries the
      // first entry's values forward.
      if (restore) PutGlobals(*restore);
      entered_globals_ = KeepGlobals();
    }
    if (loaded && classes_ready_) {
      // A page without a Boot resource loads but never starts, and the design mode flag stays as
      // it was.
      if (vm::TRTTI* boot = BootClass()) {
        StartBoot(*boot, "execute");
        project_.set_design_mode(false);
        shell_.PageStarted();
      }
    }
  } catch (const std::exception& error) {
    ShowError(error);
  }
  shell_.SetBusy(false);
}

void TPages::designPage() {
  shell_.SetBusy(false);
  try {
    stopGame();
    if (vm::TRTTI* boot = BootClass()) {
      StartBoot(*boot, "design");
      project_.set_design_mode(true);
      shell_.StartSequencerTimer();
      shell_.SetScreenDesignMode(true);
    }
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void TPages::runCurrentPage() {
  TResource* root = world_.root();
  TResource* usr = root ? root->FindChild(kUsr) : nullptr;
  // Mount set usr's src to the page file as given, so the same file is run again.
  if (usr && !usr->src().empty()) runPage(usr->src());
}

void TPages::reloadPage() {
  if (page_path_.empty()) return;
  const std::string page = page_path_;
  // `restore` points at this copy, not at entered_globals_, which RunPage replaces once the page
  // has loaded.
  const KeptGlobals kept = entered_globals_;
  // Marking the project as just opened makes loadPage reopen it, which compiles every class again.
  project_.set_just_opened(true);
  stopGame();
  RunPage(page, &kept);
}

std::vector<std::string> TPages::GlobalsKeptOnReload() const {
  std::vector<std::string> names;
  for (const auto& [name, value] : entered_globals_) {
    // Only this name list leaves out "$_" globals; they are still kept and put back.
    if (!name.starts_with("$_")) names.push_back(name);
  }
  return names;
}

TPages::KeptGlobals TPages::KeepGlobals() const {
  KeptGlobals kept;
  TResourceList* globals = world_.user_globals();
  ScriptHost* host = world_.host();
  if (!globals || !host) return kept;
  for (size_t i = 0; i < globals->ChildCount(); ++i) {
    TResource* global = globals->ChildAt(i);
    HostValue* cell = global->ValueCell();
    if (!cell) continue;
    // Keep gives nothing for a value it cannot carry over, and that global is left out.
    if (std::optional<KeptValue> value = host->Keep(*cell)) {
      kept.emplace_back(global->name(), std::move(*value));
    }
  }
  return kept;
}

void TPages::PutGlobals(const KeptGlobals& kept) {
  ScriptHost* host = world_.host();
  if (!host) return;
  for (const auto& [name, value] : kept) {
    // Globals are found again by name in the tree after the reload, and a name the new page lacks
    // is skipped.
    TResource* global = world_.Global(name);
    if (HostValue* cell = global ? global->ValueCell() : nullptr) host->Put(*cell, value);
  }
}

void TPages::stopGame() {
  shell_.ClearDisplayList();
  DestroyRootProcess();
  shell_.StopSound();
  // Garbage is collected last, after the display list and the root process are gone.
  vm::Collect(host_.machine(), host_);
}

void TPages::resetWorld() {
  platform::ProfilerSpan reset(world_.profiler(), platform::kSectionResetTree);
  stopGame();
  if (!world_.root()) return;
  // ClearRefs runs on the tree before FinaliseAll runs on the machine.
  world_.root()->ClearRefs();
  vm::FinaliseAll(host_.machine(), host_);
}

void TPages::RequestOpen(const std::string& page, bool design) {
  requested_page_ = page;
  requested_design_ = design;
}

void TPages::ServeRequest() {
  if (requested_page_.empty()) return;
  // The stored page is moved out and cleared before opening, so a request made while this page
  // opens is kept for the next call.
  const std::string page = std::move(requested_page_);
  requested_page_.clear();
  OpenRequested(page, requested_design_);
}

void TPages::OpenRequested(const std::string& page, bool design) {
  if (!design) {
    stopGame();
    runPage(page);
    return;
  }
  try {
    if (loadPage(page)) {
      designPage();
      shell_.RefreshDebugger();
    }
  } catch (const std::exception& error) {
    // loadPage set the busy state; it is cleared here because designPage was not reached.
    ShowError(error);
    shell_.SetBusy(false);
  }
}

std::string TPages::chooseStartPage(const std::string& usr_dir) {
  std::string page = cookies_.GetEnv("AutoLoadPage");
  // The cookie or default page stands unless the project overrides it. A non-empty mainPage is
  // looked up under getPagesPath(), and the first child of "project.pages" counts only when
  // mainPage is empty. In both cases a resource without src changes nothing.
  if (page.empty()) page = kDefaultStartPage;
  project_.open(platform::ResolvePath(kProjectFileName, usr_dir));

  TResource* root = world_.root();
  const std::string main_page = project_.getParam("mainPage");
  if (!main_page.empty()) {
    TResource* named = root ? root->Find(project_.getPagesPath() + "." + main_page) : nullptr;
    if (named && !named->src().empty()) page = named->src();
  } else {
    auto* pages = dynamic_cast<TResourceList*>(root ? root->Find("project.pages") : nullptr);
    if (pages && pages->ChildCount() > 0 && !pages->ChildAt(0)->src().empty()) {
      page = pages->ChildAt(0)->src();
    }
  }
  if (world_.host()) world_.host()->EvalStatements("$_emChar=1; $_editMode=$_emChar;");
  return platform::ResolvePath(page, usr_dir);
}

void TPages::openPageFile(const std::string& path) {
  platform::FileSystem* files = world_.files();
  if (!files) return;
  // The page is resolved against the file system's current folder, not against the world's base
  // folder that loadPage uses.
  const std::string page = platform::ResolvePath(path, files->current_folder());
  try {
    if (!page.empty() && !files->Exists(page)) files->WriteFile(page, JoinLines(PageSkeleton()));
    if (!loadPage(page)) return;
  } catch (const std::exception& error) {
    ShowError(error);
    shell_.SetBusy(false);
    return;
  }
  // This is reached only when the page loaded, and runCurrentPage then runs it from usr's src.
  runCurrentPage();
}

}  // namespace pelka::resource
