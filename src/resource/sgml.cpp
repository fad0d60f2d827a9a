/*
 * Stores a markup element's attributes and owned children, and provides percent-encoding helpers.
 * Setting an attribute marks the old entry of that exact name dead and appends the new one.
 * Compact drops dead entries on any positional access, when more than half the entries are dead,
 * or when an unindexed tag grows past 16 entries, and it builds a name index for tags above that
 * size. Names differing only in case are separate attributes to SetAttr, while GetAttr returns the
 * first live one of any case.
 */
#include "resource/sgml.h"

#include "resource/text_util.h"

namespace pelka::resource {

namespace {

// Tags with more attributes than this find them through the index.
constexpr size_t kScannedAttrs = 16;

}  // namespace

std::string TSGML::GetAttr(std::string_view name) const {
  for (const Attr& attr : attrs_) {
    if (attr.live && EqualsNoCase(attr.name, name)) return attr.value;
  }
  return {};
}

size_t TSGML::SetAttr(std::string_view name, std::string_view value) {
  size_t replaced = 0;
  if (const std::optional<size_t> slot = LiveSlot(name)) {
    attrs_[*slot].live = false;
    replaced = attrs_[*slot].name.size() + attrs_[*slot].value.size();
    ++dead_;
  }
  attrs_.push_back({std::string(name), std::string(value), true});
  // For example, four entries with three dead: 3 > 4/2, so they are compacted.
  if (dead_ > attrs_.size() / 2) {
    Compact();
  } else if (!slots_.empty()) {
    // On an indexed tag the name now points at the new entry, replacing the dead one's position.
    slots_.insert_or_assign(std::string(name), attrs_.size() - 1);
  } else if (attrs_.size() > kScannedAttrs) {
    // A 17th entry on an unindexed tag compacts, which also builds the index.
    Compact();
  }
  return replaced;
}

std::optional<size_t> TSGML::LiveSlot(std::string_view name) const {
  if (!slots_.empty()) {
    const auto found = slots_.find(name);
    if (found == slots_.end()) return std::nullopt;
    return found->second;
  }
  for (size_t i = 0; i < attrs_.size(); ++i) {
    if (attrs_[i].live && attrs_[i].name == name) return i;
  }
  return std::nullopt;
}

const TSGML::Attr& TSGML::LiveAt(int i) const {
  // Positions count only live entries, so dead ones must go first; compacting keeps the rest in
  // the order set.
  if (dead_ > 0) Compact();
  // at() throws std::out_of_range for a bad position; a negative `i` becomes a huge index.
  return attrs_.at(static_cast<size_t>(i));
}

void TSGML::Compact() const {
  std::erase_if(attrs_, [](const Attr& attr) { return !attr.live; });
  dead_ = 0;
  slots_.clear();
  // Tags of 16 or fewer attributes keep slots_ empty, so LiveSlot scans them.
  if (attrs_.size() <= kScannedAttrs) return;
  slots_.reserve(attrs_.size());
  for (size_t i = 0; i < attrs_.size(); ++i)
    slots_.emplace(attrs_[i].name, i);
}

void TSGML::AddSubItem(std::unique_ptr<TSGML> child) {
  CreateSubItems();
  children_->push_back(std::move(child));
}

void TSGML::CreateSubItems() {
  if (!children_) children_.emplace();
}

const std::vector<std::unique_ptr<TSGML>>& TSGML::SubItems() const {
  // A static empty vector gives a lasting reference when there is no child list.
  static const std::vector<std::unique_ptr<TSGML>> none;
  return children_ ? *children_ : none;
}

std::string TSGML::ToTagText(const std::string& indent) const {
  std::string text = indent + "<" + tag_name_;
  for (const Attr& attr : attrs_) {
    // Values are written as stored; encoding them is left to the caller.
    if (attr.live) text += " " + attr.name + "=\"" + attr.value + "\"";
  }
  if (SubItems().empty()) return text + "/>";
  text += ">\r\n";
  const std::string child_indent = indent + " ";
  for (const auto& child : *children_)
    text += child->ToTagText(child_indent);
  return text + indent + "</" + tag_name_ + ">";
}

std::string EncodeTagText(std::string_view text) {
  // "%" goes first so that the "%" of the later codes is not encoded again; decoding turns "%25"
  // back last for the same reason, so "%22" becomes "%2522" and decodes back to "%22".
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
  // For example, a double quote becomes "%22" and then "%2522".
  return EncodeTagText(EncodeTagText(text));
}

std::string EncodeAttrValue(std::string_view text) {
  std::string once = EncodeTagText(text);
  // "a%22" encodes once to "a%2522", but decoding that twice gives a double quote, so it is
  // encoded twice.
  if (DecodeTagText(DecodeTagText(once)) == text) return once;
  return EncodeTagText(once);
}

}  // namespace pelka::resource
