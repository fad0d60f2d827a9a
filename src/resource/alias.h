#pragma once
// The alias table: short class name -> class resource, so that scripts can name a kernel class
// without its dotted path. Names compare without regard to letter case.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelka::resource {

class TClassResource;

class TAlias {
 public:
  // Enters the name, or replaces the class of an entry already there.
  void Add(std::string_view name, TClassResource* cls);
  TClassResource* Get(std::string_view name) const;
  // Removes every entry that refers to `cls`. Entries are matched by class rather than by the
  // class's current name, which a mount may have changed since the class entered the table.
  void Delete(const TClassResource* cls);
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, TClassResource*> entries_;  // keyed by the lower-cased name
  // The keys of entries_ that refer to each class, so that a class goes without a walk of the
  // whole table: a page of many classes is unmounted in time linear in their number.
  std::unordered_map<const TClassResource*, std::vector<std::string>> keys_of_;
};

}  // namespace pelka::resource
