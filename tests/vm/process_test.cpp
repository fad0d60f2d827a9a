// Processes: budgets and preemption, suspension, nested runs, the debugger's step budget, stack
// limits, killing and destroying, and for-in over arrays.
#include <string>

#include "interp_fixture.h"

namespace pelka::vm::testing {
namespace {

// Fixture whose class "Thing" has the single member x, so the operand pair {0, 0} used by the
// tests and X both address member 0 of the process's receiver.
class ProcessTest : public InterpTest {
 protected:
  ProcessTest() : type(MakeClass("Thing", {"x"})) {}
  // Interned ids are what the DCall operands below take as the callee's name.
  int32_t Name(const char* text) { return machine.names().InternName(text); }
  // An endless loop counting in member x: 5 instructions per round.
  CodeBlock CountingLoop() {
    Asm code;
    // Recorded before the first instruction so the closing Jump returns to the member push and the
    // loop never ends on its own.
    const int64_t top = code.Here();
    // Pushes a pointer to x, pushes 1, adds it into x in place and pops the value the assignment
    // leaves.
    code.Op(Op_PushThis_SMemberValPtr, {0, 0}).Int(1).Op(Op_AddSubst).Op(Op_Pop);
    code.JumpTo(Op_Jump, top);
    return code.Done();
  }
  TValueRec& X(TProcess& process) { return machine.MembersOf(process.thisSlot->payload)[0]; }

  TRTTI& type;
};

TEST_F(ProcessTest, AnEndlessLoopRunsExactlyItsBudgetAndIsPreempted) {
  TProcess& process = Start(type, CountingLoop());
  X(process) = IntValue(0);
  // The loop never returns, so this run can only end by spending its whole budget and being
  // preempted.
  vm::Run(process, kDefaultBudget);
  EXPECT_TRUE(machine.Preempted);
  EXPECT_FALSE(process.halted);
  // 123456 = 5 × 24691 + 1: the first instruction of round 24692 ran.
  EXPECT_EQ(IntOf(X(process)), 24691);
  // Cleared so the expectation after the second run shows that run set the flag itself.
  machine.Preempted = false;
  // The round already begun needs four more instructions (the push of 1, AddSubst, Pop, Jump), so
  // x reaches 24692 and the budget is spent again.
  vm::Run(process, 4);
  EXPECT_EQ(IntOf(X(process)), 24692);
  EXPECT_TRUE(machine.Preempted);
  // Once the run ends no process is current, even though this one did not halt.
  EXPECT_EQ(machine.CurrentProcess, nullptr);
}

TEST_F(ProcessTest, ABudgetAboveTheStepBudgetRunsSeveralSlices) {
  TProcess& process = Start(type, CountingLoop());
  X(process) = IntValue(0);
  // 1233456 = 5 × 246691 + 1, so x ending at 1233456 / 5 shows the slices together ran the whole
  // budget, with no instruction lost or repeated where one slice ended and the next began.
  vm::Run(process, 1233456);
  EXPECT_EQ(IntOf(X(process)), 1233456 / 5);
}

TEST_F(ProcessTest, AReturningMethodHaltsWithItsResultAndBudgetLeft) {
  AddFunction(type, "f", Asm().Int(6).Op(Op_Ret).Done());
  TProcess& process = StartMethod(type.NewInstance(), "f");
  vm::Run(process, kDefaultBudget);
  EXPECT_TRUE(process.halted);
  EXPECT_FALSE(machine.Preempted);
  // slice counts the instructions charged: Int and Ret.
  EXPECT_EQ(process.slice, 2);
  ASSERT_NE(process.final_result, nullptr);
  EXPECT_EQ(ToText(machine, *process.final_result), "6");
  // The result is left in the stack's highest slot.
  EXPECT_EQ(process.final_result, process.stack_high());
  // A halted process never runs again.
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(ToText(machine, *process.final_result), "6");
}

TEST_F(ProcessTest, ArgumentsOfCreateProcessAreRetainedAndReleased) {
  // f takes two arguments and returns the second one (argument index 1), the object.
  AddFunction(type, "f", Asm().Op(Op_ArgValPtr_Deref, {1, 0}).Op(Op_Ret).Done(), 2);
  const ObjectId arg = type.NewInstance();
  // The test keeps its own reference so the object's count stays above zero through the kill.
  Retain(machine, ObjectValue(arg));
  const ObjectId receiver = type.NewInstance();
  TProcess& process = StartMethod(receiver, "f", {IntValue(1), ObjectValue(arg)});
  // Two: the test's own reference and the one the process took for the argument; the receiver's
  // one reference is the process's.
  EXPECT_EQ(machine.HeaderOf(arg).RefCount, 2);
  EXPECT_EQ(machine.HeaderOf(receiver).RefCount, 1);
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(process.final_result->payload, arg);
  // Returning released the receiver, while the argument stays at 2 because the final result now
  // holds it.
  EXPECT_EQ(machine.HeaderOf(receiver).RefCount, 0);
  EXPECT_EQ(machine.HeaderOf(arg).RefCount, 2);
  Kill(process);
  // A second Kill releases nothing more: the count falls by one only, the final result's
  // reference.
  Kill(process);
  EXPECT_EQ(machine.HeaderOf(arg).RefCount, 1);
  const int64_t stacks = machine.counters().live_stacks;
  // Destroying the killed process gives its stack back, lowering live_stacks by one.
  DestroyProcess(process);
  EXPECT_EQ(machine.counters().live_stacks, stacks - 1);
}

TEST_F(ProcessTest, CreateProcessWithAnUnknownMethodRaises) {
  const ObjectId o = type.NewInstance();
  const std::string name = "missing";
  try {
    CreateProcess(machine, ObjectValue(o), &name);
    ADD_FAILURE();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), Cp("関数missingは未定義です"));
  }
}

