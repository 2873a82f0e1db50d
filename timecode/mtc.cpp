// MIDI time code from the unit: quarter-frame assembly (on the MIDI input thread).
#include "panel/zelv.h"

void zelv::mtc_quarter_frame(uint8_t b) {
    // Piece number in the high nibble; the low piece of each element replaces it, the
    // high piece adds its bits.
    switch (b >> 4) {
        case 0: midiQuarterTime[3] = b & 0x0F; break;
        case 1: midiQuarterTime[3] = uint8_t(midiQuarterTime[3] + ((b << 4) & 0x30)); break;
        case 2: midiQuarterTime[2] = b & 0x0F; break;
        case 3: midiQuarterTime[2] = uint8_t(midiQuarterTime[2] + ((b << 4) & 0x30)); break;
        case 4: midiQuarterTime[1] = b & 0x0F; break;
        case 5: midiQuarterTime[1] = uint8_t(midiQuarterTime[1] + ((b << 4) & 0x30)); break;
        case 6: midiQuarterTime[0] = b & 0x0F; break;
        case 7: midiQuarterTime[0] = uint8_t(midiQuarterTime[0] + ((b << 4) & 0x10)); break;
        default: break;
    }
}

void zelv::timer_mtc_time_out_callback() {}
