// The interpreter: one dispatch function with a table of label addresses (computed goto). The
// hot registers (ip, sp, the frame, the receiver, the remaining budget) live in locals and are
// written back to the process before anything that can raise or run other scripts, so an error
// or a nested run always finds the process as the last completed step left it. What VerifyCode
// proved about a code block (known instructions, jump targets, local indexes, no stack
// underflow) is not tested again here; pushes test the bottom of the stack. A dispatch goes by
// the block's quickened form (quickening.h), where common runs of instructions have handlers
// of their own that count and stop exactly as the instructions one by one would.
#include <cstring>
#include <iterator>
#include <string>

#include "platform/error.h"
#include "vm/arithmetic.h"
#include "vm/array_cells.h"
#include "vm/function.h"
#include "vm/fused_shapes.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/opcodes.h"
#include "vm/process.h"
#include "vm/quickening.h"
#include "vm/refcount.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::vm {
namespace {

inline bool Truth(const TValueRec& v) {
  switch (v.tag) {
    case kTagInt:
      return v.payload != 0;
    case kTagReal:
      return (v.payload << 1) != 0;
    case kTagObject:
    case kTagHost:
      return true;
    default:
      return false;
  }
}

inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A value record as one 64-bit word (tag in the low byte, payload in the high half), so that
// copies and tag tests stay in registers. Results are stored as whole words too: a record written
// in parts and read whole by the next instruction stalls the processor's store forwarding.
using Bits = uint64_t;
inline Bits Load(const TValueRec* record) {
  Bits bits;
  std::memcpy(&bits, record, sizeof bits);
  return bits;
}
inline void Store(TValueRec* record, Bits bits) {
  std::memcpy(record, &bits, sizeof bits);
}
constexpr uint8_t TagOf(Bits bits) {
  return static_cast<uint8_t>(bits);
}
constexpr uint32_t PayloadOf(Bits bits) {
  return static_cast<uint32_t>(bits >> 32);
}
constexpr Bits MakeBits(uint8_t tag, uint32_t payload) {
  return tag | (Bits{payload} << 32);
}
constexpr Bits IntBits(int32_t i) {
  return MakeBits(kTagInt, static_cast<uint32_t>(i));
}
constexpr Bits kNullBits = MakeBits(kTagNull, 0);
constexpr Bits kRealOne = MakeBits(kTagReal, 0x3f800000);  // 1.0f
constexpr Bits kRealZero = MakeBits(kTagReal, 0);

inline bool TruthBits(Bits bits) {
  switch (TagOf(bits)) {
    case kTagInt:
      return PayloadOf(bits) != 0;
    case kTagReal:
      return (PayloadOf(bits) << 1) != 0;
    case kTagObject:
    case kTagHost:
      return true;
    default:
      return false;
  }
}

constexpr int32_t IntOfBits(Bits bits) {
  return static_cast<int32_t>(PayloadOf(bits));
}

// The integer result of `op` on two integers where its handler works it out inline; false where
// the handler leaves it to the general arithmetic.
template <Opcode op>
inline bool IntResult(int32_t left, int32_t right, int32_t& result) {
  if constexpr (op == Op_Add) {
    result = WrapAdd(left, right);
  } else if constexpr (op == Op_Sub) {
    result = WrapSub(left, right);
  } else if constexpr (op == Op_Mul) {
    result = WrapMul(left, right);
  } else {
    static_assert(op == Op_Mod);
    if (right <= 0) return false;
    result = left % right;
  }
  return true;
}

// Whether comparison `op` holds for two integers: the relation of their wrapping difference.
template <Opcode op>
inline bool IntHolds(int32_t left, int32_t right) {
  const int32_t difference = WrapSub(left, right);
  if constexpr (op == Op_LT) return difference < 0;
  if constexpr (op == Op_LTE) return difference <= 0;
  if constexpr (op == Op_GT) return difference > 0;
  if constexpr (op == Op_GTE) return difference >= 0;
  if constexpr (op == Op_EQ) return difference == 0;
  static_assert(op == Op_EQ || op == Op_NEQ || op == Op_LT || op == Op_LTE || op == Op_GT ||
                op == Op_GTE);
  return difference != 0;
}

// The length of instructions that share a handler, which needs them all alike.
template <Opcode first, Opcode... rest>
constexpr uint32_t SharedWords() {
  static_assert((... && (kWords<rest> == kWords<first>)), "a shared handler's lengths differ");
  return kWords<first>;
}
template <Opcode... ops>
inline constexpr uint32_t kSharedWords = SharedWords<ops...>();

constexpr uint32_t kArithmeticWords = kSharedWords<Op_Add, Op_Sub, Op_Mul, Op_Div, Op_Mod>;
constexpr uint32_t kComparisonWords = kSharedWords<Op_GT, Op_GTE, Op_LT, Op_LTE, Op_EQ, Op_NEQ>;

[[noreturn]] void Raise(const std::string& message) {
  throw platform::Error(message);
}

std::string IndexName(uint32_t index) {
  return "#" + std::to_string(index);
}

}  // namespace

