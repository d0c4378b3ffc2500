#pragma once

#include <cstdint>
#include <dlfcn.h>
#include <string>

/** A VST2 host in a few calls, for tests that must choose the thread of every
    call into the plug-in (JUCE's own VST2 host makes them on its message
    thread): the entry point, the dispatcher and nothing else. Linux only.
*/
namespace RawVst2
{

// The few parts of the VST2 interface used here (the layout every host uses).
struct Effect;
using HostCallback = intptr_t (*) (Effect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using Dispatcher = intptr_t (*) (Effect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using Process = void (*) (Effect*, float** inputs, float** outputs, int32_t sampleFrames);
using SetParameter = void (*) (Effect*, int32_t index, float value);
using GetParameter = float (*) (Effect*, int32_t index);

/** The head of the interface's effect structure, up to the parameter count. */
struct Effect
{
    int32_t magic;
    Dispatcher dispatcher;
    Process process; // deprecated accumulating process, unused
    SetParameter setParameter;
    GetParameter getParameter;
    int32_t numPrograms;
    int32_t numParams;
};

struct Rect
{
    int16_t top, left, bottom, right;
};

enum Opcode : int32_t
{
    open = 0,
    close = 1,
    getParamName = 8,
    setSampleRate = 10,
    setBlockSize = 11,
    mainsChanged = 12,
    editGetRect = 13,
    editOpen = 14,
    editClose = 15,
    editIdle = 19,
};

/** Answers the host version (VST 2.4) and nothing else, as the barest host does. */
inline intptr_t answerHost (Effect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    constexpr int32_t audioMasterVersion = 1;
    return opcode == audioMasterVersion ? 2400 : 0;
}

/** A loaded plug-in file; it stays loaded until the program ends, as many hosts keep them. */
class Library
{
public:
    explicit Library (const std::string& file)
        : handle (dlopen (file.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle != nullptr)
            entry = (Effect* (*) (HostCallback)) dlsym (handle, "VSTPluginMain");
    }

    bool isLoaded() const noexcept { return entry != nullptr; }

    /** A new, opened instance at 48 kHz, 512 samples, switched on; null on failure. */
    Effect* create() const
    {
        auto* effect = entry != nullptr ? entry (answerHost) : nullptr;

        if (effect != nullptr)
        {
            call (effect, open);
            call (effect, setSampleRate, 0, 0, nullptr, 48000.0f);
            call (effect, setBlockSize, 0, 512);
            call (effect, mainsChanged, 0, 1);
        }

        return effect;
    }

    static intptr_t call (Effect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                          float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

private:
    void* handle = nullptr;
    Effect* (*entry) (HostCallback) = nullptr;
};

} // namespace RawVst2
