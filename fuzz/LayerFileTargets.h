// The readers of the layer text files, as fuzz entry points: the layer list and the layer
// settings, each read into a document of five layers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zun::fuzz {

void LayerList(const uint8_t* data, std::size_t size);
void LayerSetup(const uint8_t* data, std::size_t size);
// Files the layer page's writers make, and hand-made ones that reach the readers' corners.
std::vector<std::string> LayerListSeeds();
std::vector<std::string> LayerSetupSeeds();

}  // namespace zun::fuzz
