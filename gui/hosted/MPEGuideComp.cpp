/*
 * Shows MPE setup instructions for the hosted instrument. Two constant tables are merged into a
 * name-to-text map, the text for the reported name is looked up with a general hint as fallback,
 * and a fixed sentence is appended. The panel height is measured from the wrapped text with the
 * same layout constants that paint uses. A click, or five seconds by an injected clock checked on
 * each shared-timer tick, calls dismiss, which hands off to onDismiss.
 */
#include "MPEGuideComp.h"

#include "gui/toolkit/FontManager.h"

namespace
{
// Instructions for instruments of other makers, by the name they report.
// The texts are shown as they stand.
constexpr const char* guideTexts[] = {
    /*  0 */ "Change Veltro Chord's MPE range to \"24\" under settings, now select your sound in omnisphere channel 1, change PB settings to +-24. In utility menu, click clone part 1 to copy to all channels.",
    /*  1 */ "Pigments have MPE support from Pigments 2 and above. Enable MPE under settings in the top right corner of the plugin.",
    /*  2 */ "Enable MPE under settings.",
    /*  3 */ "No setting needed, MPE is on by default.",
    /*  4 */ "Choose type and select the MPE category to choose MPE compatible patches.",
    /*  5 */ "Click settings and enable MPE under midi input mode. Make PB override active and set range to 48.",
    /*  6 */ "Click settings and enable MPE under MIDI input mode. Make \"Amount in Semi-tones\" to 48 under the Pitch Bend Depth.",
    /*  7 */ "Make sure your Serum is upto date. In the Global tab, uncheck \"Limit Polyphony to One of any note number\" and enable \"MPE enabled by default\". Save the preferences globally using the floppy disk icon next to preferences.",
    /*  8 */ "Enable MPE by selecting: Go to settings -> Input Protocol -> MIDI MPE.",
    /*  9 */ "Enable MPE mode on the top right corner on the GUI.",
    /* 10 */ "Dexed v0.9.5 has initial support for MPE.",
    /* 11 */ "set Veltro Chords's MPE range to \"24\" under settings, now on Pianoteq window, click \"Options\", then select the \"MIDI\" tab at top. Then in the listing of MIDI controllers, scroll to the Pitch Bend line and set the two \"Range\" boxes to -2400 and +2400.",
    /* 12 */ "Set Poly Mode to Poly. Set Polyphony to 1.(Each received channel gets one voice.) Set PB Range to 24 to match LinnStrument's Bend Range (24 by default.).",
    /* 13 */ "Enable MPE mode with channels 2-5 as per-note channels and pitchbend 48. The configuration of each voice need to be duplicated.",
    /* 14 */ "Enable MPE button in the Staus section on the top of the GUI.",
    /* 15 */ "Enable the MPE button in the status section next to the patch browser.",
    /* 16 */ "In the browser section, select and use the patches that have '5D' in their name.",
    /* 17 */ "Enable the MPE button on the left side of the preset menu.",
    /* 18 */ "Go to Advanced tab, select \"MPE Enabled\" under the \"VOICE\" section.",
    /* 19 */ "In the settings cogwheel, go to the \"Interface\" tab and check \"Enable MPE mode\".",
    /* 20 */ "Set the PB range to +/- 48 in your patch.",
    /* 21 */ "Open 'Settings' next to the preset menu and enable MPE On under 'MIDI input mode'. Turn on 'Pitch Bend Override' and set the Override range to 48.",
};

// Lets several names share one text. textIndex must be a valid index into guideTexts, currently 0
// to 21.
struct GuideRow
{
    const char* instrumentName;
    int textIndex;
};

// In table order; a name that occurs twice keeps its first entry.
constexpr GuideRow guideRows[] = {
    { "Omnisphere", 0 },
    { "Pigments", 1 },
    { "Augmented STRINGS", 2 },
    { "Augmented VOICES", 2 },
    { "Vocoder V", 2 },
    { "MS-20 V", 2 },
    { "CS-80 V4", 2 },
    { "Jup-8 V", 2 },
    { "Prophet-5 V", 2 },
    { "Prophet-VS V", 2 },
    { "OP-Xa", 2 },
    { "Jun-6 V", 2 },
    { "Vocoder V", 2 },
    { "Emulator V", 2 },
    { "CZ V", 2 },
    { "SQ80 V", 2 },
    { "Equator", 3 },
    { "Equator2", 4 },
    { "ROLI", 3 },
    { "Quanta", 5 },
    { "Phosphor3", 6 },
    { "Serum", 7 },
    { "Serum_x64", 7 },
    { "Aalto", 8 },
    { "Aalto_x64", 8 },
    { "Kaivo", 8 },
    { "ME80", 9 },
    { "Dexed", 10 },
    { "PianoTeq", 11 },
    { "Poly-Ana", 12 },
    { "Modular", 13 },
    { "Surge", 14 },
    { "Surge XT", 15 },
    { "Strobe2", 16 },
    { "Cypher2", 16 },
    { "TAL-U-NO-LX-V2", 17 },
    { "Vital", 18 },
    { "Memorymode", 19 },
    { "Dreamsynth", 19 },
    { "Mercury-4", 19 },
    { "DCO-106", 19 },
    { "PS-20", 19 },
    { "Hive", 20 },
    { "Continua", 21 },
};

// Shared by getTextHeight and paint, so the measured height matches the drawn text.
constexpr int textX = 10;
constexpr int firstBaseline = 20;
constexpr int lineWidth = 280;
constexpr int bottomMargin = 10;

const juce::Colour panelColour (Palette::charcoal);
const juce::Colour textColour (Palette::light);

// Built per panel from guideRows, pairing each name with its text.
std::unordered_map<juce::String, juce::String> makeGuideTable()
{
    std::unordered_map<juce::String, juce::String> table;

    for (const auto& row : guideRows)
        table.emplace (row.instrumentName, guideTexts[row.textIndex]); // emplace keeps the first

    return table;
}
} // namespace

