#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Asks the kernel to back the whole 2 MiB extents of [data, data + bytes)
// with huge pages, where it gives them only when asked (Linux's
// transparent huge pages in "madvise" mode): a column of 10^8 rows then
// takes 512 times fewer page faults, and a random access into it misses
// the TLB far less often.  Only advice: where it is refused or unknown,
// the memory is as it was, and only the speed differs.  Call it on memory
// not touched yet.
void advise_huge_pages(void const* data, std::size_t bytes);

// The allocator of the columns that the program writes whole right after
// they grow: resize(n) and vector(n) leave new elements default-initialized
// where std::allocator's would clear them (memory fresh from the kernel is
// zero already, and memory reused is about to be overwritten), and each
// allocation is advised to take huge pages.
template <class T>
struct ColumnAllocator : std::allocator<T> {
    using value_type = T;
    ColumnAllocator() = default;
    template <class U>
    ColumnAllocator(ColumnAllocator<U> const&) noexcept
    {
    }
    template <class U>
    struct rebind {
        using other = ColumnAllocator<U>;
    };

    T* allocate(std::size_t n)
    {
        T* const at = std::allocator<T>::allocate(n);
        advise_huge_pages(at, n * sizeof(T));
        return at;
    }
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        std::construct_at(at, std::forward<Args>(args)...);
    }
};

// A column of times: resize() leaves new rows unwritten.
using Times = std::vector<std::int64_t, ColumnAllocator<std::int64_t>>;
