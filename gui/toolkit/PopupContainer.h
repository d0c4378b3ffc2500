#pragma once

namespace Zel::GUI
{

/** Marks a component (that also derives from juce::Component) as the place
    where pop-ups inside it show themselves, above its other children.
*/
class PopupContainer
{
public:
    virtual ~PopupContainer() = default;
};

} // namespace Zel::GUI
