/*
 * Implements the base resource. It takes name and src from the tag and gives do-nothing defaults
 * for the list operations. Find looks up dotted paths: at the root, a one-part name falls back to
 * aliases and then to user globals, where a missing "$" name is created. Init repeats passes until
 * nothing is pending. The script-side object is made on first request and destroyed on teardown;
 * both run script text through the globals "$_1" and "$_2".
 */
#include "resource/resource.h"

#include <exception>

#include "platform/paths.h"
#include "resource/class_resource.h"
#include "resource/global_value.h"
#include "resource/messages.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/sgml.h"
#include "resource/text_util.h"

namespace pelka::resource {

TResource::TResource(ResourceWorld& world, const TSGML& element)
    : world_(world), name_(element.GetAttr("name")), src_(element.GetAttr("src")) {
  // Resolved at construction, so the base folder in force at that moment decides the path.
  if (!src_.empty()) src_ = platform::ResolvePath(src_, world_.base_folder());
}

TResource::TResource(ResourceWorld& world) : world_(world) {}

TResource::~TResource() {
  // Runs before the world forgets this resource, so onDestroy can still reach it.
  DestroyScriptObject();
  world_.Forget(this);
}

void TResource::DestroyScriptObject() {
  ScriptHost* host = world_.host();
  // A resource whose value was never made, or a world without a machine, has nothing to destroy.
  if (!host || !value_) return;
  // Destructors call this, and they must not throw: a fault of the script side is reported.
  try {
    if (!host->HoldsObject(*value_)) {
      // What is held is no live object (its class may be gone already): nothing to release.
      host->Forget(*value_);
      return;
    }
    // The object is passed through the global "$_1" so that the statement can call onDestroy on
    // it; without that cell onDestroy is skipped but the value is still set to 0.
    TResource* argument = world_.Global("$_1");
    HostValue* cell = argument ? argument->ValueCell() : nullptr;
    if (cell) {
      host->Assign(*cell, *value_);
      host->EvalStatements("$_1.onDestroy();");
    }
    host->SetInt(*value_, 0);
  } catch (const std::exception& error) {
    world_.console().Write(error.what());
  }
}

std::unique_ptr<TIterator> TResource::CreateIterator() {
  return nullptr;
}

void TResource::AddChild(std::unique_ptr<TResource>) {}

TResource* TResource::FindChild(std::string_view) {
  return nullptr;
}

HostValue* TResource::ValueCell() {
  return nullptr;
}

HostValue* TResource::ScriptObject() {
  ScriptHost* host = world_.host();
  if (!host) return nullptr;
  // The value is made on first request, even when it ends up not holding an object.
  if (!value_) value_ = host->NewValue();
  if (host->HoldsObject(*value_)) return value_.get();
  TResource* argument = world_.Global("$_1");
  HostValue* argument_cell = argument ? argument->ValueCell() : nullptr;
  // Without an "$_1" cell, the value is returned as it is, still without an object.
  if (!argument_cell) return value_.get();
  host->SetResourceRef(*argument_cell, *this);
  // The new object is read back from "$_2" and copied into this resource's value.
  host->EvalStatements("$_2=new BuiltInResource($_1);");
  TResource* result = world_.Global("$_2");
  HostValue* result_cell = result ? result->ValueCell() : nullptr;
  if (result_cell) host->Assign(*value_, *result_cell);
  return value_.get();
}

TResource* TResource::Find(std::string_view path) {
  // An empty path (or the part after a trailing dot) names this resource itself.
  if (path.empty()) return this;
  const size_t dot = path.find('.');
  const std::string_view first = path.substr(0, dot);
  TResource* child = FindChild(first);
  // For "a.b.c", child "a" resolves "b.c"; a missing part anywhere yields null.
  if (dot != std::string_view::npos) {
    return child ? child->Find(path.substr(dot + 1)) : nullptr;
  }
  // The fallbacks apply only to a one-part name looked up from the root.
  if (this != world_.root() || child) return child;
  child = world_.aliases().Get(path);
  // path is not empty here, so front() is valid; names without '$' end after the aliases.
  if (child || path.front() != '$') return child;
  TResourceList* globals = world_.user_globals();
  if (!globals) return nullptr;
  child = globals->FindChild(path);
  if (child) return child;
  // An unknown "$name" is created as an empty global value, so such names always resolve while a
  // user-globals list exists.
  TSGML tag("globalvalue");
  tag.SetAttr("name", path);
  auto created = std::make_unique<TGlobalValue>(world_, tag);
  child = created.get();
  globals->AddChild(std::move(created));
  return child;
}

void TResource::RemoveChild(TResource*) {}

bool TResource::Init() {
  // Starting at -1 lets a first pass that completes 0 resources through; after that, for example,
  // done counts of 3, 5, 5 throw on the third pass.
  int32_t last = -1;
  while (true) {
    // Counts start fresh on every pass.
    TInitContext context;
    InitStep(context);
    if (context.failed > 0) {
      world_.console().Write(MsgInitFailed());
      throw platform::Error(MsgInitFailed());
    }
    // A pass must complete more than the one before: a count that stays put, or one that falls
    // because a script keeps undoing its own readiness, would repeat forever.
    if (context.done <= last) throw platform::Error(MsgCircularReference());
    last = context.done;
    if (context.pending == 0) return true;
  }
}

void TResource::InitStep(TInitContext&) {}

void TResource::SaveTag(std::vector<std::string>&, const std::string&) {}

void TResource::ClearRefs() {
  if (value_ && world_.host()) world_.host()->Forget(*value_);
}

void TResource::Attached(TResource*) {}

void TResource::ChildRenamed() {}

void TResource::set_name(std::string name) {
  name_ = std::move(name);
  // The parent is told after the assignment, so it indexes the child by its new name.
  if (parent_) parent_->ChildRenamed();
}

void TResource::MarkValues() {
  if (value_ && world_.host()) world_.host()->Mark(*value_);
}

void TResource::SweepValues() {}

void TResource::ListNames(std::vector<std::string>& lines, const std::string& prefix) {
  lines.push_back(prefix);
}

void TResource::Accept(TResourceIterator& visitor) {
  visitor.Visit(*this);
}

std::unique_ptr<TResource> TResource::Clone() {
  std::vector<std::string> lines;
  SaveTag(lines, "");
  // Relies on the kind's SaveTag; the base one writes no lines.
  return ReadResourceText(world_, JoinLines(lines));
}

std::string TResource::FullName() const {
  // Children of the root get their bare name, so paths read like "classes.lang.Object" without a
  // root prefix.
  if (!parent_ || parent_ == world_.root()) return name_;
  return parent_->FullName() + "." + name_;
}

}  // namespace pelka::resource
