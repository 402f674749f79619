#pragma once
// The demand owners of a schedule as compact JSON: for every product of the quantity state and
// every owner of it (an order or the product's stock), the owner's account, for an order the
// facts of its netting order and the lateness the production log shows it has already
// incurred, its obligations and the reasons why its job is not met as asked.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scheduler/demand/incurred_lateness.h"
#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// The job exceptions whose jobId equals the id exactly, in stored order: code, message and
// evidence codes of each.
std::string gServeScheduleJobReasonsJson(const std::vector<TzJobException>& exceptions, const std::wstring& id);

// The opening brace and the first seventeen members of one owner's object, left open for the
// owners writer to finish.
std::string gServeScheduleOwnerJson(const TzJobAccount& account);

// One owner object per account of every product, products in id order. An order account
// whose owner id names no order of the problem is written without the order's members; a
// null entry of the map is skipped.
std::string gServeScheduleOwnersJson(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                     const std::vector<TzJobException>& exceptions);

// Where the owners writer takes a product's incurred lateness from, once per product, given
// the production log lines in force that can change it; the writer above asks
// gIncurredLateness.
using TzLogLinesInForce = std::vector<std::reference_wrapper<const TzProductionLogLine>>;
using TzIncurredLatenessSource = std::function<std::map<std::wstring, TzIncurredLateness>(
    const TzProblem&, const TzProductQuantity&, const TzLogLinesInForce&)>;
std::string gServeScheduleOwnersJson(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                     const std::vector<TzJobException>& exceptions,
                                     const TzIncurredLatenessSource& latenessOf);

}  // namespace zarncli
