// The debugger driven as its window will drive it: a small kernel compiled through the resource
// tree, a root process run by the frame loop, and stops that a scripted wait answers with the
// debugger's commands.
#include "app/debugger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/debugger_stop.h"
#include "app/debugger_view.h"
#include "app/logged_stop.h"
#include "app/messages.h"
#include "app/source_locator.h"
#include "app/stack_dump.h"
#include "app/window_stop.h"
#include "platform/sdl/sdl_inspection.h"
#include "platform/tool_ui.h"
#include "resource/resource_list.h"
#include "root_process_world.h"
#include "tool_picture.h"
#include "vm/code_listing.h"
#include "vm/instance_pool.h"
#include "vm/object_natives.h"
#include "vm/process.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::app {
namespace {

// What the debugger showed at a stop.
struct SeenStop {
  bool stopped;
  bool loop_held;
  int32_t step_budget;
  std::string caption;
  std::vector<std::string> listing;
  std::vector<std::string> stack;
  uint32_t ip_address;
  StopPlace place;
};

// Answers each stop with the next of its commands, after noting what the debugger showed.
class ScriptedWait : public StopWait {
 public:
  using Command = std::function<void(TFormDebug&)>;
  void Wait(TFormDebug& debugger) override {
    vm::TProcess* process = debugger.machine().CurrentProcess;
    const vm::CodeBlock& code = process->frame->code->code;
    stops.push_back({debugger.stopped(), loop_held ? loop_held() : false,
                     debugger.machine().StepBudget, debugger.Caption(), debugger.ListOpr(),
                     debugger.ListStack(), static_cast<uint32_t>((process->ip - code.data()) * 4),
                     debugger.stop_place()});
    if (stops.size() <= commands.size()) commands[stops.size() - 1](debugger);
  }
  std::vector<Command> commands;
  std::vector<SeenStop> stops;
  std::function<bool()> loop_held;
};

// The classes, with the lines that tests look for.
constexpr const char* kRunnerSource =
    "extends classes.lang.Object;\r\n"
    "function inner(p, q) {\r\n"
    "  var t;\r\n"
    "  t = p + q;\r\n"
    "  breakExec();\r\n"  // line 5
    "  return t;\r\n"
    "}\r\n"
    "function outer(k) {\r\n"
    "  var r;\r\n"
    "  r = inner(k, \"x\");\r\n"
    "  return r;\r\n"
    "}\r\n"
    "function dump() { outer(5); while (1) { suspend(); } }\r\n"
    "function steps() {\r\n"
    "  n = 0;\r\n"
    "  while (1) {\r\n"
    "    n = n + 1;\r\n"
    "    if (n == 2) {\r\n"
    "      breakExec();\r\n"  // line 19
    "    }\r\n"
    "    suspend();\r\n"  // line 21
    "  }\r\n"
    "}\r\n"
    "function build() {\r\n"
    "  a = new Item();\r\n"
    "  a.setTag(\"a\");\r\n"
    "  b = new Item();\r\n"
    "  b.setTag(\"b\");\r\n"
    "  c = new Item();\r\n"
    "  c.setTag(\"c\");\r\n"
    "  d = new Item();\r\n"
    "  d.setTag(\"d\");\r\n"
    "  c.other = d;\r\n"
    "  d.other = c;\r\n"
    "  c = null;\r\n"
    "  d = null;\r\n"
    "  e = new Item();\r\n"
    "  e.setTag(\"e\");\r\n"
    "  e = null;\r\n"
    "  while (1) { suspend(); }\r\n"
    "}\r\n"
    "top = 7;\r\n";

constexpr const char* kItemSource =
    "extends classes.lang.Object;\r\n"
    "function setTag(t) { tag = t; other = null; }\r\n"
    "destructor Item() { print(\"end \" + tag); }\r\n";

class DebuggerTest : public ::testing::Test, public testing::RootProcessWorld {
 protected:
  DebuggerTest()
      : RootProcessWorld(
            "pelka_debugger",
            {{"Object", "native suspend;\r\nnative breakExec;\r\nnative print;\r\n"},
             {"Runner", kRunnerSource},
             {"Item", kItemSource},
             {"String", "extends classes.lang.Object;\r\nfunction body() { return _body; }\r\n"}}) {
    machine.set_class_finder(&host);
    item_class = Class("Item");
    machine.set_string_class(Class("String"));
    for (const vm::NativeEntry& entry : vm::ObjectNatives(machine)) {
      if (entry.name == "suspend" || entry.name == "breakExec" || entry.name == "print")
        Class("Object")->BindNative(entry.name, entry.body, console);
    }
    machine.set_stop_hook(&hook);
    wait.loop_held = [this] { return loop.debugger_stopped(); };
  }
  ~DebuggerTest() override { machine.set_stop_hook(nullptr); }

