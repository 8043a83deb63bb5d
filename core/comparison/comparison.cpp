/*
 * Chooses policies from policy_table() and runs each over the same table. compare_refusal() checks
 * each setting given by name against every policy with that parameter name, and setting_of() picks
 * the text each one uses. compared_policies() filters the table by what the input carries and
 * parses each setting. compare_one() gives a row with a summary or a reason it has none, and
 * compare_policies() collects those rows, stopping at the first Error.
 */
#include "comparison/comparison.hpp"

#include "policies/simulate.hpp"

#include <cassert>
#include <new>
#include <string>
#include <vector>

std::string setting_of(CompareSettings const& settings, Parameter const& parameter)
{
    // A given text counts only if this parameter parses it; with a name given twice, the first one
    // that parses wins.
    for (auto const& [name, text] : settings.given)
        if (name == parameter.name && parse_setting(parameter, text))
            return text;
    return std::string(parameter.compare_text);
}

std::string compare_refusal(CompareSettings const& settings)
{
    for (auto const& [name, text] : settings.given) {
        Parameter const* refusing = nullptr;
        bool taken = false;
        for (auto const& entry : policy_table())
            if (entry.parameter && entry.parameter->name == name) {
                // A name is refused only when no parameter of that name parses its text; the first
                // such parameter supplies the refusal's wording.
                taken = taken || parse_setting(*entry.parameter, text).has_value();
                refusing = refusing ? refusing : &*entry.parameter;
            }
        if (!taken && refusing)
            return "--" + name + ": " + setting_refusal(*refusing, text);
    }
    return "";
}

std::vector<Policy> compared_policies(CompareSettings const& settings, PolicyNeeds given)
{
    std::vector<Policy> policies;
    for (auto const& entry : policy_table()) {
        if (!entry.needs.met_by(given) || (settings.switch_cost && !entry.switches_at_a_cost) ||
            (given.bursts && !entry.takes_bursts))
            continue;
        Policy policy{&entry, {}, settings.switch_cost, entry.boosts ? settings.boost : std::nullopt};
        if (entry.parameter) {
            auto quanta = parse_setting(*entry.parameter, setting_of(settings, *entry.parameter));
            // setting_of() returns a given text only if it parses, and otherwise compare_text,
            // which must parse too.
            assert(quanta);
            policy.quanta = std::move(*quanta);
        }
        policies.push_back(std::move(policy));
    }
    return policies;
}

Result<Compared> compare_one(ProcessTable const& entered, Policy const& policy)
{
    try {
        // turns_because() is asked only when too_long_because() finds nothing; either reason skips
        // the simulation and leaves the summary empty.
        if (auto because = too_long_because(entered, policy); because || (because = turns_because(entered, policy)))
            return Compared{policy, std::nullopt, std::move(*because)};
        auto traced = simulate(entered, policy, nullptr);
        if (auto const* error = std::get_if<Error>(&traced))
            return *error;
        return Compared{policy, summarise(std::get<Trace>(traced)), {}};  // no sink, so never stopped
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}

Result<std::vector<Compared>> compare_policies(ProcessTable const& entered, CompareSettings const& settings,
                                               PolicyNeeds given)
{
    try {
        std::vector<Compared> rows;
        for (auto const& policy : compared_policies(settings, given)) {
            auto row = compare_one(entered, policy);
            if (auto const* error = std::get_if<Error>(&row))
                return *error;
            rows.push_back(std::move(std::get<Compared>(row)));
        }
        return rows;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}
