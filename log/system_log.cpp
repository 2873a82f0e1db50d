#include "log/system_log.h"

#include <syslog.h>

void system_log(const std::string& message) {
    static const bool opened = [] {
        // Also on standard error: many desktops run without a syslog daemon.
        openlog("zelvar-panel", LOG_PERROR, LOG_USER);
        return true;
    }();
    (void)opened;
    syslog(LOG_WARNING, "%s", message.c_str());
}
