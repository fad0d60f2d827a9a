#include "resource/generate_all.h"

#include <cstdint>
#include <string>
#include <vector>

#include "resource/generator.h"
#include "resource/machine_host.h"
#include "resource/messages.h"
#include "resource/multi_evaluator.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/script_refs.h"
#include "vm/rtti.h"

namespace pelka::resource {
namespace {

// An integer literal of the language for `value`; the most negative one has no literal of its
// own.
std::string IntegerText(int32_t value) {
  if (value == INT32_MIN) return "(-2147483647-1)";
  return std::to_string(value);
}

// The object receives its generator through TObject of the generator's host reference, written
// as the signed integer of its 32 bits.
std::string SetUpStatement(TGenerator& generator, const vm::TRTTI& type) {
  const std::string& name = generator.name();
  return "if (" + name + ") {\r\n" + FieldStatements(type, name, generator.field_values()) + name +
         ".setGenerator( TObject(" + IntegerText(static_cast<int32_t>(generator.Handle())) +
         "));\r\n" + name + ".onGenerate();\r\n" + "if ($_design_mode==0) appear(" + name +
         ");\r\n" + "else $chars.add(" + name + ");\r\n" + "}\r\n";
}

}  // namespace

void GenerateAll(ResourceWorld& world) {
  MachineHost* host = MachineOf(world);
  TResource* root = world.root();
  auto* list = dynamic_cast<TResourceList*>(root ? root->Find("usr.gen") : nullptr);
  if (!host || !list) return;
  std::vector<TGenerator*> generators;
  for (size_t i = 0; i < list->ChildCount(); ++i) {
    if (auto* generator = dynamic_cast<TGenerator*>(list->ChildAt(i))) {
      generators.push_back(generator);
    }
  }

  TMultiEvaluator evaluator;
  for (TGenerator* generator : generators) {
    const vm::TRTTI* type = GeneratorClass(world, generator->class_name());
    generator->set_state(TGenerator::kClassMissing);
    if (!type) {
      world.console().Write(MsgGeneratorClassMissingFor(generator->name(), generator->class_name()),
                            nullptr, true);
    } else if (!type->compiled()) {
      world.console().Write(MsgGeneratorClassNotCompiled(generator->class_name()), nullptr, false);
    } else {
      evaluator.Add(generator->name() + "=new " + generator->class_name() + "();");
      generator->set_state(TGenerator::kConstructed);
    }
  }
  // Only objects made above are set up: a generator whose class is not compiled made none, and
  // its global may still hold an object of an earlier run.
  for (TGenerator* generator : generators) {
    const vm::TRTTI* type = GeneratorClass(world, generator->class_name());
    if (generator->state() != TGenerator::kConstructed || !type) continue;
    evaluator.Add(SetUpStatement(*generator, *type));
  }
  evaluator.RunAll(world);
}

}  // namespace pelka::resource
