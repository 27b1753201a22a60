// SPDX-License-Identifier: MIT
// Shared by the fuzz targets: a broken property stops the run, so that
// libFuzzer keeps the input that broke it.
#ifndef FUZZCHECK_H
#define FUZZCHECK_H

#include <cstdio>
#include <cstdlib>

inline void check(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "property broken: %s\n", what);
        abort();
    }
}

#endif // FUZZCHECK_H
