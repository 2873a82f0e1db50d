// Fuzz target: the simulator's state-file parser. A refused file leaves the state as it
// was and says why in a short message; an accepted one keeps every item in its range.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "sim/model_state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const sim::UnitState defaults = sim::UnitState::defaults();
    sim::UnitState s = defaults;
    std::string error;
    if (!sim::parse_state(in, s, error)) {
        if (!(s == defaults)) fuzz::fail("a refused state file changed the state");
        if (error.empty()) fuzz::fail("a refused state file gave no reason");
        fuzz::check_short(error);
        return 0;
    }
    for (int item = 0; item < sim::kItemSlots; ++item)
        if (const auto range = sim::item_range(item);
            range && (s.current.item[size_t(item)] < range->min || s.current.item[size_t(item)] > range->max))
            fuzz::fail("an accepted state file set an item out of its range");
    if (s.current_profile < 0 || s.current_profile >= sim::kProfiles) fuzz::fail("the current profile left 0-3");
    return 0;
}
