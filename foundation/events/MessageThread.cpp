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

} // namespace Zel
