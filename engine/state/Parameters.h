#pragma once

#include "engine/state/BypassParameter.h"
#include "engine/state/ModeBoxParameter.h"
#include "engine/state/PerformanceState.h"
#include "engine/state/TargetRangeParameter.h"
#include "foundation/audio/ParamList.h"

#if ! VELTRO_MFX_EDITION
#include "hosting/ForwardingSlots.h"
#endif

#include <array>

/** The plug-in's own 14 host parameters, in the order the host sees them:
    "MPEBendRange", "Mode", "byps", "dummy", "pbParam", "chordTrigger1" to
    "chordTrigger8", "chordTriggerVelocity". Also carries the forwarding slots
    of the hosted instrument (not in the MIDI-effect edition, which hosts none)
    and the engine's status block.

    Built before the processor exists; the processor takes the parameters over
    with addParametersTo() and fills the forwarding slots.
*/
class Parameters : public Zel::Audio::ParamList
{
public:
    static constexpr int numChordTriggers = 8;

    Parameters();
    ~Parameters() override = default;

    /** The name of the parameters' child in a saved state. */
    static constexpr const char* treeName = "Params";

    /** The "Params" form: one "Param" child per parameter with "Name" (the ID)
        and "Value" (its text). Loading matches children by "Name" in any order
        and ignores unknown names.
    */
    void reflect (Zel::Reflector& r) override;

    using BoolHolder = Zel::Audio::ParamHolder<juce::AudioParameterBool>;
    using IntHolder = Zel::Audio::ParamHolder<juce::AudioParameterInt>;

    Zel::Audio::ParamHolder<TargetRangeParameter> bendRange;
    Zel::Audio::ParamHolder<ModeBoxParameter> mode;
    Zel::Audio::ParamHolder<BypassParameter> bypass;
    BoolHolder stateChange;
    IntHolder pitchBend;
#if ! VELTRO_MFX_EDITION
    ForwardingSlots forwarding;
#endif
    std::array<BoolHolder, numChordTriggers> chordTrigger;
    IntHolder triggerVelocity;
    PerformanceState performance;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameters)
};
