/*
 * Tests how the processor saves and restores its parameter state as a binary blob: a four-byte
 * magic, a little-endian length, then single-line UTF-8 XML ending in a zero byte. The cases cover
 * the byte layout, an exact round trip, partial restores that reset unnamed parameters to their
 * defaults, a root name compared without case, invalid blobs that must change nothing, and random
 * bytes that must leave every value finite and in range. DispatchRecorder listens on every
 * parameter of ParameterTable, so a test can see which identifiers a restore actually dispatched.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** Counts every dispatch through a second listener on all parameters. */
struct DispatchRecorder : juce::AudioProcessorValueTreeState::Listener
{
    explicit DispatchRecorder (juce::AudioProcessorValueTreeState& s)
        : state (s)
    {
        // Registers for each identifier that ParameterTable lists, so that any parameter a restore
        // dispatches is recorded.
        for (auto& info : ParameterTable::all())
            state.addParameterListener (info.id, this);
    }

    ~DispatchRecorder() override
    {
        // Removing the listener again leaves the tree with no pointer to a destroyed recorder.
        for (auto& info : ParameterTable::all())
            state.removeParameterListener (info.id, this);
    }

    // Only the identifier is kept, one entry per dispatch, so repeats show up as duplicates.
    void parameterChanged (const juce::String& id, float) override { ids.add (id); }

    juce::AudioProcessorValueTreeState& state;
    juce::StringArray ids;
};

juce::MemoryBlock blobFromText (const juce::String& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    // Writes the magic, a length field, the text bytes and a final zero byte, in that order.
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return blob;
}

void setValue (FilterSetVessinAudioProcessor& p, Param id, float value)
{
    auto* prm = p.parameters.getParameter (FilterSetVessinAudioProcessor::getParameterID (id));
    // setValueNotifyingHost takes a normalised value, so the real-unit value is converted first.
    prm->setValueNotifyingHost (prm->convertTo0to1 (value));
}

float valueOf (FilterSetVessinAudioProcessor& p, Param id)
{
    // The raw parameter value is in real units, the same units setValue takes.
    return p.parameters.getRawParameterValue (FilterSetVessinAudioProcessor::getParameterID (id))->load();
}
} // namespace

TEST (StatePersistence, BlobLayout)
{
    FilterSetVessinAudioProcessor p;
    juce::MemoryBlock blob;
    p.getStateInformation (blob);

    ASSERT_GT (blob.getSize(), 9u);
    auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // Bytes 0 to 3 hold the magic in little-endian order.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length field counts the text only: the blob size minus 8 header bytes and the trailing
    // zero.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // The XML text starts right after the 8-byte header.
    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vessin_Filter_Set>")) << text;
    EXPECT_FALSE (text.containsChar ('\n'));

    // a fresh tree lists its parameters in ascending order of their identifiers
    EXPECT_TRUE (text.contains ("<Vessin_Filter_Set><PARAM id=\"amount\" value=\"0.0\"/><PARAM id=\"amount2\""));
    EXPECT_LT (text.indexOf ("id=\"wphase\""), text.indexOf ("id=\"x2\""));
    // One child for each of the 52 parameters.
    EXPECT_EQ (p.parameters.copyState().getNumChildren(), 52);
}

TEST (StatePersistence, RoundTripRestoresEveryValueAndDispatchesNothing)
{
    FilterSetVessinAudioProcessor source;
    setValue (source, Param::lowCutFrequency, 440.0f);
    setValue (source, Param::mix, 0.25f);
    setValue (source, Param::bandTwoCurve, 1.0f);
    setValue (source, Param::outputLevel, -7.5f);
    setValue (source, Param::followerTwoAttack, 1234.5f);

    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    FilterSetVessinAudioProcessor target;
    target.setStateInformation (blob.getData(), (int) blob.getSize());
    for (auto& info : ParameterTable::all())
        EXPECT_EQ (valueOf (target, info.param), valueOf (source, info.param)) << info.id;

    // restoring the same state again changes nothing
    DispatchRecorder recorder (target.parameters);
    target.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (recorder.ids.isEmpty()) << recorder.ids.joinIntoString (",");
}

TEST (StatePersistence, PartialRestoreSetsTheRestToDefaults)
{
    FilterSetVessinAudioProcessor p;
    setValue (p, Param::lowCutFrequency, 1000.0f);
    setValue (p, Param::drive, 0.5f);

    // Creates something to undo, so the test can check that a restore clears the undo history.
    p.undoManager.beginNewTransaction();
    p.parameters.state.setProperty ("dummy", 1, &p.undoManager);
    ASSERT_TRUE (p.undoManager.canUndo());

    DispatchRecorder recorder (p.parameters);
    // The blob names only mix, onoff with no value, lcutres through an OTHER element, and a
    // non-parameter EXTRA element. Every other parameter is reset to its default.
    const auto blob = blobFromText (R"(<?xml version="1.0" encoding="UTF-8"?> <Vessin_Filter_Set><PARAM id="mix" value="0.5"/><PARAM id="onoff"/><OTHER id="lcutres" value="2.0"/><EXTRA id="reddot" value="1"/></Vessin_Filter_Set>)");
    p.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (valueOf (p, Param::mix), 0.5f);
    EXPECT_FLOAT_EQ (valueOf (p, Param::effectOn), 1.0f); // no value: its default
    EXPECT_FLOAT_EQ (valueOf (p, Param::lowCutResonance), 2.0f); // any child type naming a parameter binds
    // The lcut value set earlier (1000) falls back to its default of 20, and drive falls back to
    // 0.
    EXPECT_FLOAT_EQ (valueOf (p, Param::lowCutFrequency), 20.0f);
    EXPECT_FLOAT_EQ (valueOf (p, Param::drive), 0.0f);
    EXPECT_FALSE (p.undoManager.canUndo());

    // only the parameters whose value changed were dispatched
    EXPECT_TRUE (recorder.ids.contains ("mix"));
    EXPECT_TRUE (recorder.ids.contains ("lcut"));
    EXPECT_TRUE (recorder.ids.contains ("drive"));
    // onoff resolves to its default, 1, which it already held, so it is not dispatched.
    EXPECT_FALSE (recorder.ids.contains ("onoff"));
    EXPECT_FALSE (recorder.ids.contains ("np1"));

    // the tree holds a child for every parameter and keeps the child that names none
    const auto tree = p.parameters.copyState();
    int params = 0;
    for (const auto& child : tree)
        if (child.hasType ("PARAM"))
            ++params;
    // The 52 parameters show as 51 PARAM children, plus the OTHER element that carries lcutres.
    EXPECT_EQ (params, 51); // lcutres is bound to its OTHER child
    EXPECT_TRUE (tree.getChildWithName ("EXTRA").isValid());
    EXPECT_EQ (p.getParameterValue (Param::mix), 0.5f);
}

