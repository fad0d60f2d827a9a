/*
 * Keeps the pattern list in step with the "patterns" and "usr.patterns" resource lists.
 * Initialising a cpattern resource sets its global to the list index where its file starts and
 * appends the file's patterns. Rebuilds cut the list back and initialise the lists kernel first,
 * then user, so the kernel's patterns keep the lowest numbers.
 */
#include "resource/pattern_book.h"

#include <vector>

#include "platform/file_system.h"
#include "resource/cpattern.h"
#include "resource/messages.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"

namespace pelka::resource {
namespace {

constexpr const char* kKernelPatterns = "patterns";
constexpr const char* kUserPatterns = "usr.patterns";

TResourceList* FindResourceList(ResourceWorld& world, const char* path) {
  return world.root() ? dynamic_cast<TResourceList*>(world.root()->Find(path)) : nullptr;
}

}  // namespace

PatternBook::PatternBook(ResourceWorld& world, const platform::FileSystem& files,
                         std::string missing_image)
    : world_(world), files_(files), missing_image_(std::move(missing_image)), cache_(files) {
  // Reports from the pattern list go to the console as alerts.
  list_.set_report(
      [&world](const std::string& text) { world.console().Write(text, nullptr, true); });
}

void PatternBook::InitPattern(TCPat& pattern, TInitContext& context) {
  if (ScriptHost* host = world_.host()) {
    // The count is read before the file is added. With 120 patterns already listed, the global is
    // set to 120, the number of this file's first pattern.
    host->EvalStatements(pattern.name() + "=" + std::to_string(list_.PatternCount()) + ";");
  }
  std::string file = pattern.src();
  if (!files_.IsFile(file)) {
    world_.console().Write(file + MsgPatternFileMissingSuffix(), nullptr, true);
    file = missing_image_;
  }
  std::vector<std::string> lines;
  list_.AddPatternFile(cache_, file, lines);
  for (const std::string& line : lines)
    world_.console().Write(line);
  ++context.done;
}

void PatternBook::RebuildPatterns() {
  TResourceList* kernel = FindResourceList(world_, kKernelPatterns);
  TResourceList* user = FindResourceList(world_, kUserPatterns);
  if (kernel == nullptr || user == nullptr) return;
  // Cutting to 0 means every pattern, the kernel's included, is numbered again from 0.
  list_.TruncateAt(0);
  kernel->Init();
  user->Init();
}

void PatternBook::RebuildForPage() {
  list_.TruncateAt(kernel_pattern_count_);
  if (TResourceList* user = FindResourceList(world_, kUserPatterns)) user->Init();
  RebuildPatterns();
}

}  // namespace pelka::resource