// GCC would otherwise merge the handlers' identical tails into one shared dispatch, adding a jump
// to every instruction and making all of them share one indirect branch.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-crossjumping", "no-gcse")))
#endif
void Execute(Machine& m, TProcess& p) {
  // The dispatch slots of quickening.h: slot c holds the handler of code c, one slot for each
  // line of opcode_list.h in its order, which opcodes.h checks runs through the codes one by one
  // (a code that is no instruction goes to op_Bad); then the fused forms' handlers in the order
  // of fused_list.h; then op_Bad for a word that starts no instruction. A dispatch reads the slot
  // the quickening pass wrote beside the word ip points at.
  static void* const kTable[] = {
#define OPCODE(name, ...) &&op_##name,
#define UNUSED_CODE(code) &&op_Bad,
#include "vm/opcode_list.h"
#define FUSED(name, ...) &&fused_##name,
#define FUSED_JUMP(name, form) &&fused_##name,
#include "vm/fused_list.h"
      &&op_Bad,
  };
  static_assert(std::size(kTable) == kDispatchSlotCount);

  std::byte* const base = m.base();
  HostTable& hosts = m.hosts();
  TValueRec* const low = p.stack_low();
  TFrame* const first_frame = p.frames();
  TFrame* const frames_last = p.frames_end() - 1;

  uint32_t* ip = p.ip;
  TValueRec* sp = p.sp;
  TFrame* fr = p.frame;
  TValueRec* self = fr->receiver;
  TValueRec* locals = fr->locals;
  int32_t remaining = p.remaining;
  // From ip to its dispatch slot, for the block the current frame runs.
  uintptr_t slots = SlotDistance(*fr->code);

  // The class seen last by a call or a member lookup, while no host handle was removed since:
  // anything that leaves the interpreter may destroy classes, and a class removes its handle as
  // it goes. A handle that named no class is not kept.
  uint32_t seen_handle = 0;
  TRTTI* seen_class = nullptr;
  uint64_t seen_removals = 0;

  // What a call hands to `enter` or `native_call`.
  TFunction* callee;
  TValueRec* recv;
  int32_t argc;
  int32_t recv_members;
  uint32_t* next_ip;
  TRTTI* type;

#define SAVE()               \
  do {                       \
    p.ip = ip;               \
    p.sp = sp;               \
    p.frame = fr;            \
    p.thisSlot = self;       \
    p.remaining = remaining; \
  } while (0)
// The unit is charged before the instruction runs; a slice that is used up stops in front of it.
#define DISPATCH()                                             \
  do {                                                         \
    if (__builtin_expect(--remaining < 0, 0)) goto budget_out; \
    goto* kTable[SLOT(ip)];                                    \
  } while (0)
#define SLOT(at) (*reinterpret_cast<const uint32_t*>(reinterpret_cast<uintptr_t>(at) + slots))
#define HEADER(id) (*reinterpret_cast<ObjectHeader*>(base + ((id)&kArenaMask)))
#define RECORD(offset) (*reinterpret_cast<TValueRec*>(base + ((offset)&kArenaMask)))
#define MEMBERS(id) reinterpret_cast<TValueRec*>(base + ((id)&kArenaMask) + kObjectHeaderBytes)
#define OFFSET(record) static_cast<uint32_t>(reinterpret_cast<std::byte*>(record) - base)
// The class of object `id` into `type` (none when its class word names no class).
#define CLASS_OF(id)                                                   \
  do {                                                                 \
    const uint32_t handle_ = HEADER(id).Class;                         \
    if (handle_ != seen_handle || hosts.removals() != seen_removals) { \
      seen_class = hosts.Get<TRTTI>(handle_);                          \
      seen_handle = seen_class ? handle_ : 0;                          \
      seen_removals = hosts.removals();                                \
    }                                                                  \
    type = seen_class;                                                 \
  } while (0)
#define RETAIN(value)                                                  \
  do {                                                                 \
    if ((value).tag == kTagObject) ++HEADER((value).payload).RefCount; \
  } while (0)
#define RETAIN_BITS(bits)                                              \
  do {                                                                 \
    if (TagOf(bits) == kTagObject) ++HEADER(PayloadOf(bits)).RefCount; \
  } while (0)
#define RELEASE_BITS(bits)                                                                \
  do {                                                                                    \
    const Bits released_ = (bits);                                                        \
    if (TagOf(released_) == kTagObject && --HEADER(PayloadOf(released_)).RefCount <= 0) { \
      SAVE();                                                                             \
      detail::ReleaseSlow(m, PayloadOf(released_));                                       \
    }                                                                                     \
  } while (0)
#define RELEASE(value)                                                              \
  do {                                                                              \
    const TValueRec released_ = (value);                                            \
    if (released_.tag == kTagObject && --HEADER(released_.payload).RefCount <= 0) { \
      SAVE();                                                                       \
      detail::ReleaseSlow(m, released_.payload);                                    \
    }                                                                               \
  } while (0)
#define PUSH_ROOM()                                          \
  do {                                                       \
    if (__builtin_expect(sp <= low, 0)) goto stack_overflow; \
  } while (0)
// After a call that may have run other scripts, which may have halted or killed this process.
#define AFTER_CALL()                                    \
  do {                                                  \
    remaining = p.remaining;                            \
    if (__builtin_expect(p.halted, 0)) goto halted_out; \
  } while (0)

  DISPATCH();

op_Pop:
  RELEASE_BITS(Load(sp));
  ++sp;
  ip += kWords<Op_Pop>;
  DISPATCH();

op_Push:
  PUSH_ROOM();
  --sp;
  Store(sp, MakeBits(static_cast<uint8_t>(ip[1]), ip[2]));
  ip += kWords<Op_Push>;
  DISPATCH();

op_PushString : {
  PUSH_ROOM();
  SAVE();
  const uint32_t length = ip[1];
  const char* text = reinterpret_cast<const char*>(ip + kWords<Op_PushString>);
  const ObjectId o = NewString(m, std::string(text, strnlen(text, length)));
  --sp;
  *sp = ObjectValue(o);
  ++HEADER(o).RefCount;
  ip += kWords<Op_PushString> + length / 4;
  AFTER_CALL();
  DISPATCH();
}

op_PushThis : {
  PUSH_ROOM();
  const Bits x = Load(self);
  --sp;
  Store(sp, x);
  RETAIN_BITS(x);
  ip += kWords<Op_PushThis>;
  DISPATCH();
}

op_SMemberValPtr : {
  const TValueRec x = *sp;
  const uint32_t index = ip[1];
  if (x.tag == kTagObject) CLASS_OF(x.payload);
  if (x.tag != kTagObject || !type) {
    SAVE();
    Raise(MsgNotObjectMember(ToText(m, x), IndexName(index)));
  }
  if (index >= static_cast<uint32_t>(type->slot_members())) {
    SAVE();
    Raise(kMsgMemberRange + std::to_string(index));
  }
  *sp = PointerValue((x.payload & kArenaMask) + kObjectHeaderBytes + 8 * index);
  RELEASE(x);
  ip += kWords<Op_SMemberValPtr>;
  DISPATCH();
}

op_DMemberValPtr:
op_DMemberValPtr_Deref : {
  const TValueRec x = *sp;
  const auto id = static_cast<int32_t>(ip[1]);
  if (x.tag == kTagObject) CLASS_OF(x.payload);
  if (x.tag != kTagObject || !type) {
    SAVE();
    Raise(MsgNotObjectMember(ToText(m, x), m.names().NameOf(id)));
  }
  const int32_t index = type->member_names().FindId(id, reinterpret_cast<int32_t&>(ip[2]));
  if (index < 0 || index >= type->slot_members()) {
    SAVE();
    Raise(MsgUndefinedVariable(m.names().NameOf(id)));
  }
  TValueRec* member = MEMBERS(x.payload) + index;
  if (*ip == Op_DMemberValPtr) {
    *sp = PointerValue(OFFSET(member));
    ip += kWords<Op_DMemberValPtr>;
  } else {
    *sp = *member;
    RETAIN(*sp);
    ip += kWords<Op_DMemberValPtr_Deref>;
  }
  RELEASE(x);
  DISPATCH();
}

op_LocalValPtr:
  PUSH_ROOM();
  --sp;
  Store(sp, MakeBits(kTagPointer, OFFSET(locals - ip[1])));
  ip += kWords<Op_LocalValPtr>;
  DISPATCH();

op_LocalValPtr_Deref : {
  PUSH_ROOM();
  const Bits x = Load(locals - ip[1]);
  --sp;
  Store(sp, x);
  RETAIN_BITS(x);
  ip += kWords<Op_LocalValPtr_Deref>;
  DISPATCH();
}

op_ArgValPtr:
  PUSH_ROOM();
  --sp;
  if (ip[1] < static_cast<uint32_t>(fr->argc)) {
    Store(sp, MakeBits(kTagPointer, OFFSET(self - 1 - ip[1])));
  } else {
    Store(sp, MakeBits(kTagPointer, m.ScratchNull()));
  }
  ip += kWords<Op_ArgValPtr>;
  DISPATCH();

op_ArgValPtr_Deref:
  PUSH_ROOM();
  --sp;
  if (__builtin_expect(ip[1] < static_cast<uint32_t>(fr->argc), 1)) {
    const Bits x = Load(self - 1 - ip[1]);
    Store(sp, x);
    RETAIN_BITS(x);
  } else {
    Store(sp, kNullBits);
  }
  ip += kWords<Op_ArgValPtr_Deref>;
  DISPATCH();

op_PushThis_SMemberValPtr:
  if (__builtin_expect(ip[2] >= static_cast<uint32_t>(fr->this_members), 0)) {
    goto this_member_fault;
  }
  PUSH_ROOM();
  --sp;
  Store(sp, MakeBits(kTagPointer, (self->payload & kArenaMask) + kObjectHeaderBytes + 8 * ip[2]));
  ip += kWords<Op_PushThis_SMemberValPtr>;
  DISPATCH();

op_PushThis_SMemberValPtr_Deref : {
  if (__builtin_expect(ip[2] >= static_cast<uint32_t>(fr->this_members), 0)) {
    goto this_member_fault;
  }
  PUSH_ROOM();
  const Bits x = Load(MEMBERS(self->payload) + ip[2]);
  --sp;
  Store(sp, x);
  RETAIN_BITS(x);
  ip += kWords<Op_PushThis_SMemberValPtr_Deref>;
  DISPATCH();
}

op_DCall : {
  argc = static_cast<int32_t>(ip[1]);
  recv = sp + argc;
  const TValueRec x = *recv;
  const auto id = static_cast<int32_t>(ip[2]);
  if (x.tag == kTagObject) CLASS_OF(x.payload);
  if (x.tag != kTagObject || !type) {
    SAVE();
    Raise(MsgNotObjectCall(ToText(m, x), m.names().NameOf(id)));
  }
  auto& hint = reinterpret_cast<int32_t&>(ip[3]);
  const std::vector<TFunction*>& methods = type->methods();
  if (static_cast<uint32_t>(hint) < methods.size() && methods[hint]->name() == id) {
    callee = methods[hint];
  } else {
    callee = type->MethodById(id, hint);
    if (!callee) {
      SAVE();
      Raise(MsgUndefinedFunction(m.names().NameOf(id)));
    }
  }
  if (callee->is_native()) {
    SAVE();
    Raise(MsgNativeNotCallable(m.names().NameOf(id)));
  }
  recv_members = type->slot_members();
  next_ip = ip + kWords<Op_DCall>;
  goto enter;
}

op_SCall : {
  argc = static_cast<int32_t>(ip[1]);
  recv = sp + argc;
  const TValueRec x = *recv;
  if (x.tag == kTagObject) CLASS_OF(x.payload);
  if (x.tag != kTagObject || !type) {
    SAVE();
    Raise(MsgNotObjectCall(ToText(m, x), IndexName(ip[2])));
  }
  callee = type->MethodAt(static_cast<int32_t>(ip[2]));
  if (!callee) {
    SAVE();
    Raise(MsgUndefinedFunction(IndexName(ip[2])));
  }
  recv_members = type->slot_members();
  next_ip = ip + kWords<Op_SCall>;
  if (callee->is_native()) goto native_call;
  goto enter;
}

op_SuperCall:
op_NativeCall : {
  argc = static_cast<int32_t>(ip[1]);
  recv = sp + argc;
  callee = hosts.Get<TFunction>(ip[2]);
  if (!callee) {
    SAVE();
    Raise(kMsgUnknownOperand);
  }
  next_ip = ip + kSharedWords<Op_SuperCall, Op_NativeCall>;
  if (callee->is_native()) goto native_call;
  const TValueRec x = *recv;
  type = nullptr;
  if (x.tag == kTagObject) CLASS_OF(x.payload);
  recv_members = type ? type->slot_members() : 0;
  goto enter;
}

op_Constructor : {
  argc = static_cast<int32_t>(ip[1]);
  recv = sp + argc;
  type = hosts.Get<TRTTI>(ip[2]);
  SAVE();
  if (!type) Raise(kMsgUnknownOperand);
  const int32_t step_budget = m.StepBudget;
  const ObjectId o = type->NewInstance();
  m.StepBudget = step_budget;
  *recv = ObjectValue(o);
  ++HEADER(o).RefCount;
  AFTER_CALL();
  next_ip = ip + kWords<Op_Constructor>;
  callee = type->ConstructorOf();
  if (!callee) {
    // Without a constructor the new object is the result.
    while (sp < recv) {
      const TValueRec x = *sp;
      *sp = NullValue();
      ++sp;
      RELEASE(x);
    }
    ip = next_ip;
    DISPATCH();
  }
  recv_members = type->slot_members();
  goto enter;
}

enter : {
  auto* function = static_cast<TNormalFunction*>(callee);
  TCompiledInfo* code = function->entry();
  if (__builtin_expect(!code, 0)) {
    SAVE();
    code = &function->Prepare();
  }
  const int32_t count = function->entry_locals();
  if (__builtin_expect(fr == frames_last || sp - count < low, 0)) goto stack_overflow;
  TFrame* callee_frame = fr + 1;
  callee_frame->function = function;
  callee_frame->code = code;
  callee_frame->owner = function->handle();
  callee_frame->ret = next_ip;
  callee_frame->receiver = recv;
  callee_frame->locals = sp - 1;
  callee_frame->argc = argc;
  callee_frame->this_members = recv_members;
  callee_frame->caller_point = p.point;
  for (int32_t i = 1; i <= count; ++i)
    Store(sp - i, kNullBits);
  sp -= count;
  fr = callee_frame;
  self = recv;
  locals = callee_frame->locals;
  ip = code->code.data();
  slots = SlotDistance(*code);
  DISPATCH();
}

native_call:
  sp = recv;
  SAVE();
  // The arguments count as the process's until the native returns: a native that raises kills
  // the process, and the kill releases them with the rest of the stack.
  p.sp = recv - argc;
  p.ip = next_ip;
  static_cast<TNativeFunction*>(callee)->Invoke(recv, argc);
  ip = next_ip;
  for (int32_t i = 1; i <= argc; ++i) {
    const Bits x = Load(recv - i);
    Store(recv - i, kNullBits);
    RELEASE_BITS(x);
  }
  AFTER_CALL();
  // A method that returns what its native gave it, as the library's wrappers do: the Ret is
  // taken here when the slice has a unit left for it.
  if (*ip == Op_Ret && remaining > 0) {
    --remaining;
    goto op_Ret;
  }
  DISPATCH();

op_Add:
  if (sp[0].tag == kTagInt && sp[1].tag == kTagInt) {
    Store(sp + 1, IntBits(WrapAdd(IntOf(sp[1]), IntOf(sp[0]))));
    ++sp;
    ip += kWords<Op_Add>;
    DISPATCH();
  }
  goto arithmetic;

op_Sub:
  if (sp[0].tag == kTagInt && sp[1].tag == kTagInt) {
    Store(sp + 1, IntBits(WrapSub(IntOf(sp[1]), IntOf(sp[0]))));
    ++sp;
    ip += kWords<Op_Sub>;
    DISPATCH();
  }
  goto arithmetic;

op_Mul:
  if (sp[0].tag == kTagInt && sp[1].tag == kTagInt) {
    Store(sp + 1, IntBits(WrapMul(IntOf(sp[1]), IntOf(sp[0]))));
    ++sp;
    ip += kWords<Op_Mul>;
    DISPATCH();
  }
  goto arithmetic;

op_Div:
  if (sp[0].tag == kTagInt && sp[1].tag == kTagInt && IntOf(sp[0]) > 0 &&
      IntOf(sp[1]) % IntOf(sp[0]) == 0) {
    Store(sp + 1, IntBits(IntOf(sp[1]) / IntOf(sp[0])));
    ++sp;
    ip += kWords<Op_Div>;
    DISPATCH();
  }
  goto arithmetic;

op_Mod:
  if (sp[0].tag == kTagInt && sp[1].tag == kTagInt && IntOf(sp[0]) > 0) {
    Store(sp + 1, IntBits(IntOf(sp[1]) % IntOf(sp[0])));
    ++sp;
    ip += kWords<Op_Mod>;
    DISPATCH();
  }
  goto arithmetic;

arithmetic:
  SAVE();
  Arithmetic(m, static_cast<Opcode>(*ip), sp[1], sp[0]);
  ++sp;
  ip += kArithmeticWords;
  AFTER_CALL();
  DISPATCH();

// Two integers: the relation of their wrapping difference. A JumpZero right after, as every
// condition compiles, is taken here when the slice has a unit left for it; its popped real stays
// in the record below the top as it would.
#define COMPARE(relation)                                                  \
  if (sp[0].tag == kTagInt && sp[1].tag == kTagInt) {                      \
    const bool holds = WrapSub(IntOf(sp[1]), IntOf(sp[0])) relation 0;     \
    Store(sp + 1, holds ? kRealOne : kRealZero);                           \
    if (ip[kComparisonWords] == Op_JumpZero && remaining > 0) {            \
      --remaining;                                                         \
      sp += 2;                                                             \
      ip += kComparisonWords;                                              \
      ip += holds ? kWords<Op_JumpZero> : static_cast<int32_t>(ip[1]) / 4; \
      DISPATCH();                                                          \
    }                                                                      \
    ++sp;                                                                  \
    ip += kComparisonWords;                                                \
    DISPATCH();                                                            \
  }                                                                        \
  goto comparison

op_GT:
  COMPARE(>);
op_GTE:
  COMPARE(>=);
op_LT:
  COMPARE(<);
op_LTE:
  COMPARE(<=);
op_EQ:
  COMPARE(==);
op_NEQ:
  COMPARE(!=);

comparison : {
  SAVE();
  const bool holds = Holds(static_cast<Opcode>(*ip), Compare(m, sp[1], sp[0]));
  const TValueRec left = sp[1];
  const TValueRec right = sp[0];
  sp[1] = RealValue(holds ? 1.0f : 0.0f);
  ++sp;
  ip += kComparisonWords;
  RELEASE(left);
  RELEASE(right);
  DISPATCH();
}

op_And:
op_Or:
  ip += kSharedWords<Op_And, Op_Or>;
  DISPATCH();

op_Is : {
  const TRTTI* of = hosts.Get<TRTTI>(ip[1]);
  const TValueRec x = *sp;
  type = nullptr;
  if (x.tag == kTagObject) CLASS_OF(x.payload);
  *sp = IntValue(type && of && type->DescendsFrom(of) ? 1 : 0);
  ip += kWords<Op_Is>;
  RELEASE(x);
  DISPATCH();
}

op_Not : {
  const TValueRec x = *sp;
  *sp = IntValue(Truth(x) ? 0 : 1);
  ip += kWords<Op_Not>;
  RELEASE(x);
  DISPATCH();
}

op_Neg:
  *sp = Negate(*sp);
  ip += kWords<Op_Neg>;
  DISPATCH();

// An assignment statement is a Subst and a Pop of its value; the pair is taken here when the
// slice has a unit left for the Pop. The value's copy would be retained and released at once, so
// neither is done.
op_Subst : {
  if (__builtin_expect(sp[1].tag != kTagPointer, 0)) goto not_assignable;
  TValueRec* target = &RECORD(sp[1].payload);
  const Bits old = Load(target);
  const Bits x = Load(sp);
  Store(target, x);
  ip += kWords<Op_Subst>;
  if (*ip == Op_Pop && remaining > 0) {
    --remaining;
    sp += 2;
    RELEASE_BITS(old);
    ip += kWords<Op_Pop>;
    DISPATCH();
  }
  Store(sp + 1, x);
  RETAIN_BITS(x);
  ++sp;
  RELEASE_BITS(old);
  DISPATCH();
}

op_AddSubst:
op_SubSubst : {
  if (__builtin_expect(sp[1].tag != kTagPointer, 0)) goto not_assignable;
  TValueRec& target = RECORD(sp[1].payload);
  if (target.tag == kTagInt && sp[0].tag == kTagInt) {
    target.payload =
        static_cast<uint32_t>(*ip == Op_AddSubst ? WrapAdd(IntOf(target), IntOf(sp[0]))
                                                 : WrapSub(IntOf(target), IntOf(sp[0])));
  } else {
    SAVE();
    CompoundAssign(m, static_cast<Opcode>(*ip), target, sp[0]);
  }
  ++sp;
  ip += kSharedWords<Op_AddSubst, Op_SubSubst>;
  DISPATCH();
}

op_Deref:
  if (sp->tag == kTagPointer) {
    const Bits x = Load(&RECORD(sp->payload));
    Store(sp, x);
    RETAIN_BITS(x);
  }
  ip += kWords<Op_Deref>;
  DISPATCH();

op_Jump:
  ip += static_cast<int32_t>(ip[1]) / 4;
  DISPATCH();

op_JumpZero : {
  const Bits x = Load(sp);
  ++sp;
  if (TruthBits(x)) {
    ip += kWords<Op_JumpZero>;
  } else {
    ip += static_cast<int32_t>(ip[1]) / 4;
  }
  RELEASE_BITS(x);
  DISPATCH();
}

op_Jump_And:
  if (!Truth(*sp)) {
    ip += static_cast<int32_t>(ip[1]) / 4;
    DISPATCH();
  } else {
    const TValueRec x = *sp;
    ++sp;
    ip += kWords<Op_Jump_And>;
    RELEASE(x);
    DISPATCH();
  }

op_Jump_Or:
  if (Truth(*sp)) {
    ip += static_cast<int32_t>(ip[1]) / 4;
    DISPATCH();
  } else {
    const TValueRec x = *sp;
    ++sp;
    ip += kWords<Op_Jump_Or>;
    RELEASE(x);
    DISPATCH();
  }

op_Ret : {
  const Bits result = Load(sp);
  Store(sp, kNullBits);
  for (TValueRec* record = sp + 1; record < self; ++record) {
    const Bits x = Load(record);
    Store(record, kNullBits);
    RELEASE_BITS(x);
  }
  const Bits old = Load(self);
  Store(self, result);
  sp = self;
  RELEASE_BITS(old);
  if (fr == first_frame) {
    p.final_result = self;
    p.ip = ip;
    p.sp = sp;
    p.frame = nullptr;
    p.thisSlot = self;
    p.remaining = remaining;
    Halt(p);
    return;
  }
  ip = fr->ret;
  p.point = fr->caller_point;
  --fr;
  self = fr->receiver;
  locals = fr->locals;
  // The caller's block was entered through SlotDistance and has not changed since.
  slots = fr->code->slot_distance;
  // A call statement pops the result at once; the Pop is taken here when the slice has a unit
  // left for it.
  if (*ip == Op_Pop && remaining > 0) {
    --remaining;
    RELEASE_BITS(Load(sp));
    ++sp;
    ip += kWords<Op_Pop>;
  }
  DISPATCH();
}

op_InitForIn : {
  const TValueRec x = sp[0];
  const TRTTI* array = m.array_class();
  type = nullptr;
  if (x.tag == kTagObject) CLASS_OF(x.payload);
  if (!type || !array || !type->DescendsFrom(array)) {
    SAVE();
    Raise(MsgNotArray());
  }
  if (sp - 2 < low) goto stack_overflow;
  const int32_t member = m.array_cells_member();
  sp[-1] = member >= 0 && member < type->slot_members() ? MEMBERS(x.payload)[member] : NullValue();
  if (sp[-1].tag == kTagObject) sp[-1] = NullValue();
  sp[-2] = IntValue(0);
  sp -= 2;
  ip += kWords<Op_InitForIn>;
  DISPATCH();
}

op_DoForIn : {
  const int32_t i = ToInt(sp[0]);
  TArrayCells* cells = sp[1].tag == kTagHost ? hosts.Get<TArrayCells>(sp[1].payload) : nullptr;
  if (!cells || i < 0 || static_cast<size_t>(i) >= cells->cells.size()) {
    ip += static_cast<int32_t>(ip[1]) / 4;
    DISPATCH();
  }
  if (sp[3].tag != kTagPointer) goto not_assignable;
  // Assigned as Assign does it, the old value released first; a release runs no script, so the
  // cells stay where they are.
  TValueRec* target = &RECORD(sp[3].payload);
  const Bits cell = Load(&cells->cells[static_cast<size_t>(i)]);
  RELEASE_BITS(Load(target));
  Store(target, cell);
  RETAIN_BITS(cell);
  Store(sp, IntBits(i + 1));
  ip += kWords<Op_DoForIn>;
  DISPATCH();
}

op_ClearForIn : {
  const TValueRec x = sp[2];
  sp[2] = NullValue();
  sp += 4;
  ip += kWords<Op_ClearForIn>;
  RELEASE(x);
  DISPATCH();
}

op_Point:
  p.point = SourcePoint{ip[1], ip[2], ip[3]};
  ip += kWords<Op_Point>;
  DISPATCH();

op_Halt:
  SAVE();
  Halt(p);
  return;

// The fused forms of fused_list.h. Each runs its instructions at once when the slice has a unit
// left for each instruction after the first (whose unit the dispatch took), the stack has room
// for every push and, for the forms on integers, every value is one; otherwise it runs its first
// instruction alone by that instruction's own handler, which goes on to the next slot as usual.
// No integer needs a reference count, and what the plain instructions would leave below the top
// is never read. The stack and the ip end as the instructions would leave them; a form that ends
// in a call or a for-in step goes on into that instruction's handler with its unit taken, so
// errors and natives see the ip they always do.
#define TAKE_UNITS(n, enough)                       \
  if (remaining < (n)-1 || !(enough)) goto unfused; \
  remaining -= (n)-1
// After a comparison: the Op_JumpZero at ip, taken when the comparison fails.
#define JUMP_ZERO(holds) ip += (holds) ? kWords<Op_JumpZero> : static_cast<int32_t>(ip[1]) / 4
// The layout of the handler's form (fused_shapes.h) as `form`, read only where a constant is
// needed, so that no copy of it is made at run time: its units (one an instruction), its words,
// and the word of its last instruction.
#define FORM(shape, op)                                               \
  constexpr const Layout& form = kLayout<Shape::shape, Op_##op>;      \
  constexpr int32_t units = static_cast<int32_t>(form.pattern.count); \
  [[maybe_unused]] constexpr uint32_t words = form.Words();           \
  [[maybe_unused]] constexpr uint32_t last = form.Last()
#define FUSED_kInt(name, op)                                                                  \
  fused_##name : {                                                                            \
    FORM(kInt, op);                                                                           \
    constexpr uint32_t k = form.Word(0, Operand::kPayload);                                   \
    const Bits left = Load(sp);                                                               \
    int32_t result;                                                                           \
    TAKE_UNITS(units,                                                                         \
               sp > low && TagOf(left) == kTagInt &&                                          \
                   IntResult<Op_##op>(IntOfBits(left), static_cast<int32_t>(ip[k]), result)); \
    Store(sp, IntBits(result));                                                               \
    ip += words;                                                                              \
    DISPATCH();                                                                               \
  }
#define FUSED_kIntJump(name, op)                                                        \
  fused_##name : {                                                                      \
    FORM(kIntJump, op);                                                                 \
    constexpr uint32_t k = form.Word(0, Operand::kPayload);                             \
    const Bits left = Load(sp);                                                         \
    TAKE_UNITS(units, sp > low && TagOf(left) == kTagInt);                              \
    const bool holds = IntHolds<Op_##op>(IntOfBits(left), static_cast<int32_t>(ip[k])); \
    ++sp;                                                                               \
    ip += last;                                                                         \
    JUMP_ZERO(holds);                                                                   \
    DISPATCH();                                                                         \
  }
