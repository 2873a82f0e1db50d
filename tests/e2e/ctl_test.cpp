// zelvar-ctl as a whole program against the simulated unit over a private JACK server:
// what it writes to the unit (seen through the simulator's own lines), what it prints,
// and its exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <regex>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "firmware/sha256.h"
#include "unit/setup_file.h"
#include "tests/e2e/panel_fixture.h"

namespace {

using zelvar_test::ChildOptions;
using zelvar_test::ChildProcess;

const Bytes kIdentityRequest = hex("F0 2C 5A 56 01 F7");

class CtlOverJack : public PanelOverMidi {
protected:
    // jack_period: the private JACK server's period in frames.
    explicit CtlOverJack(int jack_period = 64) : PanelOverMidi(false, jack_period) {}

    struct Run {
        int exit_code = -1;
        std::string output;  // standard output and standard error
    };

    void TearDown() override {
        for (const std::string& p : files) std::remove(p.c_str());
        PanelOverMidi::TearDown();
    }

    std::vector<std::string> ctl_argv(const std::vector<std::string>& words) {
        std::vector<std::string> argv = {ZELVAR_BUILD_DIR "/zelvar-ctl", "--server", server->name()};
        if (name_backend) argv.insert(argv.begin() + 1, {"--backend", "jack"});
        argv.insert(argv.end(), words.begin(), words.end());
        return argv;
    }
    std::unique_ptr<ChildProcess> start_ctl(const std::vector<std::string>& words, const std::string& output,
                                            bool pipe_stdin = false) {
        ChildOptions o;
        o.output_file = output;
        o.pipe_stdin = pipe_stdin;
        o.env = ctl_env;
        return std::make_unique<ChildProcess>(ctl_argv(words), o);
    }
    Run finish(ChildProcess& ctl, const std::string& output, int timeout_ms = kGiveUpMs) {
        Run run;
        const int status = ctl.wait_exit(timeout_ms);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        run.output = text.str();
        return run;
    }
    // Runs zelvar-ctl with the words to its end.
    Run ctl(const std::vector<std::string>& words, int timeout_ms = kGiveUpMs) {
        const std::string output = temp_file("out");
        std::unique_ptr<ChildProcess> c = start_ctl(words, output);
        return finish(*c, output, timeout_ms);
    }
    static std::string text_of(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits until zelvar-ctl has printed text.
    static bool printed(const std::string& output, const std::string& text) {
        return pump_until([&] { return text_of(output).find(text) != std::string::npos; });
    }
    std::string temp_file(const std::string& what, const std::string& text = "") {
        const std::string path = ::testing::TempDir() + "zelvar-ctl-" + std::to_string(getpid()) + "-" + what +
                                 "-" + std::to_string(files.size());
        files.push_back(path);
        if (!text.empty()) std::ofstream(path) << text;
        return path;
    }

    std::vector<std::string> files;
    // Whether zelvar-ctl is given --backend jack besides --server.
    bool name_backend = true;
    // The environment every zelvar-ctl of the test gets besides the test's own.
    std::vector<std::pair<std::string, std::string>> ctl_env;
};

TEST_F(CtlOverJack, ARestoreAfterChangesOnTheFrontPanelGivesTheBackedUpSetUpBack) {
    start_sim();
    const Run before = ctl({"status"});
    ASSERT_EQ(before.exit_code, 0) << before.output;
    const std::string backup = temp_file("backup");
    const size_t sent = trace().size();
    ASSERT_EQ(ctl({"backup", backup}).exit_code, 0);
    // A backup only asks: who the unit is, its status, its memory, its time code source,
    // and its sync-state reports (left on for a monitor that listens).
    const std::vector<Bytes> asked = trace();
    for (size_t i = sent; i < asked.size(); ++i) {
        const Bytes& m = asked[i];
        const bool device_request = m.size() > 4 && m[1] == 0x2C;
        EXPECT_TRUE(device_request ? (m[4] == 0x01 || m[4] == 0x40 || m[4] == 0x50 || m[4] == 0x56 || m[4] == 0x60)
                                   : m == hex("F0 7F 7F 06 42 02 46 01 F7"))
            << "message " << i;
    }

    front_panel("set 2 5");   // SD standard B&W 30
    front_panel("set 18 2");  // AES x2
    front_panel("set 16 3");  // word clock 1-6 x4
    const Run changed = ctl({"status"});
    EXPECT_NE(changed.output, before.output);

    const Run dry = ctl({"restore", backup, "--dry-run"});
    EXPECT_EQ(dry.exit_code, 0) << dry.output;
    EXPECT_EQ(dry.output, "sd-standard: bw30 -> pal25\nword-clock-1-6: x4 -> x1\naes: x2 -> x1\n");
    // As git diff --exit-code: 1 when something differs; quiet, only the exit code.
    EXPECT_EQ(ctl({"restore", backup, "--dry-run", "--exit-code"}).exit_code, 1);
    const Run quiet = ctl({"-q", "restore", backup, "--dry-run", "--exit-code"});
    EXPECT_EQ(quiet.exit_code, 1);
    EXPECT_EQ(quiet.output, "");
    EXPECT_EQ(unit("2"), "5") << "a dry run writes nothing";

    const Run restore = ctl({"restore", backup});
    EXPECT_EQ(restore.exit_code, 0) << restore.output;
    EXPECT_EQ(ctl({"status"}).output, before.output);
    EXPECT_EQ(ctl({"restore", backup}).output, "nothing differs\n");
    EXPECT_EQ(ctl({"restore", backup, "--dry-run", "--exit-code"}).exit_code, 0);

    // A set-up saved in the user's data folder is restored by its name; the backup makes
    // the folder on an account that has none yet.
    const std::string data = ::testing::TempDir() + "zelvar-ctl-data-" + std::to_string(getpid());
    ctl_env = {{"XDG_DATA_HOME", data}};
    ASSERT_EQ(ctl({"backup", data + "/zelvar-panel/setups/studio.json"}).exit_code, 0);
    front_panel("set 18 2");
    const Run by_name = ctl({"restore", "studio"});
    EXPECT_EQ(by_name.output, "aes: x2 -> x1\n");
    EXPECT_EQ(unit("18"), "1");
    EXPECT_EQ(std::system(("rm -r " + data).c_str()), 0);
}

// What a script reads: JSON that parses with every key there, the unit by its serial
// number, the help of one command, and a set-up through a pipe.
TEST_F(CtlOverJack, ScriptsGetJsonTheUnitBySerialAndTheSetUpThroughPipes) {
    start_sim();
    auto parsed = [](const std::string& text) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
        return doc;
    };
    const Run list = ctl({"list", "--json"});
    ASSERT_EQ(list.exit_code, 0) << list.output;
    const QJsonArray devices = parsed(list.output).array();
    ASSERT_EQ(devices.size(), 1) << list.output;
    EXPECT_EQ(devices[0].toObject().value("index").toInt(-1), 0);
    EXPECT_EQ(devices[0].toObject().value("name").toString(), "zelvar HD");
    EXPECT_EQ(devices[0].toObject().value("unit").toObject().value("serial").toInt(), 712);
    EXPECT_EQ(devices[0].toObject().value("unit").toObject().value("firmware").toInt(), 301);

