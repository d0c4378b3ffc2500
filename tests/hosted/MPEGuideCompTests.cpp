/*
 * Tests the panel that shows an MPE setup instruction for a hosted instrument: which text an
 * instrument name selects, how tall the panel grows for long text, and when it calls its dismiss
 * callback. The panel reads the time from a clock the test passes in, but only on ticks of the
 * shared timer, so the tests advance time and ticks separately. A click dismisses at once, and
 * each panel is expected to call its callback at most once, even after it has been deleted.
 */
#include "gui/hosted/MPEGuideComp.h"
#include "common/Snapshot.h"

#include "toolkit/ToolkitTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using ToolkitTest::tick;

// Every expected text is an instruction followed by this sentence, so each case compares the whole
// text with it appended.
const juce::String appended (MPEGuideComp::appendedSentence);
} // namespace

TEST (MPEGuideComp, ShowsTheInstructionOfAKnownInstrumentOrTheGeneralHint)
{
    struct Case
    {
        const char* instrument;
        const char* instruction;
    };

    // Names are compared exactly; several names share one text.
    const Case cases[] = {
        { "Vital", "Go to Advanced tab, select \"MPE Enabled\" under the \"VOICE\" section." },
        { "vital", MPEGuideComp::generalHint },
        { "Serum_x64", "Make sure your Serum is upto date. In the Global tab, uncheck \"Limit Polyphony to One of any note number\" and enable \"MPE enabled by default\". Save the preferences globally using the floppy disk icon next to preferences." },
        { "Vocoder V", "Enable MPE under settings." },
        { "ROLI", "No setting needed, MPE is on by default." },
        { "Equator", "No setting needed, MPE is on by default." },
        { "Kaivo", "Enable MPE by selecting: Go to settings -> Input Protocol -> MIDI MPE." },
        { "Surge", "Enable MPE button in the Staus section on the top of the GUI." },
        { "Surge XT", "Enable the MPE button in the status section next to the patch browser." },
        { "PS-20", "In the settings cogwheel, go to the \"Interface\" tab and check \"Enable MPE mode\"." },
        { "Veltro Fixture", MPEGuideComp::generalHint },
        { "", MPEGuideComp::generalHint },
    };

    // Each case builds a fresh panel with a callback that does nothing, since only the chosen text
    // is checked.
    for (const auto& c : cases)
    {
        MPEGuideComp guide (c.instrument, [] {});
        EXPECT_EQ (guide.getText(), juce::String (c.instruction) + appended) << c.instrument;
    }
}

TEST (MPEGuideComp, KnowsEveryInstrumentOfItsTable)
{
    // These 43 names give only 22 distinct texts, because several names share one instruction, as
    // ROLI and Equator do in the test above.
    const char* names[] = { "Omnisphere", "Pigments", "Augmented STRINGS", "Augmented VOICES", "Vocoder V", "MS-20 V",
                            "CS-80 V4", "Jup-8 V", "Prophet-5 V", "Prophet-VS V", "OP-Xa", "Jun-6 V", "Emulator V",
                            "CZ V", "SQ80 V", "Equator", "Equator2", "ROLI", "Quanta", "Phosphor3", "Serum",
                            "Serum_x64", "Aalto", "Aalto_x64", "Kaivo", "ME80", "Dexed", "PianoTeq", "Poly-Ana",
                            "Modular", "Surge", "Surge XT", "Strobe2", "Cypher2", "TAL-U-NO-LX-V2", "Vital",
                            "Memorymode", "Dreamsynth", "Mercury-4", "DCO-106", "PS-20", "Hive", "Continua" };
    // Holds each different text once, so its size counts the distinct instructions.
    juce::StringArray distinct;

    for (auto* name : names)
    {
        MPEGuideComp guide (name, [] {});
        EXPECT_NE (guide.getText(), juce::String (MPEGuideComp::generalHint) + appended) << name;
        EXPECT_TRUE (guide.getText().endsWith (appended));
        distinct.addIfNotAlreadyThere (guide.getText());
    }

    EXPECT_EQ (distinct.size(), 22);
}

