#pragma once

#include "Canvas.h"

#include <memory>

namespace artwork
{
/** Size of the editor face in which the panel layout is given; the picture is twice that. */
constexpr double baseWidth = 839.0, baseHeight = 563.0;

/** The editor background: top strip and front panel with every printed legend, scale and well. */
std::unique_ptr<Picture> makePanelBackground();
} // namespace artwork
