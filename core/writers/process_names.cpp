/*
 * Builds a process's name as a string, and the names for a naming, reading entered only for input
 * naming.
 */
#include "writers/process_names.hpp"

std::string ProcessNames::name(std::uint32_t position) const
{
    char text[12];
    return std::string(text, write(text, position));
}

ProcessNames process_names(Naming naming, std::vector<std::int32_t> const& entered)
{
    return {.naming = naming, .entered = naming == Naming::input ? entered.data() : nullptr};
}
