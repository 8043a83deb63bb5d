// libFuzzer target: arbitrary bytes as cpusched's standard input.  Nothing
// may crash; wherever the bytes parse into a table small enough for the
// step-by-step rules to finish quickly, the engine must agree with them.

#include "dispatch.hpp"
#include "input.hpp"
#include "literal_rules.hpp"
#include "order.hpp"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    int fd = memfd_create("input", 0);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    auto input = read_process_table(fd);
    close(fd);
    auto* entered = std::get_if<ProcessTable>(&input);
    if (!entered)
        return 0;

    ProcessTable engine = *entered;
    order_by_arrival(engine);
    dispatch(engine);
    for (std::size_t p = 0; p < engine.size(); ++p) {
        // Every process waits no less than nothing and finishes after its
        // arrival plus its execution time.
        if (engine.WT[p] < 0 || engine.FT[p] != std::int64_t{engine.AT[p]} + engine.ET[p] + engine.WT[p])
            std::abort();
        if (p > 0 && engine.AT[p - 1] > engine.AT[p])
            std::abort();
    }

    // The rules order in about n * n exchange steps and scan the table
    // after every slice; compare where that stays quick.
    std::int64_t work = 0;
    for (auto execution : entered->ET)
        work += execution;
    auto const n = static_cast<std::int64_t>(entered->size());
    if (work > 4'000'000 || n * (n + work) > 4'000'000)
        return 0;
    ProcessTable rules = *entered;
    literal_order_by_arrival(rules);
    literal_dispatch(rules);
    if (rules.AT != engine.AT || rules.ET != engine.ET || rules.WT != engine.WT || rules.FT != engine.FT)
        std::abort();
    return 0;
}
