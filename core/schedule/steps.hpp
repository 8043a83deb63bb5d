#pragma once

// How a schedule tells what the processor does: as steps, in time order.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Why a step began: what gave its process the processor, or left the
// processor idle.  A policy says it as it decides, in its own terms.
enum class Why : std::uint8_t {
    goes_on,      // nothing new: the same process runs on from the step before
    arrived,      // it arrived and ran at once, the processor being free
    took_over,    // cpusched's rule: its time left is no more than the first process's
    first_again,  // cpusched's rule: the process after the one before had not arrived, so back to the first
    shorter,      // it preempted the one before with a shorter time left
    more_urgent,  // it preempted the one before with a more urgent priority
    higher,       // it preempted the one before from a higher level
    quantum,      // the one before used up its quantum
    dropped,      // the one before used up its quantum and dropped a level
    boosted,      // a boost put every process at the top level, and it came first
    finished,     // the one before finished
    switched,     // the switch to it has ended
    idle,         // no process is ready to run
    io,           // the one before went away for I/O
};

// A reason's name, as the page's step-through is told it: "took-over".
constexpr std::string_view why_name(Why why)
{
    constexpr std::string_view names[] = {"goes-on",     "arrived",  "took-over", "first-again", "shorter",
                                          "more-urgent", "higher",   "quantum",   "dropped",     "boosted",
                                          "finished",    "switched", "idle",      "io"};
    return names[static_cast<std::size_t>(why)];
}

// A stretch of time in which the processor ran one process, ran two in
// turn a unit each, stood idle, or passed from one process to another at
// a cost (switching, when a policy is given one).
struct Step {
    enum class Kind : std::uint8_t { run, alternate, idle, switching };
    Kind kind;
    std::int64_t start, end;  // start < end
    // run: p; alternate: p, q, p, ... a unit each, p first (p != q);
    // switching: to p; idle, with bursts: q is how many are away for I/O
    // (away()), kept in a field an idle step has no other use for.
    std::uint32_t p = 0, q = 0;
    std::uint32_t waiting = 0;  // idle: arrived processes not yet finished
    Why why = Why::goes_on;     // why it began: for a switch, why the process switched to was picked
    // alternate: why each unit of q began, and each of p after its first,
    // where one reason holds for them all (goes_on where they differ).  A
    // unit after the other's end began for that (finished), whatever these say.
    Why q_why = Why::goes_on, p_why = Why::goes_on;

    // idle, with bursts: the processes away for I/O.
    std::uint32_t away() const { return kind == Kind::idle ? q : 0; }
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

// One CPU burst's run, with bursts: when it joined the ready processes,
// when its first unit began (after any switch; when it was picked, for a
// burst of 0) and when it ended.
struct BurstRun {
    std::int64_t ready = 0, first_run = 0, end = 0;

    bool operator==(BurstRun const&) const = default;
};

// A listener that is also told each CPU burst's run as the burst ends:
// burst(p, k, run), for position p's CPU burst k (from 0).
template <class Listener>
concept HearsBursts = requires(Listener& listener, std::uint32_t p, std::uint32_t k, BurstRun const& run)
{
    listener.burst(p, k, run);
};

// Listens to nothing and never stops a schedule; compiles away.
struct NoSteps {
    void step(Step const&) {}
    static constexpr bool go_on() { return true; }
};
