// The computer's clock beside the unit's time code, and the jam sync to it.
#include "panel/zelv.h"

void zelv::timer_systime_callback() {}