TEST_F(ProcessTest, SuspendFromANativeResumesAfterTheCall) {
  TNativeFunction& pause = AddNative(
      type, "pause", [](Machine& m, TValueRec*, int32_t, int32_t) { Suspend(*m.CurrentProcess); });
  Asm code;
  // x = 1, then a native call that suspends; the run stops after six instructions, before the Pop
  // that follows the call.
  code.Op(Op_PushThis_SMemberValPtr, {0, 0}).Int(1).Op(Op_Subst).Op(Op_Pop);
  code.Op(Op_PushThis).Op(Op_NativeCall, {0, pause.handle()}).Op(Op_Pop);
  code.Op(Op_PushThis_SMemberValPtr, {0, 0}).Int(2).Op(Op_Subst).Op(Op_Pop);
  code.Op(Op_PushThis).Op(Op_NativeCall, {0, pause.handle()}).Op(Op_Pop);
  code.Int(0).Op(Op_Ret);
  TProcess& process = Start(type, code.Done());
  vm::Run(process, kDefaultBudget);
  EXPECT_TRUE(process.suspended);
  EXPECT_FALSE(machine.Preempted);
  EXPECT_EQ(process.slice, 6);
  EXPECT_EQ(IntOf(X(process)), 1);
  // Resumes at that Pop, sets x = 2 and suspends again at the second call.
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(IntOf(X(process)), 2);
  EXPECT_FALSE(process.halted);
  // The third run reaches Ret and halts with result code 0.
  vm::Run(process, kDefaultBudget);
  EXPECT_TRUE(process.halted);
  EXPECT_EQ(process.result_code, 0);
}

TEST_F(ProcessTest, AnErrorInANestedRunKillsOnlyTheNestedProcess) {
  AddFunction(type, "fail", Asm().Int(1).Int(0).Op(Op_Mod).Op(Op_Ret).Done());
  // Declared before the lambda captures it by reference, then set once the native exists.
  TProcess* nested = nullptr;
  TNativeFunction& exec = AddNative(type, "exec", [&](Machine& m, TValueRec*, int32_t, int32_t) {
    TProcess* outer = m.CurrentProcess;
    // Runs the nested process inside the outer one's native call; CurrentProcess must be the outer
    // one again afterwards.
    vm::Run(*nested, kDefaultBudget);
    EXPECT_EQ(m.CurrentProcess, outer);
  });
  nested = &StartMethod(type.NewInstance(), "fail");
  Asm code;
  code.Op(Op_PushThis).Op(Op_NativeCall, {0, exec.handle()}).Op(Op_Pop).Int(5).Op(Op_Ret);
  TProcess& outer = Start(type, code.Done());
  vm::Run(outer, kDefaultBudget);
  // The nested division by zero ends with result code 2 and a released process, while the outer
  // run goes on to return 5 and only one error line is printed.
  EXPECT_EQ(nested->result_code, 2);
  EXPECT_TRUE(nested->released);
  EXPECT_EQ(outer.result_code, 0);
  EXPECT_EQ(ToText(machine, *outer.final_result), "5");
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Division by zero");
  EXPECT_EQ(machine.CurrentProcess, nullptr);
}

