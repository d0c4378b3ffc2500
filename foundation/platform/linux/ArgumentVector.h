#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace Zel::Platform
{
/** A program's arguments as exec wants them, made before fork: after it only
    async-signal-safe calls are allowed, so nothing may be allocated there.
*/
class ArgumentVector
{
public:
    explicit ArgumentVector (const juce::StringArray& arguments)
    {
        for (auto& a : arguments)
            storage.push_back (a.toStdString());

        for (auto& s : storage)
            pointers.push_back (s.data());

        pointers.push_back (nullptr);
    }

    /** The null-terminated array; valid while this object lives. */
    char* const* get() noexcept { return pointers.data(); }

private:
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};
} // namespace Zel::Platform
