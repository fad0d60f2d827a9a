// Calls of every kind, arguments above and below the declared count, and the scratch record.
#include <string>

#include "interp_fixture.h"

namespace pelka::vm::testing {
namespace {

// Fixture whose class Thing has members x (index 0) and y (index 1); tests add methods to Thing,
// then run top-level code that builds an instance of it.
class CallsTest : public InterpTest {
 protected:
  CallsTest() : type(MakeClass("Thing", {"x", "y"})) {}
  // Top-level code: push an instance of Thing made by Op_Constructor with `args` integers,
  // then `call` on it, then return what is left.
  TProcess& CallOnNew(const std::string& name, int32_t args) {
    // The leading null is the slot Op_Constructor fills with the new object, which then serves as
    // the receiver; argument i (counting from 0) is (i + 1) * 10, so three arguments push 10, 20
    // and 30.
    Asm code;
    code.Null().Op(Op_Constructor, {0, type.handle()});
    for (int32_t i = 1; i <= args; ++i)
      code.Int(i * 10);
    // Op_DCall carries the argument count and the interned method name, so the method is found by
    // name on the receiver's class when the call runs.
    code.Op(Op_DCall, {args, machine.names().InternName(name), 0}).Op(Op_Ret);
    return RunCode(code.Done());
  }

