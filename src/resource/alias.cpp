/*
 * Keeps the alias map and a reverse index from each class to its keys in step: Add updates both,
 * and Delete uses the index to erase only that class's entries.
 */
#include "resource/alias.h"

#include "resource/text_util.h"

namespace pelka::resource {

void TAlias::Add(std::string_view name, TClassResource* cls) {
  std::string key = LowerAscii(name);
  const auto [entry, added] = entries_.try_emplace(key, cls);
  // A name moving to another class is taken out of the old class's key list, and that list is
  // dropped once empty, so deleting the old class later does not remove the name.
  if (!added) {
    // Adding the same name and class again changes nothing, so no key list holds a duplicate.
    if (entry->second == cls) return;
    const auto before = keys_of_.find(entry->second);
    std::erase(before->second, key);
    if (before->second.empty()) keys_of_.erase(before);
    entry->second = cls;
  }
  keys_of_[cls].push_back(std::move(key));
}

TClassResource* TAlias::Get(std::string_view name) const {
  const auto found = entries_.find(LowerAscii(name));
  return found == entries_.end() ? nullptr : found->second;
}

void TAlias::Delete(const TClassResource* cls) {
  const auto keys = keys_of_.find(cls);
  if (keys == keys_of_.end()) return;
  for (const std::string& key : keys->second)
    entries_.erase(key);
  keys_of_.erase(keys);
}

}  // namespace pelka::resource
