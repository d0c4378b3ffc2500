#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The three play modes. The numbers are the ones the "Mode" parameter's table,
    the views and the saved states use.
*/
enum class PlayMode
{
    fixed = 1,
    veltro = 2,
    realTime = 3
};

/** The mode number 1..3 of a play mode. */
constexpr int toModeNumber (PlayMode mode) noexcept { return static_cast<int> (mode); }

/** The play mode of a mode number; nothing for a number other than 1..3. */
constexpr std::optional<PlayMode> playModeFromNumber (int number) noexcept
{
    if (number < toModeNumber (PlayMode::fixed) || number > toModeNumber (PlayMode::realTime))
        return std::nullopt;

    return static_cast<PlayMode> (number);
}

/** The play mode: "Fixed" (1), "Veltro" (2), "Real Time" (3). */
class ModeBoxParameter : public juce::AudioParameterChoice
{
public:
    struct Mode
    {
        int mode;
        juce::String text;
    };

    ModeBoxParameter (const juce::String& parameterID, const juce::String& parameterName);

    /** Mode number 1..3 of the current choice. */
    int getCurrentValue() const;

    /** The current choice as a play mode. Any thread (the choice is an atomic). */
    PlayMode getPlayMode() const;

    /** Selects the choice of that mode number (the first choice for an unknown
        number) and notifies listeners; nothing when that mode is already current.
    */
    void setMode (int mode);

    /** The same for a play mode. */
    void setMode (PlayMode mode) { setMode (toModeNumber (mode)); }

    /** Index of a mode number in the table, -1 when absent. */
    int indexOfMode (int mode) const;

    static juce::StringArray getChoiceNames();

    const std::vector<Mode> modes;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeBoxParameter)
};
