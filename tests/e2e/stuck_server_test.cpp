// A JACK server that has stopped answering (its process stopped with SIGSTOP): libjack's
// calls to it do not return until it goes on. The back end, the panel, the simulator and
// the test helpers each give up on such a call after their deadline, say why, and end or
// go on without it; the late answer is taken up when it comes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "link/jack/jack_midi.h"
#include "link/midi_bounded_calls.h"
#include "tests/e2e/test_processes.h"
#include "tests/midi_status.h"

namespace {

using namespace std::chrono_literals;
using zelvar_test::ChildOptions;
using zelvar_test::ChildProcess;
using zelvar_test::JackMidiPeer;
using zelvar_test::PostQueue;
using zelvar_test::PrivateJackServer;

const std::string kNoAnswer =
    "The JACK server does not answer: its clients may be stuck; restarting the JACK server clears it";

template <class Pred>
bool within_ten_seconds(Pred done) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The server's process stopped (SIGSTOP) until resume() or the end of the scope.
class StoppedServer {
public:
    explicit StoppedServer(const PrivateJackServer& server) : pid_(server.pid()) {
        ::kill(pid_, SIGSTOP);
        // Stopped once /proc says so ("T" after the command's closing parenthesis).
        within_ten_seconds([this] {
            const std::string stat = read_all("/proc/" + std::to_string(pid_) + "/stat");
            const size_t end = stat.rfind(')');
            return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
        });
    }
    ~StoppedServer() { resume(); }
    void resume() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

// Runs `step` on this thread; should it not come back within ten seconds, `let_go` runs
// (it lets the stuck call return) so that the test can end and say so. True: no need.
template <class Step, class LetGo>
bool returns_by_itself(Step step, LetGo let_go) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false, needed = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, 10s, [&] { return done; })) {
            needed = true;
            let_go();
        }
    });
    step();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    guard.join();
    return !needed;
}

TEST(StuckJackServer, TheBackEndGivesUpOnAnOpenThatDoesNotReturnAndTakesUpTheLateClient) {
    PrivateJackServer server;
    JackMidiPeer unit(server.name());
    PostQueue posted;
    StoppedServer stopped(server);
    auto service = make_jack_service(posted.poster(), server.name(), midi::CallDeadlines{500ms, 500ms});
    EXPECT_FALSE(service->client_create("my_midi_client", [](midi::EndpointRef) {}).ok());
    EXPECT_EQ(service->status_text(), kNoAnswer);
    EXPECT_NE(service->last_error().find("jack_client_open has not returned after 500 ms"), std::string::npos)
        << service->last_error();
    std::mutex rx_mutex;
    std::vector<std::vector<uint8_t>> rx;
    EXPECT_FALSE(service->input_port_create("my_midi_in",
                                         [&](std::span<const midi::Packet> packets) {
                                             std::lock_guard<std::mutex> lock(rx_mutex);
                                             for (const midi::Packet& p : packets) rx.emplace_back(p.data, p.data + p.length);
                                         }).ok());
    // Counting the devices meanwhile only looks whether the open has returned.
    EXPECT_EQ(service->number_of_destinations(), 0u);
    EXPECT_EQ(service->status_text(), kNoAnswer);

    // The server goes on: the late client is taken up, with its ports.
    stopped.resume();
    ASSERT_TRUE(posted.run_until([&] { return service->number_of_destinations() == 1; }, 10000))
        << service->last_error();
    EXPECT_EQ(service->status_text(), "");
    EXPECT_EQ(service->endpoint_name(service->destination(0)), "zelvar HD");
    ASSERT_TRUE(done(service->connect_source(service->source(0))));
    const std::vector<uint8_t> sn_sense = {0xF0, 0x2C, 0x5A, 0x56, 0x01, 0xF7};
    midi::SysexSendRequest request;
    request.destination = service->destination(0);
    request.data = sn_sense.data();
    request.bytes_to_send = uint32_t(sn_sense.size());
    request.set_complete(false);
    ASSERT_TRUE(done(service->send_sysex(&request)));
    EXPECT_EQ(unit.received(1, 5000), std::vector<std::vector<uint8_t>>{sn_sense});
    ASSERT_TRUE(unit.send({0xF0, 0x2C, 0x5A, 0x56, 0x61, 0x02, 0xF7}));
    EXPECT_TRUE(within_ten_seconds([&] {
        std::lock_guard<std::mutex> lock(rx_mutex);
        return rx.size() == 1;
    }));
}

TEST(StuckJackServer, DestroyingTheBackEndDoesNotWaitForAStopThatDoesNotReturn) {
    PrivateJackServer server;
    JackMidiPeer unit(server.name());
    PostQueue posted;
    auto service = make_jack_service(posted.poster(), server.name(), midi::CallDeadlines{3s, 500ms});
    std::vector<std::string> said;
    service->set_diagnostics([&](const std::string& line) { said.push_back(line); });
    ASSERT_TRUE(done(service->client_create("my_midi_client", [](midi::EndpointRef) {})));
    ASSERT_TRUE(done(service->input_port_create("my_midi_in", [](std::span<const midi::Packet>) {})));
    // Talking to a unit, the client runs its cycles: stopping them is the call that waits.
    ASSERT_EQ(service->number_of_sources(), 1u);
    ASSERT_TRUE(done(service->connect_source(service->source(0))));
    const int before = midi::calls_on_their_way();

    StoppedServer stopped(server);
    EXPECT_TRUE(returns_by_itself([&] { service.reset(); }, [&] { stopped.resume(); }))
        << "destroying the service waited for the stuck call";
    EXPECT_EQ(midi::calls_on_their_way(), before + 1);  // left to itself, not joined
    EXPECT_EQ(said, std::vector<std::string>{
                        "JACK: jack_deactivate has not returned after 500 ms: left to itself, not waited for"});

    stopped.resume();
    EXPECT_TRUE(within_ten_seconds([&] { return midi::calls_on_their_way() == before; }));
}

