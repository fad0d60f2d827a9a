// Preemption points: a process run in slices of any size stops in front of exactly the
// instructions where a run of one instruction at a time stops, ends with the same result or the
// same error at the same place, and calls its natives from the same places. Each run of one
// instruction is checked against the code to have run exactly one. Handlers that take several
// instructions at once must charge each of them and stop between them when the slice runs out.
#include <functional>
#include <string>
#include <vector>

#include "interp_fixture.h"

namespace pelka::vm::testing {
namespace {

// Where a process stands between two slices.
struct Place {
  long depth = -1;  // frames above the first; -1 once the first frame has returned
  long word = -1;   // the ip as a word offset into the frame's code
  long stack = -1;  // records in use on the stack
  bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << "{depth " << place.depth << ", word " << place.word << ", stack " << place.stack << "}";
}

// How a run ended.
struct Outcome {
  std::string result;  // the final value as text, or the error's console line
  int result_code = 0;
  Place place;                       // where the process stood at its end
  std::vector<std::string> natives;  // each native call: its ip and first argument
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "{" << outcome.result << ", code " << outcome.result_code << ", ";
  PrintTo(outcome.place, out);
  *out << ", " << outcome.natives.size() << " native calls}";
}

// One instruction at a time: the place after each instruction, and whether that instruction
// suspended the process (a slice ends there whatever is left of it).
struct Step {
  Place place;
  bool suspended;
};

class PreemptionTest : public InterpTest {
 protected:
  PreemptionTest() : type(MakeClass("Prog", {"m0", "m1", "m2"})) {
    name_m1 = machine.names().InternName("m1");
    // note(x): records where it was called from and its argument, returns x * 2.
    note = &AddNative(type, "note", [this](Machine& m, TValueRec* result, int32_t count, int32_t) {
      TProcess& p = *m.CurrentProcess;
      const TValueRec x = count > 0 ? result[-1] : NullValue();
      natives.push_back(std::to_string(p.ip - p.frame->code->code.data()) + ":" + ToText(m, x));
      Release(m, *result);
      *result = x.tag == kTagInt ? IntValue(IntOf(x) * 2) : NullValue();
    });
    // pause(): records its call and ends the slice after the call.
    pause = &AddNative(type, "pause", [this](Machine& m, TValueRec* result, int32_t, int32_t) {
      TProcess& p = *m.CurrentProcess;
      natives.push_back("pause@" + std::to_string(p.ip - p.frame->code->code.data()));
      Release(m, *result);
      *result = NullValue();
      Suspend(p);
    });
  }

  Place PlaceOf(TProcess& p) {
    Place place;
    place.stack = p.sp ? static_cast<long>(p.stack_high() + 1 - p.sp) : -1;
    if (!p.frame) return place;
    place.depth = static_cast<long>(p.frame - p.frames());
    place.word = static_cast<long>(p.ip - p.frame->code->code.data());
    return place;
  }

  Outcome End(TProcess& p) {
    Outcome outcome;
    EXPECT_TRUE(p.halted);
    outcome.result_code = p.result_code;
    if (p.result_code != 0) {
      outcome.result = console.lines.empty() ? "no error" : console.lines.back().text;
    } else {
      outcome.result = p.final_result ? ToText(machine, *p.final_result) : "no result";
    }
    outcome.place = PlaceOf(p);
    outcome.natives = natives;
    return outcome;
  }