TEST_F(ProcessTest, RunningAProcessFromItselfDoesNothing) {
  TNativeFunction& again = AddNative(type, "again", [](Machine& m, TValueRec*, int32_t, int32_t) {
    // Running the process that is already running does nothing, so the call returns and the outer
    // code goes on to push 3.
    vm::Run(*m.CurrentProcess, kDefaultBudget);
  });
  Asm code;
  code.Op(Op_PushThis).Op(Op_NativeCall, {0, again.handle()}).Op(Op_Pop).Int(3).Op(Op_Ret);
  EXPECT_EQ(Result(RunCode(code.Done())).second, "3");
}

TEST_F(ProcessTest, DestroyingTheRunningProcessWaitsForItsRunToEnd) {
  TNativeFunction& destroy = AddNative(
      type, "destroy",
      [](Machine& m, TValueRec*, int32_t, int32_t) { DestroyProcess(*m.CurrentProcess); });
  Asm code;
  code.Op(Op_PushThis).Op(Op_NativeCall, {0, destroy.handle()}).Op(Op_Pop).Int(3).Op(Op_Ret);
  TProcess& process = Start(type, code.Done());
  // The process's own stack is already counted, so the expected count after destruction is one
  // lower.
  const int64_t stacks = machine.counters().live_stacks - 1;
  // Read now because the record is looked up by handle after the run and must be gone.
  const uint32_t handle = process.handle();
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(machine.hosts().Get<TProcess>(handle), nullptr);
  EXPECT_EQ(machine.counters().live_stacks, stacks);
}

// Counts stops and, for the first two, sets StepBudget to 1 so the next resume runs one
// instruction; from the third on it restores kDefaultBudget.
class CountingHook : public StopHook {
 public:
  explicit CountingHook(Machine& m) : machine(m) {}
  void Stop() override {
    ++stops;
    machine.StepBudget = stops < 3 ? 1 : kDefaultBudget;
  }
  Machine& machine;
  int stops = 0;
};

TEST_F(ProcessTest, StepBudgetOneStopsInTheHookAfterEveryInstruction) {
  CountingHook hook(machine);
  machine.set_stop_hook(&hook);
  TProcess& process = Start(type, CountingLoop());
  X(process) = IntValue(0);
  machine.StepBudget = 1;
  vm::Run(process, 100);
  machine.set_stop_hook(nullptr);
  // Each stop with StepBudget 1 leaves the run a budget of one instruction; the third stop
  // resumes with nothing left, so the run ends after three instructions.
  EXPECT_EQ(hook.stops, 3);
  EXPECT_EQ(machine.StepBudget, kDefaultBudget);
  EXPECT_EQ(IntOf(X(process)), 1);
  // The three instructions that ran (member push, push of 1, AddSubst) take 7 code words, so ip
  // rests on the Pop and x is 1.
  EXPECT_EQ(process.ip, process.frame->code->code.data() + 7);
  EXPECT_TRUE(machine.Preempted);
}

TEST_F(ProcessTest, AHookThatStaysStoppedEndsTheRun) {
  struct Stay : StopHook {
    void Stop() override { ++stops; }
    int stops = 0;
  } hook;
  machine.set_stop_hook(&hook);
  TProcess& process = Start(type, CountingLoop());
  X(process) = IntValue(0);
  machine.StepBudget = 0;
  // With StepBudget 0 the hook is entered before any instruction; as it leaves the budget at 0,
  // the run ends after that one stop and x is untouched.
  vm::Run(process, kDefaultBudget);
  machine.set_stop_hook(nullptr);
  EXPECT_EQ(hook.stops, 1);
  EXPECT_EQ(IntOf(X(process)), 0);
  machine.StepBudget = kDefaultBudget;
}

