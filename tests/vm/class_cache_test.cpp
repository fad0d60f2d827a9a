// The interpreter keeps the class it found last for the next call or member lookup; a native
// that destroys that class in between must not leave the next lookup with the class it freed.
#include "interp_fixture.h"

namespace pelka::vm::testing {
namespace {

class ClassCacheTest : public InterpTest {};

TEST_F(ClassCacheTest, AClassDestroyedByANativeIsNotCalledAgain) {
  TRTTI& gone = MakeClass("Gone", {"g"});
  AddFunction(gone, "f", Asm().Int(1).Op(Op_Ret).Done());
  TRTTI& prog = MakeClass("Prog");
  TNativeFunction& kill =
      AddNative(prog, "kill", [&](Machine&, TValueRec*, int32_t, int32_t) { DestroyClass(gone); });
  // run(o): o.f(); kill(); return o.f();
  const int32_t f = machine.names().InternName("f");
  Asm run;
  run.Op(Op_ArgValPtr_Deref, {0, 0}).Op(Op_DCall, {0, f, 0}).Op(Op_Pop);
  run.Op(Op_PushThis).Op(Op_NativeCall, {0, kill.handle()}).Op(Op_Pop);
  run.Op(Op_ArgValPtr_Deref, {0, 0}).Op(Op_DCall, {0, f, 0}).Op(Op_Ret);
  AddFunction(prog, "run", run.Done(), 1);
  TProcess& p = StartMethod(prog.NewInstance(), "run", {ObjectValue(gone.NewInstance())});
  vm::Run(p, kDefaultBudget);
  EXPECT_TRUE(p.halted);
  EXPECT_EQ(p.result_code, 2);
  ASSERT_FALSE(console.lines.empty());
}

}  // namespace
}  // namespace pelka::vm::testing
