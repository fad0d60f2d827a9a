#pragma once
// One element of the tag markup: a tag name, an ordered list of attributes and, unless the element
// was read without content, an ordered list of children that it owns. Text between tags is not
// part of the model.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelka::resource {

class TSGML {
 public:
  TSGML() = default;
  explicit TSGML(std::string tag_name) : tag_name_(std::move(tag_name)) {}

  const std::string& GetTagName() const { return tag_name_; }
  void SetTagName(std::string name) { tag_name_ = std::move(name); }

  // The value of the first attribute whose name matches without regard to letter case; empty
  // when there is none.
  std::string GetAttr(std::string_view name) const;
  // Removes the attribute of exactly this name, wherever it stands, and appends name=value: setting
  // an existing attribute moves it to the end.
  void SetAttr(std::string_view name, std::string_view value);
  int AttrCount() const { return static_cast<int>(attrs_.size()); }
  const std::string& AttrName(int i) const { return attrs_.at(static_cast<size_t>(i)).first; }
  const std::string& AttrValue(int i) const { return attrs_.at(static_cast<size_t>(i)).second; }

  // Appends a child, creating the child list if there is none.
  void AddSubItem(std::unique_ptr<TSGML> child);
  // Makes an empty child list, as the reader does for an element with content.
  void CreateSubItems();
  bool HasSubItemList() const { return children_.has_value(); }
  // The children in order; none when there is no child list.
  const std::vector<std::unique_ptr<TSGML>>& SubItems() const;

  // The element and its subtree as markup. Children are indented by one more blank; an element
  // without children is written "<name .../>" with no line break after it.
  std::string ToTagText(const std::string& indent) const;

 private:
  std::string tag_name_;
  std::vector<std::pair<std::string, std::string>> attrs_;
  std::optional<std::vector<std::unique_ptr<TSGML>>> children_;
};

// Percent-encoding of attribute values: % " < > become %25 %22 %3c %3e. Decoding undoes them in
// the reverse order and knows only the lower-case forms.
std::string EncodeTagText(std::string_view text);
std::string DecodeTagText(std::string_view text);

// An attribute value as resource files write it: encoded twice, because the reader decodes every
// value twice. Text without % " < > is written as it is.
std::string TagValue(std::string_view text);

// An attribute value as generators and custom resources write it: EncodeTagText, unless the text
// holds one of the codes itself ("%22"), which the reader's second decoding would turn into the
// character; such a text is encoded twice.
std::string EncodeAttrValue(std::string_view text);

}  // namespace pelka::resource
