/*
 * Lists every policy the program knows, each with its flags, its describing texts and the
 * functions that run it. It also turns a written policy name and its numeric settings into a
 * Policy, and a Policy back into text. parse_policy matches a name against the table in order and
 * reads any ':' setting through parse_setting and parse_whole. policy_name, policy_form and
 * policy_title render a Policy or an entry for display, while parameter_range and setting_refusal
 * word the accepted range and a refusal. A Policy's entry points into the static table, so
 * comparing it by address with the first entry picks out cpusched.
 */
#include "policies/policy.hpp"

#include "policies/runs.hpp"
#include "table/read_table.hpp"

namespace {

// Order matters here: parse_policy takes the first entry whose name starts the text and whose
// setting parses, and policy_title gives the first entry, cpusched, no title. Only rr, mlfq and
// feedback carry a parameter, so only they accept a ':' setting. mlfq alone takes several numbers,
// up to 16, and boosts. feedback also accepts the word "2^i" in place of a number.
constexpr PolicyEntry table[] = {
    {.name = "cpusched",
     .preemptive = true,
     .switches_at_a_cost = false,
     .needs = {},
     .summary = "cpusched's own rule",
     .note = "",
     .rule = "In slices of one unit, the processor goes to the last-arrived process with no more time left than the "
             "first-arrived one; once a process finishes, to the next in arrival order, the clock jumping to its "
             "arrival even while others wait.",
     .ties = "Processes of equal arrival times are taken in the order of cpusched's table.",
     .listed = run_cpusched,
     .fills_waiting = true},
    {.name = "fcfs",
     .preemptive = false,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "first come, first served",
     .note = "",
     .rule = "Each process runs to its end, in the order of arrival.",
     .ties = "Equal arrival times (back from I/O, equal return times) go to the process entered first.",
     .key = WaitingKey::joined,
     .listed = run_fcfs},
    {.name = "sjf",
     .preemptive = false,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "shortest job first, not preemptive",
     .note = "",
     .rule = "Whenever the processor is free, the arrived process with the shortest execution time runs to its end.",
     .ties =
         "Ties go to the earlier arrival time (back from I/O, the earlier return), then to the process entered first.",
     .key = WaitingKey::burst_length,
     .listed = run_sjf},
    {.name = "srtf",
     .preemptive = true,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "shortest remaining time first, preemptive",
     .note = "",
     .rule =
         "The arrived process with the least time left runs; one that arrives with less takes the processor at once.",
     .ties =
         "Ties go to the earlier arrival time (back from I/O, the earlier return), then to the process entered first.",
     .listed = run_srtf},
    {.name = "rr",
     .parameter = Parameter{.name = "quantum", .form = "Q", .compare_text = "1"},
     .preemptive = true,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "round robin with a quantum of Q units",
     .note = "round robin's new arrivals join the queue before the process whose quantum ends at that moment",
     .rule =
         "The arrived processes take turns from a queue, each running at most a quantum before it goes to the back.",
     .ties = "Processes that join the queue at the same moment join in the order of their arrival times (back from "
             "I/O, their returns), then as entered, ahead of the process whose quantum ends then.",
     .listed = run_round_robin,
     .counted = count_round_robin,
     .charted = chart_round_robin},
    {.name = "ljf",
     .preemptive = false,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "longest job first, not preemptive",
     .note = "",
     .rule = "Whenever the processor is free, the arrived process with the longest execution time runs to its end.",
     .ties =
         "Ties go to the earlier arrival time (back from I/O, the earlier return), then to the process entered first.",
     .key = WaitingKey::burst_length,
     .listed = run_ljf},
    {.name = "hrrn",
     .preemptive = false,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "highest response ratio next, not preemptive",
     .note = "hrrn's ratio is (waiting + execution) / execution, the highest for no execution time",
     .rule = "Whenever the processor is free, the arrived process with the highest ratio (waiting + execution) / "
             "execution runs to its end.",
     .ties =
         "Ties go to the earlier arrival time (back from I/O, the earlier return), then to the process entered first.",
     .key = WaitingKey::response_ratio,
     .listed = run_hrrn},
    {.name = "mlfq",
     .parameter = Parameter{.name = "quanta", .form = "Q1,...,Qk", .most_numbers = 16, .compare_text = "1,2,4"},
     .boosts = true,
     .preemptive = true,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "multilevel feedback queues",
     .note = "mlfq's arrivals enter level 1; a process that has used its level's allotment drops a level; one that "
             "waits at a higher level preempts after the unit under way",
     .rule = "Arrivals enter the top level; the first process of the highest level that has any runs, and one that "
             "has used its level's allotment drops a level; with a boost, every S units every process is back at "
             "the top.",
     .ties = "Within a level, processes take turns in the order they joined it; those that join it at the same moment "
             "go by arrival time (back from I/O, return time), then as entered.",
     .key = WaitingKey::level,
     .listed = run_mlfq,
     .standings = mlfq_standings},
    {.name = "feedback",
     .parameter = Parameter{.name = "quantum", .form = "Q", .also = "2^i", .compare_text = "1"},
     .preemptive = true,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {},
     .summary = "feedback, level i's quantum Q or 2^i",
     .note = "feedback runs the first process of the lowest level a whole quantum, which then drops a level if "
             "another is ready",
     .rule = "Arrivals join level 0; the first process of the lowest level that has any runs a whole quantum, then "
             "drops a level if another process is ready.",
     .ties = "Within a level, processes take turns in the order they joined it; those that join it at the same moment "
             "go by arrival time (back from I/O, return time), then as entered.",
     .key = WaitingKey::level,
     .listed = run_feedback,
     .standings = feedback_standings},
    {.name = "priority",
     .preemptive = false,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {.priority = true},
     .summary = "by priority, not preemptive",
     .note = "the priority policies run the most urgent process, the lowest priority number, and need --priorities",
     .rule = "Whenever the processor is free, the arrived process with the lowest priority number runs to its end.",
     .ties =
         "Ties go to the earlier arrival time (back from I/O, the earlier return), then to the process entered first.",
     .key = WaitingKey::priority,
     .listed = run_priority},
    {.name = "preemptive-priority",
     .preemptive = true,
     .switches_at_a_cost = true,
     .takes_bursts = true,
     .needs = {.priority = true},
     .summary = "by priority, preemptive",
     .note = "",
     .rule = "The arrived process with the lowest priority number runs; one that arrives more urgent takes the "
             "processor at once.",
     .ties =
         "Ties go to the earlier arrival time (back from I/O, the earlier return), then to the process entered first.",
     .key = WaitingKey::priority,
     .listed = run_preemptive_priority},
};

}  // namespace

