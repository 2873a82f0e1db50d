// Click to choice: from a click on a settings button to its group showing the unit's new
// choice, with the real panel against zelvar-sim over a private JACK server (dummy
// driver, 64 frames at 48 kHz).
//
// Printed as a ratio to the round trip of one status request and its report, measured
// in the same run: the click's commands go out first, then the one request, so the aim
// is at most 2.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/e2e/panel_rig.h"

using unit::Group;

namespace {

using Clock = std::chrono::steady_clock;

bool shows(const ButtonGroup& group, const QAbstractButton* button) {
    for (const QAbstractButton* b : group)
        if (b->isChecked() != (b == button)) return false;
    return true;
}

// Runs the panel's events, with no pause between turns, until done() holds; false after
// two seconds.
template <class Pred>
bool pump_until(Pred done) {
    return zelvar_test::pump_until(done, 2000, std::chrono::microseconds(0));
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_ClickToChoiceShown(benchmark::State& state) {
    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{});
    if (!rig.start_sim()) {
        state.SkipWithError("the simulator did not come up");
        return;
    }
    rig.start_panel();
    zelv& panel = *rig.panel;
    rig.pick_from_list(0);
    if (!pump_until([&] { return !zelvar_test::calibration_of(panel).label("label_user_cal_1")->text().isEmpty(); })) {
        state.SkipWithError("no read-out");
        return;
    }

    // Clicks of one to five messages each, in turn, every one a change.
    const struct {
        const ButtonGroup& group;
        std::vector<QAbstractButton*> buttons;
    } groups[] = {
        {zelvar_test::group_of(panel, Group::sd_standard), {zelvar_test::video_of(panel).radio("sd_std_ntsc"), zelvar_test::video_of(panel).radio("sd_std_pal_25")}},
        {zelvar_test::group_of(panel, Group::hd_standard), {zelvar_test::video_of(panel).radio("hd_720p_50"), zelvar_test::video_of(panel).radio("hd_1080i_59")}},
        {zelvar_test::group_of(panel, Group::audio_reference), {zelvar_test::audio_of(panel).radio("ar_ext_word_96_pd"), zelvar_test::audio_of(panel).radio("ar_follow_video")}},
        {zelvar_test::group_of(panel, Group::sample_rate), {zelvar_test::audio_of(panel).radio("sr_44_pu_01"), zelvar_test::audio_of(panel).radio("sr_48")}},
    };

    std::vector<double> click_ms, round_trip_ms;
    std::vector<std::vector<double>> group_ms(std::size(groups));
    size_t n = 0;
    for (auto _ : state) {
        // One status request and its report: the SD group is cleared, the report shows
        // its choice again.
        switch_group_off(zelvar_test::group_of(panel, Group::sd_standard));
        auto start = Clock::now();
        panel.unit().ask_for_status();
        if (!pump_until([&] {
                for (QAbstractButton* b : zelvar_test::group_of(panel, Group::sd_standard))
                    if (b->isChecked()) return true;
                return false;
            })) {
            state.SkipWithError("no status report");
            return;
        }
        round_trip_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        // A click, to its choice shown.
        const size_t gi = n % std::size(groups);
        const auto& g = groups[gi];
        QAbstractButton* button = g.buttons[(n / std::size(groups)) % 2];
        ++n;
        start = Clock::now();
        button->click();
        if (!pump_until([&] { return shows(g.group, button); })) {
            state.SkipWithError("the group did not show the click");
            return;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        click_ms.push_back(elapsed * 1000.0);
        group_ms[gi].push_back(elapsed * 1000.0);
        // Let any report still on its way arrive before the next measurement.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 20) QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double rt = percentile(round_trip_ms, 0.5);
    const double med = percentile(click_ms, 0.5), p99 = percentile(click_ms, 0.99);
    std::printf(
        "click -> group shows the unit's choice, %zu clicks: median %.2f ms (%.2f x), p99 %.2f ms (%.2f x) the "
        "median round trip of one status request and its report (%.2f ms, p99 %.2f ms); aim: <= 2 x\n",
        click_ms.size(), med, med / rt, p99, p99 / rt, rt, percentile(round_trip_ms, 0.99));
    const char* kinds[] = {"SD standard, 1 message", "HD standard, 2 messages", "audio reference, 1 or 4 messages",
                           "sample rate, 2 messages"};
    for (size_t i = 0; i < group_ms.size(); ++i)
        std::printf("  %-34s median %.2f ms (%.2f x), p99 %.2f ms (%.2f x)\n", kinds[i], percentile(group_ms[i], 0.5),
                    percentile(group_ms[i], 0.5) / rt, percentile(group_ms[i], 0.99),
                    percentile(group_ms[i], 0.99) / rt);
    state.counters["median_ratio"] = med / rt;
    state.counters["p99_ratio"] = p99 / rt;
}

BENCHMARK(BM_ClickToChoiceShown)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
