#pragma once
// A global value: the storage of the global script variable of its name ("$score"), with the
// script text of its initial value. Made from "globalvalue" tags, and on first mention of a "$"
// name from the root.
#include <memory>
#include <string>

#include "resource/resource.h"

namespace pelka::resource {

class TGlobalValue : public TResource {
 public:
  TGlobalValue(ResourceWorld& world, const TSGML& element);

  // Its own value record, made on first request; none without a machine.
  HostValue* ValueCell() override;
  // Counts itself done, and assigns its initial value when it has one.
  void InitStep(TInitContext& context) override;
  // <globalvalue name="NAME" value="VALUE"/>, VALUE being the variable's current value as script
  // source when it is an integer or a string, else empty.
  void SaveTag(std::vector<std::string>& lines, const std::string& indent) override;
  void ClearRefs() override;
  void MarkValues() override;

  const std::string& value_text() const { return value_text_; }

 private:
  std::unique_ptr<HostValue> own_value_;
  std::string value_text_;
};

// A project parameter: a name and its value text, with no script-side storage.
class TfParam : public TResource {
 public:
  TfParam(ResourceWorld& world, const TSGML& element);

  void SaveTag(std::vector<std::string>& lines, const std::string& indent) override;

  const std::string& value_text() const { return value_text_; }
  void set_value_text(std::string text) { value_text_ = std::move(text); }

 private:
  std::string value_text_;
};

}  // namespace pelka::resource
