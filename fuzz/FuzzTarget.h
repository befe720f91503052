#pragma once

// Each fuzz target defines LLVMFuzzerTestOneInput. A property that does not hold aborts with a message
// (libFuzzer then keeps the input as a crash; the corpus runner reports it and fails).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#define ZK_FUZZ_REQUIRE(condition, what)                                                                     \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__);                 \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
