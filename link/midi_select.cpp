// The table of MIDI back ends and the choice of the default: the ALSA sequencer when its
// device can be opened (the usual path to a USB MIDI unit, and one that passes long SysEx
// messages whole), else JACK.
#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "link/alsa/alsa_midi.h"
#include "link/jack/jack_midi.h"
#include "link/midi_backends.h"
#include "link/midi_service.h"

namespace midi {

namespace {

bool alsa_sequencer_present() {
    const int fd = ::open("/dev/snd/seq", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

const std::array<Backend, 2> kBackends = {{
    {BackendId::alsa, "alsa", "the ALSA sequencer", false, alsa_sequencer_present,
     [](MainThreadPoster post, const std::string&) { return make_alsa_service(std::move(post)); }},
    {BackendId::jack, "jack", "a JACK server, also PipeWire's", true, [] { return true; },
     [](MainThreadPoster post, const std::string& server) { return make_jack_service(std::move(post), server); }},
}};

}  // namespace

std::span<const Backend> backends() { return kBackends; }

const Backend* find_backend(std::string_view name) {
    for (const Backend& b : kBackends)
        if (name == b.name) return &b;
    return nullptr;
}

std::string backend_names(std::string_view separator) {
    std::string names;
    for (const Backend& b : kBackends) {
        if (!names.empty()) names += separator;
        names += b.name;
    }
    return names;
}

const Backend& server_backend() {
    for (const Backend& b : kBackends)
        if (b.takes_server) return b;
    return kBackends.back();
}

const Backend& default_backend() {
    for (const Backend& b : kBackends)
        if (b.present()) return b;
    return kBackends.back();
}

std::unique_ptr<Service> open_service(const Backend* backend, MainThreadPoster post, const std::string& server) {
    return (backend ? *backend : default_backend()).open(std::move(post), server);
}

std::unique_ptr<Service> open_default_service(MainThreadPoster post, const std::string& jack_server) {
    return open_service(nullptr, std::move(post), jack_server);
}

}  // namespace midi
