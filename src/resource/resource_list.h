#pragma once
// A list resource: owns an ordered list of child resources. Made from the tags "resourcelist" and
// "classlist"; always written back as "resourcelist".
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "resource/resource.h"

namespace pelka::resource {

class TResourceList : public TResource {
 public:
  using TResource::TResource;
  // Removes and destroys the children first to last.
  ~TResourceList() override;

  std::unique_ptr<TIterator> CreateIterator() override;
  void AddChild(std::unique_ptr<TResource> child) override;
  // The first child of that name, letter case ignored; found through an index, so that a list of
  // many thousands of children (a page's classes) is searched in constant time.
  TResource* FindChild(std::string_view name) override;
  void RemoveChild(TResource* child) override;
  void InitStep(TInitContext& context) override;
  void SaveTag(std::vector<std::string>& lines, const std::string& indent) override;
  void ClearRefs() override;
  void MarkValues() override;
  void SweepValues() override;
  // The line of the list at the top of a listing, which has no name of its own.
  static constexpr const char* kRootLine = "<root>";
  void ListNames(std::vector<std::string>& lines, const std::string& prefix) override;
  void Accept(TResourceIterator& visitor) override;
  void ChildRenamed() override;

  // A name that no child has yet: `name` itself when free, else its base (without a trailing
  // "_digits") followed by "_" and one more than the largest such number among the children.
  std::string UniqueChildName(const std::string& name) const;

  size_t ChildCount() const { return children_.size(); }
  TResource* ChildAt(size_t i) const { return children_[i].get(); }
  // Removes and destroys the child at `i`.
  void RemoveChildAt(size_t i);

 private:
  // A deque, so that taking the first child out (as the destructor does, child after child) does
  // not move the rest: destroying a list is linear in its children.
  std::deque<std::unique_ptr<TResource>> children_;
  // The children by lower-cased name: the first of that name and how many have it. Rebuilt when
  // stale (a child renamed, or the first of several removed).
  struct Named {
    TResource* first = nullptr;
    size_t count = 0;
  };
  // FindChild for const callers; the index is a cache of the children.
  TResource* FirstNamed(std::string_view name) const;
  mutable std::unordered_map<std::string, Named> index_;
  mutable bool index_stale_ = false;
};

// The iterator of a list: the list and the index of the next child.
class TResListIterator : public TIterator {
 public:
  explicit TResListIterator(TResourceList& list) : list_(list) {}
  bool HasNext() override { return index_ < list_.ChildCount(); }
  TResource* Next() override;
  void Remove() override;

 private:
  TResourceList& list_;
  size_t index_ = 0;
  bool can_remove_ = false;
};

}  // namespace pelka::resource
