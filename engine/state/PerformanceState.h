#pragma once

#include "engine/state/RealTimeLists.h"

#include <array>
#include <atomic>

/** The chord engine's status block. Every field is written by the engine on the
    audio thread (guiDrivesBend by the on-screen wheel) and polled by the views;
    all are atomics, read with atomic loads.
*/
struct PerformanceState
{
    PerformanceState();

    std::atomic<int> statusCount { 0 };             ///< bumped when the trigger and chord fields change
    std::atomic<int> bendCount { 0 };               ///< bumped after every bend application, mode change, release
    std::atomic<int> bend { 8192 };                 ///< 14-bit bend 0..16383 last applied
    std::array<std::atomic<float>, 16> voiceOffset; ///< semitones per voice at the last bend
    std::atomic<int> upTrigger { -1 };
    std::atomic<int> soundingTrigger { -1 };
    std::atomic<int> homeTrigger { -1 };
    std::atomic<int> downTrigger { -1 };
    std::atomic<int> targetTrigger { -1 };
    std::atomic<bool> chordSounding { false };
    std::atomic<bool> targetHeld { false };
    std::atomic<bool> targetTapped { false };
    std::atomic<int> pendingReleaseTrigger { -1 };
    std::atomic<bool> guiDrivesBend { false }; ///< written by the on-screen wheel
    std::atomic<bool> bendEnded { false };
    RealTimeLists rtLists;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceState)
};
