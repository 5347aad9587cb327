// The DWG writer of releases 2007 (AC1021), 2004 (AC1018), 2000 (AC1015), R14 (AC1014) and R13
// (AC1012), the first two in their paged containers: the drawing's tables,
// blocks, entities the DXF writer writes, dictionaries and groups, with the file header, header
// variables, classes, object map and the template holding MEASUREMENT. No preview image.
#pragma once

#include <string>

#include "exchange/kit/Database.h"

namespace kit::dwg {

// The drawing as the bytes of a DWG file of a version; raises OdError for a version it does not
// write. Adds the default records the drawing lacks to the database first, as the DXF writer does.
std::string WriteDwg(Database& db, const std::string& version);

}  // namespace kit::dwg
