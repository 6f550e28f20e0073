/*
 * Tests the A/B compare on a processor prepared at 44100 Hz with 256-sample blocks and no editor.
 * A slot request only turns into a pending swap after blocks are played, and only while the
 * compare is open. Performing that swap stores the slot being left and restores the slot asked
 * for. Each test repeats the same order: request a slot, play until a swap is pending, then
 * perform it.
 */
#include "EditorTestSupport.h"

using namespace vessin::test;
using P = FilterSetVessinAudioProcessor;

namespace
{
/** A prepared processor and its A/B compare, without an editor. */
class ABComparisonTest : public EditorFixture
{
protected:
    // The rate and block size are set here, before any test calls processBlock through
    // playUntilSwapIsAskedFor.
    void SetUp() override
    {
        EditorFixture::SetUp();
        processor->setRateAndBufferSizeDetails (44100.0, blockSize);
        processor->prepareToPlay (44100.0, blockSize);
    }

    /** Plays blocks until the dip asks for the swap (false when it never does). */
    bool playUntilSwapIsAskedFor()
    {
        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;

        // At most 200 blocks of 256 samples are played, 51200 samples or about 1.16 s at 44100 Hz.
        // The loop stops at the first block after which a swap is pending.
        for (int i = 0; i < 200 && ! processor->isABSwapPending(); ++i)
        {
            // The buffer is cleared each time so every block is silence, whatever processBlock
            // left in it.
            buffer.clear();
            processor->processBlock (buffer, midi);
        }

        return processor->isABSwapPending();
    }

    ABComparison& ab() { return processor->abComparison; }

    static constexpr int blockSize = 256;
};
} // namespace

TEST_F (ABComparisonTest, SwapsAreAnsweredOnlyWhileAViewIsOpen)
{
    ab().requestSlot (ABComparison::slotB);
    EXPECT_FALSE (playUntilSwapIsAskedFor()) << "nobody would answer";
    EXPECT_FALSE (ab().performPendingSwap());
    EXPECT_EQ (ab().getActiveSlot(), ABComparison::slotA);

    ab().open();
    ASSERT_TRUE (playUntilSwapIsAskedFor());
    EXPECT_TRUE (ab().performPendingSwap());
    EXPECT_FALSE (processor->isABSwapPending());

    ab().close();
    ab().requestSlot (ABComparison::slotB);
    EXPECT_FALSE (playUntilSwapIsAskedFor());
    EXPECT_EQ (ab().getActiveSlot(), ABComparison::slotA);
}

TEST_F (ABComparisonTest, SwapStoresTheSlotLeftAndRestoresTheSlotAskedFor)
{
    setParameter (P::paramMixKnob, 0.2f);
    ab().takeCurrentStateIntoBoth();
    ab().open();
    setParameter (P::paramMixKnob, 0.4f);
    ASSERT_TRUE (playUntilSwapIsAskedFor());
    ab().performPendingSwap();
    // Mix was 0.2 when taken into both slots and 0.4 when the first swap ran. That swap lands on
    // A, yet 0.4 remains, so the first swap after opening does not load A.
    EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), 0.4f) << "the first swap after opening changes nothing";
    EXPECT_EQ (ab().getActiveSlot(), ABComparison::slotA);

    ab().requestSlot (ABComparison::slotB);
    EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), 0.4f) << "nothing changes before the bottom of the dip";
    ASSERT_TRUE (playUntilSwapIsAskedFor());
    ab().performPendingSwap();
    EXPECT_NEAR (parameter (P::paramMixKnob), 0.2f, 1e-6f) << "B still holds the state taken into both";
    EXPECT_EQ (ab().getActiveSlot(), ABComparison::slotB);

    setParameter (P::paramMixKnob, 0.6f);
    ab().copyIntoOtherSlot(); // B plays: A receives 0.6
    ab().requestSlot (ABComparison::slotA);
    ASSERT_TRUE (playUntilSwapIsAskedFor());
    ab().performPendingSwap();
    EXPECT_NEAR (parameter (P::paramMixKnob), 0.6f, 1e-6f);

    ab().requestSlot (ABComparison::slotB);
    ASSERT_TRUE (playUntilSwapIsAskedFor());
    ab().performPendingSwap();
    EXPECT_NEAR (parameter (P::paramMixKnob), 0.6f, 1e-6f) << "B was stored when it was left";
    ab().close();
}
