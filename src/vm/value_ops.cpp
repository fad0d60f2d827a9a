/*
 * Implements the text forms of values and the string objects. TextOf switches on the tag and
 * follows pointers up to a depth limit. NewString charges a body to the machine's budget, makes an
 * instance of the string class and adopts the body into the host table under its body member.
 * StringBody goes back the other way, through that member and a kind-checked host lookup, and
 * JoinedBody uses it to share a string's bytes when appending.
 */
#include "vm/value_ops.h"

#include <cstdio>
#include <memory>

#include "platform/error.h"
#include "vm/instance_pool.h"
#include "vm/messages.h"
#include "vm/rtti.h"
#include "vm/string_body.h"

namespace pelka::vm {
namespace {

// A variable can hold a pointer to itself (an assignment of a compound assignment's pointer);
// the text form follows a chain of pointers only this far.
constexpr int kPointerDepth = 16;

// depth counts the pointers followed so far; once it reaches kPointerDepth the rest shows as
// "[...]", so a variable pointing at itself still ends.
std::string TextOf(Machine& m, const TValueRec& v, int depth) {
  switch (v.tag) {
    case kTagNull:
      return "null";
    case kTagInt:
      return std::to_string(IntOf(v));
    case kTagReal:
      return RealText(RealOf(v));
    case kTagObject:
      return m.IsString(v.payload) ? StringText(m, v.payload) : ObjectName(m, v.payload);
    case kTagPointer:
      if (depth >= kPointerDepth) return "[...]";
      return "[" + TextOf(m, m.RecordAt(v.payload), depth + 1) + "]";
    case kTagHost: {
      const HostObject* object = m.hosts().FindAny(v.payload);
      // FindAny accepts any kind, so any live handle shows its host object's class name, and a
      // handle naming nothing shows "nil".
      return object ? object->HostClassName() : "nil";
    }
    default:
      // A tag outside the known six gives an empty text.
      return "";
  }
}

}  // namespace

std::string RealText(float r) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15G", static_cast<double>(r));
  return text;
}

std::string ToText(Machine& m, const TValueRec& v) {
  return TextOf(m, v, 0);
}

std::string ToQuoted(Machine& m, const TValueRec& v) {
  if (v.tag != kTagObject) return ToText(m, v);
  if (m.IsString(v.payload)) return "\"" + StringText(m, v.payload) + "\"";
  return "objectFromID(" + std::to_string(v.payload) + ")";
}

std::string ObjectName(Machine& m, ObjectId o) {
  const TRTTI* type = m.ClassOf(o);
  // With no class found the name part is empty, so the text starts with "@".
  return (type ? type->name() : std::string()) + "@" + std::to_string(o);
}

ObjectId NewString(Machine& m, const std::string& text) {
  return NewString(m, std::make_unique<TfString>(text));
}

ObjectId NewString(Machine& m, std::unique_ptr<TfString> body) {
  TRTTI* string_class = m.string_class();
  if (!string_class) throw platform::Error(kMsgNoStringClass);
  // Charged before NewInstance, so a text the budget refuses raises before any instance exists.
  body->Charge(m.budget());
  const ObjectId o = string_class->NewInstance();
  TValueRec* member = string_class->MemberOf(o, kNameBody, m.string_body_hint());
  // With no body member the body is destroyed on return and the instance has no body.
  if (member) SetHost(m, *member, m.hosts().Adopt(std::move(body), HostKind::kString));
  return o;
}

const TfString* StringBody(Machine& m, ObjectId o) {
  TRTTI* type = m.ClassOf(o);
  const TValueRec* body = type ? type->MemberOf(o, kNameBody, m.string_body_hint()) : nullptr;
  // A member that is not a host reference, or a handle Get rejects, gives none.
  return body && body->tag == kTagHost ? m.hosts().Get<TfString>(body->payload) : nullptr;
}

std::string StringText(Machine& m, ObjectId o) {
  const TfString* string = StringBody(m, o);
  return string ? std::string(string->text()) : std::string();
}

std::unique_ptr<TfString> JoinedBody(Machine& m, const TValueRec& head, std::string_view tail) {
  // Only a string object that still has a body can share its buffer; any other head is turned into
  // new text.
  if (head.tag == kTagObject && m.IsString(head.payload)) {
    if (const TfString* string = StringBody(m, head.payload)) {
      return string->Followed(tail, m.budget());
    }
  }
  std::string text = ToText(m, head);
  // Checked before appending, so an over-long text raises before it is built; the budget itself is
  // charged later, when the body becomes a string.
  m.budget().CheckStringLength(text.size() + tail.size());
  text.append(tail);
  return std::make_unique<TfString>(std::move(text));
}

TValueRec* MemberRef(Machine& m, ObjectId o, const std::string& name) {
  const int32_t id = m.names().Find(name);
  TRTTI* type = m.ClassOf(o);
  if (id < 0 || !type) return nullptr;
  // A fresh hint of -1 on each call, so no cached member position is used.
  int32_t hint = -1;
  return type->MemberOf(o, id, hint);
}

void SetMember(Machine& m, ObjectId o, const std::string& name, const TValueRec& v) {
  if (TValueRec* member = MemberRef(m, o, name)) Assign(m, *member, v);
}

TValueRec* GlobalValueRef(Machine& m, const std::string& name) {
  // Names without the leading "$" are never looked up as globals.
  if (name.empty() || name[0] != '$' || !m.globals()) return nullptr;
  return m.globals()->GlobalRecord(name);
}

void DeclareGlobal(Machine& m, const std::string& name, bool present) {
  if (m.globals()) m.globals()->DeclareGlobal(name, present);
}

}  // namespace pelka::vm