    const QJsonObject keys = parsed(ctl({"keys", "--json"}).output).object();
    EXPECT_EQ(keys.value("aes").toArray(), QJsonArray({"x1", "x2"}));

    const Run status = ctl({"--device", "#0712", "status", "--json"});
    ASSERT_EQ(status.exit_code, 0) << status.output;
    const QJsonObject o = parsed(status.output).object();
    for (const char* key : {"model", "serial", "firmware", "time", "profile", "names", "settings", "trims", "protection",
                            "modified", "varispeed", "video-reference-follows-audio", "sync-state"})
        EXPECT_TRUE(o.contains(key)) << key << ": " << status.output;
    EXPECT_TRUE(o.value("sync-state").isNull()) << "none reported yet";
    EXPECT_EQ(o.value("settings").toObject().size(), keys.size());
    EXPECT_EQ(o.value("trims").toObject().size(), 3);
    EXPECT_EQ(ctl({"--device", "#0999", "status"}).exit_code, 3);

    const Run help = ctl({"help", "set"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.output.rfind("Usage: zelvar-ctl [options] set KEY VALUE...\n", 0), 0u) << help.output;
    EXPECT_EQ(ctl({"set", "--help"}).output, help.output);

    // backup - writes the file on standard output, restore - reads it from standard input.
    const Run backup = ctl({"backup", "-"});
    ASSERT_EQ(backup.exit_code, 0);
    ASSERT_TRUE(unit::read_setup_file(QByteArray::fromStdString(backup.output)).ok()) << backup.output;
    front_panel("set 18 2");
    const std::string output = temp_file("out");
    std::unique_ptr<ChildProcess> restore = start_ctl({"restore", "-"}, output, true);
    ASSERT_TRUE(restore->write_line(backup.output));
    restore->close_stdin();
    const Run restored = finish(*restore, output);
    EXPECT_EQ(restored.exit_code, 0) << restored.output;
    EXPECT_EQ(restored.output, "aes: x2 -> x1\n");
    EXPECT_EQ(unit("18"), "1");
}

// A device names itself: its control characters reach the terminal escaped, in the list
// and in a fault that lists the devices.
TEST_F(CtlOverJack, ADevicesControlCharactersArePrintedEscaped) {
    start_sim({"--name", "zelvar HD\x1b]0;owned\x07\x1b[2J"});
    const Run list = ctl({"list"});
    EXPECT_EQ(list.exit_code, 0) << list.output;
    EXPECT_NE(list.output.find("0:  zelvar HD\\x1b]0;owned\\x07\\x1b[2J"), std::string::npos) << list.output;
    EXPECT_EQ(list.output.find('\x1b'), std::string::npos) << list.output;
    const Run absent = ctl({"--device", "7", "status"});
    EXPECT_EQ(absent.exit_code, 3);
    EXPECT_EQ(absent.output.find('\x1b'), std::string::npos) << absent.output;
}

TEST_F(CtlOverJack, ProfilesAreRecalledSavedAndRenamedAndTheirNamesRestored) {
    start_sim();
    const std::string backup = temp_file("backup");
    ASSERT_EQ(ctl({"backup", backup}).exit_code, 0);

    EXPECT_EQ(ctl({"recall", "3"}).exit_code, 0);
    EXPECT_EQ(unit("profile"), "3");
    EXPECT_EQ(ctl({"set", "aes", "x2"}).exit_code, 0);
    EXPECT_EQ(unit("modified"), "1");
    EXPECT_EQ(ctl({"save", "--name", "Edit \xC3\xA9"}).exit_code, 0);  // "Edit é": Latin-1 holds it
    EXPECT_EQ(unit("modified"), "0");
    EXPECT_EQ(unit("name 3"), "'Edit \\xE9'");
    EXPECT_EQ(ctl({"save", "--name", "thirteen char"}).exit_code, 2);
    EXPECT_EQ(ctl({"recall", "5"}).exit_code, 2);

    // Without --names the name stays and says so; the rest comes back.
    const Run keep = ctl({"restore", backup});
    EXPECT_EQ(keep.exit_code, 0) << keep.output;
    EXPECT_NE(keep.output.find("name-3: Edit \xC3\xA9 -> Studio C  (not written without --names)"), std::string::npos)
        << keep.output;
    EXPECT_EQ(unit("profile"), "1");
    EXPECT_EQ(unit("name 3"), "'Edit \\xE9'");
    const Run names = ctl({"restore", backup, "--names"});
    EXPECT_EQ(names.exit_code, 0) << names.output;
    EXPECT_EQ(unit("name 3"), "'Studio C'");
    EXPECT_EQ(unit("profile"), "1");
    EXPECT_EQ(unit("18"), "1") << "the settings are profile 1's again";
}

TEST_F(CtlOverJack, AFileOfAnotherMajorFirmwareIsRestoredOnlyWhenForced) {
    start_sim();
    const std::string file = temp_file("other", R"({"format": "zelvar-setup", "version": 1, "model": "zelvar HD",
        "firmware": 207, "settings": {"aes": "x2"}})");
    const Run refused = ctl({"restore", file});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.output.find("read from firmware 0207, the unit runs 0301"), std::string::npos) << refused.output;
    EXPECT_EQ(unit("18"), "1");
    EXPECT_EQ(ctl({"restore", file, "--force"}).exit_code, 0);
    EXPECT_EQ(unit("18"), "2");
}

