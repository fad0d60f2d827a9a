#include "app/game_check.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/check_console.h"
#include "app/check_report.h"
#include "app/exit_status.h"
#include "app/program_names.h"
#include "compiler/front_end.h"
#include "compiler/source_lint.h"
#include "graphics/bmp_decoder.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/program_path.h"
#include "resource/class_resource.h"
#include "resource/cpattern.h"
#include "resource/custom_resource.h"
#include "resource/game_world.h"
#include "resource/generator.h"
#include "resource/global_value.h"
#include "resource/kernel_resources.h"
#include "resource/machine_host.h"
#include "resource/messages.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "vm/rtti.h"

namespace pelka::app {
namespace {

using platform::SourcePosition;

std::string Key(const std::string& path) {
  return platform::ToLowerAscii(path);
}

// Whether a finding says that no class does something: a method no class defines, a member or a
// global no class gives a value.
bool RestsOnEveryClass(compiler::LintKind kind) {
  return kind == compiler::LintKind::kUndefinedMethod ||
         kind == compiler::LintKind::kUnassignedMember ||
         kind == compiler::LintKind::kUnassignedGlobal;
}

// Calls `visit` for every resource of the subtree, the subtree's own first.
void ForEachResource(resource::TResource& subtree,
                     std::function<void(resource::TResource&)> visit) {
  class Each : public resource::TResourceIterator {
   public:
    explicit Each(std::function<void(resource::TResource&)> visit) : visit_(std::move(visit)) {}
    void Visit(resource::TResource& resource) override { visit_(resource); }

   private:
    std::function<void(resource::TResource&)> visit_;
  } each(std::move(visit));
  subtree.Accept(each);
}

class GameCheck {
 public:
  GameCheck(std::string program_dir, std::string game_dir)
      : program_dir_(std::move(program_dir)),
        game_dir_(std::move(game_dir)),
        project_file_(game_dir_ + "\\" + resource::kProjectFileName) {
    console_.set_file_source([this] {
      if (!game_) return file_;
      resource::ResourceWorld& world = game_->world();
      return world.open_files().empty() ? file_ : world.open_files().back();
    });
  }
  GameCheck(const GameCheck&) = delete;
  GameCheck& operator=(const GameCheck&) = delete;

  // As the player's boot: the kernel is read and compiled and its natives are bound. Errors reach
  // the caller. The check reads only the game and the system folder, and writes nothing at all.
  void BootKernel();
  // Each page is checked in a world of its own, booted afresh, as if it were the only page loaded
  // after the project: what an earlier page did (a class that failed, a list that no longer
  // compiles) never shows as a fault of a later one.
  void FreshWorld();
  // A world of its own with the kernel booted in it, the one before it gone.
  void NewWorld();
  void Check();
  CheckReport& report() { return report_; }

 private:
  // The pages in the order the player would meet them: the start page, the project's pages, then
  // every page of the game folder; each once.
  std::vector<std::string> PagesToCheck();
  void CheckPage(const std::string& page);
  // The page's classes in the project, and those the project already holds under their names
  // from another source, compiled apart so that their faults show too.
  void CollectClasses(const std::string& page);
  void CompileApart(const std::vector<resource::TClassResource*>& classes,
                    const std::string& folder);
  // Keeps a compiled class for the lint, with what it says about names.
  void Remember(resource::TClassResource& resource, const std::string& folder);
  // The files the resources name, the bitmaps, and the names they give values to.
  void CheckResources(resource::TResource& subtree);
  void CheckBitmap(const resource::TCPat& pattern);
  void Lint();

  void AddKernelNames();
  std::optional<compiler::ParsedClass> Parse(const std::string& source);
  void DrainConsole();
  void Report(Severity severity, const std::string& file, const std::string& message) {
    report_.Add(severity, {file, CheckReport::kWholeFile}, message);
  }

  const std::string program_dir_;
  const std::string game_dir_;
  const std::string project_file_;
  CheckConsole console_;
  platform::FileSystem files_;
  // The player's world without the player: time stands still, and the pages have no screen,
  // sound or window around them. Patterns are not rebuilt either, since that assigns each
  // pattern's global by evaluating its name: the check looks at the bitmaps itself. Classes of the
  // game hold nothing that runs; what the pages made goes as the player's does.
  std::unique_ptr<resource::GameWorld> game_;
  CheckReport report_{files_};
  ProgramNames names_;
  std::unique_ptr<grammar::TYup> grammar_ = compiler::MakeLanguageGrammar();
  // The file being checked, to which a finding without a place of its own belongs.
  std::string file_;