  // Where one instruction from `from` may go, judged from the code alone: on to the next
  // instruction, to a jump's target, into a called method or back to the caller. A run of one
  // instruction that lands anywhere else ran more or fewer than one.
  static bool OneInstructionFrom(TProcess& p, const Place& from, const Place& to) {
    TFrame& frame = p.frames()[from.depth];
    const CodeBlock& code = frame.code->code;
    const auto at = static_cast<size_t>(from.word);
    const OpInfo& op = *FindOp(code[at]);
    const auto next = static_cast<long>(at + InstructionWords(code, at));
    const Place on{from.depth, next, to.stack};
    if (op.code == Op_Ret) {
      if (from.depth == 0) return to.depth == -1;
      const CodeBlock& caller = p.frames()[from.depth - 1].code->code;
      return to == Place{from.depth - 1, frame.ret - caller.data(), to.stack};
    }
    if (Jumps(op)) {
      const Place target{from.depth, from.word + static_cast<int32_t>(code[at + 1]) / 4, to.stack};
      return to == target || (op.flow != Flow::kJump && to == on);
    }
    if (TakesCount(op)) return to == on || to == Place{from.depth + 1, 0, to.stack};
    return to == on;
  }

  // Runs a fresh process one instruction at a time, checking that each run took one.
  Outcome RunByOne(const std::function<TProcess&()>& start, std::vector<Step>& steps) {
    natives.clear();
    console.lines.clear();
    TProcess& p = start();
    while (!p.halted) {
      const size_t before = natives.size();
      const Place from = PlaceOf(p);
      vm::Run(p, 1);
      const bool paused = natives.size() > before && natives.back().rfind("pause@", 0) == 0;
      steps.push_back({PlaceOf(p), paused});
      if (p.result_code == 0) {
        EXPECT_TRUE(OneInstructionFrom(p, from, steps.back().place))
            << "step " << steps.size() << " from word " << from.word;
      }
      if (steps.size() > 100000) break;
    }
    return End(p);
  }

  // Runs a fresh process in slices of `budget` and checks each stop against `steps`.
  Outcome RunInSlices(const std::function<TProcess&()>& start, int32_t budget,
                      const std::vector<Step>& steps) {
    natives.clear();
    console.lines.clear();
    TProcess& p = start();
    size_t done = 0;  // instructions run so far by the one-at-a-time run's count
    while (!p.halted && done < steps.size()) {
      // The slice ends after `budget` instructions, or after one that suspends.
      size_t stop = done;
      while (stop < steps.size() && stop - done < static_cast<size_t>(budget)) {
        ++stop;
        if (steps[stop - 1].suspended) break;
      }
      vm::Run(p, budget);
      EXPECT_EQ(PlaceOf(p), steps[stop - 1].place) << "slice ending after instruction " << stop;
      if (PlaceOf(p) != steps[stop - 1].place) break;
      done = stop;
    }
    return End(p);
  }

  // The same program in slices of 1 to 40 instructions and a few larger sizes; returns how the
  // run one instruction at a time ended.
  Outcome CheckEverySlice(const std::function<TProcess&()>& start) {
    std::vector<Step> steps;
    const Outcome by_one = RunByOne(start, steps);
    EXPECT_LT(steps.size(), 100000u) << "the program does not end";
    if (steps.size() >= 100000u) return by_one;
    std::vector<int32_t> budgets;
    for (int32_t budget = 1; budget <= 40; ++budget)
      budgets.push_back(budget);
    for (int32_t budget : {57, 64, 99, 128, 1000, kDefaultBudget})
      budgets.push_back(budget);
    for (int32_t budget : budgets) {
      SCOPED_TRACE("budget " + std::to_string(budget));
      EXPECT_EQ(RunInSlices(start, budget, steps), by_one);
    }
    return by_one;
  }

  // A process running method `name` on a new instance of Prog.
  std::function<TProcess&()> Method(const std::string& name,
                                    std::function<std::vector<TValueRec>()> args = {}) {
    return [this, name, args]() -> TProcess& {
      return StartMethod(type.NewInstance(), name, args ? args() : std::vector<TValueRec>{});
    };
  }

  int32_t Id(const char* name) { return machine.names().InternName(name); }
  // note(<member>, a0), as the library's wrappers of natives are written.
  void NoteWithMember(Asm& code, int64_t member) {
    code.Op(Op_PushThis).Op(Op_PushThis_SMemberValPtr_Deref, {0, member, 0});
    code.Op(Op_ArgValPtr_Deref, {0, 0}).Op(Op_NativeCall, {2, note->handle()});
  }
  int32_t MethodIndex(const char* name) { return type.IndexOfMethod(name); }