// A local or an argument, and a constant k: `left` is read by `read` from the operand `kind` of
// the first instruction, which may refuse.
#define OPERAND_AND_INT(shape, op, read, kind)            \
  FORM(shape, op);                                        \
  constexpr uint32_t index = form.Word(0, Operand::kind); \
  constexpr uint32_t k = form.Word(1, Operand::kPayload); \
  Bits left = kNullBits;                                  \
  read(index)
#define FUSED_OPERAND_INT(name, shape, op, read, kind)                                        \
  fused_##name : {                                                                            \
    OPERAND_AND_INT(shape, op, read, kind);                                                   \
    int32_t result;                                                                           \
    TAKE_UNITS(units,                                                                         \
               sp > low + 1 && TagOf(left) == kTagInt &&                                      \
                   IntResult<Op_##op>(IntOfBits(left), static_cast<int32_t>(ip[k]), result)); \
    --sp;                                                                                     \
    Store(sp, IntBits(result));                                                               \
    ip += words;                                                                              \
    DISPATCH();                                                                               \
  }
#define FUSED_OPERAND_INT_JUMP(name, shape, op, read, kind)                             \
  fused_##name : {                                                                      \
    OPERAND_AND_INT(shape, op, read, kind);                                             \
    TAKE_UNITS(units, sp > low + 1 && TagOf(left) == kTagInt);                          \
    const bool holds = IntHolds<Op_##op>(IntOfBits(left), static_cast<int32_t>(ip[k])); \
    ip += last;                                                                         \
    JUMP_ZERO(holds);                                                                   \
    DISPATCH();                                                                         \
  }
