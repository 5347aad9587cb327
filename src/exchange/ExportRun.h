// The DWG and DXF export run: a new drawing filled with the document's linetypes, layers, text
// styles and displayed elements, audited, and written in the version and units the application's
// preferences choose. It opens and closes the same conversion state as the import.
#pragma once

#include <cstdint>
#include <string>

class BaseDD;
class TZunFile;

namespace zun::exchange {

class ImportHost;

// The version written for an export version index (the preference's menu): 0 and 1, and any
// index outside 0-6, give "AC1021".
const char* OdExportVersionName(int index);

// Whether a drawing is written metric for a units choice (1 metric, 2 imperial, 3 automatic: the
// document's length unit decides; a unit without a fraction is metric).
bool ExportIsMetric(int32_t unitsChoice, BaseDD* base);

// Universal time as a drawing date (a Julian day with its fraction).
double JulianDate(int64_t unixSeconds);

// Writes the document of `host` to `path` (UTF-8) as DWG (format 2) or DXF (3). `out`, when given,
// is the file being saved, already open for replacing: the drawing goes into it and the caller
// commits it. Without it the run writes `path` itself through a temporary file renamed over it
// only once the whole drawing is written. The audit report "AuditReport.txt" goes beside `path`.
// 0 when written, -1 after a kit error, -2 after any other failure; each failure is told to the
// user by one message, and the file at `path` is left as it was.
short ODWrite(ImportHost& host, const std::string& path, short format, TZunFile* out = nullptr);

}  // namespace zun::exchange
