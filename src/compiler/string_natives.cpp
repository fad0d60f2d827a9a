#include "compiler/string_natives.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "vm/names.h"
#include "vm/native_call.h"
#include "vm/rtti.h"
#include "vm/string_body.h"
#include "vm/value_ops.h"

namespace pelka::compiler {
namespace {

using vm::Machine;
using vm::TValueRec;

constexpr const char* kStringClass = "classes.lang.String";

// Where a character begins that takes two bytes. The wide cut and the wide length disagree on
// half-width katakana (0xA0 to 0xDF): the cut counts them as one byte, the length as the first
// of two.
bool CutLeadByte(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0;
}
bool LengthLeadByte(unsigned char byte) {
  return byte >= 0x80;
}

// The "_body" member of an object, or none when its class has no such member.
TValueRec* BodyMember(Machine& m, vm::ObjectId o) {
  vm::TRTTI* type = m.ClassOf(o);
  if (!type) return nullptr;
  if (m.IsString(o)) return type->MemberOf(o, vm::kNameBody, m.string_body_hint());
  int32_t hint = -1;
  return type->MemberOf(o, vm::kNameBody, hint);
}

// The text form of a value. A string's own body is read in place, so that walking a long string
// character by character costs no copies.
std::string_view TextOf(Machine& m, const TValueRec& v, std::string& scratch) {
  if (v.tag == vm::kTagObject && m.IsString(v.payload)) {
    const vm::TfString* string = vm::StringBody(m, v.payload);
    return string ? string->text() : std::string_view();
  }
  scratch = vm::ToText(m, v);
  return scratch;
}

// end - start bytes from byte max(start, 0), stopping at the end of the text; empty when the
// text is empty, start is at or past its end, or end < start.
std::string_view Cut(std::string_view text, int64_t start, int64_t end) {
  const int64_t size = static_cast<int64_t>(text.size());
  if (size == 0 || start >= size || end < start) return {};
  const int64_t from = std::max<int64_t>(start, 0);
  const int64_t count = std::min(end - start, size - from);
  if (count <= 0) return {};
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

// The byte position after `chars` characters; 0 for a count below 1, the text's length at most.
int64_t CharsToBytes(std::string_view text, int64_t chars) {
  size_t position = 0;
  for (int64_t passed = 0; passed < chars && position < text.size(); ++passed) {
    position += CutLeadByte(static_cast<unsigned char>(text[position])) ? 2 : 1;
  }
  return static_cast<int64_t>(std::min(position, text.size()));
}

int32_t WideLength(std::string_view text) {
  int32_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    i += LengthLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return count;
}

}  // namespace

vm::NativeTable StringNatives(Machine&) {
  vm::NativeTable table;
  auto add = [&table](const char* name, vm::HostFunction body) {
    table.push_back({kStringClass, name, std::move(body)});
  };
  // A native given too few arguments leaves the receiver.
  // Only a live string body is freed: anything else handed in, forged or stale, is left alone.
  add("_free_body", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    const TValueRec& body = vm::NativeArg(result, 1);
    if (body.tag == vm::kTagHost && m.hosts().Get<vm::TfString>(body.payload)) {
      m.hosts().Remove(body.payload);
    }
  });
  // A body the receiver already holds takes the new text, so that nothing is left unowned.
  add("native_init", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1 || result->tag != vm::kTagObject) return;
    TValueRec* member = BodyMember(m, result->payload);
    if (!member) return;
    const std::string text(1, static_cast<char>(vm::ToInt(vm::NativeArg(result, 1)) & 0xFF));
    vm::TfString* body =
        member->tag == vm::kTagHost ? m.hosts().Get<vm::TfString>(member->payload) : nullptr;
    if (body) {
      body->set_text(text);
    } else {
      auto made = std::make_unique<vm::TfString>(text);
      made->Charge(m.budget());
      vm::SetHost(m, *member, m.hosts().Adopt(std::move(made), vm::HostKind::kString));
    }
  });
  add("native_strcat", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    std::string scratch;
    vm::SetNewString(m, *result,
                     vm::JoinedBody(m, *result, TextOf(m, vm::NativeArg(result, 1), scratch)));
  });
  add("native_substring", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    std::string scratch;
    const std::string_view text = TextOf(m, *result, scratch);
    const int64_t end =
        count >= 2 ? vm::ToInt(vm::NativeArg(result, 2)) : static_cast<int64_t>(text.size());
    vm::SetNewString(m, *result, Cut(text, vm::ToInt(vm::NativeArg(result, 1)), end));
  });
  add("_n_wsubstring", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    std::string scratch;
    const std::string_view text = TextOf(m, *result, scratch);
    const int64_t start = CharsToBytes(text, vm::ToInt(vm::NativeArg(result, 1)));
    const int64_t end = count >= 2 ? CharsToBytes(text, vm::ToInt(vm::NativeArg(result, 2)))
                                   : static_cast<int64_t>(text.size());
    vm::SetNewString(m, *result, Cut(text, start, end));
  });
  add("native_length", [](Machine& m, TValueRec* result, int32_t, int32_t) {
    std::string scratch;
    // The budget keeps strings far shorter; a length past the integer range would still not
    // wrap.
    const size_t length = TextOf(m, *result, scratch).size();
    vm::SetInt(m, *result,
               static_cast<int32_t>(std::min<size_t>(length, std::numeric_limits<int32_t>::max())));
  });
  add("_n_wlength", [](Machine& m, TValueRec* result, int32_t, int32_t) {
    std::string scratch;
    vm::SetInt(m, *result, WideLength(TextOf(m, *result, scratch)));
  });
  // An index outside the text leaves the receiver, not a number.
  add("native_charAt", [](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    std::string scratch;
    const std::string_view text = TextOf(m, *result, scratch);
    const int32_t index = vm::ToInt(vm::NativeArg(result, 1));
    if (index < 0 || static_cast<size_t>(index) >= text.size()) return;
    vm::SetInt(m, *result, static_cast<unsigned char>(text[static_cast<size_t>(index)]));
  });
  return table;
}

}  // namespace pelka::compiler
