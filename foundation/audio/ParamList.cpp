/*
 * Moves parameter ownership from holders to processors. A holder marks itself once it has given
 * its parameter away, so its destructor stops deleting it. The list keeps its holders in order,
 * with their IDs, and hands each one over only once.
 */
#include "ParamList.h"

namespace Zel::Audio
{

void ParamHolderBase::addTo (juce::AudioProcessor& processor)
{
    // A second call adds nothing, so a parameter never reaches any processor twice.
    if (handedToProcessor)
        return;

    processor.addParameter (get());
    handedToProcessor = true;
}

void ParamHolderBase::reflect (Reflector& r)
{
    if (auto* parameter = get())
        Zel::reflect (r, "Value", *parameter);
}

//==============================================================================
void ParamList::add (ParamHolderBase& holder, bool exposed)
{
    juce::String id;

    // A parameter without an ID is stored under an empty ID.
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (holder.get()))
        id = withId->paramID;

    // IDs are not checked for duplicates; findHolder returns the first match.
    entries.push_back ({ id, &holder, exposed });
}

void ParamList::addParametersTo (juce::AudioProcessor* processor)
{
    for (auto& entry : entries)
    {
        auto& holder = *entry.holder;

        if (holder.handedToProcessor)
            continue;

        if (entry.exposed)
        {
            // With a null processor, an exposed holder stays unhanded, so a later call with a real
            // processor still adds it.
            if (processor != nullptr)
                holder.addTo (*processor);

            continue;
        }

        // The hidden processor is made only when a hidden holder exists, and the list owns it.
        if (hiddenProcessor == nullptr)
            hiddenProcessor = std::make_unique<ProcessorBase>();

        holder.addTo (*hiddenProcessor);
    }
}

ParamHolderBase* ParamList::findHolder (const juce::String& id) const
{
    for (auto& entry : entries)
        if (entry.id == id)
            return entry.holder;

    return nullptr;
}

} // namespace Zel::Audio
