// A MIDI service that hands every call on to another one: the base of a wrapper that
// watches or changes a few calls of a real back end (a stopwatch on the sends) and
// overrides only those.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "link/midi_service.h"

// Relays calls to the one service it owns and returns that service's result unchanged. Callbacks
// given to it are moved on to the inner service, which then calls them directly, so a derived
// wrapper that wants to see them must wrap them before passing them on. Calls the inner service
// makes on itself do not come back through the wrapper either.
class ForwardingService : public midi::Service {
public:
    // Takes sole ownership. The service must not be null, since the methods below dereference it
    // without a check.
    explicit ForwardingService(std::unique_ptr<midi::Service> inner) : inner_(std::move(inner)) {}

    midi::Status client_create(const std::string& name, midi::RemovalProc removed) override {
        return inner_->client_create(name, std::move(removed));
    }
    midi::Status input_port_create(const std::string& name, midi::ReadProc read) override {
        return inner_->input_port_create(name, std::move(read));
    }
    uint32_t number_of_destinations() override { return inner_->number_of_destinations(); }
    midi::EndpointRef destination(uint32_t i) override { return inner_->destination(i); }
    uint32_t number_of_sources() override { return inner_->number_of_sources(); }
    midi::EndpointRef source(uint32_t i) override { return inner_->source(i); }
    std::string endpoint_name(midi::EndpointRef e) override { return inner_->endpoint_name(e); }
    std::string endpoint_port_name(midi::EndpointRef e) override { return inner_->endpoint_port_name(e); }
    midi::Status connect_source(midi::EndpointRef s) override { return inner_->connect_source(s); }
    midi::Status disconnect_source(midi::EndpointRef s) override { return inner_->disconnect_source(s); }
    // The caller's own request object goes through, not a copy, so an override that changes it
    // changes what the caller sees.
    midi::Status send_sysex(midi::SysexSendRequest* r) override { return inner_->send_sysex(r); }
    int64_t send_deadline_us(uint32_t bytes) const override { return inner_->send_deadline_us(bytes); }
    midi::Status send_at(midi::EndpointRef d, std::span<const uint8_t> bytes, int64_t target_us) override {
        return inner_->send_at(d, bytes, target_us);
    }
    int64_t schedule_lead_us() const override { return inner_->schedule_lead_us(); }
    midi::ScheduledOutcomes scheduled_outcomes() const override { return inner_->scheduled_outcomes(); }
    void set_diagnostics(midi::DiagnosticProc p) override { inner_->set_diagnostics(std::move(p)); }
    bool set_send_completed_notice(std::function<void()> n) override {
        return inner_->set_send_completed_notice(std::move(n));
    }
    uint64_t input_events_dropped() const override { return inner_->input_events_dropped(); }
    uint64_t delivery_faults() const override { return inner_->delivery_faults(); }
    bool may_lose_messages_under_load() const override { return inner_->may_lose_messages_under_load(); }
    zelvar::WindowText shown_status() const override { return inner_->shown_status(); }
    std::string backend_name() const override { return inner_->backend_name(); }
    std::string last_error() const override { return inner_->last_error(); }

protected:
    // An override reaches the wrapped call through this; calling its own method instead would
    // recurse.
    midi::Service& inner() { return *inner_; }

private:
    // Destroyed after a derived wrapper's members, so a callback it still holds must not use those
    // members by then.
    std::unique_ptr<midi::Service> inner_;
};
