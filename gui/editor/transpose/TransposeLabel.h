#pragma once

#include "gui/toolkit/CustomisedLabel.h"

/** The read-out of a transpose counter: a plain decimal ("0", "5", "-3"),
    centred, grey, "Roboto-Regular.ttf" at height 15.
*/
class TransposeLabel : public CustomisedLabel
{
public:
    TransposeLabel();

    void showCount (int count);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransposeLabel)
};