TEST (StatePersistence, RootNameComparedWithoutCase)
{
    FilterSetVessinAudioProcessor p;
    // A root name with different case still binds, and there is no XML declaration before it.
    const auto blob = blobFromText (R"(<vessin_filter_SET><PARAM id="mix" value="0.75"/></vessin_filter_SET>)");
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (valueOf (p, Param::mix), 0.75f);

    // and the state is saved under its own name afterwards
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (saved.getData()) + 8));
    // The saved root uses the processor's own spelling, not the spelling that was restored.
    EXPECT_TRUE (text.contains ("<Vessin_Filter_Set>")) << text;
}

TEST (StatePersistence, InvalidInputChangesNothing)
{
    FilterSetVessinAudioProcessor p;
    setValue (p, Param::mix, 0.3f);
    juce::MemoryBlock before;
    p.getStateInformation (before);

    const auto valid = blobFromText (R"(<Vessin_Filter_Set><PARAM id="mix" value="0.9"/></Vessin_Filter_Set>)");

    std::vector<juce::MemoryBlock> invalid;
    invalid.push_back ({}); // empty
    invalid.push_back (juce::MemoryBlock (valid.getData(), 8)); // header only
    invalid.push_back (blobFromText ("<Other><PARAM id=\"mix\" value=\"0.9\"/></Other>")); // another root
    invalid.push_back (blobFromText ("not xml at all <<<")); // no XML
    {
        auto b = valid; // another magic number
        // Changing only the first byte breaks the magic.
        static_cast<char*> (b.getData())[0] = 0x57;
        invalid.push_back (b);
    }
    {
        auto b = valid; // a stored length of zero
        juce::ByteOrder::littleEndianInt (b.getData());
        std::memset (static_cast<char*> (b.getData()) + 4, 0, 4);
        invalid.push_back (b);
    }
    {
        auto b = valid; // a negative stored length
        // All 0xff bytes read as -1 as an int.
        std::memset (static_cast<char*> (b.getData()) + 4, 0xff, 4);
        invalid.push_back (b);
    }
    {
        const juce::String plain (R"(<Vessin_Filter_Set><PARAM id="mix" value="0.9"/></Vessin_Filter_Set>)");
        invalid.push_back (juce::MemoryBlock (plain.toRawUTF8(), plain.getNumBytesAsUTF8())); // XML without the header
    }

    DispatchRecorder recorder (p.parameters);
    for (auto& blob : invalid)
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    // A null pointer with a nonzero size is passed as well.
    p.setStateInformation (nullptr, 100);

    EXPECT_TRUE (recorder.ids.isEmpty());
    juce::MemoryBlock after;
    p.getStateInformation (after);
    // The saved state must be byte-identical to the one taken before all the invalid restores.
    EXPECT_EQ (before, after);
}

TEST (StatePersistence, RandomBytesNeverCrash)
{
    FilterSetVessinAudioProcessor p;
    juce::Random random (1234);
    const auto valid = blobFromText (R"(<Vessin_Filter_Set><PARAM id="mix" value="0.9"/><PARAM id="lcut" value="300"/></Vessin_Filter_Set>)");

    // Even iterations use 0 to 63 random bytes; odd ones overwrite three bytes of a valid blob and
    // then cut it to a random length between 0 and its full size.
    for (int i = 0; i < 2000; ++i)
    {
        juce::MemoryBlock blob;
        if (i % 2 == 0)
        {
            blob.setSize ((size_t) random.nextInt (64));
            random.fillBitsRandomly (blob.getData(), blob.getSize());
        }
        else
        {
            // a valid blob with a few bytes changed or cut short
            blob = valid;
            for (int k = 0; k < 3; ++k)
                static_cast<char*> (blob.getData())[random.nextInt ((int) blob.getSize())] = (char) random.nextInt (256);
            blob.setSize ((size_t) random.nextInt ((int) blob.getSize() + 1));
        }
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    // After all restores, each parameter must be finite and within the minimum and maximum in its
    // table entry.
    for (auto& info : ParameterTable::all())
    {
        const auto v = valueOf (p, info.param);
        EXPECT_TRUE (std::isfinite (v));
        EXPECT_GE (v, info.minimum);
        EXPECT_LE (v, info.maximum);
    }
}
