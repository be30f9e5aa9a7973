#pragma once
// The boundary of the install library: an installer calls the exports from
// plain C and must never see an exception. Anything thrown inside one (out
// of memory, a failure of the standard library) is said once on standard
// error and answered as that export's failure.

#include <cstdio>
#include <exception>

template <typename Result, typename Body>
Result GuardedExport(const char* name, Result failure, Body body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tqinstl: %s failed: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "tqinstl: %s failed\n", name);
    }
    return failure;
}
