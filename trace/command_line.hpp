#pragma once

// cpusched-trace's command line: what it asks for, read as GNU tools read
// arguments, and the help that describes it.

#include "comparison/comparison.hpp"
#include "io/output.hpp"
#include "policies/policy.hpp"
#include "writers/process_names.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char usage[] = "usage: cpusched-trace [--priorities] [--policy NAME [--switch C] [--boost S]]\n"
                                "           [--csv | --svg | --summary] [--names input|position] < processes\n"
                                "       cpusched-trace --bursts --policy NAME [--priorities] [--switch C]\n"
                                "           [--boost S] [--csv | --csv-bursts | --svg | --summary]\n"
                                "           [--names input|position] < processes\n"
                                "       cpusched-trace --compare [--priorities] [--bursts] [--quantum Q]\n"
                                "           [--quanta Q1,...] [--boost S] [--switch C] [--csv]\n"
                                "           [--names input|position] < processes\n";

enum class Format { timeline, csv, burst_csv, svg, summary };

// What the command line asks for.  Arguments are taken in order, as GNU
// tools take them: the first of --help, --version or an error decides.
struct Request {
    enum class Action { run, help, version, refuse } action = Action::run;
    Format format = Format::timeline;
    std::string_view format_option;  // the option that chose the format
    Policy policy;                   // with its switching cost, if --switch gave one
    bool policy_given = false;
    bool compare = false;
    // The settings --compare's rows take (--quantum, --quanta: a policy
    // parameter's name), with the switching cost (--switch) and the boost
    // (--boost), which the chosen policy takes too.
    CompareSettings settings;
    Naming naming = Naming::position;  // how the timeline and the chart name the processes (--names)
    PolicyNeeds given;                 // what the input carries besides arrival and execution (--priorities, --bursts)
    std::string error;                 // why, when refused
};

Request parse_command_line(int argc, char** argv);

// What --help prints.
void write_help(Output& out);
