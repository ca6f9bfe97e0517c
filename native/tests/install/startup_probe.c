/* A program that only makes the start-up call, as the real program does
   first: 3 when the call returned, 4 when it failed. A hook ends it with 0
   inside the call. */
#include "quorlan_native.h"

int main(int argc, char **argv) {
    return qn_startup(argc, (const char *const *)argv) == QN_OK ? 3 : 4;
}
