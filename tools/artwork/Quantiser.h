#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace artwork
{
/** A picture reduced to at most 256 colours. */
struct IndexedPicture
{
    /** Palette entries as straight RGBA bytes; entry 0 is fully transparent. */
    std::vector<std::array<std::uint8_t, 4>> palette;
    /** One palette index per pixel, row by row. */
    std::vector<std::uint8_t> indices;
};

/** Reduces premultiplied ARGB pixels (cairo's layout) to a palette of at most maxColours
    (2 … 256) by median cut, without dithering, so that flat and gently shaded areas stay flat
    and compress well. */
IndexedPicture quantise (const std::vector<std::uint32_t>& premultipliedArgb, int maxColours = 256);
} // namespace artwork
