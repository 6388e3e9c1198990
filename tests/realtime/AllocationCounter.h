#pragma once

#include <thread>

/** Counts the heap allocations (malloc, calloc, realloc and every operator new, which goes
    through malloc) that the calling thread makes while a counting scope is open. The counting
    replaces the C library's allocation entry points for the whole test executable, so it must not
    be linked into a sanitizer build. */
namespace AllocationCounter
{
/** Opens a counting scope on the calling thread for its lifetime and reads what it saw. */
class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    /** Allocations made by this thread since the scope opened. */
    long count() const noexcept;

private:
    long startCount;
};

/** Runs the call on a thread of its own, as a host's audio thread, and returns the allocations
    it made there. */
template <typename Call>
long countOnThreadOfItsOwn (Call&& call)
{
    long allocations = 0;
    std::thread thread ([&] {
        const Scope scope;
        call();
        allocations = scope.count();
    });
    thread.join();
    return allocations;
}
} // namespace AllocationCounter
