// Loading a page is linear in its text: a tag of N attributes and a list of N children are read,
// made into resources and destroyed again, at two sizes each. The ratio of the two times is about
// the ratio of the sizes (8 and 4) when the work is linear, and its square when it is quadratic.
//
//   bench_load [--runs N]     (default: 3, the median is shown)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "resource/resource_kinds.h"
#include "resource/resource_world.h"
#include "timing.h"

namespace {

using pelka::bench::Clock;
using pelka::bench::Median;
using pelka::bench::Seconds;

class QuietConsole : public pelka::platform::Console {
 public:
  using Console::Write;
  void Write(const std::string&, const std::vector<pelka::platform::SourcePosition>*,
             bool) override {}
};

// One tag with `count` distinct attributes, as a page made by hand or by a tool could hold them.
std::string AttributePage(int count) {
  std::string text = "<resourcelist name=\"page\"";
  for (int i = 0; i < count; ++i)
    text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return text + "></resourcelist>\r\n";
}

// The same attributes, each given twice: the second half replaces every one of the first.
std::string RepeatedAttributePage(int count) {
  std::string text = "<resourcelist name=\"page\"";
  for (int i = 0; i < count; ++i)
    text += " a" + std::to_string(i % (count / 2)) + "=\"" + std::to_string(i) + "\"";
  return text + "></resourcelist>\r\n";
}

// A list of `count` parameters.
std::string ListPage(int count) {
  std::string text = "<resourcelist name=\"page\">\r\n";
  for (int i = 0; i < count; ++i)
    text += " <param name=\"p" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>\r\n";
  return text + "</resourcelist>\r\n";
}

// Seconds to read, make and destroy the page, the median of `runs`.
double TimeLoad(const std::string& text, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QuietConsole console;
    pelka::resource::ResourceWorld world(console, nullptr, nullptr);
    const Clock::time_point start = Clock::now();
    {
      std::unique_ptr<pelka::resource::TResource> page =
          pelka::resource::ReadResourceText(world, text);
      if (!page) {
        std::fprintf(stderr, "the page made no resource\n");
        std::exit(1);
      }
    }
    times.push_back(Seconds(start));
  }
  return Median(times);
}

struct Workload {
  const char* name;
  std::string (*page)(int);
  int small;
  int large;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_load [--runs N]\n");
      return 2;
    }
  }
  const Workload workloads[] = {
      {"attributes in one tag", AttributePage, 10'000, 80'000},
      {"attributes, each set twice", RepeatedAttributePage, 10'000, 80'000},
      {"children in one list", ListPage, 25'000, 100'000},
  };
  std::printf("%-28s %9s %10s %9s %10s %7s %7s\n", "load + destroy", "small", "seconds", "large",
              "seconds", "ratio", "linear");
  for (const Workload& workload : workloads) {
    const double small = TimeLoad(workload.page(workload.small), runs);
    const double large = TimeLoad(workload.page(workload.large), runs);
    std::printf("%-28s %9d %10.4f %9d %10.4f %7.1f %7.1f\n", workload.name, workload.small, small,
                workload.large, large, large / small,
                static_cast<double>(workload.large) / workload.small);
  }
  return 0;
}
