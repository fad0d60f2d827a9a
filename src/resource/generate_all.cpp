#include "resource/generate_all.h"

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

// The objects are handed their generators through these globals, one per generator, since the
// statements all run in one evaluation. An integer in the text could not carry the reference:
// TObject turns integers into objects, not into host references.
std::string GeneratorGlobal(size_t index) {
  return "$_tmp_gen_" + std::to_string(index);
}

std::string SetUpStatement(const TGenerator& generator, const vm::TRTTI& type,
                           const std::string& generator_global) {
  const std::string& name = generator.name();
  return "if (" + name + ") {\r\n" + FieldStatements(type, name, generator.field_values()) + name +
         ".setGenerator(" + generator_global + ");\r\n" + name + ".onGenerate();\r\n" +
         "if ($_design_mode==0) appear(" + name + ");\r\n" + "else $chars.add(" + name + ");\r\n" +
         "}\r\n";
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
  std::vector<std::string> globals;
  for (TGenerator* generator : generators) {
    const vm::TRTTI* type = GeneratorClass(world, generator->class_name());
    if (generator->state() != TGenerator::kConstructed || !type) continue;
    globals.push_back(GeneratorGlobal(globals.size()));
    SetTempGlobal(*host, globals.back(), vm::HostRef(generator->Handle()));
    evaluator.Add(SetUpStatement(*generator, *type, globals.back()));
  }
  evaluator.RunAll(world);
  for (const std::string& global : globals)
    SetTempGlobal(*host, global, vm::NullValue());
}

}  // namespace pelka::resource
