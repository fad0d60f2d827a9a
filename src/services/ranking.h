#pragma once
// The net ranking: a game collects name=value parameters and opens the user's web browser on a
// ranking site with them in the query. The query ends with an ID that signs the parameters
// together with the identities of the kernel and of the project, so the site can check them.
// Opening is limited to six times a minute.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/launcher.h"

namespace pelka::services {

// The identities that the signature covers, read at each opening: the project fingerprint changes
// with the open project. A missing callback reads as 0.
struct RankingIdentity {
  std::function<uint32_t()> project_fingerprint;
  std::function<uint32_t()> kernel_id;
};

class TRanking {
 public:
  static constexpr uint32_t RankingKey = 0x7C2E95A0;
  // Openings in a row before the limit refuses.
  static constexpr int32_t kOpensInARow = 6;
  // Every rest this long since the last opening pays back one opening used.
  static constexpr double kRestPeriodMs = 10000;

  // The rate limit starts as if the browser had been opened at the clock's present time.
  TRanking(platform::Clock& clock, platform::Launcher& launcher, platform::Console& console,
           RankingIdentity identity);

  // Replaces the line of `name` (letter case ignored) by name + "=" + value, or appends such a
  // line; an empty value removes the line.
  void SetParam(const std::string& name, const std::string& value);
  void ClearParam() { params_.clear(); }

  // The ID of the present lines, 0 to 65535.
  uint32_t Signature(uint32_t project_fingerprint, uint32_t kernel_id) const;
  // base + "?" + each line + "&" + "ID=" + the signature, nothing escaped: sites read the
  // parameters as the game wrote them.
  std::string Address(const std::string& base) const;
  // Opens Address(base) and empties the lines. Past the rate limit, a message box says so and
  // the lines stay. A base that is no http or https address is not opened, only logged, and
  // the lines stay.
  void OpenBrowser(const std::string& base);

  const std::vector<std::string>& RankingParams() const { return params_; }
  int32_t OpensLeft() const { return opens_left_; }
  double LastOpenTime() const { return last_open_time_; }

 private:
  // Spends one opening if the limit allows it, after paying back a rest long enough.
  bool TakeOpening();

  platform::Clock& clock_;
  platform::Launcher& launcher_;
  platform::Console& console_;
  RankingIdentity identity_;
  std::vector<std::string> params_;
  int32_t opens_left_ = kOpensInARow;
  double last_open_time_;
};

}  // namespace pelka::services
