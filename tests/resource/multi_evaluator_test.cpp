// The multi-statement evaluator: one evaluation of all statements, and after a failure the
// statements from the right place again, each on its own.
#include "resource/multi_evaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_fixture.h"

namespace pelka::resource {
namespace {

TEST(MultiEvaluatorStatements, EachRecordsItsNumber) {
  TMultiEvaluator evaluator;
  evaluator.Add("$a=1;");
  evaluator.Add("if ($a) {\r\n$b=2;\r\n}\r\n");
  EXPECT_EQ(evaluator.statements(),
            (std::vector<std::string>{"$a=1;\r\n$_exec_checkPoint=0;",
                                      "if ($a) {\r\n$b=2;\r\n}\r\n\r\n$_exec_checkPoint=1;"}));
}

struct RunCase {
  const char* name;
  std::vector<std::string> statements;
  std::vector<std::string> log;  // what the statements added to $log
  const char* note;              // the console's note, "" for none
};

class MultiEvaluatorRun : public testing::ScriptWorldTest,
                          public ::testing::WithParamInterface<RunCase> {};

TEST_P(MultiEvaluatorRun, SurvivesAFailingStatement) {
  Boot();
  const size_t lines = console.lines.size();
  TMultiEvaluator evaluator;
  for (const std::string& statement : GetParam().statements)
    evaluator.Add(statement);
  evaluator.RunAll(world);
  EXPECT_EQ(Log(), GetParam().log);
  std::vector<std::string> notes;
  for (size_t i = lines; i < console.lines.size(); ++i) {
    if (!console.lines[i].alert) notes.push_back(console.lines[i].text);
  }
  const std::string note = GetParam().note;
  EXPECT_EQ(notes, note.empty() ? std::vector<std::string>{} : std::vector<std::string>{note});
}

INSTANTIATE_TEST_SUITE_P(
    Table, MultiEvaluatorRun,
    ::testing::Values(
        RunCase{"AllRun", {"$log.add(1);", "$log.add(2);"}, {"1", "2"}, ""},
        RunCase{"Empty", {}, {}, ""},
        // Nothing ran in the failed compile: every statement runs on its own, the broken one
        // reported.
        RunCase{"SyntaxError", {"$log.add(1);", "$log.add(;", "$log.add(3);"}, {"1", "3"}, "pnt41"},
        // The first ran; the second failed half-way and is skipped.
        RunCase{"RuntimeError",
                {"$log.add(1);", "$log.add(2); $none.x(); $log.add(\"never\");", "$log.add(3);",
                 "$log.add(4);"},
                {"1", "2", "3", "4"},
                "pnt42"},
        RunCase{"FirstFails", {"$none.x();", "$log.add(2);"}, {"2"}, "pnt42"},
        RunCase{"LastFails", {"$log.add(1);", "$none.x();"}, {"1"}, "pnt42"},
        // A checkpoint that a statement moved far off only resumes within the statements.
        RunCase{"CheckpointMovedBack",
                {"$log.add(1);", "$_exec_checkPoint=-100; $none.x();", "$log.add(3);"},
                {"1", "1", "3"},
                "pnt42"},
        RunCase{"CheckpointMovedBeyond",
                {"$log.add(1);", "$_exec_checkPoint=2147483646; $none.x();", "$log.add(3);"},
                {"1"},
                "pnt42"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelka::resource