  // Bound in the constructor to the class MakeClass returns; its handle() is the operand
  // Op_Constructor takes.
  TRTTI& type;
};

// passed is how many integers CallOnNew pushes, read is the argument index the method reads, and
// text is the expected result; the method itself declares two arguments.
struct ArgCase {
  int32_t passed;
  int32_t read;
  const char* text;
};

class ArgumentTest : public CallsTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(ArgumentTest, MissingArgumentsReadAsNull) {
  const ArgCase& c = GetParam();
  // Reading an argument that was not passed gives null, whether its index is within the declared
  // two (index 1 with one passed) or far beyond them (100); a third argument passed beyond the
  // declared two is still readable and gives 30.
  AddFunction(type, "get", Asm().Op(Op_ArgValPtr_Deref, {c.read, 0}).Op(Op_Ret).Done(), 2);
  EXPECT_EQ(Result(CallOnNew("get", c.passed)).second, c.text);
  // The pointer form reads the same.
  AddFunction(type, "get", Asm().Op(Op_ArgValPtr, {c.read}).Op(Op_Deref).Op(Op_Ret).Done(), 2);
  EXPECT_EQ(Result(CallOnNew("get", c.passed)).second, c.text);
}

INSTANTIATE_TEST_SUITE_P(Counts, ArgumentTest,
                         ::testing::Values(ArgCase{2, 0, "10"}, ArgCase{2, 1, "20"},
                                           ArgCase{1, 1, "null"}, ArgCase{0, 0, "null"},
                                           ArgCase{3, 2, "30"}, ArgCase{2, 2, "null"},
                                           ArgCase{2, 100, "null"}));

TEST_F(CallsTest, AssigningAMissingArgumentGoesToTheScratchRecordAndIsLost) {
  // set declares four arguments but is called with one, so argument 3 has no slot of its own: its
  // pointer leads to the scratch record, the 9 written through it is not kept, and reading
  // argument 3 again gives null.
  AddFunction(type, "set",
              Asm()
                  .Op(Op_ArgValPtr, {3})
                  .Int(9)
                  .Op(Op_Subst)
                  .Op(Op_Pop)
                  .Op(Op_ArgValPtr_Deref, {3, 0})
                  .Op(Op_Ret)
                  .Done(),
              4);
  EXPECT_EQ(Result(CallOnNew("set", 1)).second, "null");
  // The scratch record itself still holds null after the write.
  EXPECT_EQ(machine.RecordAt(machine.ScratchNull()).tag, kTagNull);
}

TEST_F(CallsTest, LocalsStartNullAndHoldValues) {
  // Op_Subst leaves the assigned value (10) on the stack, and the first Op_Add adds it to the null
  // read from local 1.
  AddFunction(type, "f",
              Asm()
                  .Op(Op_LocalValPtr_Deref, {1, 0})
                  .Op(Op_LocalValPtr, {0})
                  .Op(Op_ArgValPtr_Deref, {0, 0})
                  .Op(Op_Subst)
                  .Op(Op_Add)
                  .Op(Op_LocalValPtr_Deref, {0, 0})
                  .Op(Op_Add)
                  .Op(Op_Ret)
                  .Done(),
              1, 2);
  // null + 10 = 10, + local 0 (10) = 20
  EXPECT_EQ(Result(CallOnNew("f", 1)).second, "20");
}

TEST_F(CallsTest, MembersOfTheReceiverByIndexAndByName) {
  // Member 1 (y) is set to 7 by index and x to 5 through the name X, so names match regardless of
  // case; then x * y = 35, plus y read by name gives 42. If X missed x, null * 7 + 7 would give
  // 14.
  AddFunction(type, "f",
              Asm()
                  .Op(Op_PushThis_SMemberValPtr, {0, 1})
                  .Int(7)
                  .Op(Op_Subst)
                  .Op(Op_Pop)
                  .Op(Op_PushThis)
                  .Op(Op_DMemberValPtr, {machine.names().InternName("X"), 0})
                  .Int(5)
                  .Op(Op_Subst)
                  .Op(Op_Pop)
                  .Op(Op_PushThis)
                  .Op(Op_SMemberValPtr, {0})
                  .Op(Op_Deref)
                  .Op(Op_PushThis_SMemberValPtr_Deref, {0, 1, 0})
                  .Op(Op_Mul)
                  .Op(Op_PushThis)
                  .Op(Op_DMemberValPtr_Deref, {machine.names().InternName("y"), 0, 0})
                  .Op(Op_Add)
                  .Op(Op_Ret)
                  .Done());
  EXPECT_EQ(Result(CallOnNew("f", 0)).second, "42");
}

TEST_F(CallsTest, DynamicCallIgnoresLetterCase) {
  AddFunction(type, "GetValue", Asm().Int(3).Op(Op_Ret).Done());
  EXPECT_EQ(Result(CallOnNew("getvalue", 0)).second, "3");
}

TEST_F(CallsTest, StaticCallReachesTheSubclassOverride) {
  AddFunction(type, "who", Asm().Int(1).Op(Op_Ret).Done());
  // ask makes a static call to method index 0 with no arguments on this; in Thing that index holds
  // who.
  AddFunction(type, "ask", Asm().Op(Op_PushThis).Op(Op_SCall, {0, 0}).Op(Op_Ret).Done());
  TRTTI& sub = MakeClass("Sub", {}, &type);
  AddFunction(sub, "who", Asm().Int(2).Op(Op_Ret).Done());
  // Sub's who must take the same index as Thing's, since ask names the method by index; the result
  // 2 shows the index is resolved on the receiver's class.
  ASSERT_EQ(sub.IndexOfMethod("who"), 0);
  Asm code;
  code.Null().Op(Op_Constructor, {0, sub.handle()});
  code.Op(Op_DCall, {0, machine.names().InternName("ask"), 0}).Op(Op_Ret);
  EXPECT_EQ(Result(RunCode(code.Done())).second, "2");
}

TEST_F(CallsTest, SuperCallRunsExactlyTheGivenFunction) {
  // The base function is kept so its handle can be named in Op_SuperCall.
  TNormalFunction& base = AddFunction(type, "who", Asm().Int(1).Op(Op_Ret).Done());
  TRTTI& sub = MakeClass("Sub", {}, &type);
  // Sub's who calls the function by handle and adds 100; the result 101 shows that Thing's who (1)
  // ran rather than Sub's own.
  AddFunction(sub, "who",
              Asm()
                  .Op(Op_PushThis)
                  .Op(Op_SuperCall, {0, base.handle()})
                  .Int(100)
                  .Op(Op_Add)
                  .Op(Op_Ret)
                  .Done());
  Asm code;
  code.Null().Op(Op_Constructor, {0, sub.handle()});
  code.Op(Op_DCall, {0, machine.names().InternName("who"), 0}).Op(Op_Ret);
  EXPECT_EQ(Result(RunCode(code.Done())).second, "101");
}

TEST_F(CallsTest, NativeCallSeesReceiverAndArgumentsAndReleasesThem) {
  std::vector<std::string> seen;
  TNativeFunction& native =
      AddNative(type, "join", [&](Machine& m, TValueRec* result, int32_t count, int32_t) {
        seen.push_back(std::to_string(count));
        for (int32_t i = 1; i <= count; ++i)
          seen.push_back(ToText(m, result[-i]));
        SetInt(m, *result, count);
      });
  Asm code;
  code.Null().Op(Op_Constructor, {0, type.handle()});
  code.Str("a").Int(2).Op(Op_NativeCall, {2, native.handle()}).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  EXPECT_EQ(Result(process).second, "2");
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "a", "2"}));
  // The receiver was released when the native overwrote it; the string argument after the call.
  for (int32_t i = 0; i < InstancePool::kSlots; ++i) {
    // A count of at most zero in every slot of both pools means no instance or string is still
    // referenced after the call.
    EXPECT_LE(machine.HeaderOf(type.pool()->SlotAt(i)).RefCount, 0);
    EXPECT_LE(machine.HeaderOf(machine.string_class()->pool()->SlotAt(i)).RefCount, 0);
  }
}

