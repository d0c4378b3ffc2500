#pragma once

#include <array>
#include <atomic>

class ForwardingParameter;

/** The 32 forwarding parameters of the hosted instrument and the state of
    learning a link by moving a control of the instrument. The slots are filled
    by the processor (which owns the parameters); the learn fields are set by the
    linking window and read by the host manager on any thread.
*/
struct ForwardingSlots
{
    static constexpr int numSlots = 32;

    std::array<ForwardingParameter*, numSlots> slots {}; ///< not owned
    std::atomic<int> learnSlot { -1 };                   ///< slot the next moved parameter links to, -1 when not learning
    std::atomic<int> lastLearnedIndex { -1 };            ///< instrument parameter learned last; not learned again
    std::atomic<bool> learnAll { false };                ///< learnSlot moves on after each learned parameter
};
