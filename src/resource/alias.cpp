#include "resource/alias.h"

#include "resource/text_util.h"

namespace pelka::resource {

void TAlias::Add(std::string_view name, TClassResource* cls) {
  entries_[LowerAscii(name)] = cls;
}

TClassResource* TAlias::Get(std::string_view name) const {
  const auto found = entries_.find(LowerAscii(name));
  return found == entries_.end() ? nullptr : found->second;
}

void TAlias::Delete(const TClassResource* cls) {
  std::erase_if(entries_, [cls](const auto& entry) { return entry.second == cls; });
}

}  // namespace pelka::resource
