#include "policies/policy.hpp"

#include "policies/runs.hpp"

namespace {

constexpr PolicyEntry table[] = {
    {.name = "cpusched",
     .takes_quantum = false,
     .preemptive = true,
     .switches_at_a_cost = false,
     .needs = {},
     .summary = "cpusched's own rule",
     .note = "",
     .rule = "In slices of one unit, the processor goes to the last-arrived process with no more time left than the "
             "first-arrived one; once a process finishes, to the next in arrival order, the clock jumping to its "
             "arrival even while others wait.",
     .listed = run_cpusched,
     .fills_waiting = true},
    {.name = "fcfs",
     .takes_quantum = false,
     .preemptive = false,
     .switches_at_a_cost = true,
     .needs = {},
     .summary = "first come, first served",
     .note = "",
     .rule = "Each process runs to its end, in the order of arrival.",
     .listed = run_fcfs},
    {.name = "sjf",
     .takes_quantum = false,
     .preemptive = false,
     .switches_at_a_cost = true,
     .needs = {},
     .summary = "shortest job first, not preemptive",
     .note = "",
     .rule = "Whenever the processor is free, the arrived process with the shortest execution time runs to its end.",
     .listed = run_sjf},
    {.name = "srtf",
     .takes_quantum = false,
     .preemptive = true,
     .switches_at_a_cost = true,
     .needs = {},
     .summary = "shortest remaining time first, preemptive",
     .note = "",
     .rule =
         "The arrived process with the least time left runs; one that arrives with less takes the processor at once.",
     .listed = run_srtf},
    {.name = "rr",
     .takes_quantum = true,
     .preemptive = true,
     .switches_at_a_cost = true,
     .needs = {},
     .summary = "round robin with a quantum of Q units",
     .note = "round robin's new arrivals join the queue before the process whose quantum ends at that moment",
     .rule =
         "The arrived processes take turns from a queue, each running at most a quantum before it goes to the back.",
     .listed = list_round_robin,
     .counted = count_round_robin,
     .charted = chart_round_robin},
    {.name = "ljf",
     .takes_quantum = false,
     .preemptive = false,
     .switches_at_a_cost = true,
     .needs = {},
     .summary = "longest job first, not preemptive",
     .note = "",
     .rule = "Whenever the processor is free, the arrived process with the longest execution time runs to its end.",
     .listed = run_ljf},
    {.name = "hrrn",
     .takes_quantum = false,
     .preemptive = false,
     .switches_at_a_cost = true,
     .needs = {},
     .summary = "highest response ratio next, not preemptive",
     .note = "hrrn's ratio is (waiting + execution) / execution, the highest for no execution time",
     .rule = "Whenever the processor is free, the arrived process with the highest ratio (waiting + execution) / "
             "execution runs to its end.",
     .listed = run_hrrn},
    {.name = "priority",
     .takes_quantum = false,
     .preemptive = false,
     .switches_at_a_cost = true,
     .needs = {.priority = true},
     .summary = "by priority, not preemptive",
     .note = "the priority policies run the most urgent process, the lowest priority number, and need --priorities",
     .rule = "Whenever the processor is free, the arrived process with the lowest priority number runs to its end.",
     .listed = run_priority},
    {.name = "preemptive-priority",
     .takes_quantum = false,
     .preemptive = true,
     .switches_at_a_cost = true,
     .needs = {.priority = true},
     .summary = "by priority, preemptive",
     .note = "",
     .rule = "The arrived process with the lowest priority number runs; one that arrives more urgent takes the "
             "processor at once.",
     .listed = run_preemptive_priority},
};

}  // namespace

std::span<PolicyEntry const> policy_table() { return table; }

Policy with_quantum(PolicyEntry const& entry, std::int32_t quantum)
{
    return {&entry, entry.takes_quantum ? quantum : 1, std::nullopt};
}

namespace {

// A whole number from `least` to 2147483647, digits only.
std::optional<std::int32_t> parse_whole(std::string_view text, std::int32_t least)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 2147483647)
            return std::nullopt;
    }
    if (value < least)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> parse_quantum(std::string_view text) { return parse_whole(text, 1); }

std::optional<std::int32_t> parse_switch_cost(std::string_view text) { return parse_whole(text, 0); }

std::optional<Policy> parse_policy(std::string_view name)
{
    for (auto const& entry : policy_table()) {
        if (!name.starts_with(entry.name))
            continue;
        std::string_view const rest = name.substr(entry.name.size());
        if (!entry.takes_quantum && rest.empty())
            return Policy{&entry, 1, std::nullopt};
        if (entry.takes_quantum && rest.starts_with(':'))
            if (auto const quantum = parse_quantum(rest.substr(1)))
                return Policy{&entry, *quantum, std::nullopt};
    }
    return std::nullopt;
}

std::string policy_name(Policy policy)
{
    std::string name(policy.entry->name);
    return policy.entry->takes_quantum ? name + ":" + std::to_string(policy.quantum) : name;
}

std::string policy_form(PolicyEntry const& entry)
{
    std::string form(entry.name);
    return entry.takes_quantum ? form + ":Q" : form;
}

std::string policy_title(Policy policy)
{
    if (policy.entry == &policy_table().front())
        return "";
    std::string title = policy_name(policy);
    return policy.switch_cost ? title + " switching at a cost of " + std::to_string(*policy.switch_cost) : title;
}
