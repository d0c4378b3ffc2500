#pragma once

#include "ProcessorBase.h"
#include "../serializing/Reflector.h"

#include <memory>
#include <vector>

namespace Zel::Audio
{

/** Owns one host parameter from its creation until it is handed to a processor. */
class ParamHolderBase
{
public:
    virtual ~ParamHolderBase() = default;

    virtual juce::AudioProcessorParameter* get() const = 0;

    /** Hands the parameter to the processor, which owns it from then on. */
    void addTo (juce::AudioProcessor& processor);

    /** The parameter's display text under "Value". */
    void reflect (Reflector& r);

    bool isHandedToProcessor() const noexcept { return handedToProcessor; }

protected:
    bool handedToProcessor = false;

    friend class ParamList;
};

template <typename T>
class ParamHolder : public ParamHolderBase
{
public:
    /** Takes ownership of a parameter created with new. */
    explicit ParamHolder (T* newParameter)
        : parameter (newParameter)
    {
    }

    ~ParamHolder() override
    {
        if (! handedToProcessor)
            delete parameter;
    }

    juce::AudioProcessorParameter* get() const override { return parameter; }
    T* operator->() const noexcept { return parameter; }
    T& operator*() const noexcept { return *parameter; }
    T* getParameter() const noexcept { return parameter; }

private:
    T* parameter;

    JUCE_DECLARE_NON_COPYABLE (ParamHolder)
};

/** Keeps the holders of one object in order and hands them to a processor in
    one step, so that the host sees them in the order in which they were added.
*/
class ParamList
{
public:
    struct Entry
    {
        juce::String id;
        ParamHolderBase* holder = nullptr;
        bool exposed = true;
    };

    ParamList() = default;
    virtual ~ParamList() = default;

    virtual void reflect (Reflector&) {}

    /** Appends a holder; exposed ones are shown to the host. */
    void add (ParamHolderBase& holder, bool exposed = true);

    /** Hands every holder not yet handed over: exposed ones to the processor
        (skipped when it is null), the others to a hidden processor made on first
        need. A second call hands nothing twice.
    */
    void addParametersTo (juce::AudioProcessor* processor);

    /** Null when no entry has that ID. */
    ParamHolderBase* findHolder (const juce::String& id) const;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    bool hasHiddenProcessor() const noexcept { return hiddenProcessor != nullptr; }

private:
    std::unique_ptr<ProcessorBase> hiddenProcessor;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamList)
};

} // namespace Zel::Audio
