// Setting attributes keeps its meaning at every size: a setting of an existing exact name removes
// that entry and appends the new one, the rest keep their order, and reads by position, by name and
// as markup see exactly that, however settings and reads interleave. Each run is checked against a
// plain list that does the same the obvious way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "markup_dump.h"
#include "resource/sgml.h"

namespace pelka::resource {
namespace {

using Attrs = std::vector<std::pair<std::string, std::string>>;

void SetInModel(Attrs& model, const std::string& name, const std::string& value) {
  std::erase_if(model, [&](const auto& entry) { return entry.first == name; });
  model.emplace_back(name, value);
}

std::string ModelDump(const Attrs& model) {
  std::string text = "e";
  if (model.empty()) return text;
  for (size_t i = 0; i < model.size(); ++i)
    text += (i == 0 ? "(" : " ") + model[i].first + "=" + model[i].second;
  return text + ")";
}

struct AttrRunCase {
  const char* name;
  uint32_t names;   // how many different names the settings draw from
  int settings;     // how many settings the run makes
  int read_every;   // the element is read whole after every so many settings
  bool mixed_case;  // names also come in upper case, a different exact name
};

class AttrRun : public ::testing::TestWithParam<AttrRunCase> {};

TEST_P(AttrRun, AgreesWithAPlainList) {
  const AttrRunCase& run = GetParam();
  TSGML element("e");
  Attrs model;
  uint32_t state = 12345;
  for (int step = 1; step <= run.settings; ++step) {
    state = state * 1103515245u + 12345u;
    const uint32_t pick = (state >> 8) % run.names;
    std::string name = "n" + std::to_string(pick);
    if (run.mixed_case && (state >> 24) % 3 == 0) name[0] = 'N';
    const std::string value = std::to_string(step);
    element.SetAttr(name, value);
    SetInModel(model, name, value);

    ASSERT_EQ(element.AttrCount(), static_cast<int>(model.size())) << "step " << step;
    const std::string number = std::to_string((state >> 4) % run.names);
    const std::string probe = "N" + number;
    const std::string lower = "n" + number;
    const auto first = std::find_if(model.begin(), model.end(), [&](const auto& entry) {
      return entry.first == probe || entry.first == lower;
    });
    ASSERT_EQ(element.GetAttr(probe), first == model.end() ? "" : first->second) << "step " << step;
    if (step % run.read_every == 0) {
      ASSERT_EQ(testing::Dump(element), ModelDump(model)) << "step " << step;
      std::string markup = "<e";
      for (const auto& [attr_name, attr_value] : model)
        markup += " " + attr_name + "=\"" + attr_value + "\"";
      ASSERT_EQ(element.ToTagText(""), markup + "/>") << "step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AttrRun,
                         ::testing::Values(AttrRunCase{"FewNamesReadOften", 3, 400, 1, false},
                                           AttrRunCase{"FewNamesTwoCases", 5, 400, 3, true},
                                           AttrRunCase{"ManyNamesReadOften", 40, 2000, 1, true},
                                           AttrRunCase{"ManyNamesReadRarely", 40, 2000, 97, false},
                                           AttrRunCase{"LargeTagReadRarely", 300, 3000, 250, true},
                                           AttrRunCase{"LargeTagReadAtEnd", 300, 3000, 3000,
                                                       false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelka::resource
