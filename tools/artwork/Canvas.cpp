/*
 * Drawing helpers and the Picture image that the artwork tool renders into and saves. A Picture
 * owns a buffer of 32-bit pixels. context wraps that buffer in a cairo image surface on first use,
 * so drawing lands directly in the buffer. drawStrip draws each frame on its own surface and
 * pastes it in below the one before. save flushes cairo, then writes the buffer as a PNG through
 * libpng, either quantising it to a palette or unpremultiplying the colours, as the format asks.
 */
#include "Canvas.h"

#include "Quantiser.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace artwork
{
// Blends every channel linearly, alpha included. Amount 0 gives this colour, 1 gives other, and
// 0.25 a quarter of the way between; amounts outside 0..1 extrapolate without clamping.
Colour Colour::mixedWith (const Colour& other, double amount) const
{
    return { r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount, a + (other.a - a) * amount };
}

// Scales red, green and blue, caps each at 1 and keeps alpha; for example, 0.6 with factor 2 gives
// 1.0 rather than 1.2. Factors below 1 darken.
Colour Colour::brighter (double factor) const
{
    return { std::min (1.0, r * factor), std::min (1.0, g * factor), std::min (1.0, b * factor), a };
}

// Splits 0xRRGGBB into channels from 0 to 1; for example, 0xff8000 gives 1.0, about 0.502 and 0.0.
// Bits above the low 24 are ignored.
Colour rgb (std::uint32_t hex, double alpha)
{
    return { ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha };
}

void setColour (cairo_t* cr, const Colour& c) { cairo_set_source_rgba (cr, c.r, c.g, c.b, c.a); }

void addStop (cairo_pattern_t* p, double offset, const Colour& c) { cairo_pattern_add_color_stop_rgba (p, offset, c.r, c.g, c.b, c.a); }

// Adds the stops, fills the current path and destroys the pattern, so callers pass a freshly
// created pattern and must not use it afterwards. keepPath leaves the path in place for a
// following stroke, as the tile in makeAppIcon uses.
static void fillWith (cairo_t* cr, cairo_pattern_t* p, std::initializer_list<Stop> stops, bool keepPath)
{
    for (const auto& stop : stops)
        addStop (p, stop.offset, stop.colour);
    cairo_set_source (cr, p);
    if (keepPath)
        cairo_fill_preserve (cr);
    else
        cairo_fill (cr);
    cairo_pattern_destroy (p);
}

void fillLinear (cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops, bool keepPath)
{
    fillWith (cr, cairo_pattern_create_linear (x0, y0, x1, y1), stops, keepPath);
}

void fillRadial (cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, std::initializer_list<Stop> stops, bool keepPath)
{
    fillWith (cr, cairo_pattern_create_radial (x0, y0, r0, x1, y1, r1), stops, keepPath);
}

// Pixels start all zero, which in ARGB32 is transparent black.
Picture::Picture (int w, int h)
    : width (w)
    , height (h)
    , pixels ((size_t) w * (size_t) h, 0u)
{
}

Picture::~Picture()
{
    if (cr != nullptr)
        cairo_destroy (cr);
    if (surface != nullptr)
        cairo_surface_destroy (surface);
}

// The surface borrows the storage of pixels, so that vector must never be resized while the
// surface lives. Each row is width * 4 bytes.
cairo_t* Picture::context()
{
    if (cr == nullptr)
    {
        surface = cairo_image_surface_create_for_data (reinterpret_cast<unsigned char*> (pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cr = cairo_create (surface);
    }
    return cr;
}

// A surface over rows top to top + rows - 1 that shares the same storage; the caller destroys it.
cairo_surface_t* Picture::createRowsSurface (int top, int rows)
{
    return cairo_image_surface_create_for_data (reinterpret_cast<unsigned char*> (&pixels[(size_t) top * (size_t) width]), CAIRO_FORMAT_ARGB32, width, rows, width * 4);
}

// Copies row by row because the frame's stride can exceed width * 4. The copy is clipped to the
// picture's width and to the rows left below top; a top past the bottom copies nothing.
void Picture::paste (cairo_surface_t* frame, int top)
{
    cairo_surface_flush (frame);
    const auto* data = cairo_image_surface_get_data (frame);
    const auto stride = cairo_image_surface_get_stride (frame);
    const auto w = std::min (width, cairo_image_surface_get_width (frame));
    const auto h = std::min (height - top, cairo_image_surface_get_height (frame));

    for (int y = 0; y < h; ++y)
        std::memcpy (&pixels[(size_t) (top + y) * (size_t) width], data + (size_t) y * (size_t) stride, (size_t) w * 4);
}

bool Picture::save (const std::string& path, PngFormat format)
{
    // cairo may still hold drawing that has not reached the buffer, so it is flushed before the
    // pixels are read.
    if (surface != nullptr)
        cairo_surface_flush (surface);

    auto* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    // libpng reports errors by longjmp back to this point; the structs and the file are released
    // and save returns false.
    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (file);
        return false;
    }

    png_init_io (png, file);
    png_set_compression_level (png, 9);

    if (format == PngFormat::palette || format == PngFormat::smallPalette)
    {
        // smallPalette caps the palette at 64 colours and palette at 256. The fourth byte of each
        // palette entry goes into the tRNS chunk as that index's alpha.
        const auto indexed = quantise (pixels, format == PngFormat::smallPalette ? 64 : 256);
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        for (const auto& entry : indexed.palette)
        {
            colours.push_back ({ entry[0], entry[1], entry[2] });
            alphas.push_back (entry[3]);
        }
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE (png, info, colours.data(), (int) colours.size());
        png_set_tRNS (png, info, alphas.data(), (int) alphas.size(), nullptr);
        png_write_info (png, info);
        for (int y = 0; y < height; ++y)
            png_write_row (png, &indexed.indices[(size_t) y * (size_t) width]);
    }
    else
    {
        const auto channels = format == PngFormat::rgba ? 4 : 3;
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, format == PngFormat::rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info (png, info);

        // cairo keeps premultiplied native-endian ARGB; PNG wants straight bytes
        std::vector<unsigned char> row ((size_t) width * (size_t) channels);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto p = pixels[(size_t) y * (size_t) width + (size_t) x];
                const auto a = (p >> 24) & 0xffu;
                auto* out = &row[(size_t) (x * channels)];
                for (int c = 0; c < 3; ++c)
                {
                    // Channel c = 0, 1, 2 takes bits 16, 8 and 0 of the native 32-bit value: red,
                    // green, blue.
                    const auto v = (p >> (16 - 8 * c)) & 0xffu;
                    // Unpremultiplies with rounding as (v * 255 + a / 2) / a; for example, v 64
                    // and a 128 give (16320 + 64) / 128 = 128. Alpha 0 gives black, and the min
                    // caps the result at 255. RGB output writes the premultiplied value unchanged.
                    out[c] = (unsigned char) (channels == 3 ? v : (a == 0 ? 0 : std::min (255u, (v * 255u + a / 2) / a)));
                }
                if (channels == 4)
                    out[3] = (unsigned char) a;
            }
            png_write_row (png, row.data());
        }
    }

    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    // A failed close, such as a late write error, also makes save return false.
    return std::fclose (file) == 0;
}

