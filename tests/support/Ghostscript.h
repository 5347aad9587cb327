// Ghostscript as a test oracle: renders a PostScript or PDF file to a grey picture.
#pragma once

#include <string>

#include "platform/graphics/Image.h"

namespace zun::test {

// True when the gs program can be run.
bool GhostscriptAvailable();
// Renders page `pageNumber` (the first by default) of `input` at `dotsPerInch` into `page`,
// Ghostscript's messages into `log`; false when Ghostscript failed or reported an error.
bool RenderWithGhostscript(const std::string& input, int dotsPerInch, zun::platform::Image* page, std::string* log,
                           int pageNumber = 1);

}  // namespace zun::test
