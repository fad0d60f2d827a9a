// Runtime errors: each message, the console line with its alert and trace, result code 2, and
// that only the failing process dies. Includes forged host values and damaged code blocks.
#include <string>

#include "interp_fixture.h"

namespace pelka::vm::testing {
namespace {

// The constructor runs before every test body, so each case can name Thing's handle, its member x
// and its methods by interned identifier.
class ErrorTest : public InterpTest {
 public:
  // f only pushes 1 and returns, and nat has an empty body; each case calls one of them only to
  // reach the error under test.
  ErrorTest() : type(MakeClass("Thing", {"x"})) {
    AddFunction(type, "f", Asm().Int(1).Op(Op_Ret).Done());
    AddNative(type, "nat", [](Machine&, TValueRec*, int32_t, int32_t) {});
  }
  // Interning creates an identifier for names Thing lacks, such as "nothere" and "g", so those
  // lookups reach a valid identifier that names no member or method.
  int32_t Name(const char* text) { return machine.names().InternName(text); }
  using InterpTest::MakeUncompiledClass;

  // Bound in the initializer list to the class MakeClass returns, before the constructor body uses
  // it.
  TRTTI& type;
};

// Both parameterized suites below share this case type; the label becomes the instance name.
struct ErrorCase {
  const char* label;
  // Builds the failing code; the fixture's class Thing has member x, method f, native nat.
  CodeBlock (*code)(ErrorTest&);
  const char* message;  // UTF-8; "%c" stands for the class name, "%h" for the forged handle
};

class ErrorMessageTest : public ErrorTest, public ::testing::WithParamInterface<ErrorCase> {
 public:
  // Pushes null and then Op_Constructor with Thing's handle, so the failing instruction that
  // follows has a real Thing on the stack.
  static Asm NewThing(ErrorTest& t) {
    Asm code;
    code.Null().Op(Op_Constructor, {0, t.type.handle()});
    return code;
  }
};

// Each case must end only its own process, with result code 2, halted and released, and must write
// exactly one alert line with the expected message.
TEST_P(ErrorMessageTest, KillsTheProcessWithResultCode2) {
  const ErrorCase& c = GetParam();
  TProcess& process = RunCode(c.code(*this));
  EXPECT_EQ(process.result_code, 2);
  EXPECT_TRUE(process.halted);
  EXPECT_TRUE(process.released);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, Cp(c.message));
  EXPECT_TRUE(console.lines[0].alert);
  // Everything the stack held was released.
  for (int32_t i = 0; type.pool() && i < type.pool()->slots_made(); ++i)
    EXPECT_LE(machine.HeaderOf(type.pool()->SlotAt(i)).RefCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorMessageTest,
    ::testing::Values(
        ErrorCase{"M1",
                  [](ErrorTest& t) {
                    // An integer in place of the owner object: the message shows the value 5 and
                    // the member name x.
                    return Asm().Int(5).Op(Op_DMemberValPtr, {t.Name("x"), 0}).Op(Op_Ret).Done();
                  },
                  "5はオブジェクトではないため、メンバ変数xを参照できません"},
        ErrorCase{
            "M1Deref",
            [](ErrorTest& t) {
              // The dereferencing form of the same instruction gives the same message, with null
              // as the value.
              return Asm().Null().Op(Op_DMemberValPtr_Deref, {t.Name("x"), 0, 0}).Op(Op_Ret).Done();
            },
            "nullはオブジェクトではないため、メンバ変数xを参照できません"},
        ErrorCase{"M2",
                  [](ErrorTest& t) {
                    // A real object whose class has no member by that name.
                    return ErrorMessageTest::NewThing(t)
                        .Op(Op_DMemberValPtr, {t.Name("nothere"), 0})
                        .Op(Op_Ret)
                        .Done();
                  },
                  "変数nothereは定義されていません"},
        ErrorCase{"C1",
                  [](ErrorTest& t) {
                    // A call on a receiver that is not an object.
                    return Asm().Int(5).Op(Op_DCall, {0, t.Name("f"), 0}).Op(Op_Ret).Done();
                  },
                  "5はオブジェクトではないため、関数fを呼び出せません"},
        ErrorCase{"C2",
                  [](ErrorTest& t) {
                    // A real receiver whose class has no method g.
                    return ErrorMessageTest::NewThing(t)
                        .Op(Op_DCall, {0, t.Name("g"), 0})
                        .Op(Op_Ret)
                        .Done();
                  },
                  "関数gは定義されていません"},
        ErrorCase{"C3",
                  [](ErrorTest& t) {
                    // A native reached through a dynamic call is refused with its own message,
                    // even though nat exists.
                    return ErrorMessageTest::NewThing(t)
                        .Op(Op_DCall, {0, t.Name("nat"), 0})
                        .Op(Op_Ret)
                        .Done();
                  },
                  "Native関数natは呼び出せません"},
        ErrorCase{"F1Array",
                  [](ErrorTest& t) {
                    // Op_InitForIn gets the integer 3 as the value after "in", which is not an
                    // array.
                    return Asm()
                        .Op(Op_PushThis_SMemberValPtr, {0, 0})
                        .Int(3)
                        .Op(Op_InitForIn)
                        .Op(Op_Ret)
                        .Done();
                  },
                  "inの後ろの値が配列でありません"},
        ErrorCase{"DivisionByZero",
                  [](ErrorTest&) { return Asm().Int(1).Int(0).Op(Op_Div).Op(Op_Ret).Done(); },
                  "Division by zero"},
        // Forged host values where objects are expected.
        ErrorCase{"HostAsMemberOwner",
                  [](ErrorTest& t) {
                    // 0xABCDE resolves to no host object, so the forged value prints as nil in the
                    // message.
                    return Asm()
                        .Push(HostRef(0xABCDE))
                        .Op(Op_DMemberValPtr, {t.Name("x"), 0})
                        .Op(Op_Ret)
                        .Done();
                  },
                  "nilはオブジェクトではないため、メンバ変数xを参照できません"},
        ErrorCase{"HostAsReceiver",
                  [](ErrorTest& t) {
                    // A host reference that does resolve, here to the class itself, prints as its
                    // host class name TRTTI.
                    return Asm()
                        .Push(HostRef(t.type.handle()))
                        .Op(Op_DCall, {0, t.Name("f"), 0})
                        .Op(Op_Ret)
                        .Done();
                  },
                  "TRTTIはオブジェクトではないため、関数fを呼び出せません"},
        ErrorCase{"HostAsStaticReceiver",
                  [](ErrorTest&) {
                    // A static call has only an index, so the message names the function as #0.
                    return Asm().Push(HostRef(0xABCDE)).Op(Op_SCall, {0, 0}).Op(Op_Ret).Done();
                  },
                  "nilはオブジェクトではないため、関数#0を呼び出せません"},
        ErrorCase{"HostAsIndexedOwner",
                  [](ErrorTest&) {
                    return Asm().Push(HostRef(0xABCDE)).Op(Op_SMemberValPtr, {0}).Op(Op_Ret).Done();
                  },
                  "nilはオブジェクトではないため、メンバ変数#0を参照できません"},
        ErrorCase{"ForgedFunction",
                  [](ErrorTest&) {
                    // The operand given to Op_SuperCall resolves to no function.
                    return Asm().Null().Op(Op_SuperCall, {0, 0x12345}).Op(Op_Ret).Done();
                  },
                  "code names a class or function that is gone"},
        ErrorCase{"ForgedClass",
                  [](ErrorTest& t) {
                    // A name identifier in the slot where a class handle belongs resolves to no
                    // class.
                    return Asm().Null().Op(Op_Constructor, {0, t.Name("x")}).Op(Op_Ret).Done();
                  },
                  "code names a class or function that is gone"},
        ErrorCase{"MemberBeyondTheSlot",
                  [](ErrorTest&) {
                    // Member index 2 is past the members the slot holds, and the message gives the
                    // index.
                    return Asm().Op(Op_PushThis_SMemberValPtr_Deref, {0, 2, 0}).Op(Op_Ret).Done();
                  },
                  "member index out of range: 2"},
        ErrorCase{"AssignToValue",
                  [](ErrorTest&) { return Asm().Int(1).Int(2).Op(Op_Subst).Op(Op_Ret).Done(); },
                  "assignment to a value that is not a variable"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.label; });

// Damaged code is refused before it runs: a method whose code is damaged fails on its first call.
class DamagedCodeTest : public ErrorTest, public ::testing::WithParamInterface<ErrorCase> {};

// broken is added to Thing and reached through a dynamic call on a new Thing. The check fires on
// that first call with result code 2, and the Thing at slot 0 is still released to 0.
TEST_P(DamagedCodeTest, FailsOnTheFirstCall) {
  const ErrorCase& c = GetParam();
  AddFunction(type, "broken", c.code(*this));
  Asm code;
  code.Null().Op(Op_Constructor, {0, type.handle()});
  code.Op(Op_DCall, {0, Name("broken"), 0}).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  EXPECT_EQ(process.result_code, 2);
  EXPECT_TRUE(process.released);
  ASSERT_EQ(console.lines.size(), 1u);
  // These messages are plain ASCII, so they are compared without conversion.
  EXPECT_EQ(console.lines[0].text, c.message);
  EXPECT_EQ(machine.HeaderOf(type.pool()->SlotAt(0)).RefCount, 0);
}

// As another class's top-level code, the same damage is found inside CreateProcess, which throws.
// The instance given to it is still released.
TEST_P(DamagedCodeTest, TopLevelCodeIsRefusedWhenTheProcessIsMade) {
  const ErrorCase& c = GetParam();
  TRTTI& other = MakeClass("Other");
  other.set_class_code(Info(c.code(*this)));
  const ObjectId o = other.NewInstance();
  try {
    CreateProcess(machine, ObjectValue(o), nullptr);
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), c.message);
  }
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, DamagedCodeTest,
    ::testing::Values(
        ErrorCase{"LocalOutOfRange",
                  [](ErrorTest&) {
                    // Offsets in these messages count bytes: an inline push takes three 4-byte
                    // words, so the instruction after Int(1) is at 12.
                    return Asm().Op(Op_LocalValPtr_Deref, {0, 0}).Op(Op_Ret).Done();
                  },
                  "damaged code block: local index out of range at 0"},
        ErrorCase{"JumpIntoAnOperand",
                  [](ErrorTest&) { return Asm().Int(1).Op(Op_Jump, {-8}).Op(Op_Ret).Done(); },
                  "damaged code block: jump to no instruction at 12"},
        ErrorCase{"JumpOutside", [](ErrorTest&) { return Asm().Op(Op_Jump, {4000}).Done(); },
                  "damaged code block: jump to no instruction at 0"},
        ErrorCase{"PopBelowTheFrame",
                  [](ErrorTest&) { return Asm().Int(1).Op(Op_Pop).Op(Op_Pop).Done(); },
                  "damaged code block: stack underflow at 16"},
        ErrorCase{"CallWithMoreArgumentsThanValues",
                  [](ErrorTest& t) {
                    // The call at 12 asks for five arguments while the stack holds one value.
                    return Asm().Int(1).Op(Op_DCall, {5, t.Name("f"), 0}).Done();
                  },
                  "damaged code block: stack underflow at 12"},
        ErrorCase{"ObjectConstant",
                  [](ErrorTest&) {
                    // An object constant written inline is refused.
                    CodeBlock code{Op_Push, kTagObject, 64, Op_Ret, Op_Halt};
                    return code;
                  },
                  "damaged code block: bad inline constant at 0"},
        ErrorCase{"PointerConstantToNothing",
                  [](ErrorTest&) {
                    // An inline pointer whose target is not a live record.
                    CodeBlock code{Op_Push, kTagPointer, 0x3FFFFFF0, Op_Deref, Op_Ret, Op_Halt};
                    return code;
                  },
                  "damaged code block: inline pointer to nothing at 0"},
        ErrorCase{"UnknownOpcode",
                  [](ErrorTest&) {
                    // 13 sits where the next opcode is read, at 12, right after the three-word
                    // push.
                    CodeBlock code{Op_Push, kTagInt, 1, 13, Op_Ret, Op_Halt};
                    return code;
                  },
                  "damaged code block: invalid instruction at 12"},
        ErrorCase{"NoHalt",
                  [](ErrorTest&) {
                    // The block ends at 16 without an Op_Halt, and the message gives that end
                    // offset.
                    CodeBlock code{Op_Push, kTagInt, 1, Op_Ret};
                    return code;
                  },
                  "damaged code block: no Op_Halt at 16"},
        ErrorCase{"StringRunsPastTheEnd",
                  [](ErrorTest&) {
                    // A string length that runs past the block is reported as an invalid
                    // instruction at the Op_PushString itself.
                    CodeBlock code{Op_PushString, 400, 0, Op_Halt};
                    return code;
                  },
                  "damaged code block: invalid instruction at 0"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.label; });

TEST_F(ErrorTest, NegativeCountIsARuntimeError) {
  // A native that drops a reference it does not own makes the next release go below zero.
  TNativeFunction& bad =
      AddNative(type, "steal", [](Machine& m, TValueRec* result, int32_t, int32_t) {
        // Takes one more reference off the new Thing than this native owns.
        --m.HeaderOf(result->payload).RefCount;
      });
  Asm code;
  // The constructor leaves a Thing in the result record; the native drops its count, and the
  // Op_Pop that follows releases it below zero.
  code.Null().Op(Op_Constructor, {0, type.handle()}).Op(Op_NativeCall, {0, bad.handle()});
  code.Op(Op_Pop).Int(0).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  EXPECT_EQ(process.result_code, 2);
  ASSERT_EQ(console.lines.size(), 1u);
  // The message starts with the object's class name and slot, joined by "@".
  const std::string name = "Thing@" + std::to_string(type.pool()->SlotAt(0));
  EXPECT_EQ(console.lines[0].text, name + Cp(":参照カウントが負になりました"));
  // After the error the object's count reads 0, not a negative number.
  EXPECT_EQ(machine.HeaderOf(type.pool()->SlotAt(0)).RefCount, 0);
}

// A native with no body, called directly by handle: the exception becomes a runtime error line
// with result code 2 instead of escaping from RunCode.
TEST_F(ErrorTest, NativeErrorsAreRuntimeErrors) {
  auto unbound = std::make_unique<TNativeFunction>(machine, &type, "unbound");
  TFunction& native = *type.AddNative(std::move(unbound));
  TProcess& process =
      RunCode(Asm().Null().Op(Op_NativeCall, {0, native.handle()}).Op(Op_Ret).Done());
  EXPECT_EQ(process.result_code, 2);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, Cp("native関数が実装されていません"));
}

// Maps only the name "classes.Thing" to a class; the trace takes its file names from the class
// this returns.
class Finder : public ClassFinder {
 public:
  TRTTI* FindClass(const std::string& name) override {
    return name == "classes.Thing" ? type : nullptr;
  }
  TRTTI* type = nullptr;
};

// Entries read "class,position". Each name is resolved through the finder to the class built from
// "src\\thing.cls", so both trace frames carry that file. The inner frame, at 40, comes before the
// top-level frame, at 7.
TEST_F(ErrorTest, TheConsoleLineCarriesTheTraceInnermostFirst) {
  TRTTI& traced = MakeClass("classes.Thing");
  TRTTI source(machine, "Thing", "src\\thing.cls");
  Finder finder;
  finder.type = &source;
  machine.set_class_finder(&finder);
  TNormalFunction& inner = AddFunction(
      traced, "inner",
      Asm().Op(Op_Point, {traced.handle(), 40, 0}).Int(1).Int(0).Op(Op_Div).Op(Op_Ret).Done());
  inner.mutable_code()->elements.push_back({47, 0, "classes.Thing,40"});
  Asm code;
  code.Op(Op_Point, {traced.handle(), 7, 0});
  code.Op(Op_PushThis).Op(Op_DCall, {0, machine.names().InternName("inner"), 0}).Op(Op_Ret);
  TProcess& process = Start(traced, code.Done());
  // The entry at 1000 lies past the position of the call, so the top-level frame still reports 7.
  traced.mutable_class_code()->elements = {{47, 0, "classes.Thing,7"},
                                           {47, 1000, "classes.Thing,99"}};
  vm::Run(process, kDefaultBudget);
  // Cleared before the test ends, since finder is a local that the machine would otherwise keep
  // pointing at.
  machine.set_class_finder(nullptr);
  EXPECT_EQ(process.result_code, 2);
  ASSERT_EQ(console.lines.size(), 1u);
  const std::vector<platform::SourcePosition>& trace = console.lines[0].trace;
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].file, "src\\thing.cls");
  EXPECT_EQ(trace[0].position, 40);
  EXPECT_EQ(trace[1].file, "src\\thing.cls");
  EXPECT_EQ(trace[1].position, 7);
}

// The chosen entry is the last point entry (first field 47) whose offset is strictly below the one
// asked. Offset 8 gives "a,1" because the entry at 8 is not below it, and the kind-14 entry at 4
// is never chosen. Offset 0 has no such entry and gives "none".
TEST_F(ErrorTest, SourcePositionIsTheLastPointStrictlyBelow) {
  TCompiledInfo info;
  info.elements = {{47, 0, "a,1"}, {14, 4, "f"}, {47, 8, "a,2"}, {47, 20, "a,3"}};
  EXPECT_EQ(SourcePositionAt(info, 0), "none");
  EXPECT_EQ(SourcePositionAt(info, 8), "a,1");
  EXPECT_EQ(SourcePositionAt(info, 9), "a,2");
  EXPECT_EQ(SourcePositionAt(info, 100), "a,3");
}

}  // namespace
}  // namespace pelka::vm::testing
