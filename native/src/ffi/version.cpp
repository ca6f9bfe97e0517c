/*
 * Answers the version as a string literal, which must not be passed to qn_free.
 */
#include "quorlan_native.h"

extern "C" const char *qn_version(void) {
    return "0.3.2";
}
