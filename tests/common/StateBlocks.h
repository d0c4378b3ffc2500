#pragma once

#include "foundation/serializing/Reflector.h"

/** A saved state's binary block and its value tree, one into the other. */
namespace StateBlocks
{
inline juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    return Zel::Serializing::readTreeFromBinary (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    Zel::Serializing::writeTreeToBinary (tree, block);
    return block;
}
} // namespace StateBlocks
