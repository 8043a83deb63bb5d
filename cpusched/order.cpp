#include "order.hpp"

#include <utility>

void order_by_arrival(ProcessTable& table)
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
