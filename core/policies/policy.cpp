#include "policies/policy.hpp"

#include <utility>

std::optional<std::int32_t> parse_quantum(std::string_view text)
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
    if (value < 1)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<Policy> parse_policy(std::string_view name)
{
    using Kind = Policy::Kind;
    for (auto [word, kind] : {std::pair{"cpusched", Kind::cpusched}, std::pair{"fcfs", Kind::fcfs},
                              std::pair{"sjf", Kind::sjf}, std::pair{"srtf", Kind::srtf}})
        if (name == word)
            return Policy{kind};
    if (name.starts_with("rr:"))
        if (auto const quantum = parse_quantum(name.substr(3)))
            return Policy{Kind::rr, *quantum};
    return std::nullopt;
}

std::string policy_name(Policy policy)
{
    switch (policy.kind) {
    case Policy::Kind::cpusched:
        return "cpusched";
    case Policy::Kind::fcfs:
        return "fcfs";
    case Policy::Kind::sjf:
        return "sjf";
    case Policy::Kind::srtf:
        return "srtf";
    case Policy::Kind::rr:
        break;
    }
    return "rr:" + std::to_string(policy.quantum);
}

std::span<PolicyEntry const> policy_table()
{
    static constexpr PolicyEntry table[] = {
        {"cpusched", false, "cpusched's own rule"},
        {"fcfs", false, "first come, first served"},
        {"sjf", false, "shortest job first"},
        {"srtf", false, "shortest remaining time first"},
        {"rr", true, "round robin"},
    };
    return table;
}