// The fallback used when no name matches exactly.
const char* const MPEGuideComp::generalHint = "Please refer to the Instrument's website regarding the MPE compatibility";
// Starts with a space so it follows either text directly.
const char* const MPEGuideComp::appendedSentence = " You can also load any sounds/presets in your synth.";

// shownAt is initialised from clock, which works because clock is declared, and so constructed,
// before it.
MPEGuideComp::MPEGuideComp (juce::String synthName, std::function<void()> dismissFunction, Clock timeSource)
    : guideTexts (makeGuideTable())
    , font (Fonts::getTextFont())
    , onDismiss (std::move (dismissFunction))
    , clock (std::move (timeSource))
    , shownAt (clock())
{
    setName ("helpcallout");

    // The match is exact and case-sensitive. "Serum" finds its text; "serum" falls back to
    // generalHint.
    const auto found = guideTexts.find (synthName);
    text = (found != guideTexts.end() ? found->second : juce::String (generalHint)) + appendedSentence;

    // The longest instructions need more than the usual 100 pixels; the panel
    // grows so that no instruction is cut off mid-sentence.
    setSize (panelWidth, juce::jmax (minimumHeight, getTextHeight()));

    // Measured by the clock, not by counting ticks: a busy message thread
    // delays ticks, and the panel would then stay up far longer than five
    // seconds. The subscription ends with the panel, so a panel that is gone
    // is never touched.
    Zel::Events::SharedTimer::addCallback (dismissalTick, [this] {
        // For example, shown at 1000 ms: a tick at 5999 gives 4999 and the panel stays, while a
        // tick at 6000 dismisses it. The flag stops later ticks from calling onDismiss again while
        // the box's deletion is pending.
        if (! dismissed && clock() - shownAt >= (double) dismissDelayMs)
            dismiss();
    });
}

MPEGuideComp::~MPEGuideComp() = default;

int MPEGuideComp::getTextHeight() const
{
    juce::GlyphArrangement arrangement;
    // Lays out the text exactly as paint draws it: same font, start at x 10, baseline 20, wrap
    // width 280.
    arrangement.addJustifiedText (font, text, (float) textX, (float) firstBaseline, (float) lineWidth,
                                  juce::Justification::left, 0.0f);
    // The bottom of the glyphs is rounded up and a 10-pixel margin added. A bottom of 93.2 gives
    // 104, which then beats the 100 minimum.
    return (int) std::ceil (arrangement.getBoundingBox (0, -1, true).getBottom()) + bottomMargin;
}

void MPEGuideComp::dismiss()
{
    dismissed = true; // dismissed once, by whichever comes first

    // The call-out may delete this panel: the function must outlive it.
    if (auto dismissNow = onDismiss)
        dismissNow();
}

void MPEGuideComp::mouseDown (const juce::MouseEvent&)
{
    // A click anywhere on the panel dismisses it at once, without waiting for the timer.
    dismiss();
}

void MPEGuideComp::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
    g.setColour (textColour);
    g.setFont (font);
    // Drawn with the same origin and width that getTextHeight measured, so the text fits the
    // panel's height.
    g.drawMultiLineText (text, textX, firstBaseline, lineWidth, juce::Justification::left, 0.0f);
}
