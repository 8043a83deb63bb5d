#pragma once

#include "output.hpp"
#include "trace.hpp"

// One RFC 4180 record a process, in table order, after a header.
void write_csv(Trace const& trace, Output& out);
