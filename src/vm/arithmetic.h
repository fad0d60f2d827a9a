#pragma once
// The arithmetic and comparison rules of the script language's dynamic values. Integer
// arithmetic wraps at 32 bits; reals are single precision; a string compares equal to any value
// with the same text and greater than everything else.
#include "vm/machine.h"
#include "vm/opcodes.h"
#include "vm/value.h"

namespace pelka::vm {

// Op_Add ... Op_Mod: the result replaces `left`; `right` is consumed (released unless moved into
// `left`). Raises kMsgDivisionByZero for a zero divisor under the integer and real rules.
void Arithmetic(Machine& machine, Opcode op, TValueRec& left, TValueRec& right);
// The difference d of the comparison table: 0 when equal, its sign orders numbers.
float Compare(Machine& machine, const TValueRec& left, const TValueRec& right);
// Op_GT ... Op_NEQ: whether the relation holds for the difference d.
bool Holds(Opcode op, float d);
// Op_Neg: integers wrap, reals change sign, everything else stays.
TValueRec Negate(const TValueRec& v);
// Op_AddSubst and Op_SubSubst: the new value of the target; `value` is consumed.
void CompoundAssign(Machine& machine, Opcode op, TValueRec& target, TValueRec& value);

}  // namespace pelka::vm