TEST_F(CtlOverJack, SetChangesTheUnitAsTheWindowsButtonsDo) {
    start_sim();
    // Each differs from the simulator's defaults; the unit's items and values.
    const struct {
        const char* key;
        const char* value;
        std::vector<std::pair<const char*, const char*>> unit;
    } sets[] = {
        {"video-reference", "External PAL", {{"1", "2"}}},
        {"genlock-mode", "subcarrier", {{"26", "1"}}},
        {"hd-standard", "720p59.94", {{"3", "5"}, {"4", "4"}}},
        {"hd-standard", "1080p 25", {{"3", "2"}, {"4", "3"}}},
        {"video-output-6", "black", {{"8", "2"}, {"24", "1"}}},
        {"audio-reference", "ltc29.97", {{"9", "4"}, {"13", "4"}}},
        {"sample-rate", "44.1k-4%", {{"14", "2"}, {"15", "5"}}},
        {"word-clock-7-8", "pilot", {{"17", "7"}}},
    };
    for (const auto& s : sets) {
        const Run run = ctl({"set", s.key, s.value});
        EXPECT_EQ(run.exit_code, 0) << s.key << " " << s.value << ": " << run.output;
        for (const auto& [item, value] : s.unit) EXPECT_EQ(unit(item), value) << s.key << " " << s.value;
    }
    // Several at once.
    const Run run = ctl({"set", "aes", "x2", "spdif", "x2", "sd-black-burst", "japan"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(unit("18"), "2");
    EXPECT_EQ(unit("19"), "2");
    EXPECT_EQ(unit("25"), "0");
}

TEST_F(CtlOverJack, ExitCodes) {
    start_sim();
    EXPECT_EQ(ctl({"status"}).exit_code, 0);
    // 1: the video reference follows the external word clock asked for with it.
    const Run follows = ctl({"set", "video-reference", "external-ntsc", "audio-reference", "word-clock-48"});
    EXPECT_EQ(follows.exit_code, 1);
    EXPECT_NE(follows.output.find("video-reference: asked external-ntsc, the unit reports follows the audio reference"),
              std::string::npos)
        << follows.output;
    // 2: a wrong key or value, with the valid ones listed and nothing sent.
    const size_t sent = trace().size();
    const Run wrong = ctl({"set", "aes", "x4"});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_EQ(wrong.output, "zelvar-ctl: aes cannot be 'x4'; its values are: x1 x2\n");
    EXPECT_EQ(ctl({"set", "hd-standards", "1080i50"}).exit_code, 2);
    EXPECT_EQ(ctl({"frobnicate"}).exit_code, 2);
    EXPECT_EQ(trace().size(), sent);
    // 3: no such device.
    const Run absent = ctl({"--device", "7", "status"});
    EXPECT_EQ(absent.exit_code, 3);
    EXPECT_NE(absent.output.find("0:  zelvar HD"), std::string::npos) << absent.output;

    // 2: two units, and neither named.
    {
        ChildOptions o;
        o.pipe_stdin = true;
        o.pipe_stdout = true;
        ChildProcess second({ZELVAR_SIM_PATH, "--backend", "jack", "--server", server->name(), "--name", "zelvar HD 2"},
                            o);
        ASSERT_TRUE(second.wait_for_line("ready", kGiveUpMs));
        const Run two = ctl({"status"});
        EXPECT_EQ(two.exit_code, 2) << two.output;
        EXPECT_NE(two.output.find("1:  zelvar HD 2"), std::string::npos) << two.output;
        EXPECT_EQ(ctl({"--device", "zelvar HD 2", "status"}).exit_code, 0);
        // It leaves the server as a unit that is switched off does.
        second.write_line("quit");
        EXPECT_NE(second.wait_exit(kGiveUpMs), -1);
    }

    // 4: the unit goes while the command waits for its answer.
    front_panel("mute");
    auto identity_requests = [this] {
        const std::vector<Bytes> t = trace();
        return std::count(t.begin(), t.end(), kIdentityRequest);
    };
    const auto asked_before = identity_requests();
    const std::string output = temp_file("out");
    std::unique_ptr<ChildProcess> waiting = start_ctl({"--device", "zelvar HD", "--timeout", "30", "status"}, output);
    ASSERT_TRUE(pump_until([&] { return identity_requests() > asked_before; })) << finish(*waiting, output).output;
    sim->write_line("quit");
    const Run gone = finish(*waiting, output);
    EXPECT_EQ(gone.exit_code, 4) << gone.output;
    // 130: Ctrl+C while the command waits, here for a unit that answers nothing.
    ASSERT_NE(sim->wait_exit(kGiveUpMs), -1);
    std::remove(trace_path.c_str());
    start_sim({"--no-answer"});
    {
        const std::string output = temp_file("out");
        std::unique_ptr<ChildProcess> waiting = start_ctl({"--timeout", "30", "status"}, output);
        ASSERT_TRUE(pump_until([&] { return identity_requests() > 0; })) << finish(*waiting, output).output;
        ::kill(waiting->pid(), SIGINT);
        const Run interrupted = finish(*waiting, output);
        EXPECT_EQ(interrupted.exit_code, 130) << interrupted.output;
        EXPECT_EQ(interrupted.output, "zelvar-ctl: interrupted before anything was changed\n");
    }
}

TEST_F(CtlOverJack, TheTransportCommandsMoveTheGeneratorAndWaitForItsTimeCode) {
    start_sim();
    const Run locate = ctl({"locate", "01:02:03"});
    EXPECT_EQ(locate.exit_code, 0) << locate.output;
    EXPECT_NE(sim_timecode().find("01:02:03"), std::string::npos) << sim_timecode();
    const Run play = ctl({"play"});
    EXPECT_EQ(play.exit_code, 0) << play.output;
    EXPECT_EQ(sim_timecode().rfind("generator running 25 01:02:0", 0), 0u) << sim_timecode();
    const Run stop = ctl({"stop"});
    EXPECT_EQ(stop.exit_code, 0) << stop.output;
    EXPECT_EQ(sim_timecode().rfind("generator stopped", 0), 0u) << sim_timecode();
    // A jam whose messages miss their instants on a loaded machine goes for a later
    // second: the command is given time for a few of those.
    const Run jam = ctl({"--timeout", "20", "jam"});
    EXPECT_EQ(jam.exit_code, 0) << jam.output;
    // Running on the time of day: its offset to it (the last word, in milliseconds) is
    // within the second the jam aims at, not the hours it was away before.
    const std::string jammed = sim_timecode();
    EXPECT_EQ(jammed.rfind("generator running", 0), 0u) << jammed;
    EXPECT_LT(std::abs(std::stod(jammed.substr(jammed.rfind(' ') + 1))), 2000.0) << jammed;
    EXPECT_EQ(ctl({"locate", "24:00:00"}).exit_code, 2);
}

// A locate keeps the generator's frame rate: the one its running time code shows, else
// the one of the unit's HD standard; --rate names another, and a frame is located too.
TEST_F(CtlOverJack, ALocateKeepsTheGeneratorsFrameRateUnlessOneIsNamed) {
    start_sim();
    front_panel("tc rate 29.97df");
    front_panel("tc start");
    const Run kept = ctl({"locate", "01:02:03:04"});
    EXPECT_EQ(kept.exit_code, 0) << kept.output;
    EXPECT_EQ(kept.output, "locate 01:02:03:04 at 29.97 DF (the generator's rate)\n");
    EXPECT_NE(sim_timecode().find(" 29.97df 01:02:03:04"), std::string::npos) << sim_timecode();

    const Run named = ctl({"-q", "locate", "02:00:00:24", "--rate", "25"});
    EXPECT_EQ(named.exit_code, 0) << named.output;
    EXPECT_EQ(named.output, "");
    EXPECT_NE(sim_timecode().find(" 25 02:00:00:24"), std::string::npos) << sim_timecode();
    EXPECT_EQ(ctl({"locate", "02:00:00:25", "--rate", "25"}).exit_code, 2);

    // Stopped, it tells no rate: the HD standard's (1080p24: 24 fps) is taken.
    ASSERT_EQ(ctl({"stop"}).exit_code, 0);
    ASSERT_EQ(ctl({"set", "hd-standard", "1080p24"}).exit_code, 0);
    const Run standard = ctl({"locate", "03:00:00"});
    EXPECT_EQ(standard.exit_code, 0) << standard.output;
    EXPECT_EQ(standard.output, "locate 03:00:00:00 at 24 fps (the rate of the unit's HD standard)\n");
    EXPECT_NE(sim_timecode().find(" 24 03:00:00:00"), std::string::npos) << sim_timecode();
}

TEST_F(CtlOverJack, MonitorPrintsTheFrontPanelsChangesAndLockEventsUntilEndedOrTheUnitGoes) {
    start_sim();
    auto file_text = text_of;
    const std::string output = temp_file("monitor");
    std::unique_ptr<ChildProcess> monitor = start_ctl({"monitor"}, output);
    ASSERT_TRUE(pump_until([&] { return file_text(output).find("monitoring serial") != std::string::npos; }));
    front_panel("set 2 5");
    front_panel("lock 3");
    EXPECT_TRUE(pump_until([&] {
        const std::string t = file_text(output);
        return t.find("sd-standard: pal25 -> bw30\n") != std::string::npos &&
               t.find("sync-state: locked to external video reference\n") != std::string::npos;
    })) << file_text(output);
    ::kill(monitor->pid(), SIGINT);
    const Run ended = finish(*monitor, output);
    EXPECT_EQ(ended.exit_code, 130);
    // A quiet end: the banner on standard error, and nothing after it there.
    EXPECT_EQ(ended.output.find("zelvar-ctl:", ended.output.find("zelvar-ctl: monitoring serial") + 1), std::string::npos)
        << "a quiet end: " << ended.output;

    const std::string json = temp_file("monitor");
    monitor = start_ctl({"monitor", "--json", "--interval", "0.5"}, json);
    ASSERT_TRUE(pump_until([&] { return file_text(json).find(R"("event":"connected")") != std::string::npos; }));
    front_panel("set 18 2");
    front_panel("lock 5");
    ASSERT_TRUE(ctl({"play"}).exit_code == 0);
    EXPECT_TRUE(pump_until([&] {
        const std::string t = file_text(json);
        return t.find(R"("event":"setting","from":"x1","key":"aes")") != std::string::npos &&
               t.find(R"("event":"timecode","mtc":")") != std::string::npos &&
               t.find(R"("code":5,"event":"lock","locked":true)") != std::string::npos;
    })) << file_text(json);
    sim->write_line("quit");
    const Run gone = finish(*monitor, json);
    EXPECT_EQ(gone.exit_code, 4) << gone.output;
    // Each line on standard output is one typed event with its time (the banner and the
    // fault go to standard error, here into the same file).
    std::istringstream lines(gone.output);
    std::vector<std::string> events;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("zelvar-ctl: ", 0) == 0) continue;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        EXPECT_TRUE(QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs).isValid()) << line;
        events.push_back(o.value("event").toString().toStdString());
        if (events.back() == "timecode" && o.value("present").toBool()) {
            EXPECT_TRUE(o.value("error-ms").isDouble() || o.value("error-over-1s").toBool()) << line;
            EXPECT_EQ(o.value("rate").toString(), "25 fps") << line;
        }
    }
    EXPECT_EQ(events.front(), "connected");
    EXPECT_EQ(events.back(), "disconnected");
    for (const char* kind : {"setting", "lock", "timecode"})
        EXPECT_NE(std::find(events.begin(), events.end(), kind), events.end()) << kind << "\n" << gone.output;
}

