// Draws every picture of the editor and writes them as PNG files into the folder given as the
// only argument; the build embeds that folder's pictures as binary resources.
// With --app-icon it draws the Standalone program's desktop icon instead, at the sizes given.

#include "AppIcon.h"
#include "Hardware.h"
#include "Icons.h"
#include "Panel.h"
#include "Preview.h"
#include "Strips.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace artwork;

namespace
{
// One picture of the catalogue. Its name is both the output file's base name and the key the
// preview looks the picture up by.
struct Entry
{
    std::string name;
    // The PNG form it is saved in: rgb drops alpha, rgba keeps straight alpha, and palette and
    // smallPalette quantise to at most 256 or 64 colours (see Picture::save).
    PngFormat format;
    // Draws the picture afresh on each call, so a picture is drawn only when it is written or
    // previewed.
    std::function<std::unique_ptr<Picture>()> make;
};

// LED rings: the ring is centred on the knob that sits in front of it, which lies a little
// below the centre of the ring's box (the knob boxes and ring boxes of the panel differ)
std::unique_ptr<Picture> filterRing (const Colour& colour) { return makeLedRingStrip (280, 261, 137.2, 120.0, 5.5, 27, colour); }

// Builds the whole list anew on each call. The lambdas that use colours or angle lists capture
// them by value ([=]), so the entries stay valid after this function's locals are gone.
std::vector<Entry> catalogue()
{
    const auto red = rgb (0xff3b2a), green = rgb (0x38f060), blue = rgb (0x3aa8ff), purple = rgb (0xc060ff), amber = rgb (0xffa21f);
    // Six selector positions 36 degrees apart from -90 to 90, and two route positions at -45 and
    // 45.
    const std::vector<double> shapeAngles { -90.0, -54.0, -18.0, 18.0, 54.0, 90.0 };
    const std::vector<double> routeAngles { -45.0, 45.0 };

    // Names must stay unique: the preview map keeps only the last picture under a repeated name,
    // and the writer would overwrite the earlier file.
    return {
        { "panelBackground", PngFormat::rgb, []
          { return makePanelBackground(); } },
        { "aboutLogo", PngFormat::rgba, []
          { return makeLogo (512); } },

        { "lowCutKnobStrip", PngFormat::smallPalette, []
          { return makeKnobStrip (228, 228, 180, KnobStyle::blackFilter); } },
        { "bandOneKnobStrip", PngFormat::smallPalette, []
          { return makeKnobStrip (228, 228, 180, KnobStyle::blackFilter); } },
        { "bandTwoKnobStrip", PngFormat::smallPalette, []
          { return makeKnobStrip (227, 228, 180, KnobStyle::blackFilter); } },
        { "highCutKnobStrip", PngFormat::smallPalette, []
          { return makeKnobStrip (227, 228, 180, KnobStyle::blackFilter); } },
        { "lowCutResKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (102, 102, 140, KnobStyle::silverDot); } },
        { "highCutResKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (102, 102, 140, KnobStyle::silverDot); } },
        { "envOneKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (85, 84, 160, KnobStyle::silverLine); } },
        { "envTwoKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (84, 84, 160, KnobStyle::silverLine); } },
        { "envRouteOneStrip", PngFormat::palette, [=]
          { return makeSelectorStrip (122, 123, routeAngles); } },
        { "envRouteTwoStrip", PngFormat::palette, [=]
          { return makeSelectorStrip (123, 123, routeAngles); } },
        { "shapeOneStrip", PngFormat::palette, [=]
          { return makeSelectorStrip (92, 92, shapeAngles); } },
        { "shapeTwoStrip", PngFormat::palette, [=]
          { return makeSelectorStrip (92, 92, shapeAngles); } },
        { "threeStateSwitchStrip", PngFormat::palette, []
          { return makeSlideSwitchStrip(); } },
        { "driveKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (130, 129, 180, KnobStyle::silverDot); } },
        { "mixKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (116, 116, 180, KnobStyle::silverDot); } },
        { "outputKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (116, 116, 180, KnobStyle::silverDot); } },
        { "smallKnobStrip", PngFormat::palette, []
          { return makeKnobStrip (29, 28, 140, KnobStyle::silverLine); } },
        { "ledRingStripA", PngFormat::palette, [=]
          { return filterRing (red); } },
        { "ledRingStripB", PngFormat::palette, [=]
          { return filterRing (blue); } },
        { "ledRingStripC", PngFormat::palette, [=]
          { return filterRing (green); } },
        { "ledRingDriveStrip", PngFormat::palette, [=]
          { return makeLedRingStrip (194, 175, 96.6, 73.0, 4.5, 21, amber); } },

        { "powerButtonStrip", PngFormat::palette, [=]
          { return makeLampStrip (120, 76, 36.0, green); } },
        { "bypassButtonStrip", PngFormat::rgba, []
          { return makeButtonStrip (60, 38, Face::red, Face::grey, Symbol::bypass); } },
        { "overdriveButtonStrip", PngFormat::palette, [=]
          { return makeLampStrip (120, 76, 36.0, red); } },
        { "ledBlueStrip", PngFormat::palette, [=]
          { return makeLampStrip (46, 46, 22.0, blue); } },
        { "ledGreenStrip", PngFormat::palette, [=]
          { return makeLampStrip (46, 46, 22.0, green); } },
        { "ledPurpleStrip", PngFormat::palette, [=]
          { return makeLampStrip (46, 46, 22.0, purple); } },
        { "ledRedStrip", PngFormat::palette, [=]
          { return makeLampStrip (46, 46, 22.0, red); } },
        { "phaseWetButtonStrip", PngFormat::rgba, []
          { return makeButtonStrip (58, 38, Face::grey, Face::gold, Symbol::phaseWet); } },
        { "phaseDryButtonStrip", PngFormat::rgba, []
          { return makeButtonStrip (58, 38, Face::grey, Face::gold, Symbol::phaseDry); } },
        { "sideChainButtonStrip", PngFormat::rgba, []
          { return makeButtonStrip (58, 38, Face::grey, Face::gold, Symbol::sideChain); } },
        { "steppedButtonStrip", PngFormat::rgba, []
          { return makeButtonStrip (60, 38, Face::grey, Face::gold, Symbol::stepped); } },
        { "menuButtonStrip", PngFormat::rgba, []
          { return makeButtonStrip (62, 38, Face::grey, Face::gold, Symbol::menu); } },
        { "shapeTapeOneStrip", PngFormat::palette, []
          { return makeTapeStrip (178, 50, "NOTCH / BPF"); } },
        { "shapeTapeTwoStrip", PngFormat::palette, []
          { return makeTapeStrip (187, 49, "NOTCH / BPF"); } },

        { "osButtonOff", PngFormat::rgba, []
          { return makeButton (60, 38, Face::grey, Symbol::oversampling); } },
        { "osButtonOn", PngFormat::rgba, []
          { return makeButton (60, 37, Face::gold, Symbol::oversampling); } },
        { "osTypeVintage", PngFormat::rgba, []
          { return makeOutlinedWord (110, 38, "VINTAGE"); } },
        { "osTypeIntel", PngFormat::rgba, []
          { return makeOutlinedWord (110, 38, "INTEL"); } },
        { "osTypeHd", PngFormat::rgba, []
          { return makeOutlinedWord (110, 38, "HD"); } },
        { "abToggleA", PngFormat::rgba, []
          { return makeABToggle (96, 38, true); } },
        { "abToggleB", PngFormat::rgba, []
          { return makeABToggle (96, 38, false); } },
        { "copyToAIdle", PngFormat::rgba, []
          { return makeButton (64, 38, Face::grey, Symbol::copyToA); } },
        { "copyToAFlash", PngFormat::rgba, []
          { return makeButton (64, 38, Face::gold, Symbol::copyToA); } },
        { "copyToBIdle", PngFormat::rgba, []
          { return makeButton (64, 38, Face::grey, Symbol::copyToB); } },
        { "copyToBFlash", PngFormat::rgba, []
          { return makeButton (64, 38, Face::gold, Symbol::copyToB); } },

        { "presetPrevNormal", PngFormat::rgba, []
          { return makeArrow (22, 38, true, true); } },
        { "presetPrevPressed", PngFormat::rgba, []
          { return makeArrow (22, 38, true, false); } },
        { "presetNextNormal", PngFormat::rgba, []
          { return makeArrow (22, 38, false, true); } },
        { "presetNextPressed", PngFormat::rgba, []
          { return makeArrow (22, 38, false, false); } },
        { "presetSaveNormal", PngFormat::rgba, []
          { return makeButton (70, 38, Face::grey, Symbol::floppy); } },
        { "presetSavePressed", PngFormat::rgba, []
          { return makeButton (70, 38, Face::gold, Symbol::floppy); } },
        { "presetSaveAsNormal", PngFormat::rgba, []
          { return makeButton (70, 38, Face::grey, Symbol::floppyWithLabel); } },
        { "presetSaveAsPressed", PngFormat::rgba, []
          { return makeButton (70, 38, Face::gold, Symbol::floppyWithLabel); } },
        { "presetDirtyDot", PngFormat::rgba, []
          { return makeDirtyDot (50); } },
    };
}
} // namespace

// The first argument picks the mode: --preview, --app-icon, or otherwise an output folder followed
// by an optional list of picture names.
int main (int argc, char** argv)
{
    // With no arguments, print the usage and exit with 2, which keeps it apart from the 1 used for
    // write failures.
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder> [picture name ...]\n"
                              "       %s --preview <file.png> [--hit-areas] [--crop x y w h]\n"
                              "       %s --app-icon <output folder> <size> ...   (writes vessin-filter-set-<size>.png)\n",
                      argv[0],
                      argv[0],
                      argv[0]);
        return 2;
    }

    const std::string first = argv[1];
    // --preview needs the file name as argv[2]. With only the flag given, neither branch matches
    // and "--preview" is taken as an output folder name by the default mode.
    if (first == "--preview" && argc >= 3)
    {
        // Every catalogue picture is drawn, whatever options follow, and handed to
        // writePanelPreview by name.
        std::map<std::string, std::unique_ptr<Picture>> pictures;
        for (const auto& entry : catalogue())
            pictures[entry.name] = entry.make();
        bool outline = false;
        std::vector<double> crop;
        // Options start after the file name in argv[2]; unrecognised ones are ignored.
        for (int i = 3; i < argc; ++i)
        {
            const std::string option = argv[i];
            // --crop takes the next four arguments as numbers, and i + 4 < argc checks that all
            // four exist. For example, "prog --preview p.png --crop 10 20 300 200" has argc 8; at
            // i = 3, 7 < 8 holds and i ends at 7. With fewer numbers the option is skipped and
            // crop stays empty. atof reads non-numeric text as 0.
            if (option == "--hit-areas")
                outline = true;
            else if (option == "--crop" && i + 4 < argc)
                for (int k = 0; k < 4; ++k)
                    crop.push_back (std::atof (argv[++i]));
        }
        // Exits with 0 if the preview was written and 1 if it was not.
        return writePanelPreview (pictures, argv[2], outline, crop) ? 0 : 1;
    }

    // Needs the folder and at least one size. Each size argument writes one file; for example, 256
    // gives <folder>/vessin-filter-set-256.png.
    if (first == "--app-icon" && argc >= 4)
    {
        for (int i = 3; i < argc; ++i)
        {
            // atoi returns 0 for text that is not a number, so such an argument fails the size
            // check below.
            const auto size = std::atoi (argv[i]);
            const auto path = std::string (argv[2]) + "/vessin-filter-set-" + std::to_string (size) + ".png";
            // Sizes under 16 are refused before any drawing. The first refused or failed size ends
            // the run with 1, and files already written for earlier sizes stay in place.
            if (size < 16 || ! makeAppIcon (size)->save (path, PngFormat::rgba))
            {
                std::fprintf (stderr, "could not write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }

    // Any arguments after the folder name limit the run to those pictures; an empty list means all
    // of them. A name not in the catalogue matches nothing and is passed over without a message.
    const std::vector<std::string> only (argv + 2, argv + argc);
    for (const auto& entry : catalogue())
    {
        if (! only.empty() && std::find (only.begin(), only.end(), entry.name) == only.end())
            continue;

        // The folder must already exist: fopen does not create folders, so save fails and the run
        // stops with 1.
        const auto path = first + "/" + entry.name + ".png";
        // The picture lives in a temporary unique_ptr that is destroyed once save returns, so only
        // one picture is held at a time in this mode.
        if (! entry.make()->save (path, entry.format))
        {
            std::fprintf (stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
