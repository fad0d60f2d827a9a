#pragma once
// Runs many generated statements in one evaluation and survives a failing one: each statement
// records its number in "$_exec_checkPoint" when it is done, so after a failure the statements
// from the one after the failing one run again, each on its own.
#include <string>
#include <vector>

namespace pelka::resource {

class ResourceWorld;

class TMultiEvaluator {
 public:
  // Appends the statement, followed by CR LF and "$_exec_checkPoint=" + its number + ";".
  void Add(const std::string& statement);
  // Evaluates all statements at once. When that fails, writes "pnt4" and the failure's number
  // (1 did not compile, 2 failed while running) to the console, then evaluates one by one every
  // statement from the first (after a compile error) or from the one after the failing one.
  // Nothing runs without a machine.
  void RunAll(ResourceWorld& world) const;

  const std::vector<std::string>& statements() const { return statements_; }

 private:
  std::vector<std::string> statements_;
};

}  // namespace pelka::resource