// The unit tells a lock only when it changes: a monitor that keeps listening keeps it in
// its state file for status, which says "unknown" without one; a lock loss ends a monitor
// that exits on it.
TEST_F(CtlOverJack, TheLockAMonitorHeardIsShownByStatusWithItsAge) {
    start_sim();
    const std::string state = temp_file("state");
    std::remove(state.c_str());
    const Run unknown = ctl({"status", "--state", state});
    EXPECT_NE(unknown.output.find("\nlock: unknown ("), std::string::npos) << unknown.output;
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(ctl({"status", "--json", "--state", state}).output))
                    .object()
                    .value("lock")
                    .isNull());

    const std::string output = temp_file("monitor");
    std::unique_ptr<ChildProcess> monitor =
        start_ctl({"monitor", "--no-timecode", "--state", state, "--exit-on-loss"}, output);
    ASSERT_TRUE(printed(output, "connected: serial 0712"));
    EXPECT_NE(text_of(state).find(R"("lock":null)"), std::string::npos) << text_of(state);
    front_panel("lock 3");
    ASSERT_TRUE(pump_until([&] { return text_of(state).find(R"("code":3)") != std::string::npos; })) << text_of(state);
    const Run heard = ctl({"status", "--state", state});
    EXPECT_NE(heard.output.find("\nlock: locked to external video reference (heard "), std::string::npos) << heard.output;
    const QJsonObject lock =
        QJsonDocument::fromJson(QByteArray::fromStdString(ctl({"status", "--json", "--state", state}).output))
            .object()
            .value("lock")
            .toObject();
    EXPECT_EQ(lock.value("code").toInt(), 3);
    EXPECT_TRUE(lock.value("locked").toBool());
    EXPECT_GE(lock.value("age-seconds").toDouble(-1), 0);

    front_panel("lock 4");
    const Run lost = finish(*monitor, output);
    EXPECT_EQ(lost.exit_code, 1) << lost.output;
    EXPECT_NE(lost.output.find(" sync-state: lost lock to external video reference\n"), std::string::npos) << lost.output;
    EXPECT_EQ(lost.output.find("mtc:"), std::string::npos) << "no time code: " << lost.output;
    EXPECT_NE(ctl({"status", "--state", state}).output.find("\nlock: lost lock to external video reference (heard "),
              std::string::npos);
}

