// The font families installed on the system, and the family that actually serves a name (a
// missing family resolves to its metric twin when one is configured, e.g. Liberation Serif for
// "Times New Roman"). Needs the GUI application, which EnsureFontSystem makes when there is none.
#pragma once

#include <string>
#include <vector>

namespace zun::platform {

// False when no GUI application can be had.
bool EnsureFontSystem();
// Names in the system's order (sorted); empty without a font system.
std::vector<std::string> InstalledFontFamilies();
// The installed family that draws texts asked in `family`.
std::string ResolveFontFamily(const std::string& family);
// Ascent and descent in pixels of the family at a pixel size; false without a font system.
// How far the pen moves over the text (UTF-8) in the family at a pixel size.
double TextAdvance(const std::string& family, double size, const std::string& utf8);
bool FontMetrics(const std::string& family, double size, double* ascent, double* descent);

}  // namespace zun::platform
