// A fuzz target is one file in targets/ that defines fuzz(). Under libFuzzer it is called with ever new inputs, and in
// the other builds with each file of its corpus.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/Sandbox.h"

void fuzz(const std::string& input);

// For what must hold whatever the input.
inline void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "It does not hold that %s\n", what);
    std::abort();
}

// The one sandbox of a target that needs no running module.
inline support::Sandbox& sandbox() {
    static support::Sandbox instance;
    return instance;
}
