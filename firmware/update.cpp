// The firmware update sequence.
#include "panel/zelv.h"

void zelv::timer_update_callback() {}
