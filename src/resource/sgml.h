#pragma once
// One element of the tag markup: a tag name, an ordered list of attributes and, unless the element
// was read without content, an ordered list of children that it owns. Text between tags is not
// part of the model.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // an existing attribute moves it to the end. Constant time on average, however many there are.
  // The bytes (name and value) of the attribute replaced, 0 when there was none.
  size_t SetAttr(std::string_view name, std::string_view value);
  int AttrCount() const { return static_cast<int>(attrs_.size() - dead_); }
  const std::string& AttrName(int i) const { return LiveAt(i).name; }
  const std::string& AttrValue(int i) const { return LiveAt(i).value; }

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
  struct Attr {
    std::string name;
    std::string value;
    bool live;
  };
  // Finds exact names by string_view without copying them.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  std::optional<size_t> LiveSlot(std::string_view name) const;
  const Attr& LiveAt(int i) const;
  // Drops the replaced entries and indexes the rest when there are many.
  void Compact() const;

  std::string tag_name_;
  // The attributes in the order set. A replaced entry stays, no longer live, until the next access
  // by position or until half the entries are replaced ones, so that a setting never shifts the
  // rest: accesses by position see only live entries, in order.
  mutable std::vector<Attr> attrs_;
  mutable size_t dead_ = 0;
  // Where the live entry of each exact name stands, kept only for tags of many attributes: a few
  // are found faster by looking at each.
  mutable std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> slots_;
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
