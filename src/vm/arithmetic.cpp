/*
 * Applies the script values' rules for binary arithmetic, comparison, negation and compound
 * assignment. Arithmetic chooses a rule by operand tags: two integers use wrapping 32-bit math,
 * mixed numbers use double math rounded to float, an addition with an object side joins text, and
 * other mixes keep or take one operand. Compare yields a float difference that Holds turns into a
 * relational result. Right-hand operands are consumed, their references moved or released.
 */
#include "vm/arithmetic.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "vm/messages.h"
#include "vm/refcount.h"
#include "vm/string_body.h"
#include "vm/value_ops.h"

namespace pelka::vm {
namespace {

bool IsNumber(const TValueRec& v) {
  return v.tag == kTagInt || v.tag == kTagReal;
}

// Numbers widen to double exactly; the result is rounded once to single precision.
double Wide(const TValueRec& v) {
  return v.tag == kTagInt ? static_cast<double>(IntOf(v)) : static_cast<double>(RealOf(v));
}

// Keeps the low 32 bits as two's complement: 2147483648 becomes -2147483648.
int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

TValueRec IntegerRule(Opcode op, int32_t l, int32_t r) {
  switch (op) {
    case Op_Add:
      // Computed in 64 bits so the wrap is well defined: 2147483647 + 1 gives -2147483648.
      return IntValue(Wrap(int64_t{l} + r));
    case Op_Sub:
      return IntValue(Wrap(int64_t{l} - r));
    case Op_Mul:
      return IntValue(Wrap(int64_t{l} * r));
    case Op_Div:
      if (r == 0) throw platform::Error(kMsgDivisionByZero);
      // An exact quotient stays an integer, otherwise it becomes a real: 6 / 3 gives 2, 7 / 2
      // gives 3.5; -2147483648 / -1 wraps to itself.
      if (int64_t{l} % r == 0) return IntValue(Wrap(int64_t{l} / r));
      return RealValue(static_cast<float>(static_cast<double>(l) / r));
    default:
      if (r == 0) throw platform::Error(kMsgDivisionByZero);
      // The remainder takes the dividend's sign: -7 mod 3 gives -1; 64-bit math keeps -2147483648
      // mod -1 defined.
      return IntValue(static_cast<int32_t>(int64_t{l} % r));
  }
}

TValueRec RealRule(Opcode op, const TValueRec& left, const TValueRec& right) {
  if (op == Op_Mod) {
    // A remainder with a real side converts both operands with ToInt and uses the integer rule,
    // zero check included.
    return IntegerRule(Op_Mod, ToInt(left), ToInt(right));
  }
  const double l = Wide(left);
  const double r = Wide(right);
  switch (op) {
    case Op_Add:
      return RealValue(static_cast<float>(l + r));
    case Op_Sub:
      return RealValue(static_cast<float>(l - r));
    case Op_Mul:
      return RealValue(static_cast<float>(l * r));
    default:
      // Comparing with 0 also catches a -0.0 divisor.
      if (r == 0) throw platform::Error(kMsgDivisionByZero);
      return RealValue(static_cast<float>(l / r));
  }
}

// left := ToText(left) + ToText(right) as a new string; both operands are released. A string on
// the right is read in place: s + s would otherwise copy s whole before the join, and a join the
// memory budget refuses would still take that much memory first.
void Concatenate(Machine& machine, TValueRec& left, TValueRec& right) {
  std::string scratch;
  std::string_view tail;
  // Only a string with a body is read in place; a string object without one joins as empty text.
  if (right.tag == kTagObject && machine.IsString(right.payload)) {
    if (const TfString* body = StringBody(machine, right.payload)) tail = body->text();
  } else {
    scratch = ToText(machine, right);
    tail = scratch;
  }
  // The join is built before anything is released, because `tail` may point into right's body.
  const ObjectId text = NewString(machine, JoinedBody(machine, left, tail));
  const TValueRec old = left;
  left = ObjectValue(text);
  // The new string's reference goes into left; the old left and right are released only after the
  // join no longer reads them.
  Retain(machine, left);
  Release(machine, old);
  const TValueRec consumed = right;
  right = NullValue();
  Release(machine, consumed);
}

// The slot is cleared before the release, so it never names a value the release may have freed.
void Drop(Machine& machine, TValueRec& v) {
  const TValueRec consumed = v;
  v = NullValue();
  Release(machine, consumed);
}

}  // namespace

void Arithmetic(Machine& machine, Opcode op, TValueRec& left, TValueRec& right) {
  if (left.tag == kTagInt && right.tag == kTagInt) {
    left = IntegerRule(op, IntOf(left), IntOf(right));
  } else if (IsNumber(left) && IsNumber(right)) {
    left = RealRule(op, left, right);
  } else if (IsNumber(left) || left.tag == kTagObject) {
    // A number or object on the left with a non-number on the right: only + with an object side
    // joins text; anything else keeps left and releases right, so 5 - "a" stays 5.
    if (op == Op_Add && (left.tag == kTagObject || right.tag == kTagObject)) {
      Concatenate(machine, left, right);
    } else {
      Drop(machine, right);
    }
  } else if (op == Op_Sub && IsNumber(right)) {
    // A null, pointer or host left minus a number gives the negated right: null - 3 is -3.
    left = Negate(right);
  } else {
    // Null, pointer and host take the right operand as it is; an object moves with its count.
    left = right;
    right = NullValue();
  }
}

// Null equals only null and is otherwise 1; numbers give their difference, 5 against 3 gives 2; a
// number against a non-number gives 1.
float Compare(Machine& machine, const TValueRec& left, const TValueRec& right) {
  switch (left.tag) {
    case kTagNull:
      return right.tag == kTagNull ? 0.0f : 1.0f;
    case kTagInt:
    case kTagReal:
      if (left.tag == kTagInt && right.tag == kTagInt) {
        return static_cast<float>(Wrap(int64_t{IntOf(left)} - IntOf(right)));
      }
      if (IsNumber(right)) return static_cast<float>(Wide(left) - Wide(right));
      return 1.0f;
    case kTagObject:
      // Compares both sides as text, so a string "3" equals any right value whose ToText is "3";
      // unequal strings give 1, never a negative difference.
      if (machine.IsString(left.payload)) {
        return ToText(machine, left) == ToText(machine, right) ? 0.0f : 1.0f;
      }
      // Other objects are equal only to the very same object.
      return right.tag == kTagObject && right.payload == left.payload ? 0.0f : 1.0f;
    default:
      return 1.0f;
  }
}

// Any opcode other than the five named relations is treated as Op_NEQ.
bool Holds(Opcode op, float d) {
  switch (op) {
    case Op_GT:
      return d > 0;
    case Op_GTE:
      return d >= 0;
    case Op_LT:
      return d < 0;
    case Op_LTE:
      return d <= 0;
    case Op_EQ:
      return d == 0;
    default:
      return d != 0;
  }
}

// -(-2147483648) wraps back to -2147483648; other tags come back unchanged.
TValueRec Negate(const TValueRec& v) {
  if (v.tag == kTagInt) return IntValue(Wrap(-int64_t{IntOf(v)}));
  if (v.tag == kTagReal) return RealValue(-RealOf(v));
  return v;
}

// A numeric target with a non-number value keeps its old value; an object target ignores the
// value; any other target takes the value and its reference. Every op but Op_AddSubst subtracts.
void CompoundAssign(Machine& machine, Opcode op, TValueRec& target, TValueRec& value) {
  const bool add = op == Op_AddSubst;
  if (IsNumber(target)) {
    if (target.tag == kTagInt && value.tag == kTagInt) {
      target = IntValue(Wrap(add ? int64_t{IntOf(target)} + IntOf(value)
                                 : int64_t{IntOf(target)} - IntOf(value)));
    } else if (IsNumber(value)) {
      const double t = Wide(target);
      const double v = Wide(value);
      target = RealValue(static_cast<float>(add ? t + v : t - v));
    }
    Drop(machine, value);
  } else if (target.tag == kTagObject) {
    Drop(machine, value);
  } else {
    target = value;
    value = NullValue();
  }
}

}  // namespace pelka::vm
