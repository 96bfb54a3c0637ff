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
