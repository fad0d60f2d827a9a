/*
 * Carries out the debugger model's commands. Run commands set the machine's StepBudget and run the
 * current process unless it is stopped. View commands fill the text lists from code listings, link
 * info, stack dumps and resource names. BeginStop and EndStop toggle the frame loop's stopped flag
 * and status line around a stop, and GC reports through a wrapper world that writes into ListObj.
 */
#include "app/debugger.h"

#include <cstdlib>
#include <exception>

#include "app/messages.h"
#include "app/stack_dump.h"
#include "compiler/class_file.h"
#include "platform/file_system.h"
#include "resource/machine_host.h"
#include "resource/pages.h"
#include "resource/resource.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "vm/code_listing.h"
#include "vm/collector.h"
#include "vm/function.h"
#include "vm/process.h"
#include "vm/rtti.h"

namespace pelka::app {
namespace {

// The instruction address a listing line begins with (8 hexadecimal digits).
bool LineAddress(const std::string& line, uint32_t& address) {
  // A line counts as having an address only if strtoul consumes exactly its first 8 characters;
  // shorter lines never do.
  if (line.size() < 8) return false;
  char* end = nullptr;
  const std::string digits = line.substr(0, 8);
  address = static_cast<uint32_t>(std::strtoul(digits.c_str(), &end, 16));
  return end == digits.c_str() + 8;
}

// The lines of `code` from the instruction at `from` on. Code read from a damaged class file may
// not list; the view then says why.
std::vector<std::string> ListingFrom(vm::Machine& machine, const vm::CodeBlock& code,
                                     uint32_t from) {
  std::vector<std::string> all;
  try {
    vm::ListCode(machine, code, all);
  } catch (const std::exception& error) {
    // The error text follows whatever lines were listed before the throw.
    all.push_back(error.what());
  }
  std::vector<std::string> lines;
  for (std::string& line : all) {
    uint32_t address = 0;
    // Lines without an address are always kept, and a `from` of 0 keeps the whole listing.
    if (!LineAddress(line, address) || address >= from) lines.push_back(std::move(line));
  }
  return lines;
}

// A number as the system's edits take it: decimal, or hexadecimal after "$".
bool ParseNumber(const std::string& text, int32_t& number) {
  // "$1F" reads as 31 and "-5" as -5, while "$" alone or "12x" is refused.
  const bool hex = !text.empty() && text[0] == '$';
  const std::string digits = hex ? text.substr(1) : text;
  if (digits.empty()) return false;
  char* end = nullptr;
  const long long value = std::strtoll(digits.c_str(), &end, hex ? 16 : 10);
  if (end != digits.c_str() + digits.size()) return false;
  number = static_cast<int32_t>(value);
  return true;
}

}  // namespace

// The collector's world with the debugger's object list: the check pass's report lands in
// ListObj, and a wrong count shows the window.
class TFormDebug::ObjectList : public vm::GcWorld {
 public:
  // Roots and classes come from the wrapped world; only the object list is redirected.
  ObjectList(TFormDebug& debugger, vm::GcWorld& world) : debugger_(debugger), world_(world) {}
  void MarkRoots(vm::Machine& machine) override { world_.MarkRoots(machine); }
  std::vector<vm::TRTTI*> Classes() override { return world_.Classes(); }
  void ClearObjectList() override { debugger_.list_obj_.clear(); }
  void AddObjectLine(const std::string& line) override {
    debugger_.visible_ = true;
    debugger_.list_obj_.push_back(line);
  }

