// ProcessIdleTasks: the housekeeping that the harness runs before a
// measurement, so that deferred work of the system does not fall into it.
// Linux defers the writing of changed file data; it is done here, at once.
//
// Exit codes: 0 done; 2 bad command line.

#include <cstdio>

#include <unistd.h>

int main(int argc, char**)
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: ProcessIdleTasks\n");
        return 2;
    }
    sync();
    return 0;
}
