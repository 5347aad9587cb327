// The DWG reader of releases R13 to 2007: the file header with its section locators (from 2004 on
// the paged container's sections), the header variables, the classes, the object map and every
// object it locates (from 2007 on with its texts in a UTF-16 stream of their own), into the database
// the DXF reader fills. Every size, count, offset and handle in the file is checked against the
// bytes given; a damaged object is skipped with a warning, a damaged header or object map refuses
// the file (OdError).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "exchange/kit/Database.h"

namespace kit::dwg {

// checkCrcs false reads past wrong CRCs (what a fuzzer needs to reach the objects); sizes, counts
// and offsets are checked all the same.
std::unique_ptr<Database> ReadDwg(std::string_view bytes, bool checkCrcs = true);
// The same from bytes handed over: they are let go once the objects are read, before the
// database is built from them.
std::unique_ptr<Database> ReadDwg(std::string&& bytes, bool checkCrcs = true);

}  // namespace kit::dwg