void drawStrip (Picture& picture, int frameWidth, int frameHeight, int numFrames, const FrameDrawer& drawFrame)
{
    for (int i = 0; i < numFrames; ++i)
    {
        auto* frame = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, frameWidth, frameHeight);
        auto* cr = cairo_create (frame);
        // The position runs from 0 to 1 across the frames: with 5 frames, frame 3 gets 3 / 4 =
        // 0.75, and a lone frame gets 0.
        drawFrame (cr, i, numFrames > 1 ? i / (numFrames - 1.0) : 0.0);
        cairo_destroy (cr);
        // Frame i lands at row i * frameHeight, so the picture must be frameHeight * numFrames
        // tall; any part of a frame beyond the bottom is clipped by paste.
        picture.paste (frame, i * frameHeight);
        cairo_surface_destroy (frame);
    }
}

static void selectFont (cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face (cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size (cr, size);
}

double textWidth (cairo_t* cr, const std::string& text, double size, bool bold)
{
    selectFont (cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents (cr, text.c_str(), &e);
    return e.x_advance;
}

// the cap height of DejaVu Sans is 0.73 of the font size
static constexpr double capHeight = 0.73;

static void moveToTextOrigin (cairo_t* cr, const std::string& text, double x, double y, double size, bool bold, Align align)
{
    const auto w = textWidth (cr, text, size, bold);
    const auto left = align == Align::left ? x : (align == Align::centre ? x - w * 0.5 : x - w);
    // Places the baseline half a cap height below y so capitals are centred on y; for example, at
    // size 20 it sits 20 * 0.73 * 0.5 = 7.3 below.
    cairo_move_to (cr, left, y + size * capHeight * 0.5);
}

void drawText (cairo_t* cr, const std::string& text, double x, double y, double size, const Colour& colour, Align align, bool bold)
{
    moveToTextOrigin (cr, text, x, y, size, bold, align);
    setColour (cr, colour);
    cairo_show_text (cr, text.c_str());
    // Clears the current point that the text leaves behind, so the next path does not join onto
    // it.
    cairo_new_path (cr);
}

void textPath (cairo_t* cr, const std::string& text, double x, double y, double size, bool bold)
{
    moveToTextOrigin (cr, text, x, y, size, bold, Align::centre);
    cairo_text_path (cr, text.c_str());
}

void roundedRectangle (cairo_t* cr, double x, double y, double w, double h, double radius)
{
    // Caps the radius at half the shorter side so the corner arcs never overlap: w 100, h 40 and
    // radius 30 give a radius of 20.
    radius = std::min ({ radius, w * 0.5, h * 0.5 });
    cairo_new_sub_path (cr);
    cairo_arc (cr, x + w - radius, y + radius, radius, radians (-90), 0);
    cairo_arc (cr, x + w - radius, y + h - radius, radius, 0, radians (90));
    cairo_arc (cr, x + radius, y + h - radius, radius, radians (90), radians (180));
    cairo_arc (cr, x + radius, y + radius, radius, radians (180), radians (270));
    cairo_close_path (cr);
}

// Measures angles clockwise from straight up, with screen y pointing down: 0 degrees gives the top
// point and 90 the right-hand one.
void pointAt (double cx, double cy, double radius, double degrees, double& x, double& y)
{
    x = cx + radius * std::sin (radians (degrees));
    y = cy - radius * std::cos (radians (degrees));
}
} // namespace artwork
