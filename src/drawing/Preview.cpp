/*
 * Asks the drawing's device for a picture and hands it over only if it is not empty, leaving the
 * caller's string alone otherwise.
 */
#include "drawing/Preview.h"

#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"

namespace zun::drawing {

bool MakePreview(TDessin* drawing, std::string& picture) {
  TDessinDevice* device = drawing != nullptr ? drawing->GetDevice() : nullptr;
  if (device == nullptr) return false;
  std::string made = device->PreviewPict(kPreviewMaxSize, 1);
  if (made.empty()) return false;
  picture = std::move(made);
  return true;
}

}  // namespace zun::drawing
