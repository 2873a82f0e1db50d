// zelvar-ctl's memory locks: locked as the pages are touched, not all up front.
//
// libjack locks the JACK server's shared memory into the client's address space when the
// client opens: the engine and the whole port graph, some 100 MB at jackd's default port
// count. mlock() faults every page of it in first, about half the time a client open takes
// where the lock is allowed (root, or the audio group's unlimited locked memory). A command
// that runs for a moment and is no audio program needs only the pages its process cycles
// touch: here mlock() locks each page once it is touched (MLOCK_ONFAULT). This definition
// takes the place of the C library's for every caller in the program, libjack's included;
// the panel keeps the C library's.
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" int mlock(const void* address, size_t length) noexcept {
    if (mlock2(address, length, MLOCK_ONFAULT) == 0) return 0;
    // A kernel without lock-on-fault (before Linux 4.4): locked up front.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    return int(syscall(SYS_mlock, address, length));
}