TEST_F(CtlOverJack, NoMidiSystemIsExitCode3) {
    const Run run = ctl({"--server", "zelvar-no-such-server", "status"});
    EXPECT_EQ(run.exit_code, 3) << run.output;
}

// --server alone names the back end that takes a server: the unit is listed on the server
// named, with no JACK_DEFAULT_SERVER to fall back on.
TEST_F(CtlOverJack, TheServerAloneIsEnoughWithTheDefaultBackEnd) {
    start_sim();
    name_backend = false;
    const char* saved = std::getenv("JACK_DEFAULT_SERVER");
    const std::string kept = saved ? saved : "";
    ::unsetenv("JACK_DEFAULT_SERVER");
    const Run listed = ctl({"list"});
    // The option wins over the variable naming a back end that takes no server.
    ctl_env = {{"ZELVAR_MIDI", "alsa"}};
    const Run over_variable = ctl({"list"});
    if (saved) ::setenv("JACK_DEFAULT_SERVER", kept.c_str(), 1);
    EXPECT_EQ(listed.exit_code, 0) << listed.output;
    EXPECT_NE(listed.output.find("zelvar HD"), std::string::npos) << listed.output;
    EXPECT_EQ(over_variable.exit_code, 0) << over_variable.output;
    EXPECT_NE(over_variable.output.find("zelvar HD"), std::string::npos) << over_variable.output;
    // One that takes none, named with it, is refused.
    ctl_env.clear();
    const Run refused = ctl({"--backend", "alsa", "list"});
    EXPECT_EQ(refused.exit_code, 2) << refused.output;
    EXPECT_NE(refused.output.find("--backend alsa takes no --server"), std::string::npos) << refused.output;
}

