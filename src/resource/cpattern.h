#pragma once
// A character pattern resource: `name` is the global variable that receives the number of the
// file's first pattern, `src` the bitmap file. Cutting the bitmap into patterns belongs to the
// graphics subsystem and joins this resource with it.
#include "resource/resource.h"

namespace pelka::resource {

class TCPat : public TResource {
 public:
  using TResource::TResource;

  // Through the world's pattern book; a world without one (no screen) initialises nothing.
  void InitStep(TInitContext& context) override;

  // <cpattern name="NAME" src="SRC"/>, SRC relative to the base folder. The line carries no
  // indent.
  void SaveTag(std::vector<std::string>& lines, const std::string& indent) override;
};

}  // namespace pelka::resource
