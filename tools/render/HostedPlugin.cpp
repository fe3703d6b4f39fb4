/*
 * Loads the plug-in from a VST3 bundle through JUCE's VST3 format and lets the render tool address
 * its parameters by the plug-in's own string IDs. An ID maps to an index by its position in
 * ParameterIds::inHostOrder, and load requires at least that many parameters. setParameter accepts
 * a choice's text or index for discrete parameters with 2 to 16 steps, or a number in the
 * parameter's units checked against the texts at its two ends. In both cases it sets the
 * normalised value and notifies the host.
 */
#include "HostedPlugin.h"

#include "core/ParameterIds.h"

namespace
{
constexpr int numOwnParameters = static_cast<int> (std::size (ParameterIds::inHostOrder));

bool isNumber (const juce::String& text)
{
    // This is a character check only: "1e3" and "-0.5" pass, while "-" or "." alone fail for lack
    // of a digit.
    return text.isNotEmpty() && text.containsOnly ("0123456789+-.eE") && text.containsAnyOf ("0123456789");
}
} // namespace

juce::StringArray HostedPlugin::choiceTexts (const juce::AudioProcessorParameter& p)
{
    juce::StringArray texts;
    const int steps = p.getNumSteps();
    for (int k = 0; k < steps; ++k)
        texts.add (p.getText (static_cast<float> (k) / static_cast<float> (steps - 1), 64));
    return texts;
}

bool HostedPlugin::isSwitchOrChoice (const juce::AudioProcessorParameter& p)
{
    // Discrete parameters with more than 16 steps fall through to numeric entry.
    return (p.isDiscrete() || p.isBoolean()) && p.getNumSteps() >= 2 && p.getNumSteps() <= 16;
}

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> instance) : plugin (std::move (instance)) {}

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "plug-in bundle not found: " + bundle.getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "not a loadable VST3 bundle: " + bundle.getFullPathName();
        return nullptr;
    }
    juce::String message;
    // Only the first plug-in description found in the bundle is instantiated.
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, message);
    if (instance == nullptr)
    {
        error = "could not create the plug-in: " + message;
        return nullptr;
    }
    // findParameter indexes by position up to numOwnParameters, so a bundle with fewer parameters
    // is refused here; this checks only the count.
    if (instance->getParameters().size() < numOwnParameters)
    {
        error = "the bundle is not this plug-in: it has " + juce::String (instance->getParameters().size()) + " parameters";
        return nullptr;
    }
    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance)));
}

// Hosted VST3 parameters carry numeric IDs; the plug-in's own parameters come
// first and in its own order, so an ID maps to an index.
juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& id) const
{
    for (int i = 0; i < numOwnParameters; ++i)
        if (id == ParameterIds::inHostOrder[i])
            return plugin->getParameters()[i];
    return nullptr;
}

void HostedPlugin::restorePluginState (const juce::MemoryBlock& pluginState)
{
    // The plug-in's block is base64-encoded under an IComponent child of a VST3PluginState
    // element, then turned into JUCE's binary XML, the form its VST3 host's setStateInformation
    // reads.
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary (hostState, hostBlock);
    plugin->setStateInformation (hostBlock.getData(), static_cast<int> (hostBlock.getSize()));
}

juce::String HostedPlugin::knownIds()
{
    juce::StringArray ids;
    for (const auto* id : ParameterIds::inHostOrder)
        ids.add (id);
    return ids.joinIntoString (", ");
}

bool HostedPlugin::setParameter (const juce::String& id, const juce::String& valueText, juce::String& error)
{
    auto* p = findParameter (id);
    if (p == nullptr)
    {
        error = "unknown parameter '" + id + "'; valid IDs: " + knownIds();
        return false;
    }
    if (! p->isAutomatable())
    {
        error = "parameter '" + id + "' is an output-only meter and cannot be set";
        return false;
    }

    if (isSwitchOrChoice (*p))
    {
        const auto texts = choiceTexts (*p);
        // Names match ignoring case: with texts Off/On, "on" gives 1, "1" also gives 1, and "2" is
        // rejected below.
        int index = texts.indexOf (valueText, true);
        if (index < 0 && valueText.containsOnly ("0123456789") && valueText.isNotEmpty())
            index = valueText.getIntValue();
        if (index < 0 || index >= texts.size())
        {
            error = "value '" + valueText + "' is not one of " + texts.joinIntoString ("/") + " (or 0.." + juce::String (texts.size() - 1) + ") for '" + id + "'";
            return false;
        }
        // The index is turned back into a normalised value the same way choiceTexts read it, at
        // index / (count - 1).
        p->setValueNotifyingHost (static_cast<float> (index) / static_cast<float> (texts.size() - 1));
        return true;
    }

    if (! isNumber (valueText))
    {
        error = "value '" + valueText + "' for '" + id + "' is not a number";
        return false;
    }
    const double value = valueText.getDoubleValue();
    // The bounds come from parsing the displayed texts at normalised 0 and 1, so they are in the
    // parameter's own units.
    const double minimum = p->getText (0.0f, 64).getDoubleValue();
    const double maximum = p->getText (1.0f, 64).getDoubleValue();
    if (! std::isfinite (value) || value < minimum || value > maximum)
    {
        error = "value " + valueText + " is outside the range " + juce::String (minimum) + " .. " + juce::String (maximum) + " of '" + id + "'";
        return false;
    }
    // getValueForText turns the text into the normalised value that the host API takes.
    p->setValueNotifyingHost (p->getValueForText (valueText));
    return true;
}
