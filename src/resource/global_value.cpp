/*
 * Global values keep a value record of the host, made on first request, and assign their initial
 * text by script at init. They save the variable's current value and report their record to the
 * host's forget and mark passes. TfParam only holds its value text and writes it back.
 */
#include "resource/global_value.h"

#include "resource/resource_world.h"
#include "resource/sgml.h"

namespace pelka::resource {

TGlobalValue::TGlobalValue(ResourceWorld& world, const TSGML& element)
    : TResource(world, element), value_text_(element.GetAttr("value")) {}

HostValue* TGlobalValue::ValueCell() {
  // The record stays null without a host, and is then made on a later call once a host exists.
  if (!own_value_ && world().host()) own_value_ = world().host()->NewValue();
  return own_value_.get();
}

void TGlobalValue::InitStep(TInitContext& context) {
  if (value_text_.empty()) {
    // With no initial text there is nothing to run, and the value counts as done.
    ++context.done;
    return;
  }
  // Without a machine there is nothing that could assign the value.
  if (!world().host()) {
    ++context.failed;
    return;
  }
  // Counted done before the statement runs, whatever the evaluation returns.
  ++context.done;
  // Example: name "$score" with value "10" runs "$score=10;".
  world().host()->EvalStatements(name() + "=" + value_text_ + ";");
}

void TGlobalValue::SaveTag(std::vector<std::string>& lines, const std::string& indent) {
  std::string value;
  ScriptHost* host = world().host();
  // Only "$" names have a script variable; for any other name the saved value stays empty.
  if (host && !name().empty() && name().front() == '$') {
    TResource* global = world().Global(name());
    HostValue* cell = global ? global->ValueCell() : nullptr;
    // A value that is neither an integer nor a string is saved as empty.
    if (cell) value = host->QuotedIntOrString(*cell).value_or("");
  }
  lines.push_back(indent + "<globalvalue name=\"" + TagValue(name()) + "\" value=\"" +
                  TagValue(value) + "\"/>");
}

void TGlobalValue::ClearRefs() {
  TResource::ClearRefs();
  // The base class clears its references first, then the host forgets this record.
  if (own_value_ && world().host()) world().host()->Forget(*own_value_);
}

void TGlobalValue::MarkValues() {
  TResource::MarkValues();
  if (own_value_ && world().host()) world().host()->Mark(*own_value_);
}

TfParam::TfParam(ResourceWorld& world, const TSGML& element)
    : TResource(world, element), value_text_(element.GetAttr("value")) {}

void TfParam::SaveTag(std::vector<std::string>& lines, const std::string& indent) {
  lines.push_back(indent + "<param name=\"" + TagValue(name()) + "\" value=\"" +
                  TagValue(value_text_) + "\"/>");
}

}  // namespace pelka::resource
