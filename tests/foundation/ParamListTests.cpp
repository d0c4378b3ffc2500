/*
 * Tests who owns and registers parameters held in a ParamList. A ParamHolder deletes its parameter
 * only until it is handed to a processor. Adding the list twice registers each parameter once and
 * in order, and entries added as not exposed go to a hidden processor even when no processor is
 * given. A holder saves and loads its parameter through the serialising tree saver and loader.
 * CountedBool raises a shared counter on destruction so each test can tell which side deleted a
 * parameter.
 */
#include "foundation/audio/ParamList.h"

#include <gtest/gtest.h>

using namespace Zel::Audio;

namespace
{
/** Counts its own destruction. */
struct CountedBool : public juce::AudioParameterBool
{
    CountedBool (const juce::String& id, int& deaths)
        : juce::AudioParameterBool (juce::ParameterID { id, 1 }, id, false)
        , deathCount (deaths)
    {
    }

    // Raises the counter owned by the test, which outlives every parameter.
    ~CountedBool() override { ++deathCount; }

    int& deathCount;
};

struct TwoParams : public ParamList
{
    // The first parameter is added with the default exposure; the second is exposed or hidden
    // according to secondExposed.
    TwoParams (int& deaths, bool secondExposed)
        : first (new CountedBool ("first", deaths))
        , second (new CountedBool ("second", deaths))
    {
        add (first);
        add (second, secondExposed);
    }

    ParamHolder<CountedBool> first, second;
};
}

TEST (ParamHolder, DeletesItsParameterOnlyUntilHandedOver)
{
    int deaths = 0;
    {
        // Never handed over, so leaving this scope deletes it and deaths becomes 1.
        ParamHolder<CountedBool> kept (new CountedBool ("a", deaths));
    }
    EXPECT_EQ (deaths, 1);

    {
        ProcessorBase processor;
        {
            ParamHolder<CountedBool> handed (new CountedBool ("b", deaths));
            // After addTo the processor owns the parameter: the holder's scope end leaves deaths
            // at 1, and only the processor's end brings it to 2.
            handed.addTo (processor);
        }
        EXPECT_EQ (deaths, 1);
    }
    EXPECT_EQ (deaths, 2);
}

TEST (ParamList, HostSeesParametersInOrderAndNothingTwice)
{
    int deaths = 0;
    ProcessorBase processor;
    {
        TwoParams params (deaths, true);
        params.addParametersTo (&processor);
        // The second call registers nothing more; the processor still has exactly 2 parameters.
        params.addParametersTo (&processor);

        ASSERT_EQ (processor.getParameters().size(), 2);
        EXPECT_EQ (processor.getParameters()[0]->getName (20), "first");
        EXPECT_EQ (processor.getParameters()[1]->getName (20), "second");
        EXPECT_FALSE (params.hasHiddenProcessor());
        EXPECT_EQ (params.findHolder ("second"), &params.second);
        EXPECT_EQ (params.findHolder ("none"), nullptr);
    }
    // The processor owns both parameters and outlives the list, so nothing was deleted when the
    // list went.
    EXPECT_EQ (deaths, 0);
}

TEST (ParamList, HiddenEntriesGoToTheHiddenProcessorEvenWithoutAProcessor)
{
    int deaths = 0;
    {
        TwoParams params (deaths, false);
        // The hidden second entry goes to the list's own hidden processor even with null; both
        // parameters die with the list, giving 2.
        params.addParametersTo (nullptr);

        EXPECT_TRUE (params.hasHiddenProcessor());
        EXPECT_FALSE (params.first.isHandedToProcessor());
        EXPECT_TRUE (params.second.isHandedToProcessor());
    }
    EXPECT_EQ (deaths, 2);
}

TEST (ParamHolder, ReflectsTheParameterTextUnderValue)
{
    int deaths = 0;
    ParamHolder<CountedBool> holder (new CountedBool ("flag", deaths));
    holder->setValueNotifyingHost (1.0f);

    Zel::Serializing::TreeSaver saver ("Param");
    holder.reflect (saver);
    EXPECT_TRUE (saver.tree.hasProperty ("Value"));

    holder->setValueNotifyingHost (0.0f);
    Zel::Serializing::TreeLoader loader (saver.tree);
    // The loader brings back the saved true after the value was set to false.
    holder.reflect (loader);
    EXPECT_TRUE (holder->get());
}