  vm::TValueRec Member(const std::string& name) {
    return *vm::MemberRef(machine, runner.payload, name);
  }
  // Passes of the frame loop, one step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      clock.now += FrameLoop::kStepMs;
      bool idle_done = true;
      loop.Main(idle_done);
    }
  }
  std::string RunnerText() { return vm::ToText(machine, runner); }

  vm::TRTTI* item_class = nullptr;
  SourceLocator locator{files};
  TFormDebug debugger{machine, host, world, loop, client, locator};
  ScriptedWait wait;
  DebuggerStop hook{debugger, wait};
};

// The address at the start of a listing line.
uint32_t AddressOf(const std::string& line) {
  return static_cast<uint32_t>(std::stoul(line.substr(0, 8), nullptr, 16));
}

TEST_F(DebuggerTest, BreakExecStopsThenStepRunsOneInstructionAndRunGoesOn) {
  ASSERT_TRUE(runner_class && runner_class->compiled());
  wait.commands = {[](TFormDebug& d) { d.Step(); }, [](TFormDebug& d) { d.Run(); }};
  StartRoot("steps");
  Steps(5);
  ASSERT_EQ(wait.stops.size(), 2u);

  const SeenStop& broke = wait.stops[0];
  EXPECT_TRUE(broke.stopped);
  EXPECT_TRUE(broke.loop_held);
  EXPECT_EQ(broke.step_budget, 0);
  EXPECT_EQ(broke.caption, messages::Stopped());
  // The listing starts at the instruction after the native call: the breakExec statement's Pop.
  ASSERT_GE(broke.listing.size(), 2u);
  EXPECT_EQ(AddressOf(broke.listing[0]), broke.ip_address);
  EXPECT_EQ(broke.listing[0].substr(8), ":Pop");
  EXPECT_EQ(broke.place.class_name, runner_class->name());
  EXPECT_EQ(broke.place.function_name, "steps");
  EXPECT_EQ(broke.place.place, SourcePath("Runner.pelka") + ":19:18");
  ASSERT_FALSE(broke.stack.empty());
  EXPECT_EQ(broke.stack.back().rfind("proc.sp =", 0), 0u);

  // One instruction later: the next stop lists from the second line of the first.
  const SeenStop& stepped = wait.stops[1];
  EXPECT_EQ(stepped.ip_address, AddressOf(broke.listing[1]));
  EXPECT_EQ(AddressOf(stepped.listing[0]), stepped.ip_address);
  EXPECT_EQ(stepped.step_budget, 0);
  EXPECT_EQ(stepped.caption, messages::Stopped());

  // The step took the rest of the frame's run: the round that stopped ends in the next step.
  // Then run: no more stops, the game goes on a round per step, and the stop is over.
  EXPECT_EQ(vm::ToInt(Member("n")), 4);
  EXPECT_FALSE(debugger.stopped());
  EXPECT_FALSE(loop.debugger_stopped());
  EXPECT_EQ(machine.StepBudget, vm::kDefaultBudget);
  EXPECT_NE(debugger.Caption(), messages::Stopped());
  Steps(3);
  EXPECT_EQ(vm::ToInt(Member("n")), 7);
  EXPECT_EQ(wait.stops.size(), 2u);
}

TEST_F(DebuggerTest, StopAtABreakInTheRootProcessEndsItAndTheGameStandsStill) {
  wait.commands = {[](TFormDebug& d) { d.Stop(); }};
  StartRoot("steps");
  Steps(3);
  ASSERT_EQ(wait.stops.size(), 1u);
  EXPECT_TRUE(machine.RootProcess->halted);
  EXPECT_FALSE(client.HasRootProcess());
  EXPECT_FALSE(loop.debugger_stopped());
  Steps(10);
  EXPECT_EQ(vm::ToInt(Member("n")), 2);
  EXPECT_EQ(wait.stops.size(), 1u);
}

