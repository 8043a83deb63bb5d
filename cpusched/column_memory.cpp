/*
 * Advises the kernel to back with huge pages the whole 2 MiB pages inside a block; where
 * MADV_HUGEPAGE is not defined it does nothing.
 */
#include "cpusched/column_memory.hpp"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

void advise_huge_pages([[maybe_unused]] void const* data, [[maybe_unused]] std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge = std::uintptr_t{1} << 21;
    // Rounded inward, begin up and end down: a 4 MiB block starting at 1 MiB advises only 2 MiB to
    // 4 MiB.
    auto const begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    auto const end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (begin < end)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin,
                        MADV_HUGEPAGE);  // advice: a failure changes nothing
#endif
}
