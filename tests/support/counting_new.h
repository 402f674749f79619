#pragma once
// Replaces the global operator new of one test program with one that counts, so a test can
// prove that inner-loop queries allocate nothing. Include it in exactly one file of a test
// program (each *_test.cpp is its own program).
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zarntest {
inline std::size_t gAllocations = 0;
}  // namespace zarntest

void* operator new(std::size_t size) {
    ++zarntest::gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
