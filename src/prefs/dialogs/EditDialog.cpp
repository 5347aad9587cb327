#include "prefs/dialogs/EditDialog.h"

#include "prefs/dialogs/BControls.h"

namespace zun::dialogs {

namespace {

DocumentAccess* gAccess = nullptr;

}  // namespace

void SetDocumentAccess(DocumentAccess* access) { gAccess = access; }

BaseDD* BaseOf(TZunDoc* doc) { return doc != nullptr && gAccess != nullptr ? gAccess->GetBase(doc) : nullptr; }

PreferenceDoc* ParamsOf(TZunDoc* doc) {
  return doc != nullptr && gAccess != nullptr ? gAccess->GetParams(doc) : nullptr;
}

void PostCommandTo(TZunDoc* doc, int32_t number) {
  if (doc != nullptr && gAccess != nullptr) gAccess->PostCommand(doc, number);
}

bool UsesOpenGL(TZunDoc* doc) { return doc != nullptr && gAccess != nullptr && gAccess->UsesOpenGL(doc); }

bool LastClickPointOf(TZunDoc* doc, XPoint3* point) {
  return doc != nullptr && gAccess != nullptr && gAccess->LastClickPoint(doc, point);
}

TDessin* DrawingOf(TZunDoc* doc) {
  return doc != nullptr && gAccess != nullptr ? gAccess->GetDrawing(doc) : nullptr;
}

void RedrawDocument(TZunDoc* doc, short level) {
  if (doc != nullptr && gAccess != nullptr) gAccess->Redraw(doc, level);
}

void UpdatePaletteOf(TZunDoc* doc, short palette, uint32_t control) {
  if (doc != nullptr && gAccess != nullptr) gAccess->UpdatePalette(doc, palette, control);
}

bool InvalidateDrawing(TZunDoc* doc) {
  return doc != nullptr && gAccess != nullptr && gAccess->InvalidateDrawing(doc);
}

EditDialog::EditDialog(short templateNumber, TZunDoc* doc, zun::DialogLocation& location) : fLocation(location) {
  InitUBItem();
  fWindow = zun::framework::NewTemplateWindow(templateNumber, doc);
  if (fWindow && (location.h != 0 || location.v != 0)) fWindow->Locate(CLongPoint_AC{location.h, location.v}, false);
}

uint32_t EditDialog::Run() {
  if (!fWindow) return zun::framework::kAnswerCancel;
  uint32_t const answer = fWindow->PoseModally();
  if (fWindow->IsLocated()) {
    fLocation.h = fWindow->GetLocation().h;
    fLocation.v = fWindow->GetLocation().v;
  }
  fWindow->Close();
  return answer;
}

void EditDialog::SetStaticText(uint32_t id, const std::string& text) {
  if (!fWindow) return;
  if (TDialogView* view = fWindow->FindSubView(id)) view->SetText(text, true);
}

void EditDialog::ShowView(uint32_t id, bool visible) {
  if (!fWindow) return;
  if (TDialogView* view = fWindow->FindSubView(id)) view->Show(visible, true);
}

}  // namespace zun::dialogs
