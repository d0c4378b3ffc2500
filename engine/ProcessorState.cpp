#include "ProcessorState.h"

ProcessorState::ProcessorState (HostManager* manager)
    : noReturnBend ("noReturnBend", params.mode, [this] { reportStateChange(); }),
      noLastBend ("noLastBend", params.mode, [this] { reportStateChange(); }),
      hostManager (manager),
      stateChangeReport ([] {})
{
    // The audio thread's first copy of the eight empty slots.
    chords.publish();

    // From now on every announced chord change reaches the audio thread.
    chords.getLive().setOnChanged ([this] { chords.publish(); });
}

ProcessorState::~ProcessorState()
{
    chords.getLive().setOnChanged (nullptr);
}

void ProcessorState::reportStateChange()
{
    stateChangeReport();
}

void ProcessorState::setStateChangeReport (std::function<void()> report)
{
    stateChangeReport = report ? std::move (report) : [] {};
}