// A view over the static table, so its entries, and the pointers that parse_policy stores into a
// Policy, stay valid for the whole run.
std::span<PolicyEntry const> policy_table() { return table; }

namespace {

// A whole number from `least` to 2147483647, digits only.
std::optional<std::int32_t> parse_whole(std::string_view text, std::int32_t least)
{
    // Empty text is refused before any digit is read, and that includes an empty piece between
    // commas.
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        // Only ASCII digits are accepted: a sign, a space or a decimal point refuses the whole
        // text.
        if (c < '0' || c > '9')
            return std::nullopt;
        // Building the value in 64 bits and checking it after every digit prevents overflow: the
        // largest value kept is 2147483647, and 2147483647 * 10 + 9 still fits. For example,
        // "2147483648" is refused on its last digit, while "007" reads as 7.
        value = value * 10 + (c - '0');
        if (value > 2147483647)
            return std::nullopt;
    }
    // The caller sets the lower bound: 0 for a switch cost, 1 for a boost, and the parameter's own
    // least for settings.
    if (value < least)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::vector<std::int32_t>> parse_setting(Parameter const& parameter, std::string_view text)
{
    // The parameter's alternative word, matched exactly, is read as an empty list of numbers.
    // policy_name writes an empty list back as that word, so for feedback "2^i" round-trips.
    if (!parameter.also.empty() && text == parameter.also)
        return std::vector<std::int32_t>{};
    std::vector<std::int32_t> numbers;
    for (;;) {
        std::size_t const comma = text.find(',');
        // This check runs before each number is read. If the list already holds most_numbers
        // numbers, a comma was followed by one more, so the text is refused. A single-number
        // parameter refuses any comma at all: "2,3" fails at once, while "1,2,4" under a limit of
        // 16 reads as {1, 2, 4}.
        if (numbers.size() == parameter.most_numbers || (comma != text.npos && parameter.most_numbers == 1))
            return std::nullopt;
        // With no comma left, substr takes the whole rest. A trailing comma leaves an empty piece
        // that parse_whole refuses, so "1,2," fails.
        auto const number = parse_whole(text.substr(0, comma), parameter.least);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == text.npos)
            return numbers;
        text.remove_prefix(comma + 1);
    }
}

