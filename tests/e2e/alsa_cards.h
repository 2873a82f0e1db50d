// The sequencer's view of MIDI cards and programs, for the tests and benchmarks that put
// the simulated unit behind a card: the cards' hardware ports, a program's port by its
// client's name, and a subscription made on behalf of others, as aconnect makes it.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvar_test {

struct Address {
    int client = -1;
    int port = -1;
};

// The duplex hardware ports of the kernel clients named `name`, by client number.
inline std::vector<Address> card_ports(snd_seq_t* seq, const std::string& name) {
    constexpr unsigned kDuplex = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
                                 SND_SEQ_PORT_CAP_SUBS_WRITE;
    std::vector<Address> found;
    snd_seq_client_info_t* c = nullptr;
    snd_seq_port_info_t* p = nullptr;
    snd_seq_client_info_alloca(&c);
    snd_seq_port_info_alloca(&p);
    snd_seq_client_info_set_client(c, -1);
    while (snd_seq_query_next_client(seq, c) >= 0) {
        if (snd_seq_client_info_get_type(c) != SND_SEQ_KERNEL_CLIENT || name != snd_seq_client_info_get_name(c))
            continue;
        snd_seq_port_info_set_client(p, snd_seq_client_info_get_client(c));
        snd_seq_port_info_set_port(p, -1);
        while (snd_seq_query_next_port(seq, p) >= 0)
            if ((snd_seq_port_info_get_capability(p) & kDuplex) == kDuplex &&
                (snd_seq_port_info_get_type(p) & SND_SEQ_PORT_TYPE_HARDWARE))
                found.push_back({snd_seq_port_info_get_client(p), snd_seq_port_info_get_port(p)});
    }
    return found;
}

// The first port of the program (user client) named `name`; client -1 when there is none.
inline Address program_port(snd_seq_t* seq, const std::string& name) {
    snd_seq_client_info_t* c = nullptr;
    snd_seq_client_info_alloca(&c);
    snd_seq_client_info_set_client(c, -1);
    while (snd_seq_query_next_client(seq, c) >= 0)
        if (snd_seq_client_info_get_type(c) == SND_SEQ_USER_CLIENT && name == snd_seq_client_info_get_name(c))
            return {snd_seq_client_info_get_client(c), 0};
    return {};
}

// Calls `call` with the subscription of `from` to `to`, and returns what it returns.
template <class Call>
int with_subscription(Address from, Address to, Call call) {
    snd_seq_port_subscribe_t* s = nullptr;
    snd_seq_port_subscribe_alloca(&s);
    const snd_seq_addr_t sender{uint8_t(from.client), uint8_t(from.port)};
    const snd_seq_addr_t dest{uint8_t(to.client), uint8_t(to.port)};
    snd_seq_port_subscribe_set_sender(s, &sender);
    snd_seq_port_subscribe_set_dest(s, &dest);
    return call(s);
}

// Subscribes `from` to `to` on behalf of others, as aconnect does.
inline int route(snd_seq_t* seq, Address from, Address to) {
    return with_subscription(from, to, [seq](snd_seq_port_subscribe_t* s) { return snd_seq_subscribe_port(seq, s); });
}

// Whether `from` is subscribed to `to`.
inline bool routed(snd_seq_t* seq, Address from, Address to) {
    return with_subscription(from, to, [seq](snd_seq_port_subscribe_t* s) {
               return snd_seq_get_port_subscription(seq, s);
           }) == 0;
}

}  // namespace zelvar_test
