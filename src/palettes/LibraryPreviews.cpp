#include "palettes/LibraryPreviews.h"

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "platform/AppleDouble.h"
#include "platform/Resources.h"
#include "platform/framework/TPictView.h"
#include "prefs/dialogs/BControls.h"

using zun::FourCC;
using zun::platform::Image;

namespace zun::palettes {

namespace {

// The entry the pop-up's value names, held (the list locked) while the object lives.
class ChosenEntry {
 public:
  explicit ChosenEntry(BPopMenu& popup) : fList(dynamic_cast<BddListe*>(popup.GetListe())) {
    uint32_t const id = popup.GetVal();
    if (fList != nullptr && id != 0) fEntry = static_cast<ElemBddListe*>(fList->GetElement(id));
  }
  ~ChosenEntry() {
    if (fList != nullptr) fList->Unlock();
  }
  ChosenEntry(const ChosenEntry&) = delete;
  ChosenEntry& operator=(const ChosenEntry&) = delete;
  ElemBddListe* get() const { return fEntry; }

 private:
  BddListe* fList;
  ElemBddListe* fEntry = nullptr;
};

}  // namespace

Image LibraryPreview(ElemBddListe& entry) {
  const char* const path = entry.GetFSSpec();
  if (path == nullptr || path[0] == 0) return {};
  zun::platform::AppleDouble sidecar;
  if (zun::platform::ReadAppleDouble(path, sidecar) != 0) return {};
  const zun::platform::Resource* const picture = sidecar.resources.Get(FourCC("PICT"), TZunDoc::kPreviewPictId);
  return picture != nullptr ? Image::Decode(picture->data) : Image();
}

void ShowLibraryPreview(BPopMenu& popup) {
  TDialogView* const around = popup.GetSuperView();
  auto* const view = dynamic_cast<TPictView*>(around != nullptr ? around->FindSubView(FourCC("PICT")) : nullptr);
  if (view == nullptr) return;
  Image picture;
  ChosenEntry chosen(popup);
  if (ElemBddListe* const entry = chosen.get()) {
    picture = LibraryPreview(*entry);
    if (picture.IsNull()) picture = Image::Decode(zun::platform::LoadResource("PICT", 0));
  }
  view->SetPicture(std::move(picture));
}

Image DrawDatabasePicture(BaseDD& library, int width, int height) {
  Image picture(width, height);
  if (picture.IsNull()) return picture;
  picture.Fill(0xFFFFFFFFu);
  TDessin drawing;
  drawing.GetDrawPort(&picture, 0);
  drawing.SetDrawArea(width, height);
  drawing.SetAutoScale(&library);
  drawing.BeginDrawing(1);
  drawing.SetWrMode(TDessinDevice::kModeCopy);
  drawing.MakeNewClip();
  drawing.MiseAJourClipVol();
  library.Trace(&drawing, nullptr, 1);
  drawing.EndDrawing(&library);
  drawing.ReleaseDrawPort(&picture, 0);
  library.Unlock();
  return picture;
}

void ShowLibraryDrawing(TDialogView& window, BPopMenu& popup) {
  auto* const view = dynamic_cast<TPictView*>(window.FindSubView(FourCC("DIS2")));
  if (view == nullptr) return;
  CLongRect_AC const frame = view->GetFrame();
  int const width = static_cast<int>(frame.right - frame.left);
  int const height = static_cast<int>(frame.bottom - frame.top);
  ChosenEntry chosen(popup);
  ElemBddListe* const entry = chosen.get();
  BaseDD* const library = entry != nullptr && entry->IsLoaded() ? entry->GetBase() : nullptr;
  if (library == nullptr || width <= 0 || height <= 0) {
    view->SetPicture(Image());
    return;
  }
  view->SetPicture(DrawDatabasePicture(*library, width, height));
}

}  // namespace zun::palettes
