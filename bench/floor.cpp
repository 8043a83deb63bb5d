// The floor that cpusched's speed is measured against: reads the same
// input with the same reader and prints a table of the same size, with
// times of the same magnitude (each process served whole, in the order
// entered), but neither orders nor simulates anything.

#include "input.hpp"
#include "output.hpp"

#include <algorithm>
#include <charconv>
#include <unistd.h>

int main()
{
    Output out(STDOUT_FILENO);
    out.put("Enter no of process:");
    out.flush();
    auto input = read_process_table(STDIN_FILENO);
    auto const* table = std::get_if<ProcessTable>(&input);
    if (!table)
        return 1;
    out.put(std::string(75, '-') + "\n|\tAT\t|\tET\t|\tWT\t|\tFT\t|\tTT\t\n" + std::string(75, '-') + "\n");
    std::int64_t clock = 0;
    for (std::size_t p = 0; p < table->size(); ++p) {
        std::int64_t const AT = table->AT[p], ET = table->ET[p];
        clock = std::max(clock, AT) + ET;
        std::int64_t const fields[] = {AT, ET, clock - AT - ET, clock, clock - AT};
        char* at = out.room(128);
        for (auto value : fields) {
            *at++ = '|';
            *at++ = '\t';
            at = std::to_chars(at, at + 20, value).ptr;
            *at++ = '\t';
        }
        *at++ = '\n';
        out.commit(at);
    }
    out.put(std::string(75, '-') + "\n");
    return out.flush() ? 0 : 1;
}
