/*
 * Implements the CMML natives as closures over the resource world. Each native resolves its first
 * argument to a live element and the custom resource that owns it, then runs a body that reads or
 * edits that element. Edits first charge what they add to the owner's limits with TakeElement or
 * TakeText, whose thrown errors leave the tree unchanged, then give replaced text back with
 * GiveText. Natives that make CMML objects run script statements through the machine host; after
 * that the caller may have been released, so the result is written only if the caller is still
 * there.
 */
#include "resource/cmml_natives.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/error.h"
#include "resource/custom_resource.h"
#include "resource/live_handle.h"
#include "resource/machine_host.h"
#include "resource/resource_world.h"
#include "resource/script_refs.h"
#include "resource/sgml.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::resource {
namespace {

// The element a reference designates, with the custom resource that keeps it.
struct ElementRef {
  TCustomResource* owner = nullptr;
  TSGML* element = nullptr;
};

// A target of another kind, a resource that is no custom resource, or a target without an element
// all give an empty reference with both pointers null.
ElementRef FindElement(vm::Machine& m, const vm::TValueRec& value) {
  const LiveTarget* target = FindLiveTarget(m, value, vm::HostKind::kElement);
  auto* owner = target ? dynamic_cast<TCustomResource*>(&target->resource()) : nullptr;
  if (!owner || !target->element()) return {};
  return {owner, target->element()};
}

// A native on the element of argument 1 that needs `arguments` arguments in all.
using ElementBody = void (*)(ResourceWorld& world, vm::Machine& m, vm::TValueRec* result,
                             const ElementRef& element);

vm::HostFunction OnElement(ResourceWorld& world, int32_t arguments, ElementBody body) {
  return [&world, arguments, body](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
    // With fewer arguments than the native needs, the result is left untouched rather than set to
    // 0.
    if (count < arguments) return;
    const ElementRef element = FindElement(m, vm::NativeArg(result, 1));
    if (!element.element || !MachineOf(world)) {
      vm::SetInt(m, *result, 0);
      return;
    }
    body(world, m, result, element);
  };
}

void GetTagName(ResourceWorld&, vm::Machine& m, vm::TValueRec* result, const ElementRef& e) {
  vm::SetNewString(m, *result, e.element->GetTagName());
}

void GetAttr(ResourceWorld&, vm::Machine& m, vm::TValueRec* result, const ElementRef& e) {
  vm::SetNewString(m, *result, e.element->GetAttr(vm::ToText(m, vm::NativeArg(result, 2))));
}

void SetAttr(ResourceWorld&, vm::Machine& m, vm::TValueRec* result, const ElementRef& e) {
  const std::string name = vm::ToText(m, vm::NativeArg(result, 2));
  const std::string value = vm::ToText(m, vm::NativeArg(result, 3));
  // The full size of the new name and value is taken before the change; the count SetAttr answers
  // is then given back.
  e.owner->TakeText(name.size() + value.size());
  e.owner->GiveText(e.element->SetAttr(name, value));
}

void SetTagName(ResourceWorld&, vm::Machine& m, vm::TValueRec* result, const ElementRef& e) {
  std::string name = vm::ToText(m, vm::NativeArg(result, 2));
  // Take runs before the tag changes, so if the limit throws, both the count and the tag stay as
  // they were. Renaming "item" to "entry" takes 5 bytes and gives back 4.
  e.owner->TakeText(name.size());
  e.owner->GiveText(e.element->GetTagName().size());
  e.element->SetTagName(std::move(name));
}

void AddSubItem(ResourceWorld& world, vm::Machine& m, vm::TValueRec* result, const ElementRef& e) {
  std::unique_ptr<TSGML> child;
  try {
    // The argument becomes the body of a self-closing tag. A tag the reader rejects answers 0 and
    // charges nothing.
    child = world.reader().ReadTagDocument("<" + vm::ToText(m, vm::NativeArg(result, 2)) + "/>");
  } catch (const platform::Error&) {
    vm::SetInt(m, *result, 0);
    return;
  }
  // The depth comes from the owner's record of handed-out elements; an element never handed out
  // counts as depth 0.
  const int depth = e.owner->ElementDepth(*e.element) + 1;
  // If either Take throws, the child has not been added yet and is freed together with the
  // unique_ptr.
  e.owner->TakeElement(depth);
  e.owner->TakeText(child->GetTagName().size());
  // A reference is kept here because the unique_ptr is moved into the tree on the next line.
  TSGML& added = *child;
  e.element->AddSubItem(std::move(child));
  const vm::TValueRec cmml = MakeCMMLObject(*MachineOf(world), *e.owner, added, depth);
  // The CMML constructor ran script code, which may have released the caller; the result must then
  // not be written.
  if (vm::CallerReleased(m)) return;
  vm::Assign(m, *result, cmml);
}

// The CMML constructors run scripts, which may add children or destroy the custom resource: the
// element is looked up afresh before each child, and only the children it had at the start are
// visited.
void GetSubItems(ResourceWorld& world, vm::Machine& m, vm::TValueRec* result, const ElementRef& e) {
  MachineHost& host = *MachineOf(world);
  const vm::TValueRec reference = vm::NativeArg(result, 1);
  // The child count is fixed here, so children added by constructor scripts are not visited.
  const size_t children = e.element->SubItems().size();
  // If the Array cannot be made, the loop is skipped and the native answers 0.
  const bool made = host.EvalStatements("$_tmp_cmml_list=new Array();") == 0;
  for (size_t i = 0; made && i < children; ++i) {
    const ElementRef now = FindElement(m, reference);
    // When the resource is gone or has fewer children than at the start, the loop stops and the
    // native answers the partial list.
    if (!now.element || i >= now.element->SubItems().size()) break;
    MakeCMMLObject(host, *now.owner, *now.element->SubItems()[i],
                   now.owner->ElementDepth(*now.element) + 1);
    // MakeCMMLObject leaves the new object in $_tmp_cmml, which this statement appends.
    if (host.EvalStatements("$_tmp_cmml_list.add($_tmp_cmml);") != 0) break;
  }
  if (vm::CallerReleased(m)) return;
  if (made) {
    vm::Assign(m, *result, TempGlobal(host, "$_tmp_cmml_list"));
  } else {
    vm::SetInt(m, *result, 0);
  }
}

}  // namespace

// The arity counts include the element: _n_setAttr needs the element, a name and a value, so 3.
vm::NativeTable CMMLNatives(ResourceWorld& world) {
  return {
      {kCMMLClass, "_n_getTagName", OnElement(world, 1, GetTagName)},
      {kCMMLClass, "_n_getAttr", OnElement(world, 2, GetAttr)},
      {kCMMLClass, "_n_setAttr", OnElement(world, 3, SetAttr)},
      {kCMMLClass, "_n_setTagName", OnElement(world, 2, SetTagName)},
      {kCMMLClass, "_n_addSubItem", OnElement(world, 2, AddSubItem)},
      {kCMMLClass, "_n_getSubItems", OnElement(world, 1, GetSubItems)},
  };
}

}  // namespace pelka::resource