 private:
  TFormDebug& debugger_;
  vm::GcWorld& world_;
};

TFormDebug::TFormDebug(vm::Machine& machine, resource::MachineHost& host,
                       resource::ResourceWorld& world, FrameLoop& frame_loop, FrameClient& client,
                       SourceLocator& locator)
    : machine_(machine),
      host_(host),
      world_(world),
      frame_loop_(frame_loop),
      client_(client),
      locator_(locator) {}

void TFormDebug::Step() {
  machine_.StepBudget = 1;
  // With no current process, or while stopped, only StepBudget changes.
  if (!stopped_ && machine_.CurrentProcess) vm::Run(*machine_.CurrentProcess, vm::kDefaultBudget);
}

void TFormDebug::Run() {
  machine_.StepBudget = vm::kDefaultBudget;
  if (!stopped_ && machine_.CurrentProcess) vm::Run(*machine_.CurrentProcess, vm::kDefaultBudget);
}

void TFormDebug::RunTo() {
  if (!ParseNumber(EBreak, break_address_)) return;
  if (!stopped_ && machine_.CurrentProcess) vm::Run(*machine_.CurrentProcess, vm::kDefaultBudget);
}

void TFormDebug::Stop() {
  if (machine_.CurrentProcess) vm::Halt(*machine_.CurrentProcess);
  machine_.StepBudget = 1;
}

void TFormDebug::GC() {
  ObjectList world(*this, host_);
  vm::Collect(machine_, world);
}

void TFormDebug::ShowMemoryStatus() {
  frame_loop_.set_status_line("// GC=" + std::to_string(client_.HostBlocks()) +
                              " stk=" + std::to_string(client_.ProcessStacks()) +
                              " list=" + std::to_string(client_.ArrayCells()));
}

void TFormDebug::DispCode() {
  // Without a class finder or a class named EClass, the views keep their previous lines.
  vm::TRTTI* type = machine_.class_finder() ? machine_.class_finder()->FindClass(EClass) : nullptr;
  if (!type) return;
  const vm::TCompiledInfo* code = type->class_code();
  // Only a normal function that has code replaces the class's top-level code.
  if (const auto* function = dynamic_cast<const vm::TNormalFunction*>(type->FindMethod(EFunc));
      function && function->code()) {
    code = function->code();
  }
  list_opr_.clear();
  list_obj_.clear();
  // The views are already cleared, so a class without code leaves them empty.
  if (!code) return;
  list_opr_ = ListingFrom(machine_, code->code, 0);
  for (const vm::TCInfoElem& element : code->elements)
    list_obj_.push_back(compiler::LinkInfoText(element));
}

void TFormDebug::SelectListing(size_t index) {
  if (index >= list_opr_.size()) return;
  // The line "0000001c ..." gives EBreak "$0000001c".
  EBreak = "$" + list_opr_[index].substr(0, 8);
}

void TFormDebug::FillNames() {
  l_files_.clear();
  if (resource::TResource* root = world_.root()) root->ListNames(l_files_, "");
}

void TFormDebug::SelectName(size_t index) {
  selected_source_.clear();
  resource::TResource* root = world_.root();
  // The root line and out-of-range indices leave no selected source.
  if (index >= l_files_.size() || !root || l_files_[index] == resource::TResourceList::kRootLine) {
    return;
  }
  const resource::TResource* named = root->Find(l_files_[index]);
  const platform::FileSystem* files = world_.files();
  // The name must resolve to a resource whose source path is a file in the world's file system.
  if (named && !named->src().empty() && files && files->IsFile(named->src())) {
    selected_source_ = named->src();
  }
}

void TFormDebug::MoveClassesToProject() {
  if (!pages_) return;
  list_obj_.clear();
  try {
    // ListObj is cleared first, so after an exception it holds only the error text.
    list_obj_ = pages_->MoveClassesToProject();
  } catch (const std::exception& error) {
    list_obj_.push_back(error.what());
  }
}

void TFormDebug::BeginStop() {
  stopped_ = true;
  frame_loop_.set_debugger_stopped(true);
  visible_ = true;
  Refresh();
  machine_.StepBudget = 0;
  frame_loop_.set_status_line(messages::Stopped());
}

void TFormDebug::EndStop() {
  frame_loop_.set_status_line("");
  stopped_ = false;
  frame_loop_.set_debugger_stopped(false);
}

void TFormDebug::Refresh() {
  list_opr_.clear();
  list_stack_.clear();
  // The views and the stop place reset first, so with no current process they all stay empty.
  stop_place_ = StopPlace{};
  vm::TProcess* process = machine_.CurrentProcess;
  if (!process) return;
  if (process->frame && process->ip) {
    const vm::CodeBlock& code = process->frame->code->code;
    // ip's offset in code units from the start of the block, times 4, is the address compared with
    // the listing lines. For example, 3 units in gives 12, so the listing starts at the current
    // instruction.
    list_opr_ = ListingFrom(machine_, code, static_cast<uint32_t>((process->ip - code.data()) * 4));
  }
  DumpStack(*process, list_stack_);
  // The stack pointer appears as the machine's offset of it, or as 0 when there is none.
  list_stack_.push_back("proc.sp =" +
                        std::to_string(process->sp ? machine_.OffsetOf(*process->sp) : 0));
  stop_place_ = PlaceOf(*process, locator_);
}

}  // namespace pelka::app