#define READ_LOCAL(at) left = Load(locals - ip[at])
// A missing argument reads as null, which is no integer.
#define READ_ARGUMENT(at) \
  if (ip[at] < static_cast<uint32_t>(fr->argc)) left = Load(self - 1 - ip[at])
#define FUSED_kLocalInt(name, op) FUSED_OPERAND_INT(name, kLocalInt, op, READ_LOCAL, kLocal)
#define FUSED_kLocalIntJump(name, op) \
  FUSED_OPERAND_INT_JUMP(name, kLocalIntJump, op, READ_LOCAL, kLocal)
#define FUSED_kArgInt(name, op) FUSED_OPERAND_INT(name, kArgInt, op, READ_ARGUMENT, kArgument)
#define FUSED_kArgIntJump(name, op) \
  FUSED_OPERAND_INT_JUMP(name, kArgIntJump, op, READ_ARGUMENT, kArgument)
// Two locals x and y: `left` and `right`.
#define LOCAL_PAIR(shape, op)                           \
  FORM(shape, op);                                      \
  constexpr uint32_t x = form.Word(0, Operand::kLocal); \
  constexpr uint32_t y = form.Word(1, Operand::kLocal); \
  const Bits left = Load(locals - ip[x]);               \
  const Bits right = Load(locals - ip[y])
