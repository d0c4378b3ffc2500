#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;
using H = ProcessorHarness;

TEST (ChordEngineVoicing, DistributedDoublingsSoundAndBendAtTheirPartnersPitches)
{
    // "Distribute Notes": the triad voiced to four plays its doubled fifth on key
    // 68, bent back to 67. Each voice glides from its own resting pitch to its
    // partner's sounding pitch (range 48).
    H h;
    h.processor.state.duplicateNotesNearby = true;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 60, 63, 67, 70 });
    h.run();

    const auto triad = h.run ({ { 0, H::on (36) }, { 10, H::wheel (16383) }, { 20, H::off (36) } });
    EXPECT_EQ (H::only (triad, "on"), (Lines { "0 on 2 60 100", "0 on 3 64 100", "0 on 4 67 100", "0 on 5 68 100" }));
    EXPECT_EQ (H::only (triad, "pb"), (Lines { "0 pb 2 8192", "0 pb 3 8192", "0 pb 4 8192", "0 pb 5 8021",
                                               "10 pb 2 8192", "10 pb 3 8021", "10 pb 4 8192", "10 pb 5 8533" }));

    // The four-note chord takes over the wheel (FIXED), bending towards the
    // distributed triad: its top voice goes down to the doubled fifth's pitch.
    EXPECT_EQ (H::only (h.run ({ { 0, H::on (38) } }), "pb"), (Lines { "0 pb 2 8192", "0 pb 3 8362", "0 pb 4 8192", "0 pb 5 7680" }));
}
