// The ordering and the dispatch loop written out step by step, exactly as
// the rules state them: slow (quadratic ordering; a table scan after every
// slice), and the reference the program's own engine is checked against.

#include "reference/literal_rules.hpp"

#include <utility>

void literal_order_by_arrival(ProcessTable& table)
{
    auto& AT = table.AT;
    auto& ET = table.ET;
    std::size_t const n = table.size();
    for (std::size_t p = 0; p < n; ++p) {
        for (std::size_t l = 0; l < n; ++l) {
            if (AT[p] < AT[l]) {
                std::swap(AT[p], AT[l]);
                std::swap(ET[p], ET[l]);
            }
        }
    }
}

void literal_dispatch(ProcessTable& table, std::vector<Slice>* slices)
{
    std::size_t const n = table.size();
    auto& WT = table.WT;
    auto& FT = table.FT;
    WT.assign(n, 0);
    FT.assign(n, 0);
    // QT: the time since which a process has been waiting (its arrival,
    // then the end of its latest slice); RT: the time it has still to run.
    std::vector<std::int64_t> QT(table.AT.begin(), table.AT.end());
    std::vector<std::int64_t> RT(table.ET.begin(), table.ET.end());
    std::vector<char> DONE(n, 0);

    std::int64_t const quantum = 1;
    std::int64_t clock = 0;
    std::size_t cur = 0;
    std::size_t finished = 0;
    while (finished != n) {
        if (DONE[cur]) {
            cur = (cur + 1) % n;
        } else if (QT[cur] > clock) {
            clock = QT[cur];
        } else if (RT[cur] > quantum) {
            WT[cur] += clock - QT[cur];
            if (slices)
                slices->push_back({cur, clock, clock + quantum});
            clock += quantum;
            RT[cur] -= quantum;
            QT[cur] = clock;
            if (QT[(cur + 1) % n] - clock > 0) {
                cur = 0;
            } else {
                std::int64_t const ref = RT[0];
                for (std::size_t p = 0; p < n; ++p)
                    if (RT[p] <= ref && RT[p] != 0 && QT[p] <= clock)
                        cur = p;
            }
        } else {
            WT[cur] += clock - QT[cur];
            if (slices && RT[cur] > 0)
                slices->push_back({cur, clock, clock + RT[cur]});
            clock += RT[cur];
            RT[cur] = 0;
            FT[cur] = clock;
            DONE[cur] = 1;
            cur = (cur + 1) % n;
            ++finished;
        }
    }
}
