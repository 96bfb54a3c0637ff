// Replaces the global allocation functions of the test executable with
// counting ones, so that a test can show that an operation allocates
// nothing. Kept in a unit of its own so that no test sees them inline.
#include <cstdlib>
#include <new>

long long AllocationCount = 0;

void* operator new(std::size_t size) {
    ++AllocationCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (std::stable_sort takes its buffer through them), so
// that every allocation is paired with the matching release.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++AllocationCount;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