// The client runs no cycles until the panel talks to a unit; starting them is a call to the
// server like opening the client, given up on after its deadline when the server does not
// answer, and taken up once it does.
TEST(StuckJackServer, AConnectionWhoseCyclesDoNotStartFailsSayingWhyAndWorksOnceTheServerAnswers) {
    PrivateJackServer server;
    JackMidiPeer unit(server.name());
    PostQueue posted;
    auto service = make_jack_service(posted.poster(), server.name(), midi::CallDeadlines{3s, 500ms});
    ASSERT_TRUE(done(service->client_create("my_midi_client", [](midi::EndpointRef) {})));
    ASSERT_TRUE(done(service->input_port_create("my_midi_in", [](std::span<const midi::Packet>) {})));
    ASSERT_EQ(service->number_of_sources(), 1u);
    const midi::EndpointRef src = service->source(0);
    {
        StoppedServer stopped(server);
        bool failed = false;
        EXPECT_TRUE(returns_by_itself([&] { failed = !service->connect_source(src).ok(); }, [&] { stopped.resume(); }))
            << "the connection waited for the server";
        EXPECT_TRUE(failed);
        EXPECT_EQ(service->status_text(), kNoAnswer);
        EXPECT_NE(service->last_error().find("jack_activate has not returned after 500 ms"), std::string::npos)
            << service->last_error();
        // While that call is on its way, nothing else goes to the server.
        EXPECT_FALSE(service->connect_source(src).ok());
    }
    ASSERT_TRUE(within_ten_seconds([&] { return service->connect_source(src).ok(); })) << service->last_error();
    EXPECT_EQ(service->status_text(), "");
    EXPECT_EQ(zelvar_test::connections_of(unit.client(), "my_midi_client:my_midi_in"),
              std::vector<std::string>{unit.output_port()});
}

// The program: its window comes up (the main loop runs: SIGTERM ends it through the loop,
// with exit status 0), the system log says why there are no devices, once, and the end
// does not wait for the open that has not returned.
TEST(StuckJackServer, ThePanelComesUpSaysWhyAndEndsWithoutWaitingForTheServer) {
    PrivateJackServer server;
    StoppedServer stopped(server);
    const std::string log = "/tmp/zelvar-stuck-panel-" + std::to_string(getpid()) + ".log";
    ChildOptions options;
    options.output_file = log;
    options.env = {{"QT_QPA_PLATFORM", "offscreen"},
                   {"JACK_DEFAULT_SERVER", server.name()},
                   {"JACK_NO_START_SERVER", "1"}};
    ChildProcess panel({ZELVAR_BUILD_DIR "/zelvar-panel", "--backend", "jack", "--new-instance"}, options);
    const std::string line = "no MIDI devices: JACK: jack_client_open has not returned after 3 s";
    EXPECT_TRUE(within_ten_seconds([&] { return read_all(log).find(line) != std::string::npos; })) << read_all(log);
    std::this_thread::sleep_for(200ms);  // the main loop's first turns
    const int status = panel.terminate(10000);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << read_all(log);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(count_of(read_all(log), "no MIDI devices"), 1) << read_all(log);
    ::unlink(log.c_str());
}

TEST(StuckJackServer, TheSimulatorSaysWhatIsWrongAndEndsWhenItsClientDoesNotOpen) {
    PrivateJackServer server;
    StoppedServer stopped(server);
    const std::string log = "/tmp/zelvar-stuck-sim-" + std::to_string(getpid()) + ".log";
    ChildOptions options;
    options.output_file = log;
    ChildProcess sim({ZELVAR_SIM_PATH, "--backend", "jack", "--server", server.name()}, options);
    const int status = sim.wait_exit(30000);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(read_all(log).find("zelvar-sim: jack_client_open has not returned after 5 s: the JACK server does "
                                 "not answer; its clients may be stuck, and restarting the JACK server clears it"),
              std::string::npos)
        << read_all(log);
    ::unlink(log.c_str());
}

// The test helpers: an open that does not return fails after the deadline, naming the call
// and the shared memory to clean; while it has not returned, a server's start fails at
// once the same way; once it has, the helpers work again.
TEST(StuckJackServer, TheTestHelpersFailNamingTheStuckCallAndTheSharedMemoryToClean) {
    PrivateJackServer server;
    zelvar_test::set_jack_call_deadline(500ms);
    StoppedServer stopped(server);
    auto failure_of = [](auto make) {
        try {
            make();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const std::string peer = failure_of([&] { JackMidiPeer late(server.name(), "late"); });
    EXPECT_NE(peer.find("jack_client_open of JackMidiPeer \"late\" on " + server.name() +
                        " has not returned after 500 ms"),
              std::string::npos)
        << peer;
    const std::string database = "/dev/shm/jack_db-" + std::to_string(getuid());
    EXPECT_NE(peer.find(database), std::string::npos) << peer;

    const std::string next = failure_of([] { PrivateJackServer another; });
    EXPECT_NE(next.find("not tried, as jack_client_open of JackMidiPeer \"late\""), std::string::npos) << next;
    EXPECT_NE(next.find(database), std::string::npos) << next;

    stopped.resume();
    zelvar_test::set_jack_call_deadline(10s);
    EXPECT_TRUE(within_ten_seconds([&] { return failure_of([&] { JackMidiPeer again(server.name(), "again"); }).empty(); }));
}

}  // namespace
