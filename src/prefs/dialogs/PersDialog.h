// The perspective dialog: the target and the observer of the perspective camera (slot 2), either in
// model coordinates or in the working plane's, and the perspective settings. Confirmed, it stores
// the camera and the settings and asks for the perspective view.
#pragma once

#include <cstdint>

#include "model/ElemListe.h"

class TDessin;
class TDialogView;
class TZunDoc;

extern zun::DialogLocation gPersEditLocation;

namespace zun::dialogs {

// Runs the dialog (view 1024) for the document and its drawing context; the closing button's code.
// Nothing changes unless it is 'okok'.
uint32_t EditPers(TZunDoc* doc, TDessin* drawing);

// The callback of the check box 'abso': the six shown coordinates go over to the frame the box now
// names (ticked: the model's, else the working plane's), the points themselves staying put.
void ActionAbsoluteCoord(void* control);

}  // namespace zun::dialogs
