#pragma once

#include <cstddef>
#include <vector>

/** The trigger notes held down in FIXED and VELTRO, in the order pressed, and
    the list as last written to the MIDI monitor.

    Audio thread only: room for all 128 keys is reserved, so nothing allocates.
*/
class HeldTriggers
{
public:
    HeldTriggers();

    /** Appends a trigger unless it is already held (a re-sent note-on). */
    void press (int trigger);

    /** Removes every occurrence of a trigger. */
    void release (int trigger);

    void clear() noexcept { pressed.clear(); }

    bool contains (int trigger) const noexcept;
    bool isEmpty() const noexcept { return pressed.empty(); }
    std::size_t size() const noexcept { return pressed.size(); }

    /** The most recently pressed trigger for which accept is true, else fallback. */
    template <typename Predicate>
    int mostRecent (Predicate&& accept, int fallback) const
    {
        for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
            if (accept (*it))
                return *it;

        return fallback;
    }

    /** True when the held list differs from the one last logged; from then on
        it counts as logged.
    */
    bool takeLogChange();

    const std::vector<int>& getPressed() const noexcept { return pressed; }
    const std::vector<int>& getLogged() const noexcept { return logged; }

private:
    std::vector<int> pressed;
    std::vector<int> logged;
};