  // local = value, as an assignment statement compiles.
  static void SetLocal(Asm& code, int32_t local, const TValueRec& value) {
    code.Op(Op_LocalValPtr, {local}).Push(value).Op(Op_Subst).Op(Op_Pop);
  }
  static void LoadLocal(Asm& code, int32_t local) { code.Op(Op_LocalValPtr_Deref, {local, 0}); }

  TRTTI& type;
  int32_t name_m1 = 0;
  TNativeFunction* note = nullptr;
  TNativeFunction* pause = nullptr;
  std::vector<std::string> natives;
};

// while (i < 30) { s = s + i * i % 7; note(s, i); second(i, s); i = i + 1; } return s;
// locals i, s
TEST_F(PreemptionTest, IntegerLoop) {
  Asm code;
  SetLocal(code, 0, IntValue(0));
  SetLocal(code, 1, IntValue(0));
  const int64_t top = code.Here();
  LoadLocal(code, 0);
  code.Int(30).Op(Op_LT);
  const size_t out = code.JumpForward(Op_JumpZero);
  code.Op(Op_LocalValPtr, {1});
  LoadLocal(code, 1);
  LoadLocal(code, 0);
  LoadLocal(code, 0);
  code.Op(Op_Mul).Int(7).Op(Op_Mod).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.Op(Op_PushThis);
  LoadLocal(code, 1);
  LoadLocal(code, 0);
  code.Op(Op_SCall, {2, MethodIndex("note")}).Op(Op_Pop);
  code.Op(Op_PushThis);
  LoadLocal(code, 0);
  LoadLocal(code, 1);
  code.Op(Op_DCall, {2, Id("second"), 0}).Op(Op_Pop);
  code.Op(Op_LocalValPtr, {0});
  LoadLocal(code, 0);
  code.Int(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.JumpTo(Op_Jump, top).Land(out);
  LoadLocal(code, 1);
  code.Op(Op_Ret);
  AddFunction(type, "run", code.Done(), 0, 2);
  AddFunction(type, "second", Asm().Op(Op_ArgValPtr_Deref, {1, 0}).Op(Op_Ret).Done(), 2);
  CheckEverySlice(Method("run"));
}

// Every arithmetic and comparison instruction on integers and reals, counting down with compound
// assignments, conditions joined by Jump_And and Jump_Or, Not and Neg, comparisons of two locals
// and assignments of one local combined with another.
TEST_F(PreemptionTest, MixedArithmeticAndConditions) {
  Asm code;
  SetLocal(code, 0, IntValue(12));     // n
  SetLocal(code, 1, RealValue(0.5f));  // r
  SetLocal(code, 2, IntValue(0));      // k
  SetLocal(code, 3, IntValue(1));      // j
  const int64_t top = code.Here();
  LoadLocal(code, 0);
  code.Int(0).Op(Op_GT);
  const size_t out = code.JumpForward(Op_JumpZero);
  // r = r * 1.5 - n / 4 + n % 5;
  code.Op(Op_LocalValPtr, {1});
  LoadLocal(code, 1);
  code.Real(1.5f).Op(Op_Mul);
  LoadLocal(code, 0);
  code.Int(4).Op(Op_Div).Op(Op_Sub);
  LoadLocal(code, 0);
  code.Int(5).Op(Op_Mod).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  // k += (n >= 6 && n != 9) || !(n <= 2) == (n == 3);  k -= -n;
  code.Op(Op_LocalValPtr, {2});
  LoadLocal(code, 0);
  code.Int(6).Op(Op_GTE);
  const size_t and_end = code.JumpForward(Op_Jump_And);
  LoadLocal(code, 0);
  code.Int(9).Op(Op_NEQ).Land(and_end);
  const size_t or_end = code.JumpForward(Op_Jump_Or);
  LoadLocal(code, 0);
  code.Int(2).Op(Op_LTE).Op(Op_Not);
  LoadLocal(code, 0);
  code.Int(3).Op(Op_EQ).Op(Op_EQ).Land(or_end);
  code.Op(Op_AddSubst).Op(Op_Pop);
  code.Op(Op_LocalValPtr, {2});
  LoadLocal(code, 0);
  code.Op(Op_Neg).Op(Op_SubSubst).Op(Op_Pop);
  // j = n - j * 3;  if (j <= n) j = j - n;
  code.Op(Op_LocalValPtr, {3});
  LoadLocal(code, 0);
  LoadLocal(code, 3);
  code.Int(3).Op(Op_Mul).Op(Op_Sub).Op(Op_Subst).Op(Op_Pop);
  LoadLocal(code, 3);
  LoadLocal(code, 0);
  code.Op(Op_LTE);
  const size_t skip = code.JumpForward(Op_JumpZero);
  code.Op(Op_LocalValPtr, {3});
  LoadLocal(code, 3);
  LoadLocal(code, 0);
  code.Op(Op_Sub).Op(Op_Subst).Op(Op_Pop).Land(skip);
  // n = n - 1; a comparison whose value is kept, not jumped on.
  code.Op(Op_LocalValPtr, {0});
  LoadLocal(code, 0);
  code.Int(1).Op(Op_Sub).Op(Op_Subst).Op(Op_Pop);
  LoadLocal(code, 0);
  code.Int(4).Op(Op_LT).Op(Op_Pop);
  code.JumpTo(Op_Jump, top).Land(out);
  LoadLocal(code, 1);
  LoadLocal(code, 2);
  code.Op(Op_Add);
  LoadLocal(code, 3);
  code.Op(Op_Add).Op(Op_Ret);
  AddFunction(type, "run", code.Done(), 0, 4);
  CheckEverySlice(Method("run"));
}

// Recursive calls by name and by index, a call statement whose result is popped, and the
// results added on return.
TEST_F(PreemptionTest, RecursiveCalls) {
  // fib(n): if (n < 2) return n; return fib(n - 1) + fib(n - 2);
  Asm fib;
  fib.Op(Op_ArgValPtr_Deref, {0, 0}).Int(2).Op(Op_LT);
  const size_t recurse = fib.JumpForward(Op_JumpZero);
  fib.Op(Op_ArgValPtr_Deref, {0, 0}).Op(Op_Ret).Land(recurse);
  fib.Op(Op_PushThis).Op(Op_ArgValPtr_Deref, {0, 0}).Int(1).Op(Op_Sub);
  fib.Op(Op_DCall, {1, Id("fib"), 0});
  fib.Op(Op_PushThis).Op(Op_ArgValPtr_Deref, {0, 0}).Int(2).Op(Op_Sub);
  const auto fib_index = static_cast<int64_t>(type.methods().size());  // appended next
  fib.Op(Op_SCall, {1, fib_index});
  fib.Op(Op_Add).Op(Op_Ret);
  AddFunction(type, "fib", fib.Done(), 1);
  ASSERT_EQ(MethodIndex("fib"), fib_index);
  // bump(): m0 = m0 + 1;
  Asm bump;
  bump.Op(Op_PushThis_SMemberValPtr, {0, 0}).Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0});
  bump.Int(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop).Null().Op(Op_Ret);
  AddFunction(type, "bump", bump.Done());
  // run(): bump(); bump(); return fib(9) + m0;
  Asm run;
  run.Op(Op_PushThis).Op(Op_DCall, {0, Id("bump"), 0}).Op(Op_Pop);
  run.Op(Op_PushThis).Op(Op_DCall, {0, Id("bump"), 0}).Op(Op_Pop);
  run.Op(Op_PushThis).Int(9).Op(Op_DCall, {1, Id("fib"), 0});
  run.Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0}).Op(Op_Add).Op(Op_Ret);
  AddFunction(type, "run", run.Done());
  CheckEverySlice(Method("run"));
}

