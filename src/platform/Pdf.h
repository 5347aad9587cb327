// PDF documents, read through the platform's PDF library.
#pragma once

#include <cstdint>
#include <string>

namespace zun::platform {

// The number of pages of the PDF file at `path`; -1 when it cannot be opened as a PDF document.
int32_t PdfPageCount(const std::string& path);

}  // namespace zun::platform
