/*
 * Implements ScriptHost and ClassCode over FakeValue records, so the resource tree can make,
 * assign, keep and release values and compile classes without running script. Every HostValue this
 * host hands out is a FakeValue, and each method downcasts through AsFake, so only values made by
 * NewValue may reach it. EvalStatements logs every text but acts on just two exact statements. One
 * creates a BuiltInResource: it reads global $_1 and writes a fresh object number into $_2. The
 * other calls onDestroy and records $_1's number. Global reads through the attached world, so
 * Attach must come before any evaluation that touches globals.
 */
#pragma once
// A stand-in for the script machine. Values are small records; evaluating text understands just
// the statements the resource tree issues, and records every text. Compiling a class reads its
// first line: "extends NAME;" waits for class NAME, "fail" fails.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resource/class_resource.h"
#include "resource/resource.h"
#include "resource/resource_world.h"
#include "resource/script_host.h"

namespace pelka::resource::testing {

// One record serves every kind. Each method resets it with FakeValue{} before setting the new
// kind, so a change of kind leaves no stale text or resource behind.
struct FakeValue : HostValue {
  enum Kind { kNull, kInt, kObject, kString, kResource } kind = kNull;
  int number = 0;  // integer, or object identifier
  std::string text;
  TResource* resource = nullptr;
};

// Unchecked static downcast, valid only for values made by this host's NewValue.
inline FakeValue& AsFake(HostValue& value) {
  return static_cast<FakeValue&>(value);
}
inline const FakeValue& AsFake(const HostValue& value) {
  return static_cast<const FakeValue&>(value);
}

class FakeClassCode : public ClassCode {
 public:
  explicit FakeClassCode(TClassResource& resource) : resource_(resource) {}
  bool compiled() const override { return compiled_; }
  // Clears compiled_ before judging, so a recompile that fails or waits leaves the class
  // uncompiled. Example: "extends classes.a.B;" takes the text from offset 8 to the first
  // semicolon, "classes.a.B", and looks it up from the root. A missing or non-class resource
  // fails, and an uncompiled one gives kPending.
  ClassState Compile(const std::string& source) override {
    ++compile_count;
    compiled_ = false;
    if (source.rfind("fail", 0) == 0) return ClassState::kFailed;
    if (source.rfind("extends ", 0) == 0) {
      // Without a semicolon, find returns npos and substr takes the rest of the source as the
      // parent name.
      const std::string parent = source.substr(8, source.find(';') - 8);
      TResource* root = resource_.world().root();
      auto* parent_class = dynamic_cast<TClassResource*>(root ? root->Find(parent) : nullptr);
      if (!parent_class) return ClassState::kFailed;
      if (!parent_class->code()->compiled()) return ClassState::kPending;
    }
    compiled_ = true;
    return ClassState::kCompiled;
  }
  HostValue& ClassValue() override { return class_value_; }
  void SweepInstances() override { ++swept; }

  int compile_count = 0;
  int swept = 0;

 private:
  TClassResource& resource_;
  bool compiled_ = false;
  FakeValue class_value_;
};

class FakeScriptHost : public ScriptHost {
 public:
  void Attach(ResourceWorld& world) { world_ = &world; }

  std::unique_ptr<HostValue> NewValue() override { return std::make_unique<FakeValue>(); }
  // Only objects and strings count as held, so the released, forgotten and marked logs record just
  // their numbers.
  bool HoldsObject(const HostValue& value) const override {
    const auto kind = AsFake(value).kind;
    return kind == FakeValue::kObject || kind == FakeValue::kString;
  }
  void SetResourceRef(HostValue& value, TResource& resource) override {
    AsFake(value) = FakeValue{};
    AsFake(value).kind = FakeValue::kResource;
    AsFake(value).resource = &resource;
  }
  void SetInt(HostValue& value, int32_t number) override {
    // The number of an object about to be overwritten is logged as released first.
    if (HoldsObject(value)) released.push_back(AsFake(value).number);
    AsFake(value) = FakeValue{};
    AsFake(value).kind = FakeValue::kInt;
    AsFake(value).number = number;
  }
  void Assign(HostValue& target, const HostValue& source) override {
    AsFake(target) = AsFake(source);
  }
  void Forget(HostValue& value) override {
    if (HoldsObject(value)) forgotten.push_back(AsFake(value).number);
    AsFake(value) = FakeValue{};
  }
  void Mark(HostValue& value) override {
    if (HoldsObject(value)) marked.push_back(AsFake(value).number);
  }
  std::optional<std::string> QuotedIntOrString(const HostValue& value) const override {
    const FakeValue& fake = AsFake(value);
    if (fake.kind == FakeValue::kInt) return std::to_string(fake.number);
    // The text is wrapped in double quotes as it stands.
    if (fake.kind == FakeValue::kString) return "\"" + fake.text + "\"";
    return std::nullopt;
  }
  // Only integers and strings can be kept; every other kind yields nullopt.
  std::optional<KeptValue> Keep(const HostValue& value) const override {
    const FakeValue& fake = AsFake(value);
    KeptValue kept;
    if (fake.kind == FakeValue::kInt) {
      kept.number = fake.number;
    } else if (fake.kind == FakeValue::kString) {
      kept.kind = KeptValue::Kind::kString;
      kept.text = fake.text;
    } else {
      return std::nullopt;
    }
    return kept;
  }
  void Put(HostValue& value, const KeptValue& kept) override {
    if (kept.kind == KeptValue::Kind::kString) {
      // Forgetting first logs a held object as forgotten, while the integer path goes through
      // SetInt and logs it as released.
      Forget(value);
      AsFake(value).kind = FakeValue::kString;
      AsFake(value).text = kept.text;
    } else {
      SetInt(value, kept.number);
    }
  }
  // Answers 0 for every text, so no evaluation here ever reports failure.
  int EvalStatements(const std::string& text) override {
    evaluated.push_back(text);
    if (text == "$_2=new BuiltInResource($_1);") {
      FakeValue& argument = Global("$_1");
      FakeValue& result = Global("$_2");
      EXPECT_EQ(argument.kind, FakeValue::kResource);
      result = FakeValue{};
      result.kind = FakeValue::kObject;
      // Object numbers start at 100 and rise by one per created object. A second object for the
      // same resource overwrites its entry in objects_for.
      result.number = next_object++;
      objects_for[argument.resource] = result.number;
    } else if (text == "$_1.onDestroy();") {
      on_destroy.push_back(Global("$_1").number);
    }
    return 0;
  }
  std::unique_ptr<ClassCode> NewClassCode(TClassResource& resource) override {
    return std::make_unique<FakeClassCode>(resource);
  }

  // Requires Attach, and the named global must exist in the attached world.
  FakeValue& Global(const std::string& name) { return AsFake(*world_->Global(name)->ValueCell()); }

  std::vector<std::string> evaluated;
  std::vector<int> on_destroy;
  std::vector<int> released;
  std::vector<int> forgotten;
  std::vector<int> marked;
  std::map<TResource*, int> objects_for;
  int next_object = 100;

 private:
  ResourceWorld* world_ = nullptr;
};

}  // namespace pelka::resource::testing