#define FUSED_kLocalLocal(name, op)                                                        \
  fused_##name : {                                                                         \
    LOCAL_PAIR(kLocalLocal, op);                                                           \
    int32_t result;                                                                        \
    TAKE_UNITS(units, sp > low + 1 && TagOf(left) == kTagInt && TagOf(right) == kTagInt && \
                          IntResult<Op_##op>(IntOfBits(left), IntOfBits(right), result));  \
    --sp;                                                                                  \
    Store(sp, IntBits(result));                                                            \
    ip += words;                                                                           \
    DISPATCH();                                                                            \
  }
#define FUSED_kLocalLocalJump(name, op)                                                   \
  fused_##name : {                                                                        \
    LOCAL_PAIR(kLocalLocalJump, op);                                                      \
    TAKE_UNITS(units, sp > low + 1 && TagOf(left) == kTagInt && TagOf(right) == kTagInt); \
    const bool holds = IntHolds<Op_##op>(IntOfBits(left), IntOfBits(right));              \
    ip += last;                                                                           \
    JUMP_ZERO(holds);                                                                     \
    DISPATCH();                                                                           \
  }
// x = x op <right>; where local x is the assignment's target: an integer replaces an integer.
// The right operand is read from the third instruction's operand of `right_kind`, at `right`.
#define FUSED_ASSIGN(name, shape, op, right_kind, right_word, right_tag_ok)                        \
  fused_##name : {                                                                                 \
    FORM(shape, op);                                                                               \
    constexpr uint32_t x = form.Word(0, Operand::kLocal);                                          \
    constexpr uint32_t right = form.Word(2, Operand::right_kind);                                  \
    TValueRec* target = locals - ip[x];                                                            \
    const Bits left = Load(target);                                                                \
    int32_t result;                                                                                \
    TAKE_UNITS(units,                                                                              \
               sp > low + 2 && TagOf(left) == kTagInt && (right_tag_ok) &&                         \
                   IntResult<Op_##op>(IntOfBits(left), static_cast<int32_t>(right_word), result)); \
    Store(target, IntBits(result));                                                                \
    ip += words;                                                                                   \
    DISPATCH();                                                                                    \
  }
