// Fuzz target: the simulator's model, fed raw MIDI bytes in pieces of any size through
// its message assembler, and its front-panel actions.
//
// Input: pairs of a control byte c and bytes. c < 0xF0: the next (c % 64) bytes are one
// piece of input. c >= 0xF0: a front-panel action with the next two bytes as its
// arguments (set item value, store, recall, lock). Every answer must be a well-formed
// message and the state must keep every item within its range.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_checks.h"
#include "sim/model_stream.h"
#include "sim/model_unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::UnitModel model;
    sim::MessageAssembler assembler(1024);
    sim::Messages out;
    size_t i = 0;
    while (i < size) {
        const uint8_t c = data[i++];
        if (c >= 0xF0) {
            const int a = i < size ? data[i++] : 0;
            const int b = i < size ? data[i++] : 0;
            out.clear();
            switch (c & 3) {
                case 0: model.panel_set(a - 128, b - 128, out); break;
                case 1: model.panel_store(a - 128, out); break;
                case 2: model.panel_recall(a - 128, out); break;
                default: model.panel_lock(a - 128, out); break;
            }
            fuzz::check_well_formed(out);
            continue;
        }
        size_t n = c % 64;
        if (n > size - i) n = size - i;
        for (const sim::Bytes& m : assembler.feed({data + i, n})) fuzz::check_well_formed(model.receive(m));
        i += n;
    }
    const sim::UnitState& s = model.state();
    for (int item = 0; item < sim::kItemSlots; ++item)
        if (const auto range = sim::item_range(item); range && (s.current.item[size_t(item)] < range->min ||
                                                               s.current.item[size_t(item)] > range->max))
            fuzz::fail("a setting item left its range");
    if (s.current_profile < 0 || s.current_profile >= sim::kProfiles) fuzz::fail("the current profile left 0-3");
    return 0;
}