// Members by index and by name, through pointers and values, in a loop that calls natives by
// every kind of call and suspends itself every fourth pass.
TEST_F(PreemptionTest, MembersNativesAndSuspensions) {
  Asm code;
  code.Op(Op_PushThis_SMemberValPtr, {0, 0}).Int(0).Op(Op_Subst).Op(Op_Pop);
  code.Op(Op_PushThis).Op(Op_DMemberValPtr, {name_m1, 0}).Int(100).Op(Op_Subst).Op(Op_Pop);
  const int64_t top = code.Here();
  code.Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0}).Int(10).Op(Op_LT);
  const size_t out = code.JumpForward(Op_JumpZero);
  // m1 = m1 - note(m0);  m2 = this.m1 + m0;
  code.Op(Op_PushThis).Op(Op_DMemberValPtr, {name_m1, 0});
  code.Op(Op_PushThis).Op(Op_DMemberValPtr_Deref, {name_m1, 0, 0});
  code.Op(Op_PushThis).Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0});
  code.Op(Op_SCall, {1, MethodIndex("note")}).Op(Op_Sub).Op(Op_Subst).Op(Op_Pop);
  code.Op(Op_PushThis_SMemberValPtr, {0, 2}).Op(Op_PushThis).Op(Op_SMemberValPtr, {1});
  code.Op(Op_Deref).Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0}).Op(Op_Add);
  code.Op(Op_Subst).Op(Op_Pop);
  // note(m2) as a statement, by its handle; wrap(m1), which calls note(m0, m1), the same.
  code.Op(Op_PushThis).Op(Op_PushThis_SMemberValPtr_Deref, {0, 2, 0});
  code.Op(Op_NativeCall, {1, note->handle()}).Op(Op_Pop);
  code.Op(Op_PushThis).Op(Op_PushThis_SMemberValPtr_Deref, {0, 1, 0});
  code.Op(Op_DCall, {1, Id("wrap"), 0}).Op(Op_Pop);
  // if (m0 % 4 == 3) pause();
  code.Op(Op_PushThis_SMemberValPtr_Deref, {0, 0, 0}).Int(4).Op(Op_Mod).Int(3).Op(Op_EQ);
  const size_t skip = code.JumpForward(Op_JumpZero);
  code.Op(Op_PushThis).Op(Op_NativeCall, {0, pause->handle()}).Op(Op_Pop).Land(skip);
  // m0 += 1;
  code.Op(Op_PushThis_SMemberValPtr, {0, 0}).Int(1).Op(Op_AddSubst).Op(Op_Pop);
  code.JumpTo(Op_Jump, top).Land(out);
  code.Op(Op_PushThis_SMemberValPtr_Deref, {0, 1, 0}).Op(Op_Ret);
  AddFunction(type, "run", code.Done());
  Asm wrap;
  NoteWithMember(wrap, 0);
  AddFunction(type, "wrap", wrap.Op(Op_Ret).Done(), 1);
  CheckEverySlice(Method("run"));
}

