#pragma once

#include <juce_core/juce_core.h>

/** A parameter value as Qtractor keeps it in its project file, text of six
    significant digits (Qt's QString::number of a float), read back.
*/
inline float throughQtractorProjectText (float value)
{
    return juce::String::formatted ("%.6g", (double) value).getFloatValue();
}
