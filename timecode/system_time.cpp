// The local time of day from the system clock.
#include <time.h>

#include "timecode/timecode_math.h"

// The local time of day: the system clock split in the user's time zone, in storage of
// the calling thread's own.
timecode::TimeOfDay timecode::system_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000), int(now.tv_nsec / 1000 % 1000),
            int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000};
}
