#include "dispatch.hpp"
#include "dispatch_engine.hpp"

namespace {

// cpusched itself listens to no step.
struct NoSteps {
    void run(std::size_t, std::int64_t, std::int64_t) {}
    void alternate(std::size_t, std::size_t, std::int64_t, std::int64_t) {}
    void idle(std::int64_t, std::int64_t, std::size_t) {}
};

} // namespace

void dispatch(ProcessTable& table)
{
    NoSteps none;
    dispatch_with_steps(table, none);
}
