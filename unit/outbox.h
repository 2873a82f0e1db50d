// The messages the unit and its features send, on the link's one send path, and the
// sends that more than one of them makes.
#pragma once

#include <cstdint>
#include <span>

#include "unit/unit_link.h"
#include "protocol/commands.h"

namespace unit {

class Outbox {
public:
    explicit Outbox(midi::UnitLink& link) : link_(link) {}

    // Queues the message (true), or nothing when no unit is connected (false). done, if
    // given, says later on the main thread whether it went.
    bool send(std::span<const uint8_t> message, midi::UnitLink::SendDone done = {}) {
        return link_.send(message, std::move(done));
    }
    bool connected() const { return link_.connected(); }

    // Asks the unit for its status report. The unit reports a change made with its own
    // controls, not one the panel sent: after a click's last command the panel asks
    // itself, so the group shows the unit's choice within one round trip.
    void ask_for_status() { send(protocol::status_request()); }
    // Asks the unit for the memory byte at address: its byte reply.
    void read_memory_byte(uint8_t address) { send(protocol::read_memory_byte(address)); }

private:
    midi::UnitLink& link_;
};

}  // namespace unit