// Each bad file is refused whole before anything goes to the unit.
TEST_F(CtlOverJack, ABadSetUpFileIsRefusedWithNothingSent) {
    start_sim();
    const std::string head = R"("format": "zelvar-setup", "version": 1, "model": "zelvar HD", "firmware": 301)";
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"truncated JSON", "{" + head + ", \"settings\": {\"aes\": \"x1\""},
        {"wrong version", R"({"format": "zelvar-setup", "version": 9, "model": "zelvar HD", "firmware": 301})"},
        {"unknown key", "{" + head + R"(, "settings": {"hd-standards": "1080i50"}})"},
        {"out-of-range value", "{" + head + R"(, "trims": {"subcarrier-phase": -129}})"},
        {"13-character name", "{" + head + R"(, "names": ["thirteen char", "", "", ""]})"},
        {"name Latin-1 cannot hold", "{" + head + R"(, "names": ["", "", "€uro", ""]})"},
    };
    for (const auto& f : files) {
        const std::string path = temp_file("bad", f.text);
        const Run run = ctl({"restore", path});
        EXPECT_EQ(run.exit_code, 2) << f.what << ": " << run.output;
        EXPECT_EQ(run.output.rfind("zelvar-ctl: " + path + ": ", 0), 0u) << f.what << ": " << run.output;
    }
    // What is no regular file is not opened (a FIFO would keep the restore waiting), what
    // is too large not read, and a name's control characters reach the terminal escaped.
    const std::string fifo = temp_file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = temp_file("big", "{" + head + "}" + std::string(1024 * 1024, ' '));
    const struct {
        std::string path;
        std::string fault;
    } special[] = {
        {fifo, "is not a regular file (a FIFO)"},
        {"/dev/zero", "is not a regular file (a device)"},
        {::testing::TempDir(), "is not a regular file (a directory)"},
        {big, "is larger than a set-up file may be (" + std::to_string(head.size() + 2 + 1024 * 1024) +
                  " bytes, at most 1048576)"},
        {temp_file("huge", "{" + head + R"(, "profile": 1e19})"), "profile: 1, 2, 3 or 4 is expected"},
        {temp_file("nul", "{" + head + R"(, "names": ["A\u0000B", "", "", ""]})"),
         "names[1]: 'A\\x00B' has a control character; a name holds printable characters only"},
        {temp_file("esc", "{" + head + R"(, "names": ["\u001b]0;x\u0007", "", "", ""]})"),
         "names[1]: '\\x1b]0;x\\x07' has a control character"},
        {temp_file("twice", "{" + head + R"(, "profile": 9, "profile": 2})"),
         "profile: the key is given twice (the second time on line 1)"},
    };
    for (const auto& f : special) {
        for (const char* dry : {"--dry-run", ""}) {
            std::vector<std::string> words = {"restore", f.path};
            if (*dry) words.push_back(dry);
            const Run run = ctl(words, 10000);
            EXPECT_EQ(run.exit_code, 2) << f.path << ": " << run.output;
            EXPECT_EQ(run.output.rfind("zelvar-ctl: " + f.path + ": " + f.fault, 0), 0u) << run.output;
        }
    }
    EXPECT_TRUE(trace().empty());
}

