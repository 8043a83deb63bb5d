#pragma once

// The policies by which cpusched-trace can share the processor.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct Policy {
    enum class Kind { cpusched, fcfs, sjf, srtf, rr };
    Kind kind = Kind::cpusched;
    std::int32_t quantum = 1;  // rr only: from 1 to 2147483647

    bool operator==(Policy const&) const = default;
};

// A quantum as written: a whole number from 1 to 2147483647, digits only.
std::optional<std::int32_t> parse_quantum(std::string_view text);

// A policy as named: cpusched, fcfs, sjf, srtf or rr:Q.
std::optional<Policy> parse_policy(std::string_view name);

// Its name, as parse_policy() reads it.
std::string policy_name(Policy policy);

// A policy as a front end lists it: its name as parse_policy() reads it
// (round robin's without ":Q"), whether it takes a quantum, and what it
// does, in a few words.
struct PolicyEntry {
    std::string_view name;
    bool takes_quantum;
    std::string_view summary;
};

// Every policy, cpusched's rule first.
std::span<PolicyEntry const> policy_table();
