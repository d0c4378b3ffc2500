/*
 * Resolves the Linux folders and names the program uses: an install location read only from the
 * environment, a default install folder under the XDG data home, the scanner's file name, and the
 * documents and application-data folders from JUCE's special locations.
 */
#include "../Platform.h"

namespace Zel::Platform
{

juce::String getInstallLocation()
{
    // Empty when the variable is unset.
    return juce::SystemStats::getEnvironmentVariable ("VELTRO_CHORDS_INSTALL_LOCATION", {});
}

juce::File getDefaultInstallFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // An empty or relative XDG_DATA_HOME, such as "data", is ignored and the default
    // ~/.local/share is used.
    const auto base = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome)
                                                            : juce::File ("~/.local/share");
    return base.getChildFile ("Tessaro").getChildFile ("Veltro Chords");
}

juce::String getScannerProgramFileName()
{
    return "Veltro Chords - Plugin Scanner";
}

juce::File getUserDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File getPublicDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
}

juce::File getApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

} // namespace Zel::Platform
