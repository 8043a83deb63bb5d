#pragma once

#include <cstddef>
#include <vector>

// Asks for huge pages behind a large block of fresh memory, where the
// system gives them on request (Linux's transparent huge pages in
// "madvise" mode): its first touches then fault 2 MiB at a time instead of
// 4 KiB, hundreds of times fewer faults for a column of 10^8 entries.
// Only advice: it must come before the memory is first written, and it
// changes nothing where it is not taken (other systems, small blocks).
void advise_huge_pages(void const* data, std::size_t bytes);

// column.reserve(n), with its fresh memory advised as above.
template <class T>
void reserve_large(std::vector<T>& column, std::size_t n)
{
    bool const fresh = n > column.capacity();
    column.reserve(n);
    if (fresh)
        advise_huge_pages(column.data(), n * sizeof(T));
}
