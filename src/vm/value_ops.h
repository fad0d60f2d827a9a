#pragma once
// Operations on value records: the setters (each releases what the record held), conversions and
// text forms, strings, members and global values.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "vm/machine.h"
#include "vm/refcount.h"
#include "vm/value.h"

namespace pelka::vm {

class TfString;

inline void SetNull(Machine& m, TValueRec& v) {
  Release(m, v);
  v = NullValue();
}
inline void SetInt(Machine& m, TValueRec& v, int32_t i) {
  Release(m, v);
  v = IntValue(i);
}
// Stored in single precision, as every real is.
inline void SetReal(Machine& m, TValueRec& v, float r) {
  Release(m, v);
  v = RealValue(r);
}
inline void SetObject(Machine& m, TValueRec& v, ObjectId o) {
  Release(m, v);
  v = ObjectValue(o);
  Retain(m, v);
}
inline void SetHost(Machine& m, TValueRec& v, uint32_t handle) {
  Release(m, v);
  v = HostRef(handle);
}
inline void Assign(Machine& m, TValueRec& dst, const TValueRec& src) {
  Release(m, dst);
  dst = src;
  Retain(m, dst);
}

// A real truncated toward zero; beyond the integer range it saturates, and NaN gives 0.
inline int32_t TruncateReal(float r) {
  if (!(r == r)) return 0;
  if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// Integer: itself; real: truncated toward zero; object: 1; null, pointer, host: 0.
inline int32_t ToInt(const TValueRec& v) {
  switch (v.tag) {
    case kTagInt:
      return IntOf(v);
    case kTagReal:
      return TruncateReal(RealOf(v));
    case kTagObject:
      return 1;
    default:
      return 0;
  }
}

// Integer: converted; real: itself; anything else: 0.
inline float ToReal(const TValueRec& v) {
  if (v.tag == kTagInt) return static_cast<float>(IntOf(v));
  if (v.tag == kTagReal) return RealOf(v);
  return 0.0f;
}

// Integer or real other than 0; any object or host reference.
inline bool IsTrue(const TValueRec& v) {
  switch (v.tag) {
    case kTagInt:
      return v.payload != 0;
    case kTagReal:
      return RealOf(v) != 0.0f;
    case kTagObject:
    case kTagHost:
      return true;
    default:
      return false;
  }
}

// "%.15G" of a single-precision value widened to double: 0.1 gives "0.100000001490116".
std::string RealText(float r);
// The text form: "null", decimal integers, reals as RealText, a string object's text, otherwise
// ObjectName; a pointer as "[" + the text of its target + "]"; a host reference as its host
// object's class name ("nil" for a handle that names nothing).
std::string ToText(Machine& m, const TValueRec& v);
// A string object in double quotes (no escaping), any other object as "objectFromID(" + id + ")",
// everything else as ToText.
std::string ToQuoted(Machine& m, const TValueRec& v);
// Class name + "@" + the identifier in decimal.
std::string ObjectName(Machine& m, ObjectId o);

// A new instance of the string class holding `text`, with RefCount 0: the caller retains it when
// it stores it, before anything else is instantiated. A text the machine's memory budget does
// not allow raises the out-of-memory error (memory_budget.h).
ObjectId NewString(Machine& m, const std::string& text);
// The same with its body made already.
ObjectId NewString(Machine& m, std::unique_ptr<TfString> body);
// The body of a string object (an instance of exactly the string class), or none when it is gone.
const TfString* StringBody(Machine& m, ObjectId o);
// The text of a string object (an instance of exactly the string class); empty when its body is
// gone.
std::string StringText(Machine& m, ObjectId o);
// A body holding ToText(head) followed by `tail`; a string's bytes are shared rather than copied
// where they can be (string_body.h); the out-of-memory error instead of a text too long.
std::unique_ptr<TfString> JoinedBody(Machine& m, const TValueRec& head, std::string_view tail);

// The record of `o`'s member `name`, or none.
TValueRec* MemberRef(Machine& m, ObjectId o, const std::string& name);
void SetMember(Machine& m, ObjectId o, const std::string& name, const TValueRec& v);

// The record of the global value `name`, created on demand; none when `name` does not begin
// with "$" or there is no global table.
TValueRec* GlobalValueRef(Machine& m, const std::string& name);
void DeclareGlobal(Machine& m, const std::string& name, bool present);

}  // namespace pelka::vm