TEST_F(DebuggerTest, StackDumpListsEachFrameFromTheCurrentOneOutward) {
  wait.commands = {[](TFormDebug& d) { d.Run(); }};
  StartRoot("dump");
  Steps(1);
  ASSERT_EQ(wait.stops.size(), 1u) << ::testing::PrintToString(ConsoleLines());
  const std::string me = RunnerText();
  const std::vector<std::string> expected = {
      // inner(5, "x"): the native call's result record, the local t, the arguments, this.
      "stacks", me, "5x", "args/this 2", "x", "5", me,
      // outer(5): the pointer to r that the assignment waits with, the local r.
      "stacks", "[null]", "null", "args/this 1", "5", me,
      // dump(): nothing of its own.
      "stacks", "args/this 0", me, "-----------", me};
  std::vector<std::string> stack = wait.stops[0].stack;
  ASSERT_FALSE(stack.empty());
  stack.pop_back();
  EXPECT_EQ(stack, expected);
}

TEST_F(DebuggerTest, StackDumpOfAReleasedProcessIsEmpty) {
  StartRoot("steps");
  vm::Kill(*machine.RootProcess);
  std::vector<std::string> lines;
  DumpStack(*machine.RootProcess, lines);
  EXPECT_TRUE(lines.empty());
}

TEST_F(DebuggerTest, GcCheckPassListsWrongCountsAndFreesNothingThenCollectFrees) {
  StartRoot("build");
  Steps(1);
  ASSERT_TRUE(console.Alerts().empty()) << ::testing::PrintToString(ConsoleLines());
  const vm::ObjectId a = Member("a").payload;
  const vm::ObjectId b = Member("b").payload;
  // A count one too high: b is still reached.
  ++machine.HeaderOf(b).RefCount;
  // e was dropped and is reached by nothing; a count one too high keeps it unfinalised.
  vm::ObjectId e = 0;
  for (int32_t i = 0; i < item_class->pool()->slots_made() && !e; ++i) {
    const vm::ObjectId o = item_class->pool()->SlotAt(i);
    const vm::TValueRec* tag = vm::MemberRef(machine, o, "tag");
    if (machine.HeaderOf(o).RefCount == 0 && tag && vm::ToText(machine, *tag) == "e") e = o;
  }
  ASSERT_NE(e, 0u);
  ++machine.HeaderOf(e).RefCount;
  console.lines.clear();

  debugger.GC();

  // The fixture's own hold on the runner is a reference that no root shows the collector; the
  // root process holds it as its receiver and as the result record of its suspend call.
  const std::string item = item_class->DisplayName();
  EXPECT_EQ(debugger.ListObj(),
            (std::vector<std::string>{
                runner_class->DisplayName() + ":r=2,f=3," + std::to_string(runner.payload),
                item + ":r=1,f=2," + std::to_string(b), item + ":r=0,f=1," + std::to_string(e)}));
  EXPECT_TRUE(debugger.visible());
  // The check pass sweeps every class once before the collect pass finalises anything.
  const std::vector<std::string> lines = ConsoleLines();
  const size_t classes = host.Classes().size();
  std::vector<std::string> ends;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("end ", 0) != 0) continue;
    ends.push_back(lines[i]);
    EXPECT_GT(i, classes) << lines[i] << " during the check pass";
  }
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (std::vector<std::string>{"end c", "end d", "end e"}));
  EXPECT_EQ(machine.HeaderOf(a).RefCount, 1);
  EXPECT_EQ(machine.HeaderOf(b).RefCount, 2);
  EXPECT_EQ(machine.HeaderOf(e).RefCount, -1);
}

