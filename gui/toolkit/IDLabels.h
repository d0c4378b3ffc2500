#pragma once

#include "IDLabel.h"

#include <memory>
#include <vector>

/** Credit lines stacked top to bottom in equal rows, one IDLabel per line. */
class IDLabels : public juce::Component
{
public:
    explicit IDLabels (juce::StringArray lines);
    ~IDLabels() override = default;

    void resized() override;

    int getNumRows() const noexcept { return (int) rows.size(); }
    IDLabel& getRow (int index) const { return *rows[(size_t) index]; }

private:
    std::vector<std::unique_ptr<IDLabel>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IDLabels)
};
