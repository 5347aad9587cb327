#include "exchange/kit/DrawingFile.h"

#include <cstdio>

#include "exchange/kit/DxfReader.h"
#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "exchange/kit/dwg/Versions.h"

namespace kit {

std::unique_ptr<Database> ReadDrawing(std::string_view bytes) {
  if (dwg::LooksLikeDwg(bytes.substr(0, 8))) return dwg::ReadDwg(bytes);
  return ReadDxf(bytes);
}

std::unique_ptr<Database> ReadDrawingFile(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  try {
    // A DWG reader is handed the bytes: it lets them go once its objects are read.
    if (dwg::LooksLikeDwg(std::string_view(bytes).substr(0, 8))) return dwg::ReadDwg(std::move(bytes));
    return ReadDrawing(bytes);
  } catch (const OdError& e) {
    // The description already holds the code's text: only the detail after it is kept.
    std::string const what = e.what(), head = ErrorDescription(e.code());
    std::string detail = what.size() > head.size() + 2 ? what.substr(head.size() + 2) : std::string();
    throw OdError(e.code(), path + (detail.empty() ? "" : ": " + detail));
  }
}

}  // namespace kit
