// The tables that turn the unit's reported values into buttons and titles, and the
// index arithmetic behind them. Button indices count in the order of the button
// lists the controller keeps (catalogue order).
#pragma once

#include <array>
#include <cstdint>

#include "protocol/window_text.h"

namespace protocol {

// SD standard, status report position 7 = 1..5.
constexpr std::array<const char*, 5> kSdTitles = {"NTSC", "PAL 25", "PAL 24", "PAL 23.98",
                                                  WINDOW_TEXT("Settings", "B&W 30")};

// HD standards in catalogue order (hd_1080i_47 ... hd_720p_60).
constexpr std::array<const char*, 21> kHdTitles = {
    "1080i 47.95", "1080i 48",    "1080i 50",   "1080i 59.94", "1080i 60",    "1080p 23.98", "1080p 24",
    "1080p 25",    "1080p 29.97", "1080p 30",   "1080p 50",    "1080p 59.94", "1080p 60",    "720p 23.98",
    "720p 24",     "720p 25",     "720p 29.97", "720p 30",     "720p 50",     "720p 59.94",  "720p 60"};

// HD button for the reported group (position 8) and position (position 9), or -1.
inline int hd_index(int pos8, int pos9) {
    const int s = 5 * pos8 + pos9;
    int i = s <= 15 ? s - 6 : s - 8;
    if (i > 19) i -= 2;
    return (i >= 0 && i <= 20) ? i : -1;
}
// The HD code kept for the jam sync: (5 * group + position - 6) modulo 256.
inline uint8_t selected_hd_std_of(int pos8, int pos9) { return uint8_t(5 * pos8 + pos9 - 6); }

// HD button k (catalogue order) to the code n = 5 * (group - 1) + (position - 1): groups
// 3 (1080p 50-60) and 5 (720p 50-60) hold positions 3-5 only.
constexpr std::array<uint8_t, 21> kHdCodes = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  12,
                                              13, 14, 15, 16, 17, 18, 19, 22, 23, 24};
inline int hd_code_of_button(int k) { return kHdCodes[size_t(k)]; }

// Audio reference button (0 = ar_follow_video ... 14 = ar_ltc_30_fps) for report
// positions 14..18, or -1.
inline int audio_reference_index(int pos14, int pos15, int pos16, int pos17, int pos18) {
    int j;
    if (pos14 == 2)
        j = pos17 + 2 * pos15 + 4 * pos16 - 6;
    else if (pos14 == 3)
        j = 9;
    else if (pos14 == 4)
        j = pos18 + 9;
    else
        j = 0;
    return (j >= 0 && j <= 14) ? j : -1;
}

// Sample rate button (0 = sr_48 ... 9 = sr_44_pd_4) for positions 19, 20, or -1.
inline int sample_rate_index(int pos19, int pos20) {
    const int k = 5 * pos19 + pos20 - 6;
    return (k >= 0 && k <= 9) ? k : -1;
}

// The rates the x1, x2 and x4 outputs carry at each sample rate.
struct OutputTitles {
    const char* x1;
    const char* x2;
    const char* x4;
};
constexpr std::array<OutputTitles, 10> kSampleRateTitles = {{
    {"x1: 48 kHz", "x2: 96 kHz", "x4: 192 kHz"},
    {"x1: 48 kHz + 4%", "x2: 96 kHz + 4%", "x4: 192 kHz + 4%"},
    {"x1: 48 kHz + 0.1%", "x2: 96 kHz + 0.1%", "x4: 192 kHz + 0.1%"},
    {"x1: 48 kHz - 0.1%", "x2: 96 kHz - 0.1%", "x4: 192 kHz - 0.1%"},
    {"x1: 48 kHz - 4%", "x2: 96 kHz - 4%", "x4: 192 kHz - 4%"},
    {"x1: 44.1 kHz", "x2: 88.2 kHz", "x4: 176.4 kHz"},
    {"x1: 44.1 kHz + 4%", "x2: 88.2 kHz + 4%", "x4: 176.4 kHz + 4%"},
    {"x1: 44.1 kHz + 0.1%", "x2: 88.2 kHz + 0.1%", "x4: 176.4 kHz + 0.1%"},
    {"x1: 44.1 kHz - 0.1%", "x2: 88.2 kHz - 0.1%", "x4: 176.4 kHz - 0.1%"},
    {"x1: 44.1 kHz - 4%", "x2: 88.2 kHz - 4%", "x4: 176.4 kHz - 4%"},
}};
constexpr OutputTitles kVarispeedTitles = {WINDOW_TEXT("Settings", "x1: varispeed"),
                                            WINDOW_TEXT("Settings", "x2: varispeed x2"),
                                            WINDOW_TEXT("Settings", "x4: varispeed x4")};
constexpr OutputTitles kExtWordTitles = {WINDOW_TEXT("Settings", "x1: Ext. Word"),
                                          WINDOW_TEXT("Settings", "x2: Ext. Word"),
                                          WINDOW_TEXT("Settings", "x4: Ext. Word")};
constexpr OutputTitles kNoTitles = {"", "", ""};

// The state codes of the unit's sync-state report. A code of any other value is kept as
// it came; its log line says so.
enum class SyncCode : uint8_t {
    locked_internal = 2,     // locked to the internal reference
    locked_video = 3,        // locked to external video
    lost_video = 4,          // lost lock to external video
    locked_audio = 5,        // locked to external audio
    lost_audio = 6,          // lost lock to external audio
    changed_on_unit = 7,     // settings changed with the unit's own controls
    profile_saved_on_unit = 8,  // a user profile saved with the unit's own controls
};

// Sync-state report codes to their log lines.
inline const char* sync_state_text(SyncCode code) {
    switch (code) {
        case SyncCode::locked_internal: return "locked to internal reference";
        case SyncCode::locked_video: return "locked to external video reference";
        case SyncCode::lost_video: return "lost lock to external video reference";
        case SyncCode::locked_audio: return "locked to external audio reference";
        case SyncCode::lost_audio: return "lost lock to external audio reference";
        case SyncCode::changed_on_unit: return "settings changed with hardware interface";
        case SyncCode::profile_saved_on_unit: return "user profile saved with hardware interface";
    }
    return "unknown value from sync report status";
}

}  // namespace protocol
