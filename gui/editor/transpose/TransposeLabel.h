#pragma once

#include "gui/toolkit/CustomisedLabel.h"

/** The read-out of a transpose counter: a plain decimal ("0", "5", "-3"),
    centred, in the palette's grey and text font.
*/
class TransposeLabel : public CustomisedLabel
{
public:
    TransposeLabel();

    void showCount (int count);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransposeLabel)
};