  struct LintedClass {
    std::string source;
    std::string folder;
    compiler::ParsedClass parsed;
  };
  std::vector<LintedClass> classes_;
  std::unordered_set<std::string> remembered_;
  // A class whose source does not parse may define any method and give any member or global a
  // value: the lint's findings that rest on knowing every class then stay unsaid, so that no
  // warning follows from an error.
  bool some_class_unknown_ = false;
};

void GameCheck::BootKernel() {
  file_ = platform::ResolvePath(resource::kKernelResourceFile, program_dir_);
  files_.set_current_folder(program_dir_);
  files_.Confine({game_dir_, program_dir_}, {});
  NewWorld();
  DrainConsole();
  AddKernelNames();
}

void GameCheck::NewWorld() {
  game_.reset();
  game_ = std::make_unique<resource::GameWorld>(console_, files_);
  game_->BootKernel(program_dir_);
}

void GameCheck::FreshWorld() {
  // The kernel booted once already: it boots the same again, and its faults were told then.
  NewWorld();
  console_.TakeAlerts();
  console_.TakeUnkept();
  game_->pages().chooseStartPage(game_dir_);
}

void GameCheck::AddKernelNames() {
  std::vector<resource::TClassResource*> classes;
  if (resource::TResource* kernel = game_->world().root()->Find("classes")) {
    ForEachResource(*kernel, [&classes](resource::TResource& resource) {
      if (auto* type = dynamic_cast<resource::TClassResource*>(&resource)) classes.push_back(type);
    });
  }
  for (resource::TClassResource* resource : classes) {
    names_.AddClassName(resource->name());
    vm::TRTTI* type = resource::MachineHost::ClassOf(resource);
    std::optional<compiler::ParsedClass> parsed = Parse(resource->src());
    if (!type || !parsed) continue;
    std::vector<std::string> ancestors;
    for (vm::TRTTI* parent = type->superclass(); parent; parent = parent->superclass())
      ancestors.push_back(parent->src());
    names_.AddClass(resource->src(), ancestors, compiler::CollectClassNames(*parsed->tree));
  }
}

std::optional<compiler::ParsedClass> GameCheck::Parse(const std::string& source) {
  std::string text;
  try {
    text = resource::SourceTextOfFile(files_.ReadFile(source, resource::kMaxResourceFileSize));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  compiler::ParsedClass parsed = compiler::ParseClassSource(*grammar_, text);
  if (!parsed.tree) return std::nullopt;
  return parsed;
}

void GameCheck::DrainConsole() {
  for (CheckConsole::Alert& alert : console_.TakeAlerts()) {
    SourcePosition place{alert.file.empty() ? file_ : alert.file, CheckReport::kWholeFile};
    if (!alert.trace.empty() && !alert.trace.front().file.empty()) place = alert.trace.front();
    report_.Add(Severity::kError, place, alert.text);
  }
  for (const auto& [file, count] : console_.TakeUnkept())
    report_.AddUnkept(Severity::kError, file.empty() ? file_ : file, count);
}

std::vector<std::string> GameCheck::PagesToCheck() {
  std::vector<std::string> pages;
  std::unordered_set<std::string> known;
  auto add = [&pages, &known](const std::string& page) {
    if (known.insert(Key(platform::StripTrailingBackslash(page))).second) pages.push_back(page);
  };
  file_ = project_file_;
  const std::string start = game_->pages().chooseStartPage(game_dir_);
  DrainConsole();
  if (files_.IsFile(start)) {
    add(start);
  } else {
    Report(Severity::kWarning, project_file_,
           "the start page " + platform::RelativePath(start, game_dir_) +
               " does not exist: the player makes it, as an empty page");
  }
  if (resource::TResource* project = game_->world().root()->FindChild("project")) {
    CheckResources(*project);
    if (auto* list = dynamic_cast<resource::TResourceList*>(project->FindChild("pages"))) {
      for (size_t i = 0; i < list->ChildCount(); ++i) {
        const std::string& page = list->ChildAt(i)->src();
        if (files_.IsFile(page)) add(page);
      }
    }
  }
  for (const std::string& name : files_.ListFiles(game_dir_, "cmml"))
    add(game_dir_ + "\\" + name);
  return pages;
}

void GameCheck::Check() {
  const std::vector<std::string> pages = PagesToCheck();
  for (const std::string& page : pages) {
    FreshWorld();
    CheckPage(page);
  }
  Lint();
}

void GameCheck::CheckPage(const std::string& page) {
  file_ = page;
  const std::string folder = platform::ParentDir(page);
  // The player would make a project file beside a page that has none, and a check writes nothing.
  if (game_->project().needsReopen(page) &&
      !files_.IsFile(folder + "\\" + resource::kProjectFileName)) {
    Report(Severity::kWarning, page,
           std::string("the page's folder has no ") + resource::kProjectFileName +
               ": the player would make one to open the page; it is not checked");
    return;
  }
  try {
    game_->pages().loadPage(page);
  } catch (const std::exception& error) {
    DrainConsole();
    Report(Severity::kError, page, error.what());
  }
  DrainConsole();
  resource::TResource* usr = game_->world().root()->FindChild("usr");
  if (usr && platform::SamePath(usr->src(), page)) CheckResources(*usr);
  CollectClasses(page);
}

void GameCheck::CollectClasses(const std::string& page) {
  const std::string folder = platform::ParentDir(page);
  resource::TResource* root = game_->world().root();
  auto* project = dynamic_cast<resource::TResourceList*>(root->Find("project.classes"));
  auto* own = dynamic_cast<resource::TResourceList*>(root->Find("usr.classes"));
  if (project) {
    for (size_t i = 0; i < project->ChildCount(); ++i) {
      auto* resource = dynamic_cast<resource::TClassResource*>(project->ChildAt(i));
      if (!resource) continue;
      names_.AddClassName(resource->name());
      Remember(*resource, folder);
    }
  }
  std::vector<resource::TClassResource*> apart;
  for (size_t i = 0; own && i < own->ChildCount(); ++i) {
    auto* resource = dynamic_cast<resource::TClassResource*>(own->ChildAt(i));
    resource::TResource* copy =
        project && resource ? project->FindChild(resource->name()) : nullptr;
    if (copy && !platform::SamePath(copy->src(), resource->src()) &&
        !remembered_.count(Key(resource->src()))) {
      apart.push_back(resource);
    }
  }
  if (!apart.empty()) CompileApart(apart, folder);
}

void GameCheck::CompileApart(const std::vector<resource::TClassResource*>& classes,
                             const std::string& folder) {
  std::unique_ptr<resource::TResource> list =
      resource::ReadResourceText(game_->world(), "<resourcelist name=\"check\"></resourcelist>");
  if (!list) return;
  for (resource::TClassResource* resource : classes)
    list->AddChild(resource->Clone());
  // The player never compiles these: only the faults inside them are the page's, not that the
  // list as a whole fails.
  try {
    list->Init();
  } catch (const std::exception&) {
  }
  DrainConsole();
  std::unique_ptr<resource::TIterator> each = list->CreateIterator();
  while (each && each->HasNext()) {
    if (auto* resource = dynamic_cast<resource::TClassResource*>(each->Next()))
      Remember(*resource, folder);
  }
}

void GameCheck::Remember(resource::TClassResource& resource, const std::string& folder) {
  vm::TRTTI* type = resource::MachineHost::ClassOf(&resource);
  if (!remembered_.insert(Key(resource.src())).second) return;
  std::optional<compiler::ParsedClass> parsed = Parse(resource.src());
  if (!parsed) {
    some_class_unknown_ = true;
    return;
  }
  std::vector<std::string> ancestors;
  for (vm::TRTTI* parent = type ? type->superclass() : nullptr; parent;
       parent = parent->superclass())
    ancestors.push_back(parent->src());
  // A class that parses but did not compile still defines its methods and members for the
  // others; its own faults are reported already, so it is not linted.
  names_.AddClass(resource.src(), ancestors, compiler::CollectClassNames(*parsed->tree));
  if (!type || !type->compiled() || type->failed()) return;
  classes_.push_back({resource.src(), folder, std::move(*parsed)});
}

void GameCheck::CheckResources(resource::TResource& subtree) {
  ForEachResource(subtree, [this](resource::TResource& resource) {
    if (auto* pattern = dynamic_cast<resource::TCPat*>(&resource)) {
      names_.AddGlobal(pattern->name());
      CheckBitmap(*pattern);
    } else if (auto* generator = dynamic_cast<resource::TGenerator*>(&resource)) {
      names_.AddGlobal(generator->name());
      for (const resource::TGenerator::Entry& field : generator->field_values())
        names_.AddField(field.name);
      if (!resource::GeneratorClass(game_->world(), generator->class_name())) {
        Report(
            Severity::kWarning, file_,
            "when the page starts, the player says: " +
                resource::MsgGeneratorClassMissingFor(generator->name(), generator->class_name()));
      }
    } else if (dynamic_cast<resource::TGlobalValue*>(&resource)) {
      names_.AddGlobal(resource.name());
    }
    const bool names_file = dynamic_cast<resource::TGenerator*>(&resource) ||
                            dynamic_cast<resource::TCustomResource*>(&resource);
    if (names_file && !resource.src().empty() && !files_.IsFile(resource.src())) {
      Report(Severity::kWarning, file_,
             "the file " + platform::RelativePath(resource.src(), game_dir_) +
                 " that the resource " + resource.name() + " names does not exist");
    }
  });
}

void GameCheck::CheckBitmap(const resource::TCPat& pattern) {
  // As the player reports them when it rebuilds the patterns: a missing file shows the
  // missing-image picture; a file its bitmap reader refuses stops the page.
  if (!files_.IsFile(pattern.src())) {
    Report(Severity::kError, file_, pattern.src() + resource::MsgPatternFileMissingSuffix());
    return;
  }
  try {
    graphics::Surface picture;
    graphics::LoadImage(picture, files_, pattern.src());
  } catch (const std::exception& error) {
    Report(Severity::kError, file_, error.what());
  }
}

void GameCheck::Lint() {
  for (const LintedClass& linted : classes_) {
    const std::unique_ptr<compiler::LintWorld> world =
        names_.WorldOf(linted.source, linted.folder, files_);
    for (const compiler::LintFinding& finding :
         compiler::LintClassSource(*linted.parsed.tree, *world)) {
      if (some_class_unknown_ && RestsOnEveryClass(finding.kind)) continue;
      report_.Add(Severity::kWarning, {linted.source, static_cast<int>(finding.position)},
                  finding.message);
    }
  }
}

}  // namespace

int RunCheck(const Options& options, std::FILE* out, std::FILE* errors) {
  const std::string system_dir =
      options.system_dir.empty() ? platform::ProgramFolder() : options.system_dir;
  if (system_dir.empty()) {
    std::fputs("pelka: cannot tell the system folder; give --system-dir\n", errors);
    return kExitBootFailed;
  }
  const std::string program_dir = platform::FileSystem::ToInsidePath(system_dir);
  const std::string game_dir = options.game_dir.empty()
                                   ? program_dir + "\\Usr"
                                   : platform::FileSystem::ToInsidePath(options.game_dir);
  if (!platform::FileSystem().IsFile(game_dir + "\\" + resource::kProjectFileName)) {
    const std::string shown = options.game_dir.empty() ? system_dir + "/Usr" : options.game_dir;
    std::fprintf(errors, "pelka: %s holds no game: it has no %s\n", shown.c_str(),
                 resource::kProjectFileName);
    return kExitBadCommandLine;
  }
  GameCheck check(program_dir, game_dir);
  try {
    check.BootKernel();
  } catch (const std::exception& error) {
    std::fprintf(errors, "pelka: the kernel did not boot: %s\n",
                 platform::Cp932ToUtf8(error.what()).c_str());
    return kExitBootFailed;
  }
  check.Check();
  std::fputs(check.report().Text().c_str(), out);
  return check.report().errors() > 0 ? kExitCheckFoundErrors : kExitNormal;
}

}  // namespace pelka::app
