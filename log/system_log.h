// Diagnostics for the system log rather than the window's log pane.
#pragma once

#include <string>

void system_log(const std::string& message);
