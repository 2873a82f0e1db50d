// Diagnostics for the system log rather than the window's log pane.
#pragma once

#include <string>

void system_log(const std::string& message);

// The name the program logs under ("zelvar-panel" unless set), and whether each line goes
// onto standard error too (so by default: many desktops run without a syslog daemon). Set
// once, before the first line.
void set_system_log(const std::string& name, bool also_on_stderr);
