#pragma once
// A limit on the size of files this process writes, for tests of failing writes.
#include <sys/resource.h>

#include <csignal>

namespace pelka::storage::testing {

// Keeps files from growing past `bytes` for its life; writes beyond fail as on a full disk
// instead of raising a signal. Tests that rely on the limit check ok() first: without it the
// writes they expect to fail would succeed.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    // Puts back only a limit it changed: after a failed read the old one is unknown.
    if (ok_) ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = nullptr;
  bool ok_ = false;
};

}  // namespace pelka::storage::testing
