/* Checks for the tests written in C (hosts of the suite's libraries): TIV_CHECK counts a
 * condition that does not hold in the int variable failures and prints it, with its line, on
 * standard error. The C test returns failures to its C++ test, which expects 0. */
#ifndef TIVCTEST_H
#define TIVCTEST_H

#include <stdio.h>

#define TIV_CHECK(condition)                                                                                 \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ++failures;                                                                                      \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition);                          \
        }                                                                                                    \
    } while (0)

#endif /* TIVCTEST_H */
