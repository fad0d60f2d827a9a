/*
 * Keeps a list resource's children, in order, in a deque of owning pointers, alongside a lazily
 * rebuilt index from each lower-cased name to the first child with that name and a count of
 * children sharing it. AddChild and RemoveChildAt update the index in place when they can. A
 * rename, or removing the recorded first of several same-named children, only marks the index
 * stale, and the next FirstNamed rebuilds it from the children in order. The tree passes (init,
 * save, clear, mark, sweep, listing, visiting) recurse into children by position, and
 * TResListIterator walks and removes through the same positions.
 */
#include "resource/resource_list.h"

#include "resource/sgml.h"
#include "resource/text_util.h"

namespace pelka::resource {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of a trailing "_" followed by one or more digits, or 0.
size_t NumberSuffixLength(std::string_view name) {
  size_t digits = 0;
  while (digits < name.size() && IsDigit(name[name.size() - 1 - digits]))
    ++digits;
  // For example, "page_12" gives 3; "12" gives 0 because the digits fill the whole name; "page12"
  // gives 0 because no underscore comes before the digits.
  if (digits == 0 || digits == name.size() || name[name.size() - 1 - digits] != '_') return 0;
  return digits + 1;
}

std::string WithoutLeadingZeros(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  // "0070" becomes "70", and an all-zero "000" becomes "0", so DecimalLess always gets a non-empty
  // digit string.
  return first == std::string::npos ? "0" : digits.substr(first);
}

// Both are digit strings without leading zeros.
bool DecimalLess(const std::string& a, const std::string& b) {
  // Without leading zeros, a longer string is the larger number ("10" beats "9"), and strings of
  // equal length compare digit by digit as text.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string DecimalPlusOne(std::string digits) {
  // Adds with carry from the right: "129" becomes "130", while "99" turns every digit to '0' and
  // falls through to prepend "1", giving "100".
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

}  // namespace

TResourceList::~TResourceList() {
  // One at a time from the front: an onDestroy script may still look at or change the list.
  while (!children_.empty())
    RemoveChildAt(0);
}

std::unique_ptr<TIterator> TResourceList::CreateIterator() {
  return std::make_unique<TResListIterator>(*this);
}

void TResourceList::AddChild(std::unique_ptr<TResource> child) {
  if (!child) return;
  TResource* added = child.get();
  added->set_parent(this);
  children_.push_back(std::move(child));
  // A stale index is left alone; the next lookup rebuilds it, and this child is included then.
  if (!index_stale_) {
    Named& named = index_[LowerAscii(added->name())];
    // Only the first child of a name is recorded; later ones just raise the count, so FindChild
    // returns the earliest.
    if (named.count++ == 0) named.first = added;
  }
  // Attached runs last, once the child has its parent, sits in the list and is indexed.
  added->Attached(this);
}

TResource* TResourceList::FindChild(std::string_view name) {
  return FirstNamed(name);
}

TResource* TResourceList::FirstNamed(std::string_view name) const {
  // The rebuild walks the children in order, so each entry's first is the earliest child of that
  // name; the mutable members let const callers do this.
  if (index_stale_) {
    index_.clear();
    for (const auto& child : children_) {
      Named& named = index_[LowerAscii(child->name())];
      if (named.count++ == 0) named.first = child.get();
    }
    index_stale_ = false;
  }
  const auto found = index_.find(LowerAscii(name));
  return found == index_.end() ? nullptr : found->second.first;
}

void TResourceList::ChildRenamed() {
  index_stale_ = true;
}

void TResourceList::RemoveChild(TResource* child) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) {
      RemoveChildAt(i);
      return;
    }
  }
}

void TResourceList::RemoveChildAt(size_t i) {
  // `i` must be below ChildCount; nothing checks it. Moving the child out keeps it alive to the
  // end of the method, so its name can update the index and its parent can be cleared before it is
  // destroyed.
  std::unique_ptr<TResource> removed = std::move(children_[i]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  if (!index_stale_) {
    const auto named = index_.find(LowerAscii(removed->name()));
    // Removing the last child of a name drops the entry.
    if (named != index_.end() && --named->second.count == 0) {
      index_.erase(named);
    } else if (named == index_.end() || named->second.first == removed.get()) {
      index_stale_ = true;
    }
  }
  removed->set_parent(nullptr);
}

// The loops below index the list afresh on every turn: a step may run scripts that add resources
// to it (a global value mentioned for the first time joins the global-value list).
void TResourceList::InitStep(TInitContext& context) {
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->InitStep(context);
}

void TResourceList::SaveTag(std::vector<std::string>& lines, const std::string& indent) {
  // The list's name is encoded twice by TagValue, and children are written one blank deeper.
  lines.push_back(indent + "<resourcelist name=\"" + TagValue(name()) + "\">");
  const std::string child_indent = indent + " ";
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->SaveTag(lines, child_indent);
  lines.push_back(indent + "</resourcelist>");
}

void TResourceList::ClearRefs() {
  TResource::ClearRefs();
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->ClearRefs();
}

void TResourceList::MarkValues() {
  TResource::MarkValues();
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->MarkValues();
}

void TResourceList::SweepValues() {
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->SweepValues();
}

void TResourceList::ListNames(std::vector<std::string>& lines, const std::string& prefix) {
  // The top list writes kRootLine. Its children get their bare names as prefixes; below that, a
  // child of a list with prefix "x" gets "x.child".
  lines.push_back(prefix.empty() ? kRootLine : prefix);
  for (size_t i = 0; i < children_.size(); ++i) {
    const std::string& child = children_[i]->name();
    children_[i]->ListNames(lines, prefix.empty() ? child : prefix + "." + child);
  }
}

void TResourceList::Accept(TResourceIterator& visitor) {
  visitor.Visit(*this);
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->Accept(visitor);
}

std::string TResourceList::UniqueChildName(const std::string& name) const {
  // The check ignores letter case, so "Page" is taken when a child "page" exists.
  if (!FirstNamed(name)) return name;
  const std::string base = name.substr(0, name.size() - NumberSuffixLength(name));
  const std::string lower_base = LowerAscii(base);
  // Numbers are kept as digit strings, so that no name can overflow them.
  std::string largest = "0";
  for (const auto& child : children_) {
    const std::string lower = LowerAscii(child->name());
    const size_t suffix = NumberSuffixLength(lower);
    // Any numbered child whose name contains the base anywhere counts. With children "Page",
    // "page_3" and "mypage_9", the name "Page" yields largest 9 and returns "Page_10".
    if (suffix == 0 || lower.find(lower_base) == std::string::npos) continue;
    // Starting one past the suffix start skips the underscore.
    const std::string number = WithoutLeadingZeros(lower.substr(lower.size() - suffix + 1));
    if (DecimalLess(largest, number)) largest = number;
  }
  return base + "_" + DecimalPlusOne(largest);
}

TResource* TResListIterator::Next() {
  if (index_ >= list_.ChildCount()) return nullptr;
  // Each Next permits exactly one Remove.
  can_remove_ = true;
  return list_.ChildAt(index_++);
}

void TResListIterator::Remove() {
  // Remove without a preceding Next, or a second Remove in a row, does nothing; the bound check
  // covers a list that shrank meanwhile.
  if (!can_remove_ || index_ == 0 || index_ > list_.ChildCount()) return;
  can_remove_ = false;
  // Stepping back makes the child that slid into the freed slot the next one returned.
  --index_;
  list_.RemoveChildAt(index_);
}

}  // namespace pelka::resource
