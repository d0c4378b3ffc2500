#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

using H = ProcessorHarness;

namespace
{
class SustainPedalThreshold : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SustainPedalThreshold, SixtyFourIsDownAndSixtyThreeIsUp)
{
    H h;
    h.setChord (0, { 60, 64, 67 });
    h.setChord (1, { 62, 65, 69 });
    h.setMode (GetParam());
    h.run();

    // FIXED and VELTRO play the chord of trigger 36 (three voices); REAL TIME plays two keys.
    const bool realTime = GetParam() == 3;
    const size_t voices = realTime ? 2u : 3u;
    const auto press = [&] { return realTime ? h.run ({ { 0, H::on (60) }, { 0, H::on (64) } }) : h.run ({ { 0, H::on (36) } }); };
    const auto release = [&] { return realTime ? h.run ({ { 0, H::off (60) }, { 0, H::off (64) } }) : h.run ({ { 0, H::off (36) } }); };
    const auto pedal = [&] (int value) { return h.run ({ { 0, juce::MidiMessage::controllerEvent (1, 64, value) } }); };

    // 63 is up: nothing is held or captured, so the notes end with their keys
    // (in REAL TIME a pedal going up ends every note at once).
    ASSERT_EQ (H::only (press(), "on").size(), voices);
    auto ended = H::only (pedal (63), "off");
    EXPECT_TRUE (h.performance().rtLists.collectingHome.load());
    const auto offs = H::only (release(), "off");
    ended.insert (ended.end(), offs.begin(), offs.end());
    EXPECT_EQ (ended.size(), voices);
    EXPECT_FALSE (h.performance().chordSounding.load());
    EXPECT_EQ (h.performance().pendingReleaseTrigger.load(), -1);

    // 64 is down: the notes outlast their keys (in REAL TIME they become the
    // home chord), until the pedal goes up at 63.
    ASSERT_EQ (H::only (press(), "on").size(), voices);
    EXPECT_TRUE (pedal (64).empty());
    EXPECT_EQ (h.performance().rtLists.collectingHome.load(), ! realTime);
    EXPECT_TRUE (H::only (release(), "off").empty());
    EXPECT_TRUE (h.performance().chordSounding.load());

    EXPECT_EQ (H::only (pedal (63), "off").size(), voices);
    EXPECT_FALSE (h.performance().chordSounding.load());
    EXPECT_TRUE (h.performance().rtLists.collectingHome.load());
}

INSTANTIATE_TEST_SUITE_P (EveryMode, SustainPedalThreshold, ::testing::Values (1, 2, 3));