TEST (MPEGuideComp, IsAPanelTallEnoughForItsLongestText)
{
    MPEGuideComp shortText ("Vital", [] {});
    EXPECT_EQ (shortText.getName(), "helpcallout");
    EXPECT_EQ (shortText.getWidth(), 300);
    EXPECT_EQ (shortText.getHeight(), 100);

    // The Pianoteq instruction runs to eight lines of 280 pixels: none is cut off.
    MPEGuideComp longText ("PianoTeq", [] {});
    EXPECT_EQ (longText.getWidth(), 300);
    // Only the height grows with the text; the width stays at 300.
    EXPECT_GT (longText.getHeight(), 100);

    // Renders into a cleared ARGB image, so every pixel can be compared with the background
    // colour.
    juce::Image image (juce::Image::ARGB, longText.getWidth(), longText.getHeight(), true);
    juce::Graphics g (image);
    longText.paintEntireComponent (g, false);

    // The last rows of the panel are background only, the rows above them carry text.
    const auto background = juce::Colour (0xff323232);
    // Returns true as soon as one pixel of row y differs from the background, and false for a row
    // of background only.
    auto inkInRow = [&] (int y) {
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
                return true;
        return false;
    };

    // Row height - 2 lies in the bottom margin; ink there would mean the text reaches the panel's
    // lower edge.
    EXPECT_FALSE (inkInRow (longText.getHeight() - 2));
    bool inkNearBottom = false;
    // Scans the 28 rows from height - 30 to height - 3; ink there shows the last line ends close
    // to the bottom, so the panel is not much taller than its text.
    for (int y = longText.getHeight() - 30; y < longText.getHeight() - 2; ++y)
        inkNearBottom = inkNearBottom || inkInRow (y);
    EXPECT_TRUE (inkNearBottom);
}

TEST (MPEGuideComp, DismissesItselfAfterFiveSecondsByTheClockOrOnAClickOnce)
{
    // The clock is the test's: ticks alone never end the panel, time does.
    double now = 1000.0;
    const auto clock = [&] { return now; };
    int dismissals = 0;

    {
        MPEGuideComp guide (
            "Vital", [&] { ++dismissals; }, clock);
        // 2000 ticks with the clock unchanged show that dismissal follows the clock and not the
        // number of ticks.
        tick (2000); // a long idle stretch in ticks, but no time passes
        EXPECT_EQ (dismissals, 0);
        now += MPEGuideComp::dismissDelayMs - 1;
        tick();
        EXPECT_EQ (dismissals, 0);
        // The clock now stands exactly at the delay, but nothing runs until a tick reads it.
        now += 1;
        EXPECT_EQ (dismissals, 0) << "nothing happens between ticks";
        tick();
        EXPECT_EQ (dismissals, 1);
        // After the one dismissal, more time and more ticks cause no second call.
        now += MPEGuideComp::dismissDelayMs;
        tick (3);
        EXPECT_EQ (dismissals, 1);
    }

    // A busy message thread: the first tick after a long stall already ends it.
    dismissals = 0;

    {
        MPEGuideComp guide (
            "Vital", [&] { ++dismissals; }, clock);
        // One tick that comes long after the delay has passed dismisses the panel at once, with no
        // catching up over several ticks.
        now += 8900.0;
        tick();
        EXPECT_EQ (dismissals, 1);
    }

    dismissals = 0;

    {
        MPEGuideComp guide (
            "Vital", [&] { ++dismissals; }, clock);
        // A click dismisses immediately, and the later tick past the delay adds no second call.
        guide.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &guide, &guide, juce::Time(), {}, juce::Time(), 1, false });
        EXPECT_EQ (dismissals, 1);
        now += MPEGuideComp::dismissDelayMs;
        tick();
        EXPECT_EQ (dismissals, 1);
    }

    // A panel that is gone is never reached by its timer.
    auto guide = std::make_unique<MPEGuideComp> (
        "Vital", [&] { ++dismissals; }, clock);
    // The panel is destroyed before its delay passes, so dismissals must stay at the 1 counted for
    // the clicked panel above.
    guide.reset();
    now += MPEGuideComp::dismissDelayMs;
    tick();
    EXPECT_EQ (dismissals, 1);
}

TEST (MPEGuideComp, APanelMayBeDeletedByItsOwnDismissal)
{
    double now = 0.0;
    std::unique_ptr<MPEGuideComp> guide;
    guide = std::make_unique<MPEGuideComp> (
        "Vital", [&guide] { guide.reset(); }, [&] { return now; });
    now += MPEGuideComp::dismissDelayMs;
    tick();
    EXPECT_EQ (guide, nullptr);
}

TEST (MPEGuideComp, Snapshot)
{
    for (auto* name : { "Vital", "PianoTeq", "Veltro Fixture" })
    {
        MPEGuideComp guide (name, [] {});
        // Spaces are removed so the name fits a file name; "Veltro Fixture" gives
        // "MPEGuideComp-VeltroFixture".
        Snapshot::saveSnapshot (guide, "MPEGuideComp-" + juce::String (name).removeCharacters (" "));
    }
}