// The update writes every frame only where JACK runs no cycle late: a server of 1024
// frames (see the panel's update tests).
class CtlUpdateOverJack : public CtlOverJack {
protected:
    CtlUpdateOverJack() : CtlOverJack(1024) {}
};

TEST_F(CtlUpdateOverJack, AnUnverifiedImageIsRefusedUnlessAllowedThenAskedAboutAndWrittenWithProgressLines) {
    start_sim({"--firmware", "0300", "--restart-seconds", "0.2"});
    const std::string image = ZELVAR_SOURCE_DIR "/tests/data/firmware-test-image.dat";
    // No digest vouches for the test image: refused, with its digest and how to give one,
    // before anything goes to the unit; so is a digest that is none.
    const Run unverified = ctl({"update-firmware", "--image", image});
    EXPECT_EQ(unverified.exit_code, 2) << unverified.output;
    std::ifstream in(image, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(unverified.output,
              "zelvar-ctl: the image " + image + " is not verified: nothing vouches for it (no digest to compare its "
              "SHA-256 " + firmware::sha256_hex(bytes) + " with). Give the maker's digest with --sha256 HEX or in a "
              "file firmware-test-image.dat.sha256 beside the image, or write it anyway with --unverified; nothing "
              "was sent\n");
    const Run bad_digest = ctl({"update-firmware", "--image", image, "--sha256", "12ab"});
    EXPECT_EQ(bad_digest.exit_code, 2) << bad_digest.output;
    EXPECT_NE(bad_digest.output.find("--sha256 must be a SHA-256 digest: 64 hex digits, not '12ab'"),
              std::string::npos)
        << bad_digest.output;
    EXPECT_TRUE(trace().empty());
    // With --unverified it asks; not confirmed, nothing but the identity request goes out.
    const std::string declined_output = temp_file("declined");
    std::unique_ptr<ChildProcess> declined =
        start_ctl({"update-firmware", "--image", image, "--unverified"}, declined_output, true);
    declined->write_line("n");
    const Run no = finish(*declined, declined_output);
    EXPECT_EQ(no.exit_code, 1) << no.output;
    for (const Bytes& m : trace()) EXPECT_TRUE(m == kIdentityRequest || m == hex("F0 2C 5A 56 60 00 F7")) << "sent";

    // Some 15 s of the unit's own waits.
    const Run run = ctl({"update-firmware", "--image", image, "--unverified", "--yes"}, 120000);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // Not a terminal: a line for each step and each tenth written.
    for (const char* line : {"Erasing firmware ID\n", "Erasing code flash\n", "written: 50%\n", "written: 100%\n",
                             "Firmware update done\n", "updated to firmware 3.01\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_EQ(ctl({"status"}).exit_code, 0) << "the updated unit is in full operation";
}

// Ctrl+C (or SIGTERM) during the update: zelvar-ctl stops between two frames, says what
// the unit holds now, and closes its MIDI client, so that the next command finds the
// server as before. Each step is caught by what zelvar-ctl prints as it reaches it.
TEST_F(CtlUpdateOverJack, AnInterruptedUpdateSaysWhatTheUnitHoldsAndTheNextCommandRunsAtOnce) {
    start_sim({"--firmware", "0300", "--restart-seconds", "0.2"});
    const std::string image = ZELVAR_SOURCE_DIR "/tests/data/firmware-test-image.dat";
    auto interrupted = [&](const std::vector<std::string>& words, const std::string& at, int signal = SIGINT) {
        const std::string output = temp_file("update");
        std::unique_ptr<ChildProcess> update = start_ctl(words, output, true);
        EXPECT_TRUE(printed(output, at)) << text_of(output);
        ::kill(update->pid(), signal);
        return finish(*update, output);
    };
    auto update_requests = [this] {
        const std::vector<Bytes> t = trace();
        return std::count(t.begin(), t.end(), hex("F0 2C 5A 56 0B F7"));
    };

    // At the question: nothing has gone out.
    const Run asked = interrupted({"update-firmware", "--image", image, "--unverified"}, "[y/N] ");
    EXPECT_EQ(asked.exit_code, 130) << asked.output;
    EXPECT_NE(asked.output.find("zelvar-ctl: Update interrupted before anything was written: zelvar HD #0712 is "
                                "unchanged\n"),
              std::string::npos)
        << asked.output;
    EXPECT_EQ(update_requests(), 0);
    const Run listed = ctl({"list"});
    EXPECT_EQ(listed.exit_code, 0) << listed.output;
    EXPECT_NE(listed.output.find("[zelvar HD, serial 0712, firmware 0300]"), std::string::npos) << listed.output;

    // While the firmware ID is erased: the unit restarts into its boot loader all the same.
    const Run erasing = interrupted({"update-firmware", "--image", image, "--unverified", "--yes"}, "Erasing firmware ID\n");
    EXPECT_EQ(erasing.exit_code, 130) << erasing.output;
    EXPECT_NE(erasing.output.find("zelvar-ctl: Update interrupted at line 0 of 121: zelvar HD #0712 waits in its boot "
                                  "loader; run update-firmware again\n"),
              std::string::npos)
        << erasing.output;
    EXPECT_EQ(update_requests(), 1);
    ASSERT_TRUE(sim->wait_for_line("back", kGiveUpMs));
    const Run loader = ctl({"list"});
    EXPECT_EQ(loader.exit_code, 0) << loader.output;
    EXPECT_NE(loader.output.find("[zelvar HD, serial 0712, firmware deleted]"), std::string::npos) << loader.output;

    // After the last line, in the pause before the unit is asked; by SIGTERM this time.
    const Run written = interrupted({"update-firmware", "--image", image, "--unverified", "--yes"}, "written: 100%\n", SIGTERM);
    EXPECT_EQ(written.exit_code, 130) << written.output;
    EXPECT_NE(written.output.find("zelvar-ctl: Update interrupted after the image was written: connect zelvar HD "
                                  "#0712 to check its firmware\n"),
              std::string::npos)
        << written.output;
    // The unit takes the image as the next message comes: the next command finds it updated.
    const Run status = ctl({"status"});
    EXPECT_EQ(status.exit_code, 0) << status.output;
    EXPECT_NE(status.output.find("firmware: 0301\n"), std::string::npos) << status.output;
}

TEST_F(CtlUpdateOverJack, AnUpdateInterruptedWhileWritingNamesTheLastLineThatWentOut) {
    start_sim({"--opcode", "02", "--firmware", "none"});
    const std::string image = ZELVAR_SOURCE_DIR "/tests/data/firmware-test-image.dat";
    auto line_frames = [this] {
        const std::vector<Bytes> t = trace();
        return std::count_if(t.begin(), t.end(), [](const Bytes& m) { return m.size() > 3 && m[2] == 0x7F; });
    };
    const std::string output = temp_file("update");
    std::unique_ptr<ChildProcess> update = start_ctl({"update-firmware", "--image", image, "--unverified", "--yes"}, output);
    ASSERT_TRUE(printed(output, "written: 10%\n")) << text_of(output);
    ::kill(update->pid(), SIGINT);
    const Run run = finish(*update, output);
    EXPECT_EQ(run.exit_code, 130) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m,
                                  std::regex("zelvar-ctl: Update interrupted at line ([0-9]+) of 121: zelvar HD #0712 "
                                             "waits in its boot loader; run update-firmware again\n")))
        << run.output;
    // The lines handled count the header; every line frame said went out, and no other.
    const long lines = std::stol(m[1]);
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 121);
    EXPECT_TRUE(pump_until([&] { return line_frames() == lines - 1; }, 2000))
        << line_frames() << " line frames; " << run.output;
    // No client left behind on the server.
    const Run listed = ctl({"list"});
    EXPECT_EQ(listed.exit_code, 0) << listed.output;
    EXPECT_NE(listed.output.find("[zelvar HD, serial 0712"), std::string::npos) << listed.output;
}

