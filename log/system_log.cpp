#include "log/system_log.h"

#include <syslog.h>

namespace {

// openlog keeps the pointer: the name lives as long as the program.
std::string& log_name() {
    static std::string name = "zelvar-panel";
    return name;
}
bool log_on_stderr = true;

}  // namespace

void set_system_log(const std::string& name, bool also_on_stderr) {
    log_name() = name;
    log_on_stderr = also_on_stderr;
}

void system_log(const std::string& message) {
    static const bool opened = [] {
        openlog(log_name().c_str(), log_on_stderr ? LOG_PERROR : 0, LOG_USER);
        return true;
    }();
    (void)opened;
    syslog(LOG_WARNING, "%s", message.c_str());
}