#define FUSED_kAssignInt(name, op) FUSED_ASSIGN(name, kAssignInt, op, kPayload, ip[right], true)
#define FUSED_kAssignLocal(name, op)                                                \
  FUSED_ASSIGN(name, kAssignLocal, op, kLocal, PayloadOf(Load(locals - ip[right])), \
               TagOf(Load(locals - ip[right])) == kTagInt)
// <pointer> = <left> op <right>; the old value is released with ip at the Pop, as the plain
// Subst does it.
#define FUSED_kAssign(name, op)                                                           \
  fused_##name : {                                                                        \
    FORM(kAssign, op);                                                                    \
    const Bits right = Load(sp);                                                          \
    const Bits left = Load(sp + 1);                                                       \
    int32_t result;                                                                       \
    TAKE_UNITS(units, TagOf(left) == kTagInt && TagOf(right) == kTagInt &&                \
                          sp[2].tag == kTagPointer &&                                     \
                          IntResult<Op_##op>(IntOfBits(left), IntOfBits(right), result)); \
    TValueRec* target = &RECORD(sp[2].payload);                                           \
    const Bits old = Load(target);                                                        \
    Store(target, IntBits(result));                                                       \
    sp += 3;                                                                              \
    ip += last;                                                                           \
    RELEASE_BITS(old);                                                                    \
    ip += words - last;                                                                   \
    DISPATCH();                                                                           \
  }
