/*
 * Creates the plug-in's own host parameters and adds them to the ParamList in a fixed order. It
 * saves or loads them as a list of "Param" children, each holding the parameter's ID and its
 * value. The eight chord triggers are built in one pack expansion.
 */
#include "engine/state/Parameters.h"

namespace
{
juce::AudioParameterBool* makeChordTrigger (int number)
{
    return new juce::AudioParameterBool ("chordTrigger" + juce::String (number),
                                         "Chord Trigger " + juce::String (number),
                                         false);
}

// The index sequence 0..7 expands to makeChordTrigger (1) to makeChordTrigger (8), which
// initialise the array directly.
template <size_t... I>
std::array<Parameters::BoolHolder, sizeof...(I)> makeChordTriggers (std::index_sequence<I...>)
{
    return { { Parameters::BoolHolder (makeChordTrigger ((int) I + 1))... } };
}
}

Parameters::Parameters()
    : bendRange (new TargetRangeParameter ("MPEBendRange", "MPE Bend Range"))
    , mode (new ModeBoxParameter ("Mode", "Mode"))
    , bypass (new BypassParameter())
    , stateChange (new juce::AudioParameterBool ("dummy", "Save State Change", false))
    , pitchBend (new juce::AudioParameterInt ("pbParam", "Pitch Bend", -8192, 8191, 0))
    , chordTrigger (makeChordTriggers (std::make_index_sequence<numChordTriggers>()))
    , triggerVelocity (new juce::AudioParameterInt ("chordTriggerVelocity", "Chord Trigger Velocity", 1, 128, 100))
{
    // The forwarding slots and the performance block are not added here.
    add (bendRange);
    add (mode);
    add (bypass);
    add (stateChange);
    add (pitchBend);

    for (auto& trigger : chordTrigger)
        add (trigger);

    add (triggerVelocity);
}

void Parameters::reflect (Zel::Reflector& r)
{
    if (! r.isLoading())
    {
        // Saving writes one child per entry; a holder without a parameter gets only its "Name".
        for (auto& entry : getEntries())
        {
            if (auto child = r.getChild ("Param"))
            {
                Zel::reflect (*child, "Name", (const juce::String&) entry.id);

                if (auto* parameter = entry.holder->get())
                    Zel::reflect (*child, "Value", *parameter);
            }
        }

        return;
    }

    // Loading walks the children by index; a child without a name or with an unknown ID is
    // skipped, and a parameter with no child keeps its value.
    for (int i = 0; i < r.getNumChildren(); ++i)
    {
        auto child = r.getChildAt (i);

        if (child == nullptr)
            continue;

        const auto id = child->getProperty ("Name").toString();

        if (id.isEmpty())
            continue;

        if (auto* holder = findHolder (id))
            if (auto* parameter = holder->get())
                Zel::reflect (*child, "Value", *parameter);
    }
}
