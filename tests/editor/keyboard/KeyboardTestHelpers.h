#pragma once

#include "gui/editor/keyboard/Keyboard.h"

#include <vector>

/** The notes whose keys are lit (selected), lowest first. */
inline std::vector<int> selectedKeys (const VC::Keyboard& keyboard)
{
    std::vector<int> lit;

    for (int n = VC::Keyboard::lowestNote; n <= VC::Keyboard::highestNote; ++n)
        if (keyboard.getKey (n)->isSelected())
            lit.push_back (n);

    return lit;
}
