#pragma once

#include "Canvas.h"

#include <memory>

namespace artwork
{
/** The Standalone program's desktop icon: a rounded tile of the panel's dark metal with the
    large filter knob and its lit LED ring, drawn at size × size pixels. */
std::unique_ptr<Picture> makeAppIcon (int size);
} // namespace artwork