// for (v in a) s = s + v; over integers, reals and a string; s starts as the argument.
TEST_F(PreemptionTest, ForInLoop) {
  Asm code;
  code.Op(Op_LocalValPtr, {1}).Op(Op_ArgValPtr_Deref, {0, 0}).Op(Op_Subst).Op(Op_Pop);
  code.Op(Op_LocalValPtr, {0}).Op(Op_ArgValPtr_Deref, {1, 0}).Op(Op_InitForIn);
  const int64_t top = code.Here();
  const size_t out = code.JumpForward(Op_DoForIn);
  code.Op(Op_LocalValPtr, {1});
  LoadLocal(code, 1);
  LoadLocal(code, 0);
  code.Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.JumpTo(Op_Jump, top).Land(out);
  code.Op(Op_ClearForIn);
  LoadLocal(code, 1);
  code.Op(Op_Ret);
  AddFunction(type, "run", code.Done(), 2, 2);
  std::vector<TValueRec> cells;
  for (int32_t i = 1; i <= 12; ++i)
    cells.push_back(i % 5 == 0 ? RealValue(0.25f * static_cast<float>(i)) : IntValue(i));
  const ObjectId numbers = MakeArray(cells);
  CheckEverySlice(Method("run", [&] {
    return std::vector<TValueRec>{IntValue(1), ObjectValue(numbers)};
  }));
  // Adding to a string in the middle of the loop.
  cells.insert(cells.begin() + 6, ObjectValue(NewString(machine, "x")));
  const ObjectId mixed = MakeArray(cells);
  CheckEverySlice(Method("run", [&] {
    return std::vector<TValueRec>{IntValue(1), ObjectValue(mixed)};
  }));
}

