#pragma once

#include "comparison/comparison.hpp"
#include "io/output.hpp"

#include <string>
#include <vector>

// For a person: a header line, then a row a policy, in aligned columns;
// the rows' switching time after their idle time, if they were given a
// switching cost.  A row without figures says why in their place.
void write_comparison(std::vector<Compared> const& rows, Output& out);

// The comparison's text, as write_comparison() heads and fills it: the
// header's cells, then each row's (a row without figures: its name, then
// empty cells).
struct ComparisonText {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
ComparisonText comparison_text(std::vector<Compared> const& rows);

// The same as RFC 4180 CSV, with a header; a row without figures leaves
// their fields empty.
void write_comparison_csv(std::vector<Compared> const& rows, Output& out);
