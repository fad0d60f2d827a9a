// The lexer's memory of repetitions: the position after at most N repetitions, as a walk would
// find it, for forests of every shape.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "grammar/step_forest.h"

namespace pelka::grammar {
namespace {

constexpr long kFails = -1;

// Walks one repetition at a time, as the lexer would without memory.
size_t Walk(const std::vector<long>& next, size_t pos, int32_t max_count, int32_t& reps) {
  reps = 0;
  while (reps < max_count) {
    if (next[pos] == kFails) break;
    if (size_t(next[pos]) == pos) {
      reps = max_count;
      break;
    }
    pos = size_t(next[pos]);
    ++reps;
  }
  return pos;
}

// Records the walk from pos the way the lexer does: up to a known position or a stop.
void Record(StepForest& forest, const std::vector<long>& next, size_t pos) {
  std::vector<size_t> path;
  size_t at = pos;
  while (!forest.Known(at) && next[at] != kFails && size_t(next[at]) != at) {
    path.push_back(at);
    at = size_t(next[at]);
  }
  if (!forest.Known(at)) {
    forest.AddRoot(at, next[at] == kFails ? StepForest::kFails : StepForest::kRepeatsInPlace);
  }
  for (size_t i = path.size(); i > 0; --i)
    forest.AddChild(path[i - 1], i == path.size() ? at : path[i]);
}

TEST(StepForest, RunMatchesAWalk) {
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    const size_t size = 1 + random() % 300;
    std::vector<long> next(size + 1);
    for (size_t pos = 0; pos <= size; ++pos) {
      const unsigned kind = random() % 20;
      if (pos == size || kind == 0) {
        next[pos] = kFails;
      } else if (kind == 1) {
        next[pos] = long(pos);
      } else {
        next[pos] = long(std::min(size, pos + 1 + random() % 3));
      }
    }
    StepForest forest(size);
    for (int query = 0; query < 100; ++query) {
      const size_t pos = random() % (size + 1);
      const int32_t max_count = int32_t(random() % 40);
      if (!forest.Known(pos)) Record(forest, next, pos);
      int32_t walked_reps = 0, reps = 0;
      const size_t walked = Walk(next, pos, max_count, walked_reps);
      EXPECT_EQ(forest.Run(pos, max_count, reps), walked);
      EXPECT_EQ(reps, walked_reps);
    }
  }
}

}  // namespace
}  // namespace pelka::grammar
