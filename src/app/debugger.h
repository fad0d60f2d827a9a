#pragma once
// The debugger (TFormDebug): the model that the debugger window shows. Every control of the
// window is state here, every view a list of text lines, and every command a method, so that the
// window is only a view over it and tests drive it directly. While running, the window's caption
// is the frame loop's status line; a stop (DebuggerStop) refreshes the views and shows "停止中"
// until a command lets the run go on.
//
// BResume is shown but has nothing to do: the frame loop is the player's main loop's own work,
// not a handler that anything could uninstall.
#include <cstdint>
#include <string>
#include <vector>

#include "app/debugger_hooks.h"
#include "app/frame_loop.h"
#include "app/source_locator.h"
#include "app/stop_place.h"
#include "vm/machine.h"

namespace pelka::resource {
class MachineHost;
class ResourceWorld;
class TPages;
}  // namespace pelka::resource

namespace pelka::app {

class TFormDebug : public DebuggerHooks {
 public:
  // `client` gives the memory figures of the status line.
  TFormDebug(vm::Machine& machine, resource::MachineHost& host, resource::ResourceWorld& world,
             FrameLoop& frame_loop, FrameClient& client, SourceLocator& locator);

  // "自動実行": the frame loop runs only while it is ticked.
  bool CheckExec() const { return frame_loop_.check_exec(); }
  void SetCheckExec(bool ticked) { frame_loop_.set_check_exec(ticked); }
  // The edits, as the window's user types them.
  std::string EBreak = "$0000ffff";
  std::string EClass = "EClass";
  std::string EFunc = "EFunc";

  // Button1 "ステップ実行": the next run stops after one instruction; at a stop, exactly one
  // more instruction runs before the next stop.
  void Step();
  // Button2 "実行": runs on without stopping.
  void Run();
  // Button3 "まで実行": takes EBreak as the break address ("$" for hexadecimal), then runs on as
  // Run does, leaving StepBudget as it is. Nothing compares against the break address; an EBreak
  // that is not a number runs nothing.
  void RunTo();
  // Button4 "停止": halts the current process; at a stop in it, that ends it.
  void Stop();
  // BGC "GC": the collector's check pass lists in ListObj every object whose count disagrees
  // with the references found, then the collect pass finalises what nothing reaches.
  void GC();
  // Button8 "FormScr.Test": the memory figures into the caption.
  void ShowMemoryStatus();
  // BDispCode: the code of EFunc of the class EClass (its top-level code when EFunc names no
  // function of it) into ListOpr, and its link elements into ListObj.
  void DispCode();
  // Selecting line `index` of ListOpr puts its address into EBreak.
  void SelectListing(size_t index);
  // Activating the window: LFiles lists the names of the resource tree.
  void FillNames();
  // Selecting line `index` of LFiles: the source file of the resource it names, when that file
  // exists, becomes the selected source; otherwise there is none.
  void SelectName(size_t index);
  const std::string& selected_source() const { return selected_source_; }
  // BEval "mv usr.classes project.classes": the page's classes that the project lacks are copied
  // into its class list and compiled; ListObj names them, or holds the error that stopped it.
  void MoveClassesToProject();
  // The page loader whose classes BEval moves; without one the button does nothing.
  void set_pages(resource::TPages* pages) { pages_ = pages; }

  // DebuggerHooks: a page opened for design brings a new tree.
  void RefreshDebugger() override { FillNames(); }

  // The stop, as DebuggerStop drives it: BeginStop holds the frame loop, sets StepBudget to 0,
  // refreshes the views and shows "停止中"; EndStop clears the caption and lets the loop go on.
  void BeginStop();
  void EndStop();

  const std::vector<std::string>& ListOpr() const { return list_opr_; }
  const std::vector<std::string>& ListObj() const { return list_obj_; }
  const std::vector<std::string>& ListStack() const { return list_stack_; }
  const std::vector<std::string>& LFiles() const { return l_files_; }
  const std::string& LPre() const { return frame_loop_.preemption_label(); }
  const std::string& Caption() const { return frame_loop_.status_line(); }
  // Shown at a stop, at a wrong count found by GC, and kept shown until closed.
  bool visible() const { return visible_; }
  void Close() { visible_ = false; }
  bool stopped() const { return stopped_; }
  int32_t break_address() const { return break_address_; }
  // Where the stopped process stands, shown beside the listing.
  const StopPlace& stop_place() const { return stop_place_; }

  vm::Machine& machine() { return machine_; }

 private:
  class ObjectList;
  void Refresh();

  vm::Machine& machine_;
  resource::MachineHost& host_;
  resource::ResourceWorld& world_;
  FrameLoop& frame_loop_;
  FrameClient& client_;
  SourceLocator& locator_;
  resource::TPages* pages_ = nullptr;

  std::vector<std::string> list_opr_;
  std::vector<std::string> list_obj_;
  std::vector<std::string> list_stack_;
  std::vector<std::string> l_files_;
  std::string selected_source_;
  bool visible_ = false;
  bool stopped_ = false;
  int32_t break_address_ = 0;
  StopPlace stop_place_;
};

}  // namespace pelka::app
