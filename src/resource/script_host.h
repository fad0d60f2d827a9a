#pragma once
// What the resource tree needs from the script machine. The machine implements these; the tree
// keeps the values it is handed and passes them back, never looking inside. Tests use a fake.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pelka::resource {

class TResource;
class TClassResource;

// A value record kept for a resource: its script-side object, or a global value's own value.
// Destroying it releases what it holds.
class HostValue {
 public:
  virtual ~HostValue() = default;
};

enum class ClassState { kPending, kCompiled, kFailed };

// A number or a string taken out of a value record, apart from the machine: it outlives a reset
// of the world, which throws every object (strings too) away.
struct KeptValue {
  enum class Kind { kInt, kReal, kString } kind = Kind::kInt;
  int32_t number = 0;
  float real = 0;
  std::string text;
};

// The machine's side of a class resource: the compiled class, its instances and its class value.
// Destroying it forgets the compilation.
class ClassCode {
 public:
  virtual ~ClassCode() = default;
  virtual bool compiled() const = 0;
  // Forgets any earlier compilation and compiles `source` (lines joined with CR LF). A class whose
  // superclass is not compiled yet stays pending.
  virtual ClassState Compile(const std::string& source) = 0;
  // The class reference that a script name bound to the class reads.
  virtual HostValue& ClassValue() = 0;
  // The collector's sweep over the class's instances.
  virtual void SweepInstances() = 0;
};

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // A new null value record.
  virtual std::unique_ptr<HostValue> NewValue() = 0;
  // True when the value holds a live object (one whose slot and class still exist).
  virtual bool HoldsObject(const HostValue& value) const = 0;
  // Stores a host reference to `resource`, releasing what was there.
  virtual void SetResourceRef(HostValue& value, TResource& resource) = 0;
  virtual void SetInt(HostValue& value, int32_t number) = 0;
  virtual void Assign(HostValue& target, const HostValue& source) = 0;
  // Empties the record without releasing what it held.
  virtual void Forget(HostValue& value) = 0;
  // The collector's mark of the object the record holds, if any.
  virtual void Mark(HostValue& value) = 0;
  // The value as script source when it is an integer or a string object; none otherwise.
  virtual std::optional<std::string> QuotedIntOrString(const HostValue& value) const = 0;
  // The value when it is a number or a string; none otherwise.
  virtual std::optional<KeptValue> Keep(const HostValue& value) const = 0;
  // Stores the kept number, or a new string of the kept text, releasing what was there.
  virtual void Put(HostValue& value, const KeptValue& kept) = 0;
  // Compiles and runs script statements: 0 success, 1 did not compile, 2 a run-time error.
  virtual int EvalStatements(const std::string& text) = 0;
  virtual std::unique_ptr<ClassCode> NewClassCode(TClassResource& resource) = 0;
};

}  // namespace pelka::resource
