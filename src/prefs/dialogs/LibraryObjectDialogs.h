// The dialogs of the placed library objects: a 3D object (alone, along a line or over a plane)
// and a placed 2D drawing of a saved drawing or a PDF page, with the pop-up callbacks of the
// latter.
#pragma once

#include "model/ElemListe.h"

extern zun::DialogLocation gAccessoire3DEditLocation;
extern zun::DialogLocation gAccessoire2DEditLocation;
// While the placed-drawing dialog is open: whether its chosen library entry is a PDF file.
extern bool gEditedAccIsPdf;

// The placed-drawing dialog's library pop-up: its first item adds a document; then the page
// controls or the saved-drawing controls are shown by the kind of the entry now chosen.
void ActionAddDocAcc2Dbis(void* popup);
// A print ratio "a/b" chosen puts b / a into the sibling scale field 'echl'.
void ActionPrintScaleSelection(void* popup);
