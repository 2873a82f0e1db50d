// The unit's reports on its time code: the MMC timecode source response and the MTC
// full-frame message. Both are looked for in every message received.
#include "panel/zelv.h"

void zelv::mmc_response_check() {}

void zelv::mtc_full_frame_check() {}