// A method's call of a native with its receiver, a member and its argument, as the library's
// wrappers are written: the pushes of any values, then the call's own handler.
#define FUSED_kMemberArgCall(name, op)                                                          \
  fused_##name : {                                                                              \
    FORM(kMemberArgCall, op);                                                                   \
    constexpr uint32_t member_at = form.Word(1, Operand::kMember);                              \
    constexpr uint32_t argument_at = form.Word(2, Operand::kArgument);                          \
    TAKE_UNITS(units, sp > low + 2 && ip[member_at] < static_cast<uint32_t>(fr->this_members)); \
    const Bits receiver = Load(self);                                                           \
    const Bits member = Load(MEMBERS(self->payload) + ip[member_at]);                           \
    const Bits argument = ip[argument_at] < static_cast<uint32_t>(fr->argc)                     \
                              ? Load(self - 1 - ip[argument_at])                                \
                              : kNullBits;                                                      \
    Store(sp - 1, receiver);                                                                    \
    Store(sp - 2, member);                                                                      \
    Store(sp - 3, argument);                                                                    \
    sp -= 3;                                                                                    \
    RETAIN_BITS(receiver);                                                                      \
    RETAIN_BITS(member);                                                                        \
    RETAIN_BITS(argument);                                                                      \
    ip += last;                                                                                 \
    goto op_##op;                                                                               \
  }
