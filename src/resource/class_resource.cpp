/*
 * Gives a class resource its script-side code from the world's host, enters its name in the alias
 * table when that name is free, and drives compilation during initialisation steps. InitStep
 * passes the source file's text to the compiler only until the code reports itself compiled.
 */
#include "resource/class_resource.h"

#include "platform/paths.h"
#include "resource/resource_kinds.h"
#include "resource/resource_world.h"
#include "resource/sgml.h"

namespace pelka::resource {

TClassResource::TClassResource(ResourceWorld& world, const TSGML& element)
    : TResource(world, element) {
  // Without a host, code_ stays null: ValueCell then answers null and every InitStep counts a
  // failure.
  if (world.host()) code_ = world.host()->NewClassCode(*this);
  // Only the first resource with a given name enters the table; aliased_ records that this one
  // did, so the destructor removes only its own entry.
  if (world.alias_switch() && !world.aliases().Get(name())) {
    world.aliases().Add(name(), this);
    aliased_ = true;
  }
}

TClassResource::~TClassResource() {
  // The code goes first, so the alias entry still exists while the compiled class is torn down.
  code_.reset();
  if (aliased_) world().aliases().Delete(this);
}

HostValue* TClassResource::ValueCell() {
  return code_ ? &code_->ClassValue() : nullptr;
}

void TClassResource::InitStep(TInitContext& context) {
  if (!code_) {
    ++context.failed;
    return;
  }
  ClassState state = ClassState::kCompiled;
  // Each pending step reads the source file again.
  if (!code_->compiled()) state = code_->Compile(ReadResourceFile(world(), src()));
  switch (state) {
    case ClassState::kCompiled:
      ++context.done;
      break;
    case ClassState::kPending:
      ++context.pending;
      break;
    case ClassState::kFailed:
      ++context.failed;
      break;
  }
}

void TClassResource::SaveTag(std::vector<std::string>& lines, const std::string& indent) {
  lines.push_back(indent + "<class name=\"" + TagValue(name()) + "\" src=\"" +
                  TagValue(platform::RelativePath(src(), world().base_folder())) + "\"/>");
}

void TClassResource::SweepValues() {
  if (code_) code_->SweepInstances();
}

}  // namespace pelka::resource
