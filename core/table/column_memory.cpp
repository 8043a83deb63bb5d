#include "table/column_memory.hpp"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

void advise_huge_pages([[maybe_unused]] void const* data, [[maybe_unused]] std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // Only memory mapped for itself: below 32 MiB, malloc may carve a block
    // from the heap it shares with later allocations, which would inherit
    // the advice.  Huge pages are x86-64's 2 MiB; elsewhere the advice
    // covers whatever part of them it can.
    constexpr std::uintptr_t huge = std::uintptr_t{1} << 21;
    constexpr std::size_t least = std::size_t{32} << 20;
    auto const start = reinterpret_cast<std::uintptr_t>(data);
    if (bytes < least || start > UINTPTR_MAX - bytes)
        return;
    auto const begin = start + (huge - start % huge) % huge;
    auto const end = (start + bytes) / huge * huge;
    if (begin < end)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin,
                        MADV_HUGEPAGE);  // advice: a failure changes nothing
#endif
}