// Two locals of any values pushed for a call, then the call's own handler.
#define FUSED_kLocalPairCall(name, op)                    \
  fused_##name : {                                        \
    FORM(kLocalPairCall, op);                             \
    constexpr uint32_t x = form.Word(0, Operand::kLocal); \
    constexpr uint32_t y = form.Word(1, Operand::kLocal); \
    TAKE_UNITS(units, sp > low + 1);                      \
    const Bits first = Load(locals - ip[x]);              \
    const Bits second = Load(locals - ip[y]);             \
    Store(sp - 1, first);                                 \
    Store(sp - 2, second);                                \
    sp -= 2;                                              \
    RETAIN_BITS(first);                                   \
    RETAIN_BITS(second);                                  \
    ip += last;                                           \
    goto op_##op;                                         \
  }
// A jump straight into the handler of the instruction it goes to, whose unit it takes too.
#define FUSED_kJumpTo(name, op)                                 \
  fused_##name : {                                              \
    FORM(kJumpTo, op);                                          \
    constexpr uint32_t offset = form.Word(0, Operand::kOffset); \
    TAKE_UNITS(units + 1, true);                                \
    ip += static_cast<int32_t>(ip[offset]) / 4;                 \
    goto op_##op;                                               \
  }
// A jump back to a loop's condition: the condition's own fused handler takes its units.
#define FUSED_JUMP(name, form)             \
  fused_##name : {                         \
    TAKE_UNITS(2, true);                   \
    ip += static_cast<int32_t>(ip[1]) / 4; \
    goto fused_##form;                     \
  }
#define FUSED(name, shape, op) FUSED_##shape(name, op)
#include "vm/fused_list.h"
#undef FUSED_OPERAND_INT
#undef FUSED_OPERAND_INT_JUMP
#undef OPERAND_AND_INT
#undef LOCAL_PAIR
#undef FUSED_ASSIGN
#undef READ_LOCAL
#undef READ_ARGUMENT
#undef FORM

unfused:
  goto* kTable[*ip];

op_Bad:
  SAVE();
  Raise(kMsgBadInstructionAt);

this_member_fault:
  SAVE();
  if (self->tag != kTagObject) {
    Raise(MsgNotObjectMember(ToText(m, *self), IndexName(ip[2])));
  }
  Raise(kMsgMemberRange + std::to_string(ip[2]));

not_assignable:
  SAVE();
  Raise(kMsgNotAssignable);

stack_overflow:
  SAVE();
  Raise(kMsgStackOverflow);

halted_out:
  SAVE();
  p.remaining = 0;
  return;

budget_out:
  remaining = 0;
  SAVE();
  return;

#undef SAVE
#undef DISPATCH
#undef HEADER
#undef RECORD
#undef MEMBERS
#undef OFFSET
#undef CLASS_OF
#undef RETAIN
#undef RELEASE
#undef PUSH_ROOM
#undef AFTER_CALL
#undef COMPARE
#undef SLOT
#undef FUSED_kInt
#undef FUSED_kIntJump
#undef FUSED_kLocalInt
#undef FUSED_kLocalIntJump
#undef FUSED_kArgInt
#undef FUSED_kArgIntJump
#undef FUSED_kLocalLocal
#undef FUSED_kLocalLocalJump
#undef FUSED_kAssignInt
#undef FUSED_kAssignLocal
#undef FUSED_kAssign
#undef FUSED_kMemberArgCall
#undef FUSED_kLocalPairCall
#undef FUSED_kJumpTo
#undef TAKE_UNITS
#undef JUMP_ZERO
}

}  // namespace pelka::vm
