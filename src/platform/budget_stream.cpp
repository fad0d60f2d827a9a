/*
 * Writes to the stream pass through a heap-allocated cookie that holds the descriptor and a shared
 * budget. OpenBudgetStream hands the cookie to fopencookie with only write and close callbacks.
 * Each write reserves its full size first, then refunds whatever failed to reach the file. Closing
 * the stream frees the cookie and closes the descriptor.
 */
#include "platform/budget_stream.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pelka::platform {

namespace {

struct Cookie {
  Descriptor fd;
  std::shared_ptr<GrowthBudget> budget;
};

ssize_t WriteCounted(void* data, const char* bytes, size_t size) {
  auto* cookie = static_cast<Cookie*>(data);
  // The whole size is reserved before anything is written. A refusal sets EDQUOT and returns 0,
  // which stdio treats as a failed write.
  if (!cookie->budget->Change(static_cast<int64_t>(size))) {
    errno = EDQUOT;
    return 0;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(cookie->fd.get(), bytes + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    // A zero count or a real error ends the loop, and the shortfall is refunded below.
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  // What did not reach the file was not added to the folder.
  cookie->budget->Change(-static_cast<int64_t>(size - done));
  return static_cast<ssize_t>(done);
}

int CloseCounted(void* data) {
  const std::unique_ptr<Cookie> cookie(static_cast<Cookie*>(data));
  return cookie->fd.Close();
}

}  // namespace

std::FILE* OpenBudgetStream(Descriptor fd, std::shared_ptr<GrowthBudget> budget) {
  auto cookie = std::make_unique<Cookie>(Cookie{std::move(fd), std::move(budget)});
  const cookie_io_functions_t functions = {nullptr, WriteCounted, nullptr, CloseCounted};
  std::FILE* file = ::fopencookie(cookie.get(), "wb", functions);
  if (file == nullptr) return nullptr;
  // The stream owns the cookie from here on; CloseCounted frees it.
  cookie.release();
  // With no buffer, each stdio write reaches WriteCounted directly and is checked against the
  // budget at once.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace pelka::platform
