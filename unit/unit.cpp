#include "unit/unit.h"

#include <QThread>

#include <unistd.h>

#include <chrono>
#include <span>
#include <variant>

#include "log/system_log.h"
#include "platform/qt_timers.h"
#include "protocol/tables.h"

namespace unit {

namespace {

// One handler per kind of reply, for std::visit.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;  // for compilers without aggregate deduction

// The time code's view of the link: its send paths (at once and at an instant) and
// connected flag.
class TimecodeOnLink : public timecode::TimecodeLink {
public:
    explicit TimecodeOnLink(midi::UnitLink& link) : link_(link) {}
    bool send(std::span<const uint8_t> bytes) override { return link_.send(bytes); }
    bool send_at(std::span<const uint8_t> bytes, int64_t target_us) override { return link_.send_at(bytes, target_us); }
    int64_t schedule_lead_us() const override { return link_.schedule_lead_us(); }
    uint64_t scheduled_sent() const override { return link_.scheduled_outcomes().sent; }
    bool connected() const override { return link_.connected(); }

private:
    midi::UnitLink& link_;
};

// The firmware update's view of the link; taking the restarted unit up again goes through
// the unit, which asks it who it is.
class UpdateOnLink : public firmware::UpdateLink {
public:
    UpdateOnLink(Unit& unit, midi::UnitLink& link) : unit_(unit), link_(link) {}
    void send(std::span<const uint8_t> bytes, std::function<void(bool)> done) override {
        if (!link_.send(bytes, done) && done) done(false);
    }
    void look_now() override { link_.look_now(); }
    void settle() override { link_.settle(); }
    zelvar::Result<> reconnect(const std::string& port) override { return unit_.reconnect(port); }
    std::string unit_port() const override { return link_.unit_port(); }
    std::vector<std::string> ports() const override { return link_.port_names(); }
    uint64_t delivery_faults() const override { return link_.delivery_faults(); }
    bool may_lose_messages_under_load() const override { return link_.may_lose_messages_under_load(); }
    bool connected() const override { return link_.connected(); }
    void release() override { unit_.release_for_update(); }
    void pick_again() override { unit_.pick_again(link_.unit_port()); }

private:
    Unit& unit_;
    midi::UnitLink& link_;
};

int64_t steady_us() {
    return int64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

Unit::Unit(Platform platform, QObject* parent)
    : QObject(parent),
      midi_(std::move(platform.midi)),
      timers_(platform.timers ? std::move(platform.timers) : make_qt_timer_service()),
      sleep_us_(platform.sleep_us ? std::move(platform.sleep_us) : [](unsigned us) { ::usleep(us); }),
      monotonic_us_(platform.monotonic_us ? std::move(platform.monotonic_us) : steady_us),
      clock_(platform.clock ? std::move(platform.clock) : timecode::system_time_of_day),
      firmware_image_(std::move(platform.firmware_image)),
      firmware_sha256_(std::move(platform.firmware_sha256)),
      installed_data_dir_(std::move(platform.installed_data_dir)),
      own_main_thread_(platform.post ? nullptr : std::make_unique<MainThreadQueue>()),
      post_(MainThreadQueue::while_alive(platform.post ? std::move(platform.post) : own_main_thread_->poster(),
                                         alive_)),
      link_(std::make_unique<midi::UnitLink>(midi::UnitLink::Seams{*midi_, *timers_, sleep_us_, monotonic_us_, post_,
                                                                  platform.midi_client_name})),
      outbox_(*link_),
      settings_(outbox_, setup_),
      calibration_(outbox_, setup_) {
    qRegisterMetaType<unit::Parts>();
    connect(&setup_, &SetupState::changed, this, &Unit::setup_changed);
    connect(&settings_, &Settings::log_line, this, &Unit::log_line);
    connect(&calibration_, &Calibration::log_line, this, &Unit::log_line);

    // The link: complete messages on the main thread, quarter frames to the time code on
    // the MIDI input thread, the loss of the unit and of messages. Its lines come on the
    // sender's thread and reach the main thread through the one hand-off.
    midi::UnitLink* link = link_.get();
    link->set_quarter_frame_handler([this](uint8_t b, int64_t arrival_us) { timecode_->quarter_frame(b, arrival_us); });
    connect(link, &midi::UnitLink::message_received, this, [this](const ReceivedMessage& m) { interpret(m); });
    connect(link, &midi::UnitLink::unit_lost, this, [this] { lost(); });
    connect(link, &midi::UnitLink::messages_lost_since, this, [this](uint64_t count) { report_lost_messages(count); });
    connect(
        link, &midi::UnitLink::log_line, this, [this](const QString& text) { log_from_any_thread(text); },
        Qt::DirectConnection);

    timecode_link_ = std::make_unique<TimecodeOnLink>(*link_);
    timecode::Timecode::Seams seams;
    seams.clock = clock_;
    seams.update_running = [this] { return update_ && update_->running(); };
    seams.hd_standard = [this] { return setup().hd_code; };
    seams.post_to_main_thread = post_;
    timecode_ = std::make_unique<timecode::Timecode>(*timecode_link_, *timers_, std::move(seams));
    connect(timecode_.get(), &timecode::Timecode::log_line, this, &Unit::log_line);

    update_link_ = std::make_unique<UpdateOnLink>(*this, *link_);
    update_ = std::make_unique<firmware::UpdateSequence>(*update_link_, *timers_);
    firmware::UpdateSequence* update = update_.get();
    connect(update, &firmware::UpdateSequence::log_line, this, &Unit::log_line);
    connect(update, &firmware::UpdateSequence::unit_identified, this,
            [this](const protocol::Identity& identity) { identity_ = identity; });
    connect(update, &firmware::UpdateSequence::first_tab_requested, this, [this] {
        set_tabs(Tabs::settings, Tab::video);
        clear_setup();
    });
}

Unit::~Unit() {
    // No send starts from here on, and one in flight ends first: the MIDI input thread
    // sends too (the time code source request). Then the MIDI service (and its threads)
    // goes, before the features.
    link_->close();
    midi_.reset();
}

void Unit::log_from_any_thread(const QString& text) {
    if (QThread::currentThread() == thread()) {
        emit log_line(text);
        return;
    }
    // A line from the MIDI input thread: a send of its own that did not complete, at most
    // one per send, so the lines on their way stay few.
    post_([this, text] { emit log_line(text); });
}

void Unit::start() {
    // The image the firmware tab will write, described; then the MIDI client and port.
    update_->set_command_line_sha256(firmware_sha256_, QStringLiteral("--firmware-sha256"));
    update_->set_image_source(firmware_image_, installed_data_dir_);
    link_->open();
}

// --- the device list and the connection

std::vector<std::string> Unit::open_device_list() {
    release_as_list_opens();
    return link_->device_names();
}

void Unit::release_as_list_opens() {
    // A running varispeed ends, and the unit stops its sync-state reports.
    outbox_.send(protocol::varispeed_release());
    outbox_.send(protocol::sync_state_reports(false));
    // The source is disconnected, connected or not, once they have gone.
    if (link_->release()) emit log_line(QStringLiteral("zelvar HD connection released"));
    forget(QStringLiteral("the connection to the unit ended"));
    clear_setup();
    set_connection(Connection::none);
}

zelvar::Result<> Unit::pick(int position) {
    // Nothing of a unit connected before carries over to this connection.
    forget(QStringLiteral("another connection started"));
    if (zelvar::Result<> connected = link_->connect(position); !connected) {
        refused_port_ = midi::input_held(connected) ? link_->port_at(uint32_t(position)) : std::string();
        return connected;
    }
    refused_port_.clear();
    // The identity request; its reply says who the unit is.
    outbox_.send(protocol::identity_request());
    set_connection(Connection::identifying);
    // The timers of the last connection stop.
    stop_read_out();
    timecode_->device_selected();
    update_->connection_made();
    return {};
}

Unit::PickedAgain Unit::pick_refused_again() {
    if (refused_port_.empty()) return {};
    const int position = link_->position_of(refused_port_);
    if (position < 0) return {};
    return {position, pick(position)};
}

zelvar::Result<> Unit::reconnect(const std::string& port) {
    if (zelvar::Result<> connected = link_->reconnect(port); !connected) return connected;
    set_connection(Connection::identifying);
    outbox_.send(protocol::identity_request());
    return {};
}

void Unit::end_connection() { link_->end_connection(); }

void Unit::release_for_update() {
    link_->release();
    set_connection(Connection::none);
}

void Unit::pick_again(const std::string& port) {
    // As the user would: the list opened (its messages, the unit released), then, once
    // the unit is released, its entry picked. The main thread does not wait for the
    // release's messages meanwhile.
    release_as_list_opens();
    link_->when_released([this, port] {
        const std::vector<std::string> names = link_->device_names();
        const int position = link_->position_of(port);
        if (position < 0) return;
        if (pick(position).ok()) emit picked_again(names, position);
    });
}

void Unit::leave() {
    stop_read_out();
    link_->release();
    forget(QStringLiteral("the connection to the unit ended"));
    clear_setup();
    set_connection(Connection::none);
}

void Unit::lost() {
    emit unit_lost();
    clear_setup();
    set_connection(Connection::none);
    emit log_line(QStringLiteral("zelvar HD connection lost"));
    forget(QStringLiteral("the connection to the unit ended"));
    // A firmware update that needs the unit now stops.
    update_->unit_lost();
}

void Unit::forget(const QString& why) {
    settings_.forget(why);
    name_changes_on_unit_ = false;
    // A jam waits for the next unit's own HD standard.
    setup_.change(Parts::profile, [](Setup& s) {
        s.profile.reset();
        s.hd_code.reset();
    });
    calibration_.forget();
}

void Unit::clear_setup() {
    Parts parts = Parts(Parts::cleared) | Parts::names | Parts::tuning;
    for (size_t g = 0; g < kGroupCount; ++g) parts |= Parts::of(Group(g));
    for (size_t t = 0; t < kTrimCount; ++t) parts |= Parts::of(Trim(t));
    setup_.change(
        parts,
        [](Setup& s) {
            s.choices = {};
            s.modified = false;
            s.audio_source = protocol::AudioSource::video;
            s.protection.reset();
            s.varispeed_running = false;
            s.names = {};
            s.tuning.reset();
            s.trims = {};
            s.sync_state.reset();
            s.video_lock.reset();
            s.audio_lock.reset();
        },
        [this] { settings_.cleared(); });
}

void Unit::set_connection(Connection connection) {
    connection_ = connection;
    emit connection_changed(connection);
}

void Unit::report_lost_messages(uint64_t count) {
    emit log_line(QStringLiteral("%1 %2 from the unit lost: the panel could not keep up")
                      .arg(count)
                      .arg(count == 1 ? QStringLiteral("message") : QStringLiteral("messages")));
    // A lost report may have been a change of the unit's settings: the unit is asked for
    // them again (in full operation, not during a firmware update), so that nothing goes
    // on showing what has changed since. A lost byte reply of the read-out would leave
    // its trim unusable until the next connection: the trims not reported yet are asked
    // for again too.
    if (link_->connected() && setup().profile && !update_->running()) {
        outbox_.ask_for_status();
        calibration_.read_unknown_trims();
    }
}

namespace {

// The unit the update is for, as its last identity reply described it: with none, a unit
// of no serial number and no firmware.
protocol::Identity update_identity(const std::optional<protocol::Identity>& identity) {
    return identity.value_or(protocol::Identity{0, 0, 0});
}

}  // namespace

firmware::StartCheck Unit::check_update_start() { return update_->check_start(update_identity(identity_)); }

void Unit::start_update(bool unverified_allowed) { update_->start(update_identity(identity_), unverified_allowed); }

// --- tabs

bool Unit::tab_may_be_selected(Tab tab) const {
    return tab == Tab::firmware ? tabs_ == Tabs::firmware_only : tabs_ == Tabs::settings;
}

void Unit::tab_shown(Tab tab) {
    if (tab == Tab::video && setup().profile) outbox_.ask_for_status();
}

void Unit::set_tabs(Tabs tabs, Tab tab) {
    tabs_ = tabs;
    emit tabs_changed(tab);
}

// --- the unit's messages

void Unit::interpret(const ReceivedMessage& message) {
    // Device replies by opcode, and the universal time code messages by their header.
    const std::optional<protocol::Reply> reply =
        protocol::decode(std::span<const uint8_t>(message.data, message.length));
    if (!reply) return;
    std::visit(Overloaded{
                   [this](const protocol::Identity& r) { identity_reply(r); },
                   [this](const protocol::UpdateAcknowledged&) { update_->acknowledged(); },
                   [this](const protocol::StatusReport& r) { status_report(r); },
                   [this](const protocol::BlockReply& r) { block_reply(r); },
                   [this](const protocol::ByteReply& r) { byte_reply(r); },
                   [this](const protocol::SyncState& r) { sync_state_report(r); },
                   [this](const protocol::TimecodeSource& r) { timecode_->source_reported(r); },
                   [this](const protocol::FullFrame& r) { timecode_->full_frame(r); },
                   [this](const protocol::ShortReply& r) { short_reply_ignored(r); },
               },
               *reply);
}

void Unit::short_reply_ignored(const protocol::ShortReply& reply) {
    // One line a second at most; the lines between are counted into the next one.
    const int64_t now = monotonic_us_();
    if (short_reply_logged_at_us_ >= 0 && now - short_reply_logged_at_us_ < 1000000) {
        ++short_replies_unlogged_;
        return;
    }
    std::string line = std::string("short ") + reply.name + " from the unit ignored: " +
                       std::to_string(reply.length) + " bytes, " + std::to_string(reply.expected) + " expected";
    if (short_replies_unlogged_ > 0)
        line += " (and " + std::to_string(short_replies_unlogged_) + " more short replies since the last such line)";
    system_log(line);
    short_reply_logged_at_us_ = now;
    short_replies_unlogged_ = 0;
}

void Unit::identity_reply(const protocol::Identity& identity) {
    // A firmware update that waits for its unit takes the reply first: another device's
    // answer changes nothing, and after the image the answer ends the update.
    if (update_->identity_taken(identity)) return;
    identity_ = identity;
    set_connection(Connection::identified);
    emit log_line(QString::asprintf("zelvar HD #%04d connected", identity.serial));
    // A unit without firmware: a firmware update that waits for exactly this unit goes
    // on from here.
    if (identity.no_firmware()) {
        if (!update_->unit_without_firmware_identified()) set_tabs(Tabs::firmware_only, Tab::firmware);
        return;
    }
    if (!identity.current()) {
        set_tabs(Tabs::firmware_only, Tab::firmware);
        return;
    }
    // Full operation: the settings tab, the time code source and the read-out.
    set_tabs(Tabs::settings, Tab::video);
    timecode_->current_unit_connected();
    stop_read_out();
    read_out_timer_ = timers_->schedule(0.01, true, [this] { read_out_tick(); });
    read_out_ = ReadOut::running;
    read_out_step_ = 0;
}

void Unit::read_out_tick() {
    auto read_block = [this](uint8_t address) { outbox_.send(protocol::read_memory_block(address)); };
    auto read_byte = [this](uint8_t address) { outbox_.read_memory_byte(address); };
    // The names come before the status report, which titles the profile buttons.
    switch (read_out_step_) {
        case 0: read_block(protocol::kAddrName1); break;
        case 1: read_block(protocol::kAddrName2); break;
        case 2: read_block(protocol::kAddrName3); break;
        case 3: read_block(protocol::kAddrName4); break;
        case 4:
            if (read_out_releases_varispeed_) outbox_.send(protocol::varispeed_release());
            break;
        case 5: outbox_.ask_for_status(); break;
        case 6: read_byte(protocol::kAddrSubcarrier); break;
        case 7: read_byte(protocol::kAddrHPhase); break;
        case 8: read_byte(protocol::kAddrUserCal); break;
        case 9: read_block(protocol::kAddrTuning); break;
        case 10: outbox_.send(protocol::sync_state_reports(true)); break;
        default:
            stop_read_out();
            return;
    }
    ++read_out_step_;
}

void Unit::stop_read_out() {
    stop_timer(read_out_timer_);
    read_out_ = ReadOut::idle;
}

namespace {

// A choice as the window titles it, or "none" for one not known.
QString choice_title(Group group, const std::optional<int>& choice) {
    const protocol::GroupRow& row = protocol::row_of(group);
    if (!choice || *choice < 0 || size_t(*choice) >= row.values.size()) return QStringLiteral("none");
    return QString::fromUtf8(row.values[size_t(*choice)].title);
}

// What the video clock is taken from: the video reference chosen, or the audio
// reference's word clock, which it follows then.
std::optional<int> video_reference_of(const Setup& s, protocol::AudioSource audio_source) {
    if (audio_source == protocol::AudioSource::external_word_clock) return -1;
    return s.choice(Group::video_reference);
}

}  // namespace

void Unit::status_report(const protocol::StatusReport& r) {
    // A name typed for the profile that was current is not filed under another one.
    settings_.profile_reported(r.profile);
    // After a change on the unit's own controls, the log names what it changed.
    if (name_changes_on_unit_ && connection_ == Connection::identified && setup().profile) {
        if (setup().profile != r.profile)
            emit log_line(QStringLiteral("User profile: %1 → %2").arg(*setup().profile + 1).arg(r.profile + 1));
        for (size_t g = 0; g < kGroupCount; ++g)
            if (setup().choices[g] != r.choices[g])
                emit log_line(QStringLiteral("%1: %2 → %3")
                                  .arg(QString::fromUtf8(protocol::kGroups[g].caption),
                                       choice_title(Group(g), setup().choices[g]), choice_title(Group(g), r.choices[g])));
    }
    name_changes_on_unit_ = false;
    Parts parts = Parts::report;
    if (setup().profile != r.profile) parts |= Parts::profile;
    for (size_t g = 0; g < kGroupCount; ++g) parts |= Parts::of(Group(g));
    setup_.change(
        parts,
        [&r](Setup& s) {
            // A loss of lock to a reference that is no longer the one chosen is over.
            Setup chosen = s;
            chosen.choices = r.choices;
            if (s.video_lock == Setup::Lock::lost &&
                video_reference_of(s, s.audio_source) != video_reference_of(chosen, r.audio_source))
                s.video_lock.reset();
            if (s.audio_lock == Setup::Lock::lost && s.audio_source != r.audio_source) s.audio_lock.reset();
            s.profile = r.profile;
            s.modified = r.modified;
            s.choices = r.choices;
            s.protection = r.protection;
            s.varispeed_running = r.varispeed_running;
            s.hd_code = r.hd_code;
            s.audio_source = r.audio_source;
        },
        [this] {
            settings_.report_taken();
            calibration_.report_taken();
        });
}

void Unit::block_reply(const protocol::BlockReply& block) {
    if (block.address == protocol::kAddrTuning) {
        setup_.change(Parts::tuning, [&block](Setup& s) { s.tuning = protocol::tuning_of(block); });
        return;
    }
    const std::optional<int> entry = protocol::name_entry_at(block.address);
    if (!entry) return;
    // A profile name; the profile buttons take it up with the next change of profile.
    setup_.change(Parts::names, [&](Setup& s) {
        std::array<char, 13>& name = s.names[size_t(*entry)];
        for (size_t k = 0; k < 12; ++k) name[k] = char(block.bytes[k]);
        name[12] = 0;
    });
}

void Unit::byte_reply(const protocol::ByteReply& reply) {
    for (Trim trim : {Trim::subcarrier, Trim::hphase, Trim::user_calibration}) {
        if (reply.address != trim_address(trim)) continue;
        setup_.change(Parts::of(trim), [&](Setup& s) { s.trim(trim) = reply.value; });
        return;
    }
}

void Unit::sync_state_report(const protocol::SyncState& report) {
    emit log_line(QString::fromLatin1(protocol::sync_state_text(report.code)));
    setup_.change(Parts::sync_state, [&](Setup& s) {
        s.sync_state = report.code;
        using Lock = Setup::Lock;
        using protocol::SyncCode;
        switch (report.code) {
            case SyncCode::locked_internal: s.video_lock = Lock::locked_internal; break;
            case SyncCode::locked_video: s.video_lock = Lock::locked; break;
            case SyncCode::lost_video: s.video_lock = Lock::lost; break;
            case SyncCode::locked_audio: s.audio_lock = Lock::locked; break;
            case SyncCode::lost_audio: s.audio_lock = Lock::lost; break;
            case SyncCode::changed_on_unit:
            case SyncCode::profile_saved_on_unit: break;
        }
    });
    // A change made on the unit itself: ask for the whole status again, and name what
    // changed when it comes.
    if (report.code == protocol::SyncCode::changed_on_unit) name_changes_on_unit_ = true;
    if (report.changed_on_unit()) outbox_.ask_for_status();
}

}  // namespace unit
