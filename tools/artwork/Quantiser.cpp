/*
 * Reduces an ARGB pixel list to a palette of at most maxColours entries (clamped to 2 … 256) plus
 * one index per pixel. Index 0 is always full transparency. The visible colours are gathered into
 * a histogram and split by weighted median cut. Each box becomes its weighted mean colour, stored
 * in straight alpha. Every visible colour then maps to its nearest mean in premultiplied space.
 */
#include "Quantiser.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace artwork
{
namespace
{
    // The count is the number of pixels with exactly this colour.
    struct Entry
    {
        std::array<int, 4> channels; // premultiplied r, g, b and alpha
        std::uint64_t count = 0;
    };

    std::array<int, 4> unpack (std::uint32_t argb)
    {
        // Reorders ARGB into r, g, b, alpha so that channel index 3 is always alpha.
        return { (int) ((argb >> 16) & 0xff), (int) ((argb >> 8) & 0xff), (int) (argb & 0xff), (int) (argb >> 24) };
    }

    /** A run of colours with its pixel count and its widest channel, measured once. */
    struct Box
    {
        // Boxes are disjoint ranges of the one entries vector. That vector must not grow or
        // reallocate once boxes exist, or these iterators would dangle.
        std::vector<Entry>::iterator begin, end;
        std::uint64_t weight = 0;
        size_t channel = 0;
        int range = 0;
    };

    Box makeBox (std::vector<Entry>::iterator begin, std::vector<Entry>::iterator end)
    {
        Box box { begin, end };
        std::array<int, 4> lo { 255, 255, 255, 255 }, hi { 0, 0, 0, 0 };
        for (auto it = begin; it != end; ++it)
        {
            box.weight += it->count;
            for (size_t c = 0; c < 4; ++c)
                lo[c] = std::min (lo[c], it->channels[c]), hi[c] = std::max (hi[c], it->channels[c]);
        }
        // A strict comparison, so on equal ranges the lower channel index wins.
        for (size_t c = 0; c < 4; ++c)
            if (hi[c] - lo[c] > box.range)
                box.range = hi[c] - lo[c], box.channel = c;
        return box;
    }

    std::array<int, 4> weightedMean (const Box& box)
    {
        std::array<double, 4> sum {};
        double total = 0.0;
        for (auto it = box.begin; it != box.end; ++it)
        {
            for (size_t c = 0; c < 4; ++c)
                sum[c] += (double) it->channels[c] * (double) it->count;
            total += (double) it->count;
        }
        std::array<int, 4> mean {};
        for (size_t c = 0; c < 4; ++c)
            mean[c] = (int) (sum[c] / total + 0.5);
        return mean;
    }
} // namespace

IndexedPicture quantise (const std::vector<std::uint32_t>& pixels, int maxColours)
{
    std::unordered_map<std::uint32_t, std::uint64_t> histogram;
    for (const auto p : pixels)
        if ((p >> 24) != 0)
            ++histogram[p];

    std::vector<Entry> entries;
    entries.reserve (histogram.size());
    for (const auto& [colour, count] : histogram)
        entries.push_back ({ unpack (colour), count });

    // median cut over the visible colours; index 0 is kept for full transparency
    std::vector<Box> boxes;
    if (! entries.empty())
        boxes.push_back (makeBox (entries.begin(), entries.end()));

    // One palette slot is reserved for transparency. For maxColours 16, the loop stops at 15
    // boxes, giving 16 entries.
    while (boxes.size() < (size_t) std::clamp (maxColours, 2, 256) - 1)
    {
        size_t chosen = boxes.size();
        double bestScore = 0.0;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            // A box with a single colour can't be split.
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            // The score favours boxes that are both wide in colour and heavily used. The loop ends
            // early when every box holds a single colour.
            const auto score = (double) boxes[i].range * (double) boxes[i].weight;
            if (score > bestScore)
                bestScore = score, chosen = i;
        }
        if (chosen == boxes.size())
            break;

        // A copy of the box, but its iterators still point into the shared entries, so the sort
        // reorders that range in place without touching other boxes.
        auto box = boxes[chosen];
        const auto channel = box.channel;
        std::sort (box.begin, box.end, [channel] (const Entry& a, const Entry& b)
                   { return a.channels[channel] < b.channels[channel]; });

        // split at the weighted median, keeping at least one colour on each side
        const auto half = box.weight / 2;
        std::uint64_t running = 0;
        auto split = box.begin;
        // Example: counts 3, 1, 4 give weight 8 and half 4. The walk takes 3 and then 1, then
        // stops, so the halves are {3, 1} and {4}. The split + 1 < end test always leaves at least
        // one colour on the right.
        while (split + 1 < box.end && running + split->count <= half)
            running += (split++)->count;
        // If the first colour alone outweighs half, the split is moved past it so the left half
        // isn't empty.
        if (split == box.begin)
            ++split;

        boxes[chosen] = makeBox (box.begin, split);
        boxes.push_back (makeBox (split, box.end));
    }

    IndexedPicture result;
    std::vector<std::array<int, 4>> premultiplied { { 0, 0, 0, 0 } };
    result.palette.push_back ({ 0, 0, 0, 0 });
    for (const auto& box : boxes)
    {
        const auto m = weightedMean (box);
        premultiplied.push_back (m);
        std::array<std::uint8_t, 4> straight {};
        for (size_t c = 0; c < 3; ++c)
            straight[c] = (std::uint8_t) (m[3] == 0 ? 0 : std::min (255, (m[c] * 255 + m[3] / 2) / m[3]));
        straight[3] = (std::uint8_t) m[3];
        result.palette.push_back (straight);
    }

    // nearest palette entry for every colour that occurs
    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    for (const auto& [colour, count] : histogram)
    {
        const auto ch = unpack (colour);
        int best = 0, bestDistance = std::numeric_limits<int>::max();
        // The search starts at 1, so a visible colour never maps to the transparent entry.
        for (size_t i = 1; i < premultiplied.size(); ++i)
        {
            int d = 0;
            for (size_t c = 0; c < 4; ++c)
                d += (ch[c] - premultiplied[i][c]) * (ch[c] - premultiplied[i][c]);
            if (d < bestDistance)
                bestDistance = d, best = (int) i;
        }
        nearest[colour] = (std::uint8_t) best;
    }

    result.indices.reserve (pixels.size());
    for (const auto p : pixels)
        result.indices.push_back ((p >> 24) == 0 ? 0 : nearest[p]);
    return result;
}
} // namespace artwork
