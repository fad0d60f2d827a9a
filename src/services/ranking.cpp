#include "services/ranking.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/paths.h"
#include "services/messages.h"
#include "vm/names.h"

namespace pelka::services {
namespace {

uint32_t Read(const std::function<uint32_t()>& source) {
  return source ? source() : 0;
}

// The ranking hands on only web addresses: a game must not open local files or programs through
// it, nor pass the opener an option ("--help").
bool IsWebAddress(std::string_view address) {
  return platform::StartsWithCI(address, "http://") || platform::StartsWithCI(address, "https://");
}

// The name part of a stored line: the text before its first "=".
std::string_view NameOf(const std::string& line) {
  return std::string_view(line).substr(0, line.find('='));
}

}  // namespace

TRanking::TRanking(platform::Clock& clock, platform::Launcher& launcher, platform::Console& console,
                   RankingIdentity identity)
    : clock_(clock),
      launcher_(launcher),
      console_(console),
      identity_(std::move(identity)),
      last_open_time_(clock.NowMs()) {}

void TRanking::SetParam(const std::string& name, const std::string& value) {
  auto line = std::find_if(params_.begin(), params_.end(),
                           [&name](const std::string& l) { return vm::SameName(NameOf(l), name); });
  if (value.empty()) {
    if (line != params_.end()) params_.erase(line);
  } else if (line != params_.end()) {
    *line = name + "=" + value;
  } else {
    params_.push_back(name + "=" + value);
  }
}

uint32_t TRanking::Signature(uint32_t project_fingerprint, uint32_t kernel_id) const {
  const uint32_t x = RankingKey ^ project_fingerprint ^ kernel_id;
  const uint32_t hi = x >> 16;
  const uint32_t lo = x & 0xFFFF;
  uint32_t id = 0;
  for (const std::string& line : params_) {
    // Unsigned arithmetic wraps at 2^32, a multiple of 65536, so each step stays exact modulo
    // 65536 however long the line.
    uint32_t d = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const uint32_t p = static_cast<uint32_t>(i + 1);
      const uint32_t byte = static_cast<uint8_t>(line[i]);
      d = (d + p * byte * (p % 2 == 1 ? lo : hi)) % 65536;
      d = (d * 5) % 65536;
    }
    id ^= d;
  }
  return id;
}

std::string TRanking::Address(const std::string& base) const {
  std::string address = base + "?";
  for (const std::string& line : params_)
    address += line + "&";
  const uint32_t id = Signature(Read(identity_.project_fingerprint), Read(identity_.kernel_id));
  return address + "ID=" + std::to_string(id);
}

bool TRanking::TakeOpening() {
  const double now = clock_.NowMs();
  // More ten-second rests since the last opening than openings used: all are paid back.
  if (kOpensInARow - opens_left_ < (now - last_open_time_) / kRestPeriodMs)
    opens_left_ = kOpensInARow;
  if (opens_left_ <= 0) return false;
  --opens_left_;
  last_open_time_ = now;
  return true;
}

void TRanking::OpenBrowser(const std::string& base) {
  if (!IsWebAddress(base)) {
    console_.Write(kMsgNotWebAddress + base);
    return;
  }
  const std::string address = Address(base);
  if (!TakeOpening()) {
    console_.Write(MsgBrowserLimit(), nullptr, true);
    return;
  }
  launcher_.OpenAddress(address);
  params_.clear();
}

}  // namespace pelka::services
