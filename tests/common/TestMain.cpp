#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE objects expect an initialised framework and a message manager whose
// thread is the test's main thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
