#include "QuoteArgument.h"

namespace Zel::Platform
{

juce::String quoteArgument (const juce::String& argument)
{
    if (argument.isNotEmpty() && ! argument.containsAnyOf (" \t\n\v\""))
        return argument;

    juce::String result ("\"");
    int pendingBackslashes = 0;

    for (auto c : argument)
    {
        if (c == '\\')
        {
            ++pendingBackslashes;
            continue;
        }

        // Backslashes before a quote are doubled, and the quote itself escaped.
        if (c == '"')
            result << juce::String::repeatedString ("\\", pendingBackslashes * 2 + 1) << "\"";
        else
            result << juce::String::repeatedString ("\\", pendingBackslashes) << juce::String::charToString (c);

        pendingBackslashes = 0;
    }

    // Backslashes before the closing quote are doubled too.
    return result + juce::String::repeatedString ("\\", pendingBackslashes * 2) + "\"";
}

} // namespace Zel::Platform
