// What the library palettes show of the chosen entry: the preview picture a 3D object or frame
// library document was saved with, and a 2D library document's drawing itself.
#pragma once

#include "platform/graphics/Image.h"

class BaseDD;
class BPopMenu;
class ElemBddListe;
class TDialogView;

namespace zun::palettes {

// The preview stored beside the entry's document; a null picture when it has none.
zun::platform::Image LibraryPreview(ElemBddListe& entry);
// The library entry the pop-up's value names shows its preview in the view 'PICT' beside the
// pop-up (picture resource 0 when it has none, nothing when no entry is chosen).
void ShowLibraryPreview(BPopMenu& popup);
// `library`'s database drawn to fill a picture of the given size, as the plan draws it.
zun::platform::Image DrawDatabasePicture(BaseDD& library, int width, int height);
// The chosen 2D library entry's drawing in the view 'DIS2' of `window`, when that view has a
// height and the entry's document is loaded.
void ShowLibraryDrawing(TDialogView& window, BPopMenu& popup);

}  // namespace zun::palettes
