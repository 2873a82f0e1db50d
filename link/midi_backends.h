// The MIDI back ends, one row each: what the programs' options, their help and the
// choice of the default read. A new back end is one row here (and its service).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "link/midi_service.h"

namespace midi {

enum class BackendId { alsa, jack };

struct Backend {
    BackendId id;
    // Its name on the command line, in ZELVAR_MIDI and in files ("alsa", "jack").
    const char* name;
    // What it is, for the help texts.
    const char* description;
    // Whether it is reached through a named server (--server NAME).
    bool takes_server;
    // Whether it can be used on this machine; the default is the first row for which it is.
    bool (*present)();
    // Opens its service; server empty: the default one (ignored where takes_server is false).
    std::unique_ptr<Service> (*open)(MainThreadPoster post, const std::string& server);
};

// All of them, the preferred first.
std::span<const Backend> backends();

// The row of that name; null when there is none.
const Backend* find_backend(std::string_view name);

// The names joined, as the help shows them: "alsa|jack" (separator "|"), "alsa or jack" (" or ").
std::string backend_names(std::string_view separator);

// The back end meant when a server is named but no back end: the first that takes one.
const Backend& server_backend();

// The back end used when none is named: the first present.
const Backend& default_backend();

// Opens the back end named, or (null) the default one. Never null; when the service
// cannot be reached, client_create fails and says why.
std::unique_ptr<Service> open_service(const Backend* backend, MainThreadPoster post, const std::string& server);

}  // namespace midi
