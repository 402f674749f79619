/*
 * Joins the expected counters into one compact JSON text. Both arguments go in unquoted and
 * unchecked, and a whole-text comparison depends on the member order and on chargeFactor being 4
 * even when idle.
 */
#include "support/memo_counters.h"

namespace zarntest {

std::string gIdleMemoCounters(const std::string& budget, const std::string& limit) {
    return "{\"budgetBytes\":" + budget + ",\"entryLimitBytes\":" + limit +
           ",\"bytes\":0,\"rawAccountedBytes\":0,\"storeBytes\":0,\"chargeFactor\":4,\"entries\":0,"
           "\"resultEntries\":0,\"batchEntries\":0,\"hits\":0,\"resultHits\":0,\"batchHits\":0,\"misses\":0,"
           "\"stores\":0,\"replacements\":0,\"evictions\":0,\"refusedLiveDeadline\":0,\"refusedProfile\":0,"
           "\"refusedAssetWithoutId\":0,\"refusedSolverScope\":0,\"refusedAllocationFailure\":0,"
           "\"refusedOversize\":0,\"memoFailures\":0}";
}

}  // namespace zarntest
