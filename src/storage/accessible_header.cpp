/*
 * Fills and tests the accessible-file header in TfHeader's buffer.
 */
#include "storage/accessible_header.h"

#include <algorithm>

namespace pelka::storage {

void TfHeader::Fill() {
  std::copy(kText.begin(), kText.end(), buffer_.begin());
}

bool TfHeader::Check(const ConsoleWrite& console) {
  // The spare last byte ends the text even when all 96 bytes read are nonzero.
  buffer_[kSize] = '\0';
  const std::string_view text(buffer_.data());
  valid_ = text.starts_with(kMark);
  if (!valid_ && console) console(kWarning);
  return valid_;
}

}  // namespace pelka::storage
