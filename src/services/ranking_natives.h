#pragma once
// The natives of the kernel class Ranking. Argument 1 (the ranking resource) is not used; names,
// values and addresses are taken as text.
#include "services/ranking.h"
#include "vm/native_table.h"

namespace pelka::services {

// _n_openBrowser(_, base), _n_setParam(_, name, value), _n_clearParam(_), in the boot's order.
vm::NativeTable RankingNatives(TRanking& ranking);

}  // namespace pelka::services