TEST_F(ProcessTest, DeepRecursionIsAStackOverflowError) {
  const int32_t down = Name("down");
  // down takes no arguments, has two locals and calls itself on this, so every level adds a frame
  // until the stack is full.
  AddFunction(type, "down", Asm().Op(Op_PushThis).Op(Op_DCall, {0, down, 0}).Op(Op_Ret).Done(), 0,
              2);
  Asm code;
  code.Op(Op_PushThis).Op(Op_DCall, {0, down, 0}).Op(Op_Ret);
  TProcess& process = Start(type, code.Done());
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(process.result_code, 2);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "stack overflow: the process's 1024-byte stack is full");
  // Killing the overflowed process dropped every reference the frames held on the object in the
  // stack's highest slot.
  EXPECT_EQ(machine.HeaderOf(process.stack_high()->payload).RefCount, 0);
}

TEST_F(ProcessTest, EndlessPushesAreAStackOverflowError) {
  Asm code;
  const int64_t top = code.Here();
  // Each round pushes a string and never pops it, so the stack fills.
  code.Str("s").JumpTo(Op_Jump, top);
  TProcess& process = RunCode(code.Done());
  EXPECT_EQ(process.result_code, 2);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "stack overflow: the process's 1024-byte stack is full");
  // Every string pushed was released by the kill.
  for (int32_t i = 0; i < machine.string_class()->pool()->slots_made(); ++i)
    EXPECT_LE(machine.HeaderOf(machine.string_class()->pool()->SlotAt(i)).RefCount, 0);
}

TEST_F(ProcessTest, TooManyLocalsForTheStackIsAnError) {
  // big has 127 locals; calling it with two arguments asks for more room than the stack has and
  // ends with result code 2.
  AddFunction(type, "big", Asm().Int(0).Op(Op_Ret).Done(), 0, 127);
  Asm code;
  code.Op(Op_PushThis).Int(1).Int(2).Op(Op_DCall, {2, Name("big"), 0}).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  EXPECT_EQ(process.result_code, 2);
}

TEST_F(ProcessTest, ForInVisitsEveryCellAndKeepsCounts) {
  // The test holds its own reference on the string so its count can be checked once the loop and
  // the cell are done with it.
  const ObjectId name = NewString(machine, "n");
  Retain(machine, ObjectValue(name));
  const ObjectId array = MakeArray({IntValue(1), IntValue(2), ObjectValue(name), IntValue(4)});
  machine.MembersOf(array)[0].tag = kTagHost;
  TRTTI& holder = MakeClass("Holder", {"a", "sum"});
  // sum = ""; for (v in a) sum = sum + v;  with v in local 0.
  Asm code;
  // sum starts as the empty string so each Add concatenates: "" + 1 + 2 + "n" + 4 gives "12n4".
  code.Op(Op_PushThis_SMemberValPtr, {0, 1}).Str("").Op(Op_Subst).Op(Op_Pop);
  // InitForIn takes the pointer to local 0 (the loop variable v) and the array read from member a.
  code.Op(Op_LocalValPtr, {0}).Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0});
  code.Op(Op_InitForIn);
  const int64_t head = code.Here();
  // DoForIn jumps to exit when the cells run out; its target is filled in later by Land.
  const size_t exit = code.JumpForward(Op_DoForIn);
  code.Op(Op_PushThis_SMemberValPtr, {0, 1})
      .Op(Op_PushThis_SMemberValPtr_Deref, {0, 1, 0})
      .Op(Op_LocalValPtr_Deref, {0, 0})
      .Op(Op_Add)
      .Op(Op_Subst)
      .Op(Op_Pop)
      .JumpTo(Op_Jump, head);
  // After the loop, ClearForIn ends the iteration and the method returns sum.
  code.Land(exit).Op(Op_ClearForIn).Op(Op_PushThis_SMemberValPtr_Deref, {0, 1, 0}).Op(Op_Ret);
  AddFunction(holder, "run", code.Done(), 0, 1);
  const ObjectId o = holder.NewInstance();
  Assign(machine, machine.MembersOf(o)[0], ObjectValue(array));
  TProcess& process = StartMethod(o, "run");
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(Result(process).second, "12n4");
  EXPECT_EQ(machine.HeaderOf(array).RefCount, 2);  // the member and the test's own reference
  EXPECT_EQ(machine.HeaderOf(name).RefCount, 2);   // the cell and the test's own reference
}

