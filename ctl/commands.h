// zelvar-ctl's commands: each runs on its own session and gives the exit code.
#pragma once

#include "ctl/options.h"

namespace ctl {

int run_command(const Options& options);

}  // namespace ctl
