/*
 * Makes, initialises and saves the script object behind a custom resource, and hands out the host
 * references through which scripts reach the resource and its kept element. Construction either
 * runs a ranking's constructor with a CMML view of a copied element, or creates a bare instance of
 * the class the tag names; string fields are then filled from "resinst" children. InitStep and
 * SaveTag reach the object through temporary globals evaluated by the machine host. The Take and
 * Give methods keep running totals of what scripts add to the kept element, and throw
 * platform::Error before a limit would be passed.
 */
#include "resource/custom_resource.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/profiler.h"
#include "resource/live_handle.h"
#include "resource/machine_host.h"
#include "resource/messages.h"
#include "resource/resource_world.h"
#include "resource/script_refs.h"
#include "resource/sgml.h"
#include "resource/tag_reader.h"
#include "vm/messages.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::resource {
namespace {

// Copies tag, attributes in order, an empty sub-item list when the original has one, and every
// child recursively.
std::unique_ptr<TSGML> CopyElement(const TSGML& element) {
  auto copy = std::make_unique<TSGML>(element.GetTagName());
  for (int i = 0; i < element.AttrCount(); ++i)
    copy->SetAttr(element.AttrName(i), element.AttrValue(i));
  if (element.HasSubItemList()) copy->CreateSubItems();
  for (const auto& child : element.SubItems())
    copy->AddSubItem(CopyElement(*child));
  return copy;
}

// The value when it holds a live object.
MachineValue* ObjectValue(MachineHost& host, HostValue* value) {
  // Answers null for a null value, a value that is no MachineValue, or one that holds no object.
  auto* machine_value = dynamic_cast<MachineValue*>(value);
  return machine_value && host.HoldsObject(*machine_value) ? machine_value : nullptr;
}

}  // namespace

vm::TValueRec MakeCMMLObject(MachineHost& host, TCustomResource& owner, TSGML& element, int depth) {
  platform::ProfilerSpan span(owner.world().profiler(), platform::kSectionCustomMarkup);
  // ElementHandle makes the handle on first request and keeps it, so repeated calls for the same
  // element pass the same reference.
  SetTempGlobal(host, "$_tmp_cmml2", vm::HostRef(owner.ElementHandle(element, depth)));
  host.EvalStatements("$_tmp_cmml=new CMML($_tmp_cmml2);");
  return TempGlobal(host, "$_tmp_cmml");
}

TCustomResource::TCustomResource(ResourceWorld& world, const TSGML& element)
    : TResource(world, element) {
  MachineHost* host = MachineOf(world);
  if (!host) return;
  // With a host, the resource always gets a value, even when no object is made; ObjectValue later
  // tells the two cases apart.
  SetScriptObject(host->NewValue());
  const std::string& tag = element.GetTagName();
  // Only a ranking with a non-empty browserURL takes the constructor path.
  if (tag == "Ranking" && !element.GetAttr("browserURL").empty()) {
    ConstructWithElement(*host, element);
  } else {
    Instantiate(*host, tag);
  }
  StoreStringFields(*host, element);
}

TCustomResource::~TCustomResource() {
  DestroyScriptObject();
}

void TCustomResource::ConstructWithElement(MachineHost& host, const TSGML& element) {
  // The copy lives in element_ for as long as the resource does. The CMML object is left in
  // $_tmp_cmml, which the constructor expression reads.
  element_ = CopyElement(element);
  MakeCMMLObject(host, *this, *element_, 0);
  SetTempGlobal(host, "$_tmp_val2", vm::HostRef(Handle()));
  // Cleared first, so that when the constructor raises, the global holds null and the tag check
  // below adopts nothing.
  SetTempGlobal(host, "$_tmp_val1", vm::NullValue());
  {
    platform::ProfilerSpan span(world().profiler(), platform::kSectionCustomObject);
    host.EvalStatements("$_tmp_val1=new " + element.GetTagName() + "($_tmp_val2,$_tmp_cmml);");
  }
  vm::TValueRec* made = host.GlobalRecord("$_tmp_val1");
  if (!made) return;
  vm::Machine& machine = host.machine();
  // Only an object result is adopted. The global is then set to null, so it no longer holds the
  // object.
  if (made->tag == vm::kTagObject) vm::Assign(machine, ObjectRecord(), *made);
  vm::SetNull(machine, *made);
}

void TCustomResource::Instantiate(MachineHost& host, const std::string& tag) {
  TResource* root = world().root();
  // The tag is resolved through the root's Find. With no root, or a name that is no class, the
  // record keeps what NewValue gave it.
  vm::TRTTI* type = root ? MachineHost::ClassOf(root->Find(tag)) : nullptr;
  if (!type) return;
  vm::Machine& machine = host.machine();
  vm::SetObject(machine, ObjectRecord(), type->NewInstance());
  // The "_generator" field is optional; a class without it still gets its instance.
  if (vm::TValueRec* generator = vm::MemberRef(machine, ObjectRecord().payload, "_generator")) {
    vm::SetHost(machine, *generator, Handle());
  }
}

void TCustomResource::StoreStringFields(MachineHost& host, const TSGML& element) {
  if (!ObjectValue(host, script_value())) return;
  vm::Machine& machine = host.machine();
  for (const auto& child : element.SubItems()) {
    // Only "resinst" children of type "string" are used, and a name that matches no member is
    // skipped.
    if (child->GetTagName() != "resinst" || child->GetAttr("type") != "string") continue;
    vm::TValueRec* field = vm::MemberRef(machine, ObjectRecord().payload, child->GetAttr("name"));
    if (field) vm::SetObject(machine, *field, vm::NewString(machine, child->GetAttr("value")));
  }
}

