/*
 * Accepts only https or mailto links made of plain URL characters.
 */
#include "LinkRules.h"

namespace Zel::Platform
{

bool isFixedLink (const juce::String& link)
{
    if (! link.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/?#[]@!&()*+,=%"))
        return false;

    if (link.startsWithIgnoreCase ("https://"))
        return link.length() > 8 && link[8] != '/';

    return link.startsWithIgnoreCase ("mailto:") && link.length() > 7;
}

} // namespace Zel::Platform
