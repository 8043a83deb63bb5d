// libFuzzer target: arbitrary bytes as cpusched's standard input.  Nothing
// may crash; every schedule must be one that a single processor can run;
// and wherever the bytes parse into a table small enough for the
// step-by-step rules to finish quickly, the engine must agree with them,
// and so must every policy of cpusched-trace with its own rules (those
// that read priorities given ones made up from the bytes' numbers), with
// no switching cost and with one made up from the last byte.  The same
// bytes read as processes with CPU and I/O bursts and priorities must give
// every policy that takes bursts the schedule its rules give.

#include "cpusched/dispatch.hpp"
#include "reference/literal_rules.hpp"
#include "reference/policy_check.hpp"
#include "table/order.hpp"
#include "table/read_table.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void require(bool fact)
{
    if (!fact)
        std::abort();
}

// What any schedule of one processor from time 0 must satisfy, whatever
// the rule that chose it: each fact can fail on its own, unlike WT, which
// the engine derives from FT.
void check_schedule(ProcessTable const& entered, ProcessTable const& done)
{
    std::size_t const n = done.size();
    // The ordering only rearranges the pairs, into ascending arrival.
    auto pairs = [](ProcessTable const& t) {
        std::vector<std::pair<std::int32_t, std::int32_t>> all;
        for (std::size_t p = 0; p < t.size(); ++p)
            all.emplace_back(t.AT[p], t.ET[p]);
        std::sort(all.begin(), all.end());
        return all;
    };
    require(pairs(entered) == pairs(done));
    std::vector<std::pair<std::int64_t, std::int64_t>> finishes;  // (FT, ET) of those that ran
    for (std::size_t p = 0; p < n; ++p) {
        require(p == 0 || done.AT[p - 1] <= done.AT[p]);
        std::int64_t const start = std::max<std::int64_t>(done.AT[p], 0);  // nothing runs before 0
        require(done.WT[p] >= 0 && done.WT[p] >= -std::int64_t{done.AT[p]});
        require(done.FT[p] >= start + done.ET[p]);
        if (done.ET[p] > 0)
            finishes.emplace_back(done.FT[p], done.ET[p]);
    }
    // One processor: no two processes end their work at once, and by the
    // k-th finish at least the work of the first k to finish has been done
    // (so the last finish comes after all the work).
    std::sort(finishes.begin(), finishes.end());
    std::int64_t work = 0;
    for (std::size_t k = 0; k < finishes.size(); ++k) {
        require(k == 0 || finishes[k - 1].first < finishes[k].first);
        work += finishes[k].second;
        require(finishes[k].first >= work);
    }
}

// The bytes as processes with bursts and priorities, where they read as
// such and the rules, a unit at a time over the whole table, stay quick.
void check_bursts(std::uint8_t const* data, std::size_t size)
{
    auto input = read_process_table(std::string_view(reinterpret_cast<char const*>(data), size), nullptr,
                                    Fields{.priority = true, .bursts = true});
    auto* entered = std::get_if<ProcessTable>(&input);
    if (!entered)
        return;
    std::int64_t units = 0, last_arrival = 0;
    for (auto burst : entered->bursts)
        units += burst;
    for (auto arrival : entered->AT)
        last_arrival = std::max<std::int64_t>(last_arrival, arrival);
    std::int32_t const cost = data[size - 1] % 4;
    auto const n = static_cast<std::int64_t>(entered->size());
    if (n * ((units + last_arrival) * (1 + cost) + static_cast<std::int64_t>(entered->bursts.size())) > 200'000)
        return;
    for (Policy policy : every_policy({1, 2, 5})) {
        if (!policy.entry->takes_bursts)
            continue;
        if (!burst_disagreement(*entered, policy).empty())
            std::abort();
        policy.switch_cost = cost;
        if (!burst_disagreement(*entered, policy).empty())
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size > 0)
        check_bursts(data, size);

    int fd = memfd_create("input", 0);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    auto input = read_process_table(fd);
    close(fd);
    auto* entered = std::get_if<ProcessTable>(&input);
    if (!entered)
        return 0;

    ProcessTable engine = *entered;
    order_by_arrival(engine);
    dispatch(engine);
    check_schedule(*entered, engine);

    // The rules order in about n * n exchange steps and scan the table
    // after every slice; compare where that stays quick.
    std::int64_t work = 0;
    for (auto execution : entered->ET)
        work += execution;
    auto const n = static_cast<std::int64_t>(entered->size());
    if (work > 4'000'000 || n * (n + work) > 4'000'000)
        return 0;
    ProcessTable rules = *entered;
    literal_order_by_arrival(rules);
    literal_dispatch(rules);
    if (rules.AT != engine.AT || rules.ET != engine.ET || rules.WT != engine.WT || rules.FT != engine.FT)
        std::abort();

    // The policies' rules take a unit at a time over the whole table, and
    // the time includes idle stretches: compare where that stays quick.
    std::int64_t last_arrival = 0;
    for (auto arrival : entered->AT)
        last_arrival = std::max<std::int64_t>(last_arrival, arrival);
    if (n * (work + last_arrival) > 4'000'000)
        return 0;
    for (Policy const& policy : every_policy({1, 2, 5}))
        if (!policy_disagreement(with_priorities_if_read(*entered, policy), policy).empty())
            std::abort();

    // Those that switch at a cost, with one made up from the bytes: each
    // switch, at most one before every unit, lengthens the schedule.
    std::int32_t const cost = data[size - 1] % 4;
    if (n * (work * (1 + cost) + last_arrival) > 4'000'000)
        return 0;
    for (Policy policy : every_policy({1, 2, 5})) {
        if (!policy.entry->switches_at_a_cost)
            continue;
        policy.switch_cost = cost;
        if (!policy_disagreement(with_priorities_if_read(*entered, policy), policy).empty())
            std::abort();
    }
    return 0;
}
