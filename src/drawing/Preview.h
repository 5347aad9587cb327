// The preview picture a saved document carries: the view's current contents as JPEG bytes of at
// most 150 pixels a side, at the lowest quality, made by the device that draws the document's
// drawing context.
#pragma once

#include <string>

class TDessin;

namespace zun::drawing {

constexpr short kPreviewMaxSize = 150;

// The preview of the drawing context's device; false (picture untouched) without a device or a
// picture.
bool MakePreview(TDessin* drawing, std::string& picture);
// Makes the documents take their previews from MakePreview.
void InstallPreviewMaker();

}  // namespace zun::drawing
