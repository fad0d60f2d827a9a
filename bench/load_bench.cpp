// Loading a page is linear in its text: a tag of N attributes and a list of N children are read,
// made into resources and destroyed again, a page of N classes is read and its classes merged
// into the project's, and a game creates N files one after another, at two sizes each. The ratio
// of the two times is about the ratio of the sizes (8, 4, 10 and 8) when the work is linear, and
// its square when it is quadratic.
//
//   bench_load [--runs N]     (default: 3, the median is shown)
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "resource/pages.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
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

// A page whose class list holds `count` classes.
std::string ClassPage(int count) {
  std::string text = "<resourcelist name=\"classes\">\r\n";
  for (int i = 0; i < count; ++i)
    text += " <class name=\"C" + std::to_string(i) + "\" src=\"C" + std::to_string(i) +
            ".pelka\"/>\r\n";
  return text + "</resourcelist>\r\n";
}

[[noreturn]] void Stop(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::exit(1);
}

// Seconds that `work` takes on a fresh world, the median of `runs`.
template <class Work>
double TimeInWorld(int runs, Work work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QuietConsole console;
    pelka::resource::ResourceWorld world(console, nullptr, nullptr);
    const Clock::time_point start = Clock::now();
    work(world);
    times.push_back(Seconds(start));
  }
  return Median(times);
}

// Seconds to read a page of `count` classes and merge them into an empty project class list.
double TimeMerge(int count, int runs) {
  const std::string text = ClassPage(count);
  return TimeInWorld(runs, [&](pelka::resource::ResourceWorld& world) {
    std::unique_ptr<pelka::resource::TResource> page =
        pelka::resource::ReadResourceText(world, text);
    auto* classes = dynamic_cast<pelka::resource::TResourceList*>(page.get());
    if (!classes) Stop("the page made no list");
    pelka::resource::TResourceList project(world);
    if (pelka::resource::MergeClasses(*classes, project).size() != static_cast<size_t>(count)) {
      Stop("not every class was merged");
    }
  });
}

// Seconds for a game confined to a fresh folder to create `count` files in it, one after another
// as a FileWriter does, the median of `runs`.
double TimeCreate(int count, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    char pattern[] = "/tmp/pelka-bench-files-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) Stop("no scratch folder");
    pelka::platform::FileSystem files;
    const std::string game = pelka::platform::FileSystem::ToInsidePath(pattern);
    files.set_current_folder(game);
    files.Confine({game}, {game});
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
      if (!files.OpenStream("f" + std::to_string(i) + ".txt",
                            pelka::platform::StreamMode::kWrite)) {
        Stop("a file could not be created");
      }
    }
    times.push_back(Seconds(start));
    std::filesystem::remove_all(pattern);
  }
  return Median(times);
}

// Seconds to read, make and destroy the page.
double TimeLoad(const std::string& text, int runs) {
  return TimeInWorld(runs, [&](pelka::resource::ResourceWorld& world) {
    if (!pelka::resource::ReadResourceText(world, text)) Stop("the page made no resource");
  });
}

struct Workload {
  const char* name;
  double (*time)(int count, int runs);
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
      {"attributes in one tag", [](int n, int r) { return TimeLoad(AttributePage(n), r); }, 10'000,
       80'000},
      {"attributes, each set twice",
       [](int n, int r) { return TimeLoad(RepeatedAttributePage(n), r); }, 10'000, 80'000},
      {"children in one list", [](int n, int r) { return TimeLoad(ListPage(n), r); }, 25'000,
       100'000},
      {"classes in one page, merged", TimeMerge, 10'000, 100'000},
      {"files created one by one", TimeCreate, 2'000, 16'000},
  };
  std::printf("%-28s %9s %10s %9s %10s %7s %7s\n", "workload", "small", "seconds", "large",
              "seconds", "ratio", "linear");
  for (const Workload& workload : workloads) {
    const double small = workload.time(workload.small, runs);
    const double large = workload.time(workload.large, runs);
    std::printf("%-28s %9d %10.4f %9d %10.4f %7.1f %7.1f\n", workload.name, workload.small, small,
                workload.large, large, large / small,
                static_cast<double>(workload.large) / workload.small);
  }
  return 0;
}
