// Ghostscript as a test oracle: renders a PostScript or PDF file to a grey picture.
#pragma once

#include <string>

#include "platform/graphics/Image.h"

namespace zun::test {

// True when the gs program can be run.
bool GhostscriptAvailable();
// Renders the first page of `input` at `dotsPerInch` into `page`, Ghostscript's messages into
// `log`; false when Ghostscript failed or reported an error.
bool RenderWithGhostscript(const std::string& input, int dotsPerInch, zun::platform::Image* page, std::string* log);

}  // namespace zun::test
