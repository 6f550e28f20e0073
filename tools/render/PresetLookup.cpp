/*
 * Finds a preset for the render tool and restores it into a processor. resolve turns a
 * command-line word into a file, trying a path first and then three name passes over the folder's
 * ordered list. load then checks that the file holds this plug-in's state before handing its bytes
 * to the processor; resolve only reads the folder.
 */
#include "PresetLookup.h"

#include "Presets/PresetManager.h"

namespace vessin::render
{
PresetLookup::PresetLookup (const juce::File& f)
    : folder (f)
{
}

juce::Array<juce::File> PresetLookup::list() const { return PresetManager (folder).getOrderedList(); }

juce::Result PresetLookup::resolve (const juce::String& nameOrFile, juce::File& presetFile) const
{
    if (nameOrFile.isEmpty())
        return juce::Result::fail ("--preset needs a name or a file");

    // a path that exists is taken as a file; anything else is a name in the presets folder
    const auto asFile = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);
    if (asFile.existsAsFile())
    {
        presetFile = asFile;
        return juce::Result::ok();
    }

    // Three separate passes, so an exact name wins over a case-insensitive match and both win over
    // the dash-tolerant one; within a pass the first file in list order wins, and the comma
    // expression stores it before returning ok.
    const auto presets = list();
    for (auto& f : presets)
        if (PresetManager::getPresetName (f) == nameOrFile)
            return presetFile = f, juce::Result::ok();

    for (auto& f : presets)
        if (PresetManager::getPresetName (f).equalsIgnoreCase (nameOrFile))
            return presetFile = f, juce::Result::ok();

    // the factory presets' names use an en dash, which a keyboard seldom offers: a hyphen stands for it
    const auto plainDashes = [] (const juce::String& name)
    { return name.replace (juce::String::fromUTF8 ("\u2013"), "-"); };
    for (auto& f : presets)
        if (plainDashes (PresetManager::getPresetName (f)).equalsIgnoreCase (plainDashes (nameOrFile)))
            return presetFile = f, juce::Result::ok();

    return juce::Result::fail ("unknown preset '" + nameOrFile + "': no such file and no preset of that name in '"
                               + folder.getFullPathName() + "' (--list-presets lists them)");
}

juce::Result PresetLookup::load (const juce::File& presetFile, juce::AudioProcessor& processor)
{
    juce::MemoryBlock bytes;
    if (! presetFile.loadFileAsData (bytes))
        return juce::Result::fail ("cannot read preset '" + presetFile.getFullPathName() + "'");

    const auto xml = PresetManager::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    // The tag is checked before anything is restored, so a foreign file leaves the processor as it
    // was; setStateInformation receives the raw bytes, not the parsed XML.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (PresetManager::stateTag))
        return juce::Result::fail ("'" + presetFile.getFullPathName() + "' is not a preset of Vessin Filter Set");

    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    return juce::Result::ok();
}
} // namespace vessin::render