std::string parameter_range(Parameter const& parameter)
{
    // Worded for messages. For mlfq with least L it reads "1 to 16 quanta Q1,...,Qk, each from L
    // to 2147483647"; for feedback it reads "Q from L to 2147483647, or 2^i".
    std::string const numbers = "from " + std::to_string(parameter.least) + " to 2147483647";
    if (parameter.most_numbers > 1)
        return "1 to " + std::to_string(parameter.most_numbers) + " " + std::string(parameter.name) + " " +
               std::string(parameter.form) + ", each " + numbers;
    return std::string(parameter.form) + " " + numbers +
           (parameter.also.empty() ? "" : ", or " + std::string(parameter.also));
}

std::string setting_refusal(Parameter const& parameter, std::string_view text)
{
    // A multi-number parameter is refused with its full range. A single-number one is refused with
    // "a whole number from ..." plus its alternative word, if it has one.
    return quoted(text) + " is not " +
           (parameter.most_numbers > 1 ? parameter_range(parameter)
                                       : "a whole number from " + std::to_string(parameter.least) + " to 2147483647" +
                                             (parameter.also.empty() ? "" : ", or " + std::string(parameter.also)));
}

// Zero is allowed, and a cost of 0 adds no switching steps.
std::optional<std::int32_t> parse_switch_cost(std::string_view text) { return parse_whole(text, 0); }

// A boost must be at least 1. The feedback-queue code reads a boost of 0 as none, so 0 cannot be
// given here.
std::optional<std::int32_t> parse_boost(std::string_view text) { return parse_whole(text, 1); }

std::optional<Policy> parse_policy(std::string_view name)
{
    for (auto const& entry : policy_table()) {
        // A prefix match only selects a candidate, and the rest of the text decides: "rr:3"
        // matches rr with ":3" left over. An entry that fails does not end the search.
        if (!name.starts_with(entry.name))
            continue;
        std::string_view const rest = name.substr(entry.name.size());
        // A policy without a parameter takes no suffix at all. One with a parameter needs ':' and
        // a valid setting, so a bare "rr" or "mlfq" is refused.
        if (!entry.parameter && rest.empty())
            return Policy{&entry, {}, std::nullopt, std::nullopt};
        if (entry.parameter && rest.starts_with(':'))
            if (auto quanta = parse_setting(*entry.parameter, rest.substr(1)))
                return Policy{&entry, std::move(*quanta), std::nullopt, std::nullopt};
    }
    // An unknown name and a bad setting both come back empty, and nothing records which of the two
    // happened.
    return std::nullopt;
}

std::string policy_name(Policy const& policy)
{
    std::string name(policy.entry->name);
    if (!policy.entry->parameter)
        return name;
    // Empty quanta, as parse_setting gives for the alternative word, are written back as that
    // word, for example "feedback:2^i".
    if (policy.quanta.empty())
        return name + ":" + std::string(policy.entry->parameter->also);
    for (std::size_t i = 0; i < policy.quanta.size(); ++i) {
        // The numbers are written with ':' before the first and ',' between the rest, which is
        // text parse_policy reads back: {1, 2, 4} becomes "mlfq:1,2,4".
        name += i == 0 ? ':' : ',';
        name += std::to_string(policy.quanta[i]);
    }
    return name;
}

std::string policy_form(PolicyEntry const& entry)
{
    std::string form(entry.name);
    if (!entry.parameter)
        return form;
    form += ':';
    form += entry.parameter->form;
    // The template shows the alternative after '|', as in "feedback:Q|2^i"; "mlfq:Q1,...,Qk" has
    // no alternative.
    return entry.parameter->also.empty() ? form : form + "|" + std::string(entry.parameter->also);
}

std::string policy_title(Policy const& policy)
{
    // Comparing by address works because every entry lives in the static table, and the first
    // entry gets no title.
    if (policy.entry == &policy_table().front())
        return "";
    std::string title = policy_name(policy);
    if (policy.boost)
        title += " boosting every " + std::to_string(*policy.boost);
    // The settings are appended in a fixed order, for example "mlfq:1,2,4 boosting every 10
    // switching at a cost of 2".
    return policy.switch_cost ? title + " switching at a cost of " + std::to_string(*policy.switch_cost) : title;
}