HostValue* TCustomResource::ScriptObject() {
  return script_value();
}

void TCustomResource::InitStep(TInitContext& context) {
  MachineHost* host = MachineOf(world());
  MachineValue* object = host ? ObjectValue(*host, script_value()) : nullptr;
  if (!object) return;
  // The object is handed over in a global, which is reset to 0 afterwards so it no longer refers
  // to the object.
  SetTempGlobal(*host, "$_tmp_val1", object->record());
  SetTempGlobal(*host, "$_tmp_val2", vm::NullValue());
  const int result = host->EvalStatements("$_tmp_val2=$_tmp_val1.onInit();");
  SetTempGlobal(*host, "$_tmp_val1", vm::IntValue(0));
  // A non-zero result from EvalStatements means the onInit call raised.
  if (result != 0) {
    ++context.failed;
    return;
  }
  // For example, onInit answering 2 counts done; answering 5 counts nothing.
  switch (vm::ToInt(TempGlobal(*host, "$_tmp_val2"))) {
    case 0:
    case 1:
      ++context.pending;
      break;
    case 2:
      ++context.done;
      break;
    case 3:
      ++context.failed;
      break;
    default:
      break;
  }
}

void TCustomResource::SaveTag(std::vector<std::string>& lines, const std::string&) {
  MachineHost* host = MachineOf(world());
  const MachineValue* object = host ? ObjectValue(*host, script_value()) : nullptr;
  if (!object) return;
  vm::Machine& machine = host->machine();
  const vm::ObjectId o = object->record().payload;
  const vm::TRTTI* type = machine.ClassOf(o);
  if (!type) return;
  TSGML element(type->name());
  element.SetAttr("name", EncodeAttrValue(name()));
  element.SetAttr("src", EncodeAttrValue(platform::RelativePath(src(), world().base_folder())));
  // Taking the smaller count keeps i a valid index both into the member names and into the slots.
  const int32_t members = std::min(type->member_names().NameCount(), type->slot_members());
  for (int32_t i = 0; i < members; ++i) {
    const vm::TValueRec& member = machine.MembersOf(o)[i];
    if (member.tag != vm::kTagObject || !machine.IsString(member.payload)) continue;
    auto field = std::make_unique<TSGML>("resinst");
    field->SetAttr("type", "string");
    field->SetAttr("name", EncodeAttrValue(machine.names().NameOf(type->member_names().NameAt(i))));
    field->SetAttr("value", EncodeAttrValue(vm::StringText(machine, member.payload)));
    element.AddSubItem(std::move(field));
  }
  // The indent is ignored; the entry is written without one.
  lines.push_back(element.ToTagText(""));
}

uint32_t TCustomResource::Handle() {
  MachineHost* host = MachineOf(world());
  if (!host) return 0;
  // Made on first request and kept for the resource's lifetime, so scripts always see one
  // reference.
  if (!handle_) {
    handle_ = std::make_unique<LiveHandle>(host->machine(), vm::HostKind::kResource,
                                           "TCustomResource", *this);
  }
  return handle_->handle();
}

uint32_t TCustomResource::ElementHandle(TSGML& element, int depth) {
  MachineHost* host = MachineOf(world());
  if (!host) return 0;
  // operator[] inserts an empty entry. The depth is recorded only on the first handout, so a later
  // call with another depth leaves it as it was.
  HandedOut& handed = element_handles_[&element];
  if (!handed.handle) {
    handed.handle = std::make_unique<LiveHandle>(host->machine(), vm::HostKind::kElement, "TSGML",
                                                 *this, &element);
    handed.depth = depth;
  }
  return handed.handle->handle();
}

int TCustomResource::ElementDepth(const TSGML& element) const {
  const auto found = element_handles_.find(&element);
  // An element never handed out answers 0, the same as the kept element itself.
  return found == element_handles_.end() ? 0 : found->second.depth;
}

void TCustomResource::TakeElement(int depth) {
  // The kept element itself sits one level inside the page's markup.
  if (depth + 1 >= TagReader::kMaxDepth) {
    throw platform::Error(MsgNestedTooDeep(TagReader::kMaxDepth));
  }
  // Once the count equals the limit, the next call throws and leaves the count unchanged.
  if (added_elements_ == kMaxAddedElements) throw platform::Error(vm::MsgOutOfMemory(kCMMLClass));
  ++added_elements_;
}

void TCustomResource::TakeText(size_t added) {
  // Compared against the remaining room rather than by adding, so a huge `added` cannot wrap the
  // sum. With 10 bytes left, 11 throws and counts nothing.
  if (added > kMaxAddedTextBytes - added_text_bytes_) {
    throw platform::Error(vm::MsgOutOfMemory(kCMMLClass));
  }
  added_text_bytes_ += added;
}

// Attributes the page wrote were never taken, so no more is given back than was.
void TCustomResource::GiveText(size_t freed) {
  // With 3 bytes counted and 10 freed, the total falls to 0 and does not wrap.
  added_text_bytes_ -= std::min(freed, added_text_bytes_);
}

vm::TValueRec& TCustomResource::ObjectRecord() {
  // Requires script_value() to be a MachineValue, which only the constructor's host path sets.
  return static_cast<MachineValue*>(script_value())->record();
}

}  // namespace pelka::resource
