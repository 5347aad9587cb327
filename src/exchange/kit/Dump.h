// A drawing as plain text: header values, tables, blocks and model-space entities, one line each,
// in world coordinates. The kitdump tool prints it; tests compare it with an independent reader's.
#pragma once

#include <string>

#include "exchange/kit/Database.h"

namespace kit {

std::string DumpDatabase(const Database& db);
// Model-space entities counted as a user sees them: a polyline with its vertices, a block
// reference with its attributes, each one.
std::size_t ModelSpaceCount(const Database& db);

}  // namespace kit
