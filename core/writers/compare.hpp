#pragma once

#include "comparison/comparison.hpp"
#include "io/output.hpp"

#include <vector>

// For a person: a header line, then a row a policy, in aligned columns;
// the rows' switching time after their idle time, if they were given a
// switching cost.  A row without figures says why in their place.
void write_comparison(std::vector<Compared> const& rows, Output& out);

// The same as RFC 4180 CSV, with a header; a row without figures leaves
// their fields empty.
void write_comparison_csv(std::vector<Compared> const& rows, Output& out);
