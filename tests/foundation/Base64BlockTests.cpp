/*
 * Checks decodeBase64Block on text made by JUCE's MemoryBlock::toBase64Encoding. It must
 * round-trip exactly at several sizes, and must refuse malformed, miscounted or over-cap text,
 * leaving the destination empty.
 */
#include "foundation/serializing/Base64Block.h"

#include <gtest/gtest.h>

using Zel::Serializing::decodeBase64Block;

namespace
{
// Large enough for every case below, small enough that no claim is allocated.
constexpr size_t anySize = (size_t) 64 * 1024 * 1024;
}

TEST (Base64Block, RoundTripsThroughJucesEncoder)
{
    juce::MemoryBlock original;

    // Sizes cover empty, each remainder modulo 3 and a block over 4096; bytes follow i * 37 + 11,
    // so neighbouring bytes differ.
    for (int size : { 0, 1, 2, 3, 4, 5, 100, 4097 })
    {
        original.setSize ((size_t) size);

        for (int i = 0; i < size; ++i)
            original[i] = (char) (i * 37 + 11);

        juce::MemoryBlock decoded;
        ASSERT_TRUE (decodeBase64Block (original.toBase64Encoding(), decoded, anySize)) << size;
        EXPECT_EQ (decoded, original) << size;
    }
}

TEST (Base64Block, MalformedOrOversizedTextIsRefused)
{
    juce::MemoryBlock small;
    small.setSize (10, true);
    const auto valid = small.toBase64Encoding();

    const juce::String cases[] = {
        "",
        "AAAA",
        ".AAAA",
        "-1.AAAA",
        "+3.AAAA",
        "3 .AAAA",
        "x.AAAA",
        "3.AAA",
        "3.AAAAA",             // wrong character count for 3 bytes
        "3.AA*A",              // outside the alphabet
        "99999999999999.AAAA", // a size nobody may allocate
        "4294967297.AAAA",
        valid + "A",
        valid.dropLastCharacters (1),
    };

    for (auto& text : cases)
    {
        juce::MemoryBlock dest;
        // Sized to 7 beforehand, so the check shows a refusal empties it.
        dest.setSize (7);
        EXPECT_FALSE (decodeBase64Block (text, dest, anySize)) << text;
        EXPECT_EQ (dest.getSize(), 0u) << text;
    }

    // The cap itself.
    juce::MemoryBlock big;
    // The cap is inclusive: 2000 bytes decode with a cap of 2000 and are refused at 1999.
    big.setSize (2000, true);
    juce::MemoryBlock dest;
    EXPECT_FALSE (decodeBase64Block (big.toBase64Encoding(), dest, 1999));
    EXPECT_TRUE (decodeBase64Block (big.toBase64Encoding(), dest, 2000));
}
