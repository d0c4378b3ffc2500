/*
 * Wraps JUCE's MessageManager to post work to the message thread and to ask whether that thread is
 * current or can still receive messages.
 */
#include "MessageThread.h"

namespace Zel
{

bool postToMessageThread (const std::function<void()>& f)
{
    std::function<void()> wrapped = CallbackFunc { f };
    return juce::MessageManager::callAsync (std::move (wrapped));
}

bool isMessageThread()
{
    return juce::MessageManager::getInstance()->isThisTheMessageThread();
}

bool canPostMessages()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && ! mm->hasStopMessageBeenSent();
}

} // namespace Zel
