/*
 * Computes fingerprints by collecting the distinct source files of a resource subtree, reading
 * each through the world's file system, and adding up values drawn from the compiler's shared
 * random generator. Every fingerprint reseeds that generator, so it changes the draws that later
 * code gets. Unreadable, oversized and missing files add nothing.
 */
#include "resource/file_fingerprint.h"

#include "compiler/random.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "resource/resource.h"
#include "resource/resource_world.h"

namespace pelka::resource {

namespace {

// Files larger than this are counted as missing rather than read into memory.
constexpr size_t kMaxFingerprintFileSize = size_t{256} << 20;

class TPageFileEnum : public TResourceIterator {
 public:
  void Visit(TResource& resource) override {
    const std::string& src = resource.src();
    if (src.empty()) return;
    const std::string lower = platform::ToLowerAscii(src);
    // A linear scan of the lowered paths. The first spelling is kept: after "A.png", a later
    // "a.PNG" is skipped.
    for (const std::string& seen : lowered_) {
      if (seen == lower) return;
    }
    lowered_.push_back(lower);
    files.push_back(src);
  }

  std::vector<std::string> files;

 private:
  std::vector<std::string> lowered_;
};

}  // namespace

std::vector<std::string> CollectSourceFiles(TResource& subtree) {
  TPageFileEnum collector;
  subtree.Accept(collector);
  return std::move(collector.files);
}

uint32_t FileFingerprint(std::string_view bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The seed is the byte times its index, so the first byte always seeds 0.
    compiler::SeedRandom(static_cast<uint8_t>(bytes[i]) * static_cast<uint32_t>(i));
    compiler::NextRandom();
    // k is 0, 1 or 2, so each byte adds 1 to 3 draws.
    const int32_t k = compiler::RandomBelow(3);
    for (int32_t draw = 0; draw <= k; ++draw)
      sum += compiler::NextRandom();
  }
  return sum;
}

uint32_t SubtreeFingerprint(ResourceWorld& world, TResource& subtree,
                            std::vector<std::string>* files) {
  std::vector<std::string> sources = CollectSourceFiles(subtree);
  uint32_t sum = 0;
  platform::FileSystem* file_system = world.files();
  for (const std::string& path : sources) {
    // Without a file system, every file counts 0, but the list is still handed back below.
    if (!file_system || !file_system->IsFile(path)) continue;
    world.console().Write("hashCode .." + path);
    try {
      sum += FileFingerprint(file_system->ReadFile(path, kMaxFingerprintFileSize));
    } catch (const platform::FileError&) {
      // A file that cannot be read counts as a missing one.
    }
  }
  // The list includes files that were missing or could not be read.
  if (files) *files = std::move(sources);
  return sum;
}

uint32_t DisplayedNumber(uint32_t fingerprint) {
  // The first four draws after seeding are discarded.
  compiler::SeedRandom(fingerprint);
  for (int draw = 0; draw < 4; ++draw)
    compiler::NextRandom();
  return compiler::NextRandom();
}

}  // namespace pelka::resource