// A restore stopped between two writes says which went out. Long JACK cycles give each
// write's round trip some 40 ms: the unit is muted during the first writes, and the
// restore then waits for a report that does not come.
class CtlOverLongCycles : public CtlOverJack {
protected:
    CtlOverLongCycles() : CtlOverJack(1024) {}
};

TEST_F(CtlOverLongCycles, AnInterruptedRestoreSaysWhichChangesWentOut) {
    start_sim();
    const std::string backup = temp_file("backup");
    ASSERT_EQ(ctl({"backup", backup}).exit_code, 0);
    for (const char* change : {"set 2 5", "set 5 1", "set 6 1", "set 7 2", "set 16 3", "set 17 7", "set 18 2", "set 19 2"})
        front_panel(change);
    const size_t before = trace().size();
    auto writes = [&] {
        const std::vector<Bytes> t = trace();
        return std::count_if(t.begin() + long(std::min(before, t.size())), t.end(), [](const Bytes& m) {
            return m.size() == 8 && (m[4] == 0x42 || m[4] == 0x44);  // an item set or edited
        });
    };
    const std::string output = temp_file("restore");
    std::unique_ptr<ChildProcess> restore = start_ctl({"--timeout", "60", "restore", backup}, output);
    ASSERT_TRUE(pump_until([&] { return writes() >= 1; })) << finish(*restore, output).output;
    front_panel("mute");
    ::kill(restore->pid(), SIGINT);
    const Run run = finish(*restore, output);
    EXPECT_EQ(run.exit_code, 130) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m,
                                  std::regex("zelvar-ctl: Restore interrupted: ([0-9]) of 8 changes written; the unit "
                                             "holds a mix of its old and the file's settings\n")))
        << run.output;
    // What the unit got: the writes said to be written (the last perhaps with its report
    // cut short), and no other.
    EXPECT_EQ(writes(), std::stoi(m[1])) << run.output;
    EXPECT_NE(run.output.find("\nnot written: "), std::string::npos) << run.output;
    front_panel("unmute");
    EXPECT_EQ(ctl({"status"}).exit_code, 0);
}

}  // namespace