TEST_F(ProcessTest, ForInOverAnArrayWithoutCellsEndsAtOnce) {
  const ObjectId array = array_class->NewInstance();
  Retain(machine, ObjectValue(array));
  // With member 0 pointing to no cell list, DoForIn must take the exit on its first test, so the
  // result is 1 and never 99.
  machine.MembersOf(array)[0] = HostRef(0xFFFFF);  // a forged cell list
  TRTTI& holder = MakeClass("Holder", {"a"});
  Asm code;
  code.Op(Op_LocalValPtr, {0}).Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0});
  code.Op(Op_InitForIn);
  const size_t exit = code.JumpForward(Op_DoForIn);
  code.Int(99).Op(Op_Ret);
  code.Land(exit).Op(Op_ClearForIn).Int(1).Op(Op_Ret);
  AddFunction(holder, "run", code.Done(), 0, 1);
  const ObjectId o = holder.NewInstance();
  Assign(machine, machine.MembersOf(o)[0], ObjectValue(array));
  TProcess& process = StartMethod(o, "run");
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(Result(process).second, "1");
}

// An assignment statement (Subst, Pop) and a call statement (a call whose Ret is followed by Pop)
// run as two instructions each, whether the slice ends between them or not: one instruction at a
// time takes as many runs as the whole run charged, with the same results and counts.
TEST_F(ProcessTest, StatementsCostOneUnitPerInstructionWhereverTheSliceEnds) {
  // self returns its receiver, so each call is a statement whose result the Pop discards.
  AddFunction(type, "self", Asm().Op(Op_PushThis).Op(Op_Ret).Done());
  struct Outcome {
    int32_t charged = 0;
    std::string result;
    int32_t receiver_count = 0;
    int32_t string_count = 0;
  };
  // Builds a fresh process each time: three rounds of x = "s" and self(), then returns x.
  auto run = [&](int32_t budget) {
    Asm code;
    for (int round = 0; round < 3; ++round) {
      code.Op(Op_PushThis_SMemberValPtr, {0, 0}).Str("s").Op(Op_Subst).Op(Op_Pop);
      code.Op(Op_PushThis).Op(Op_DCall, {0, Name("self"), 0}).Op(Op_Pop);
    }
    code.Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0}).Op(Op_Ret);
    TProcess& process = Start(type, code.Done());
    const ObjectId receiver = process.thisSlot->payload;
    Outcome outcome;
    // The cap of 100 charged instructions stops the loop if the process never halts.
    while (!process.halted && outcome.charged < 100) {
      vm::Run(process, budget);
      // slice is what the last Run charged; summing it over runs gives the total cost.
      outcome.charged += process.slice;
    }
    EXPECT_TRUE(process.halted);
    outcome.result = process.final_result ? ToText(machine, *process.final_result) : "";
    outcome.receiver_count = machine.HeaderOf(receiver).RefCount;
    // -1 marks a result that is not an object, which would fail the count check.
    outcome.string_count = process.final_result && process.final_result->tag == kTagObject
                               ? machine.HeaderOf(process.final_result->payload).RefCount
                               : -1;
    return outcome;
  };
  const Outcome whole = run(kDefaultBudget);
  // Budget 1 runs one instruction per Run call, ending the slice between every Subst and Pop and
  // between every Ret and Pop.
  const Outcome stepped = run(1);
  // 3 rounds of 9 instructions (the called method's two among them), then the member and the Ret.
  EXPECT_EQ(whole.charged, 29);
  EXPECT_EQ(stepped.charged, 29);
  for (const Outcome* outcome : {&whole, &stepped}) {
    EXPECT_EQ(outcome->result, "s");
    // The receiver record now holds the result.
    EXPECT_EQ(outcome->receiver_count, 0);
    // The member and the final result.
    EXPECT_EQ(outcome->string_count, 2);
  }
}

}  // namespace
}  // namespace pelka::vm::testing