TEST_F(DebuggerTest, GcWithoutRootProcessDoesNothing) {
  console.lines.clear();
  debugger.GC();
  EXPECT_TRUE(debugger.ListObj().empty());
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(DebuggerTest, DispCodeListsAFunctionWithItsLinkElements) {
  debugger.EClass = "classes.lang.Runner";
  debugger.EFunc = "inner";
  debugger.DispCode();
  const std::vector<std::string>& listing = debugger.ListOpr();
  ASSERT_FALSE(listing.empty());
  EXPECT_EQ(listing[0].substr(0, 9), "00000000:");
  // The native call's line and its link line name the same address.
  const auto call = std::find_if(listing.begin(), listing.end(), [](const std::string& line) {
    return line.find(":NativeCall 0,breakExec") != std::string::npos;
  });
  ASSERT_NE(call, listing.end());
  const std::string link =
      "op=Op_NativeCall ,addr=" + std::to_string(AddressOf(*call)) + " ,info=breakExec";
  EXPECT_NE(std::find(debugger.ListObj().begin(), debugger.ListObj().end(), link),
            debugger.ListObj().end())
      << link;
  // Every line of the link view is a link element's.
  for (const std::string& line : debugger.ListObj())
    EXPECT_EQ(line.rfind("op=Op_", 0), 0u) << line;

  // Selecting a line puts its address into the break field, which "まで実行" reads.
  debugger.SelectListing(static_cast<size_t>(call - listing.begin()));
  EXPECT_EQ(debugger.EBreak, "$" + call->substr(0, 8));
  debugger.RunTo();
  EXPECT_EQ(debugger.break_address(), static_cast<int32_t>(AddressOf(*call)));
}

TEST_F(DebuggerTest, DispCodeOfANameThatIsNoFunctionListsTheTopLevelCode) {
  debugger.EClass = "classes.lang.Runner";
  debugger.EFunc = "EFunc";
  debugger.DispCode();
  std::vector<std::string> expected;
  vm::ListCode(machine, runner_class->class_code()->code, expected);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(debugger.ListOpr(), expected);
  EXPECT_EQ(debugger.ListObj().size(), runner_class->class_code()->elements.size());
}

TEST_F(DebuggerTest, RunToReadsTheBreakFieldAsTheSystemWritesNumbers) {
  struct Case {
    const char* text;
    int32_t address;
  };
  const Case cases[] = {{"$0000ffff", 0xffff},
                        {"$1A", 26},
                        {"42", 42},
                        {"-3", -3},
                        // Not numbers: the address stays.
                        {"", -3},
                        {"$", -3},
                        {"12z", -3},
                        {"EBreak", -3}};
  for (const Case& c : cases) {
    debugger.EBreak = c.text;
    debugger.RunTo();
    EXPECT_EQ(debugger.break_address(), c.address) << c.text;
  }
  EXPECT_EQ(machine.StepBudget, vm::kDefaultBudget);
}

TEST_F(DebuggerTest, MemoryStatusAndNamesFillTheirViews) {
  StartRoot("steps");
  debugger.ShowMemoryStatus();
  EXPECT_EQ(debugger.Caption(), "// GC=0 stk=1 list=0");
  debugger.FillNames();
  ASSERT_FALSE(debugger.LFiles().empty());
  EXPECT_EQ(debugger.LFiles().front(), "<root>");
  EXPECT_NE(std::find(debugger.LFiles().begin(), debugger.LFiles().end(), "classes.lang.Runner"),
            debugger.LFiles().end());
}

TEST_F(DebuggerTest, LoggedStopWritesWhereAndTheStackThenRunsOn) {
  LoggedStop logged{console};
  hook.set_wait(logged);
  StartRoot("steps");
  Steps(4);
  EXPECT_EQ(vm::ToInt(Member("n")), 4);
  const std::vector<std::string> lines = ConsoleLines();
  const auto stop = std::find(lines.begin(), lines.end(),
                              std::string(LoggedStop::kPrefix) + runner_class->name() +
                                  ".steps at " + SourcePath("Runner.pelka") + ":19:18");
  ASSERT_NE(stop, lines.end()) << ::testing::PrintToString(lines);
  const std::string me = RunnerText();
  EXPECT_EQ(std::vector<std::string>(stop + 1, lines.end()),
            (std::vector<std::string>{"  stacks", "  " + me, "  args/this 0", "  " + me,
                                      "  -----------", "  " + me}));
  EXPECT_FALSE(loop.debugger_stopped());
}

// With a debugger window, a stop shows the window and waits, handling the player's events, until
// a command lets the run go on.
TEST_F(DebuggerTest, TheWindowStopWaitsForACommandOfTheWindow) {
  platform::NoToolUi tool_ui;
  DebuggerView view{debugger, locator, profiler, tool_ui};
  int rounds = 0;
  WindowStop stop{view, [&] {
                    ++rounds;
                    EXPECT_TRUE(debugger.stopped());
                    EXPECT_EQ(debugger.Caption(), messages::Stopped());
                    if (rounds == 3) debugger.Run();
                    return true;
                  }};
  hook.set_wait(stop);
  StartRoot("steps");
  Steps(4);
  EXPECT_EQ(rounds, 3);
  // Run went on from the stop: the loop counted on.
  EXPECT_EQ(vm::ToInt(Member("n")), 4);
  EXPECT_FALSE(loop.debugger_stopped());
}

// Closing the main window during a stop ends the stopped run without waiting: the game does not
// move on, and every later step that stops again returns at once (the player's loop ends on the
// close).
TEST_F(DebuggerTest, ClosingTheMainWindowDuringAStopEndsTheRun) {
  platform::NoToolUi tool_ui;
  DebuggerView view{debugger, locator, profiler, tool_ui};
  int rounds = 0;
  WindowStop stop{view, [&] {
                    ++rounds;
                    return false;
                  }};
  hook.set_wait(stop);
  StartRoot("steps");
  Steps(4);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(vm::ToInt(Member("n")), 2);
  EXPECT_FALSE(loop.debugger_stopped());
}

// Selecting a name of the resource tree gives the source file of that resource when it has one.
TEST_F(DebuggerTest, SelectingANameGivesItsSourceFile) {
  debugger.FillNames();
  const std::vector<std::string>& names = debugger.LFiles();
  const auto index = [&](const std::string& name) {
    const auto at = std::find(names.begin(), names.end(), name);
    EXPECT_NE(at, names.end()) << name;
    return static_cast<size_t>(at - names.begin());
  };
  world.root()->Find("classes.lang.Item")->set_src(folder + "\\Gone.pelka");
  const struct {
    size_t line;
    std::string source;  // empty: none
  } cases[] = {
      {index("classes.lang.Runner"), folder + "\\Runner.pelka"},
      {index(resource::TResourceList::kRootLine), ""},
      {index("classes.lang"), ""},
      {index("classes.lang.Item"), ""},  // its file does not exist
      {names.size(), ""},
  };
  for (const auto& c : cases) {
    debugger.SelectName(index("classes.lang.Runner"));
    debugger.SelectName(c.line);
    EXPECT_EQ(debugger.selected_source(), c.source) << c.line;
  }
}

// At a stop the window shows the code from the next instruction, the stack and the source with
// the stopped line marked.
TEST_F(DebuggerTest, TheWindowAtAStopShowsTheStoppedLine) {
  std::unique_ptr<platform::Backend> backend = testing::DummySdlBackend();
  ASSERT_NE(backend, nullptr);
  DebuggerView view{debugger, locator, profiler, backend->tool_ui()};
  std::vector<platform::Colour> pixels;
  int width = 0;
  int height = 0;
  bool read = false;
  WindowStop stop{view, [&] {
                    backend->tool_ui().DrawToolWindows();
                    read = platform::ReadSdlToolWindow(*backend, DebuggerView::kWindowId, pixels,
                                                       width, height);
                    debugger.Run();
                    return true;
                  }};
  hook.set_wait(stop);
  StartRoot("steps");
  Steps(2);
  ASSERT_TRUE(read);
  ASSERT_TRUE(debugger.stop_place().line_column.has_value());
  EXPECT_EQ(debugger.stop_place().line_column->line, 19);
  testing::ExpectToolPicture(pixels, width, height, "debugger_stopped");
}

// The debugger window on screen (SDL's dummy driver, software renderer): a function's code with
// its link lines, and the names of the resource tree.
TEST_F(DebuggerTest, TheWindowShowsTheControlsAndTheViews) {
  std::unique_ptr<platform::Backend> backend = testing::DummySdlBackend();
  ASSERT_NE(backend, nullptr);
  debugger.EClass = "classes.lang.Runner";
  debugger.EFunc = "inner";
  debugger.DispCode();
  DebuggerView view{debugger, locator, profiler, backend->tool_ui()};
  view.Show();
  platform::SdlWindowPlace place;
  ASSERT_TRUE(platform::InspectSdlToolWindow(*backend, DebuggerView::kWindowId, place));
  EXPECT_EQ(place.width, DebuggerView::kWidth);
  EXPECT_EQ(place.height, DebuggerView::kHeight);
  // Showing activates the window: the names are listed.
  ASSERT_FALSE(debugger.LFiles().empty());
  backend->tool_ui().DrawToolWindows();
  std::vector<platform::Colour> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(
      platform::ReadSdlToolWindow(*backend, DebuggerView::kWindowId, pixels, width, height));
  testing::ExpectToolPicture(pixels, width, height, "debugger");

  // "Stop" of the profiler shows its results window.
  view.StopProfile();
  EXPECT_TRUE(backend->tool_ui().IsToolWindowOpen(TimeAnaResultView::kWindowId));
}

}  // namespace
}  // namespace pelka::app
