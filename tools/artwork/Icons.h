#pragma once

#include "Canvas.h"

#include <memory>

namespace artwork
{
/** Button faces of the top bar and the preset bar. */
enum class Face
{
    grey,
    gold,
    red
};

/** Symbols printed on the small buttons. */
enum class Symbol
{
    bypass,
    phaseWet,
    phaseDry,
    sideChain,
    stepped,
    menu,
    oversampling,
    copyToA,
    copyToB,
    floppy,
    floppyWithLabel
};

/** A single button picture: the face with its symbol. */
std::unique_ptr<Picture> makeButton (int width, int height, Face face, Symbol symbol);

/** A two-frame button strip: frame 0 on the off face, frame 1 on the on face. */
std::unique_ptr<Picture> makeButtonStrip (int width, int frameHeight, Face offFace, Face onFace, Symbol symbol);

/** An outlined word on a clear background (the oversampling type selector). */
std::unique_ptr<Picture> makeOutlinedWord (int width, int height, const std::string& word);

/** The A/B compare picture: the letter of the active slot lit, the other dark. */
std::unique_ptr<Picture> makeABToggle (int width, int height, bool aLit);

/** A preset-bar arrow; left or right, bright or dimmed while pressed. */
std::unique_ptr<Picture> makeArrow (int width, int height, bool pointsLeft, bool bright);

/** The unsaved-changes marker: a red disc. */
std::unique_ptr<Picture> makeDirtyDot (int size);

/** The maker's logo for the about box. */
std::unique_ptr<Picture> makeLogo (int size);
} // namespace artwork
