// The arithmetic that places a message due at a system-clock instant among the audio
// clock's cycles and dates an event by its frame; the sequencer queue's time of an
// instant; a time of day taken back to an earlier stamp.
#include <gtest/gtest.h>

#include "link/alsa/alsa_raw_midi.h"
#include "link/frame_time.h"
#include "timecode/timecode_math.h"

namespace {

// 64 frames at 48 kHz (1333 µs a cycle), the system clock 1.7e15 µs ahead of the server's.
constexpr int64_t kOffset = 1700000000000000;
midi::CycleTimes cycle_at(uint32_t first_frame, int64_t start_us, uint32_t rate = 48000, int64_t span_us = 1333) {
    return {first_frame, 64, rate, start_us, start_us + span_us, kOffset};
}

}  // namespace

TEST(FrameTime, AnInstantFindsItsCycleAndFrame) {
    struct Row {
        const char* what;
        midi::CycleTimes cycle;
        int64_t target_us;  // on the server's clock; the system clock's is kOffset later
        midi::FramePlace place;
    } rows[] = {
        {"the cycle's first frame", cycle_at(1000, 5000000), 5000000, {false, 0, 0, 1000}},
        {"within the cycle", cycle_at(1000, 5000000), 5000500, {false, 0, 24, 1024}},
        {"half a frame before the start rounds to it", cycle_at(1000, 5000000), 4999990, {false, 0, 0, 1000}},
        {"the next cycle", cycle_at(1000, 5000000), 5001333 + 250, {false, 1, 12, 1076}},
        {"three cycles on", cycle_at(1000, 5000000), 5004000, {false, 3, 0, 1192}},
        {"across the frame counter's wrap", cycle_at(0xFFFFFFC0, 5000000), 5002000, {false, 1, 32, 32}},
        {"at 96 kHz, twice the frames", cycle_at(1000, 5000000, 96000, 667), 5000500, {false, 0, 48, 1048}},
        {"already past", cycle_at(1000, 5000000), 4999000, {true, 0, 0, 952}},
        // Estimates not usable yet (the span is off from the nominal one): the rate gives it.
        {"no estimate, the nominal rate", cycle_at(1000, 5000000, 48000, 0), 5000500, {false, 0, 24, 1024}},
    };
    for (const Row& r : rows) EXPECT_EQ(midi::place_at(r.cycle, r.target_us + kOffset), r.place) << r.what;
}

// What a cycle whose writes reach the device one cycle later does with a message: writes
// it at the offset of its frame one cycle on, leaves it for a later cycle, or drops it
// as missed once its frame has passed by more than a frame.
TEST(FrameTime, ACycleWritesAMessageForItsFrameOrCountsItMissed) {
    using W = midi::CycleWrite;
    struct Row {
        const char* what;
        midi::CycleTimes cycle;
        int64_t target_us;  // on the server's clock
        W write;
    } rows[] = {
        {"its frame in the next cycle", cycle_at(1000, 5000000), 5001333 + 250, {W::kWrite, 12}},
        {"the next cycle's first frame", cycle_at(1000, 5000000), 5001333, {W::kWrite, 0}},
        {"two cycles on: a later cycle's", cycle_at(1000, 5000000), 5002700, {W::kLater, 0}},
        {"across the frame counter's wrap", cycle_at(0xFFFFFFC0, 5000000), 5002000, {W::kWrite, 32}},
        {"one frame late: at the first frame", cycle_at(1000, 5000000), 5001312, {W::kWrite, 0}},
        {"two frames late: missed", cycle_at(1000, 5000000), 5001291, {W::kMissed, 0}},
        {"its frame in this cycle: missed", cycle_at(1000, 5000000), 5000500, {W::kMissed, 0}},
        {"before this cycle: missed", cycle_at(1000, 5000000), 4999000, {W::kMissed, 0}},
    };
    for (const Row& r : rows) EXPECT_EQ(midi::write_in_cycle(r.cycle, r.target_us + kOffset, 1, 1), r.write) << r.what;
}

TEST(FrameTime, AnEventsFrameGivesItsArrivalOnTheSystemClock) {
    struct Row {
        const char* what;
        midi::CycleTimes cycle;
        uint32_t frame;
        int64_t arrival_us;  // on the server's clock
    } rows[] = {
        {"the cycle's first frame", cycle_at(1000, 5000000), 1000, 5000000},
        {"frame 24 of it", cycle_at(1000, 5000000), 1024, 5000500},
        {"across the wrap", cycle_at(0xFFFFFFF0, 5000000), 16, 5000667},
        {"at 96 kHz", cycle_at(1000, 5000000, 96000, 667), 1048, 5000500},
    };
    for (const Row& r : rows) EXPECT_EQ(midi::realtime_of_frame(r.cycle, r.frame), r.arrival_us + kOffset) << r.what;
    // Each frame of a cycle, placed and dated again, is the same frame.
    const midi::CycleTimes c = cycle_at(0xFFFFFFE0, 5000000);
    for (uint32_t offset = 0; offset < 64; ++offset) {
        const midi::FramePlace p = midi::place_at(c, midi::realtime_of_frame(c, c.first_frame + offset));
        EXPECT_EQ(p, (midi::FramePlace{false, 0, offset, c.first_frame + offset})) << offset;
    }
}

TEST(FrameTime, AnInstantOnTheSequencerQueuesClock) {
    struct Row {
        int64_t target_us, queue_start_us;
        unsigned sec, nsec;
    } rows[] = {
        {1700000000500000, 1700000000000000, 0, 500000000},
        {1700000003000001, 1700000000250000, 2, 750001000},
        {1699999999000000, 1700000000000000, 0, 0},  // before the queue started: at once
    };
    for (const Row& r : rows) {
        const snd_seq_real_time_t t = alsa_raw::queue_time_of(r.target_us, r.queue_start_us);
        EXPECT_EQ(t.tv_sec, r.sec) << r.target_us;
        EXPECT_EQ(t.tv_nsec, r.nsec) << r.target_us;
    }
}

TEST(FrameTime, ATimeOfDayTakenBackToAnEarlierStamp) {
    struct Row {
        timecode::TimeOfDay now;
        int64_t us;
        int h, m, s, milli, micro;
    } rows[] = {
        {{10, 20, 30, 400, 500, 0}, 250, 10, 20, 30, 400, 250},
        {{10, 20, 30, 0, 100, 0}, 200, 10, 20, 29, 999, 900},
        {{10, 0, 0, 0, 0, 0}, 1, 9, 59, 59, 999, 999},
        {{0, 0, 0, 1, 0, 0}, 2000, 23, 59, 59, 999, 0},  // to the day before
    };
    for (const Row& r : rows) {
        const timecode::TimeOfDay t = timecode::earlier_by(r.now, r.us);
        EXPECT_EQ((std::array<int, 5>{t.hours, t.minutes, t.seconds, t.milli, t.micro}),
                  (std::array<int, 5>{r.h, r.m, r.s, r.milli, r.micro}))
            << r.us;
    }
}
