#pragma once

// The policies by which cpusched-trace can share the processor.

#include <cstdint>
#include <optional>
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
