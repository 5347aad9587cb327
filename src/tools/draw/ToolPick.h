// What the editing tools share to pick an element near a click: the snap radius of the tool's
// drawing context.
#pragma once

#include "app/document/TZunDoc.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "tools/base/Fonction.h"

namespace zun {

// The snap radius of the document's selection parameters in the tool's drawing context; 0
// without them.
inline double RayonCalage(Fonction const& tool) {
  TZunDoc* const doc = tool.GetDocument();
  PreferenceDoc* const prefs = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  return prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(tool.GetDessin())
                                                            : 0.0;
}

}  // namespace zun
