#pragma once
// Opening below a folder handle without following symbolic links. Each component of a relative
// path is opened from the one before with O_NOFOLLOW, so a link planted in the folder, or a folder
// swapped for a link between a check and the open, fails the open instead of leading it outside.
#include <string>
#include <string_view>

#include "platform/descriptor.h"

namespace pelka::platform {

// The folder holding the last component of `relative` (components separated by '/', none of them
// "." or ".."), opened from `folder`; the last component goes to `name`. With `make_folders`,
// missing folders on the way are made. Invalid, with errno set, when it cannot be opened.
Descriptor OpenParentBeneath(int folder, std::string_view relative, std::string& name,
                             bool make_folders);

}  // namespace pelka::platform
