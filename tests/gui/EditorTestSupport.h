#pragma once

#include "GUI/SystemConfig.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "Presets/PresetManager.h"

#include <gtest/gtest.h>

namespace juce
{
// the framework's own step of its message loop (declared in its message manager)
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vessin::test
{
/** Runs every message already posted (asynchronous notifications, programmatic clicks,
    attachment updates) without waiting for timers. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/**
    A processor and, when opened, its editor, with the window-size file and the presets
    folder of the temporary home cleared before each test.
*/
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SystemConfig::getDefaultConfigFile().deleteFile();
        PresetManager::getDefaultPresetsFolder().deleteRecursively();
        processor = std::make_unique<FilterSetVessinAudioProcessor>();
    }

    void TearDown() override
    {
        closeEditor();
        dropProcessor();
    }

    void openEditor()
    {
        editor = std::make_unique<FilterSetVessinAudioProcessorEditor> (*processor);
        dispatchPendingMessages();
    }

    void closeEditor()
    {
        editor.reset();
        dispatchPendingMessages();
    }

    /** A new plug-in instance (as a host creates one), forgetting the old one's members. */
    void replaceProcessor()
    {
        closeEditor();
        dropProcessor();
        processor = std::make_unique<FilterSetVessinAudioProcessor>();
        prepared = false;
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        dispatchPendingMessages();
    }

    float parameter (const juce::String& id) const { return processor->parameters.getRawParameterValue (id)->load(); }

    ModernGui& panel() { return editor->mainPanel; }

    /** Plays blocks until the A/B dip reaches its bottom, then lets the editor's timer run
        the swap on the message thread. */
    void reachBottomOfDip()
    {
        if (! prepared)
        {
            if (processor->getSampleRate() <= 0.0)
                processor->setRateAndBufferSizeDetails (44100.0, blockSize);

            processor->prepareToPlay (processor->getSampleRate(), blockSize);
            prepared = true;
        }

        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < 200 && ! processor->isABSwapPending(); ++i)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
        }

        ASSERT_TRUE (processor->isABSwapPending()) << "the dip never reached its bottom";
        editor->timerCallback (FilterSetVessinAudioProcessorEditor::sampleRateWatchTimer);
        EXPECT_FALSE (processor->isABSwapPending());
    }

    std::unique_ptr<FilterSetVessinAudioProcessor> processor;
    std::unique_ptr<FilterSetVessinAudioProcessorEditor> editor;

private:
    static constexpr int blockSize = 256;
    bool prepared = false;

    void dropProcessor()
    {
        if (processor != nullptr)

        processor.reset();
    }
};
} // namespace vessin::test