class PreemptionErrorTest : public PreemptionTest {
 protected:
  // run(): i = 0; while (1) { s = s + i; if (i == 5) fault(); i = i + 1; }  Each case has
  // methods of its own names, so the processes of the earlier cases keep theirs.
  Outcome CheckFault(const std::function<void(Asm&)>& fault) {
    const std::string suffix = std::to_string(cases_++);
    Asm faulting;
    fault(faulting);
    faulting.Null().Op(Op_Ret);
    AddFunction(type, "fault" + suffix, faulting.Done(), 0, 1);
    Asm code;
    SetLocal(code, 0, IntValue(0));
    SetLocal(code, 1, IntValue(0));
    const int64_t top = code.Here();
    code.Op(Op_LocalValPtr, {1});
    LoadLocal(code, 1);
    LoadLocal(code, 0);
    code.Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
    LoadLocal(code, 0);
    code.Int(5).Op(Op_EQ);
    const size_t skip = code.JumpForward(Op_JumpZero);
    code.Op(Op_PushThis).Op(Op_DCall, {0, Id(("fault" + suffix).c_str()), 0}).Op(Op_Pop);
    code.Land(skip);
    code.Op(Op_LocalValPtr, {0});
    LoadLocal(code, 0);
    code.Int(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
    code.JumpTo(Op_Jump, top);
    code.Int(0).Op(Op_Ret);
    AddFunction(type, "run" + suffix, code.Done(), 0, 2);
    return CheckEverySlice(Method("run" + suffix));
  }

 private:
  int cases_ = 0;
};

TEST_F(PreemptionErrorTest, ErrorsStopAtTheSamePlace) {
  const struct {
    const char* name;
    std::function<void(Asm&)> fault;
  } cases[] = {
      {"member past the receiver's",
       [](Asm& a) {
         a.Op(Op_PushThis_SMemberValPtr_Deref, {0, 7, 0}).Op(Op_Pop);
       }},
      {"native's member past the receiver's",
       [this](Asm& a) {
         NoteWithMember(a, 7);
         a.Op(Op_Pop);
       }},
      {"member of an integer",
       [this](Asm& a) {
         a.Int(3).Op(Op_DMemberValPtr_Deref, {name_m1, 0, 0}).Op(Op_Pop);
       }},
      {"call on null",
       [this](Asm& a) {
         a.Null().Op(Op_DCall, {0, Id("fib"), 0}).Op(Op_Pop);
       }},
      {"assignment to a value",
       [](Asm& a) {
         a.Int(1).Op(Op_LocalValPtr_Deref, {0, 0}).Op(Op_Subst).Op(Op_Pop);
       }},
      {"remainder by zero", [](Asm& a) { a.Int(7).Int(0).Op(Op_Mod).Op(Op_Pop); }},
      {"undefined method",
       [this](Asm& a) {
         a.Op(Op_PushThis).Op(Op_DCall, {0, Id("missing"), 0}).Op(Op_Pop);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = CheckFault(c.fault);
    EXPECT_EQ(outcome.result_code, 2) << outcome.result;
    EXPECT_EQ(outcome.place.depth, 1);
  }
}

}  // namespace
}  // namespace pelka::vm::testing
