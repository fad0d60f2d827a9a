#pragma once
// A class resource: a script class whose source is the file `src`. The resource holds its place
// in the tree and its short name in the alias table; the compiled class belongs to the script
// machine (ClassCode).
#include <memory>

#include "resource/resource.h"

namespace pelka::resource {

class TClassResource : public TResource {
 public:
  // Enters the alias table under its name when the alias switch is on and the name is free.
  TClassResource(ResourceWorld& world, const TSGML& element);
  // Forgets the compilation and leaves the alias table.
  ~TClassResource() override;

  HostValue* ValueCell() override;
  // Compiles the class unless it is compiled; counts it done, pending (its superclass is not
  // compiled yet) or failed. Without a machine nothing can compile it: it fails.
  void InitStep(TInitContext& context) override;
  // <class name="NAME" src="SRC"/>, SRC relative to the base folder.
  void SaveTag(std::vector<std::string>& lines, const std::string& indent) override;
  void SweepValues() override;

  bool aliased() const { return aliased_; }
  ClassCode* code() const { return code_.get(); }

 private:
  std::unique_ptr<ClassCode> code_;
  bool aliased_ = false;
};

}  // namespace pelka::resource
