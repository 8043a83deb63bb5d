#pragma once

// How a schedule tells what the processor does: as steps, in time order.

#include <concepts>
#include <cstdint>

// A stretch of time in which the processor ran one process, ran two in
// turn a unit each, stood idle, or passed from one process to another at
// a cost (switching, when a policy is given one).
struct Step {
    enum class Kind { run, alternate, idle, switching };
    Kind kind;
    std::int64_t start, end;     // start < end
    std::uint32_t p = 0, q = 0;  // run: p; alternate: p, q, p, ... a unit each, p first (p != q); switching: to p
    std::uint64_t waiting = 0;   // idle: arrived processes not yet finished
};

// Whatever listens to a schedule: it is handed every step, and asked
// whether it still listens.  A schedule tells the stretches from time 0 to
// its last finish, each starting where the one before it ended; a process
// with nothing to run takes no time and has no step.  How the steps are cut
// is the schedule's own; WholeSteps (whole_steps.hpp) joins them into whole
// steps.  A schedule asks go_on() before it works out each next choice and
// ends there at the first false, its figures left half made: a listener
// that stops it keeps what it was told and nothing more.
template <class Listener>
concept StepListener = requires(Listener& listener, Listener const& asked, Step const& step)
{
    {
        listener.step(step)
        } -> std::same_as<void>;
    {
        asked.go_on()
        } -> std::same_as<bool>;
};

// Listens to nothing and never stops a schedule; compiles away.
struct NoSteps {
    void step(Step const&) {}
    static constexpr bool go_on() { return true; }
};
