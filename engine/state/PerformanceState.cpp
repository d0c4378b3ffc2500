/*
 * Starts all sixteen voice offsets at zero semitones before any view polls them.
 */
#include "engine/state/PerformanceState.h"

PerformanceState::PerformanceState()
{
    for (auto& offset : voiceOffset)
        offset.store (0.0f);
}
