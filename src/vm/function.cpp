/*
 * Implements the method objects. Each function registers itself in the machine's host table when
 * constructed and removes itself when destroyed, so code can refer to it by a 32-bit handle. The
 * owner is also held as a handle and looked up on each call, so it reads as none once that class
 * is gone. A normal function keeps the machine's live-code counter in step with its code and
 * verifies that code only once before caching it as the entry. A native function runs a bound host
 * callable, and calls a plain function pointer directly when the callable holds one.
 */
#include "vm/function.h"

#include "platform/error.h"
#include "vm/code_verifier.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/rtti.h"

namespace pelka::vm {
namespace {

int32_t IndexIn(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (SameName(names[i], name)) return static_cast<int32_t>(i);
  }
  // The first match wins, so duplicate names resolve to the earlier position.
  return -1;
}

}  // namespace

TFunction::TFunction(Machine& machine, FunctionKind kind, TRTTI* owner, std::string_view name)
    : machine_(machine),
      kind_(kind),
      owner_(owner ? owner->handle() : 0),
      name_(machine.names().InternName(name)),
      handle_(machine.hosts().Register(this, kHostKind)) {}

TFunction::~TFunction() {
  machine_.hosts().Remove(handle_);
}

TRTTI* TFunction::owner() const {
  return machine_.hosts().Get<TRTTI>(owner_);
}

const std::string& TFunction::NameText() const {
  return machine_.names().NameOf(name_);
}

TNormalFunction::~TNormalFunction() {
  // This balances the increment that set_code made when the code was installed.
  if (code_) --machine_.counters().live_code_blocks;
}

int32_t TNormalFunction::ArgIndex(std::string_view name) const {
  return IndexIn(arg_names, name);
}

int32_t TNormalFunction::LocalIndex(std::string_view name) const {
  return IndexIn(local_names, name);
}

void TNormalFunction::set_code(std::unique_ptr<TCompiledInfo> code) {
  // Dropping the cached entry makes the next Prepare verify the new code.
  entry_ = nullptr;
  if (code_) --machine_.counters().live_code_blocks;
  code_ = std::move(code);
  if (code_) ++machine_.counters().live_code_blocks;
}

TCompiledInfo& TNormalFunction::Prepare() {
  if (entry_) return *entry_;
  // Missing code and too many locals raise the same message, completed with the function's name.
  if (!code_) throw platform::Error(kMsgNoCode + NameText());
  const auto locals = static_cast<int32_t>(local_names.size());
  if (locals > kMaxLocals) throw platform::Error(kMsgNoCode + NameText());
  // If this throws, entry_ stays null, so every later call tries the check again.
  VerifyCode(machine_, *code_, locals);
  entry_locals_ = locals;
  entry_ = code_.get();
  return *entry_;
}

void TNativeFunction::Bind(HostFunction body) {
  body_ = std::move(body);
  const PlainFunction* plain = body_.target<PlainFunction>();
  // target yields a pointer only when the stored callable is exactly such a function pointer.
  // Lambdas and empty bodies leave plain_ null, so they go through InvokeBody.
  plain_ = plain ? *plain : nullptr;
}

void TNativeFunction::InvokeBody(TValueRec* result, int32_t count) {
  if (!body_) throw platform::Error(MsgNativeNotImplemented());
  // The last argument is always passed as 0.
  body_(machine_, result, count, 0);
}

}  // namespace pelka::vm
