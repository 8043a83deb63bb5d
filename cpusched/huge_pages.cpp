#include "huge_pages.hpp"

#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#endif

void advise_huge_pages([[maybe_unused]] void const* data, [[maybe_unused]] std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t{1} << 21;
    if (bytes < 2 * huge)
        return;
    // The whole huge pages inside the block; the kernel may round the rest.
    auto const start = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    auto const end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // advice: a refusal changes nothing
#endif
}
