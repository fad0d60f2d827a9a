#include "resource/sgml.h"

#include "resource/text_util.h"

namespace pelka::resource {

std::string TSGML::GetAttr(std::string_view name) const {
  for (const auto& [attr_name, value] : attrs_) {
    if (EqualsNoCase(attr_name, name)) return value;
  }
  return {};
}

void TSGML::SetAttr(std::string_view name, std::string_view value) {
  std::erase_if(attrs_, [&](const auto& entry) { return entry.first == name; });
  attrs_.emplace_back(std::string(name), std::string(value));
}

void TSGML::AddSubItem(std::unique_ptr<TSGML> child) {
  CreateSubItems();
  children_->push_back(std::move(child));
}

void TSGML::CreateSubItems() {
  if (!children_) children_.emplace();
}

const std::vector<std::unique_ptr<TSGML>>& TSGML::SubItems() const {
  static const std::vector<std::unique_ptr<TSGML>> none;
  return children_ ? *children_ : none;
}

std::string TSGML::ToTagText(const std::string& indent) const {
  std::string text = indent + "<" + tag_name_;
  for (const auto& [name, value] : attrs_) {
    text += " " + name + "=\"" + value + "\"";
  }
  if (SubItems().empty()) return text + "/>";
  text += ">\r\n";
  const std::string child_indent = indent + " ";
  for (const auto& child : *children_)
    text += child->ToTagText(child_indent);
  return text + indent + "</" + tag_name_ + ">";
}

std::string EncodeTagText(std::string_view text) {
  std::string result = ReplaceAll(text, "%", "%25");
  result = ReplaceAll(result, "\"", "%22");
  result = ReplaceAll(result, "<", "%3c");
  return ReplaceAll(result, ">", "%3e");
}

std::string DecodeTagText(std::string_view text) {
  std::string result = ReplaceAll(text, "%3c", "<");
  result = ReplaceAll(result, "%3e", ">");
  result = ReplaceAll(result, "%22", "\"");
  return ReplaceAll(result, "%25", "%");
}

std::string TagValue(std::string_view text) {
  return EncodeTagText(EncodeTagText(text));
}

std::string EncodeAttrValue(std::string_view text) {
  std::string once = EncodeTagText(text);
  if (DecodeTagText(DecodeTagText(once)) == text) return once;
  return EncodeTagText(once);
}

}  // namespace pelka::resource
