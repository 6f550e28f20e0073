#pragma once

#include "Canvas.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace artwork
{
/** Draws the main panel as the editor shows it (background, every knob, switch, lamp and
    ring at its place, hit areas outlined in red) to check that legends sit under their
    controls. A development aid; the build does not use it. */
bool writePanelPreview (std::map<std::string, std::unique_ptr<Picture>>& pictures, const std::string& path, bool outlineHitAreas, const std::vector<double>& crop = {});
} // namespace artwork