TEST_F(CallsTest, ConstructorResultReplacesThePlaceholder) {
  // create declares one argument, stores it into member 0 (x) and returns this.
  AddFunction<TConstructor>(type, "create",
                            Asm()
                                .Op(Op_PushThis_SMemberValPtr, {0, 0})
                                .Op(Op_ArgValPtr_Deref, {0, 0})
                                .Op(Op_Subst)
                                .Op(Op_Pop)
                                .Op(Op_PushThis)
                                .Op(Op_Ret)
                                .Done(),
                            1);
  Asm real;
  // The null placeholder is pushed before the argument 8; Op_Constructor with one argument
  // replaces it with what create returned, so reading x by name gives 8.
  real.Null().Int(8).Op(Op_Constructor, {1, type.handle()});
  real.Op(Op_DMemberValPtr_Deref, {machine.names().InternName("x"), 0, 0}).Op(Op_Ret);
  EXPECT_EQ(Result(RunCode(real.Done())).second, "8");
  // The member read released the object: nothing references it any more.
  EXPECT_EQ(machine.HeaderOf(type.pool()->SlotAt(0)).RefCount, 0);
}

TEST_F(CallsTest, ConstructorWithoutConstructorLeavesTheObject) {
  Asm code;
  // Thing has no constructor, so the new object stays on the stack, listing as Thing@ and a
  // number, and the string argument ends with no references.
  code.Null().Str("dropped").Op(Op_Constructor, {1, type.handle()}).Op(Op_Ret);
  const auto [tag, text] = Result(RunCode(code.Done()));
  EXPECT_EQ(tag, kTagObject);
  EXPECT_EQ(text.substr(0, 6), "Thing@");
  EXPECT_EQ(machine.HeaderOf(machine.string_class()->pool()->SlotAt(0)).RefCount, 0);
}

TEST_F(CallsTest, RecursionReturnsThroughEveryFrame) {
  // sum(n) = n == 0 ? 0 : n + sum(n - 1)
  const int32_t sum = machine.names().InternName("sum");
  Asm body;
  body.Op(Op_ArgValPtr_Deref, {0, 0}).Int(0).Op(Op_EQ);
  // JumpForward emits Op_JumpZero and returns the place of its offset; Land points it at the next
  // instruction, so when n == 0 is false the base case is skipped.
  const size_t recurse = body.JumpForward(Op_JumpZero);
  body.Int(0).Op(Op_Ret);
  body.Land(recurse);
  // n is pushed before the call so that the Add after Op_DCall computes n + sum(n - 1); this is
  // pushed as the receiver, then n - 1 as the single argument.
  body.Op(Op_ArgValPtr_Deref, {0, 0})
      .Op(Op_PushThis)
      .Op(Op_ArgValPtr_Deref, {0, 0})
      .Int(1)
      .Op(Op_Sub)
      .Op(Op_DCall, {1, sum, 0})
      .Op(Op_Add)
      .Op(Op_Ret);
  AddFunction(type, "sum", body.Done(), 1);
  Asm code;
  code.Null().Op(Op_Constructor, {0, type.handle()}).Int(20).Op(Op_DCall, {1, sum, 0});
  code.Op(Op_Ret);
  // sum(20) = 20 * 21 / 2 = 210, reached through 21 calls, from sum(20) down to sum(0).
  EXPECT_EQ(Result(RunCode(code.Done())).second, "210");
}

}  // namespace
}  // namespace pelka::vm::testing
