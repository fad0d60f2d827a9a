/*
 * Binds the Ranking class natives to one TRanking captured by reference. Each native checks the
 * argument count and returns without acting when it is short.
 */
#include "services/ranking_natives.h"

#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::services {
namespace {

constexpr const char* kRankingClass = "Ranking";

}  // namespace

vm::NativeTable RankingNatives(TRanking& ranking) {
  return {
      {kRankingClass, "_n_openBrowser",
       [&ranking](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
         if (count < 2) return;
         // Argument 2 is the base address; OpenBrowser itself checks that it is a web address and
         // applies the rate limit.
         ranking.OpenBrowser(vm::TextArg(m, result, 2));
       }},
      {kRankingClass, "_n_setParam",
       [&ranking](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
         if (count < 3) return;
         ranking.SetParam(vm::TextArg(m, result, 2), vm::TextArg(m, result, 3));
       }},
      {kRankingClass, "_n_clearParam",
       [&ranking](vm::Machine&, vm::TValueRec*, int32_t count, int32_t) {
         if (count < 1) return;
         ranking.ClearParam();
       }},
  };
}

}  // namespace pelka::services
