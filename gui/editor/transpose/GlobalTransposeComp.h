#pragma once

#include "gui/editor/transpose/GlobalTranspose.h"

/** The "Global Transpose" row: its caption and the global counter. The main
    panel owns it; the settings pop-up adopts it as a row while open. Message
    thread only.
*/
class GlobalTransposeComp : public juce::Component
{
public:
    explicit GlobalTransposeComp (ChordTable& table);
    ~GlobalTransposeComp() override = default;

    GlobalTranspose& getCounter() noexcept { return counter; }
    juce::Label& getCaption() noexcept { return caption; }

    void resized() override;

private:
    /** Space between the caption and the counter, as a fraction of the width. */
    static constexpr float captionGap = 0.03f;

    GlobalTranspose counter;
    CustomisedLabel caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalTransposeComp)
};
