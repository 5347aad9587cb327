// What the edit dialogs of the lower floors need of a document, given them by the application.
#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "drawing/TDessin.h"
#include "tools/base/Fonction.h"
#include "prefs/dialogs/EditDialog.h"

namespace {

class DocumentForDialogs : public zun::dialogs::DocumentAccess {
 public:
  BaseDD* GetBase(TZunDoc* doc) override { return doc->GetBase(); }
  PreferenceDoc* GetParams(TZunDoc* doc) override { return doc->GetPrefDoc(); }
  void PostCommand(TZunDoc* doc, int32_t number) override { doc->PostCommand(static_cast<short>(number)); }
  bool UsesOpenGL(TZunDoc* doc) override {
    TDessin* const drawing = doc->GetDessin();
    return drawing != nullptr && drawing->UseOpenGL();
  }
  bool InvalidateDrawing(TZunDoc* doc) override {
    TZuNView* const view = doc->GetZuNView();
    if (view == nullptr) return false;
    view->Invalidate();
    return true;
  }
  TDessin* GetDrawing(TZunDoc* doc) override { return doc->GetDessin(); }
  void Redraw(TZunDoc* doc, short level) override { doc->Tracer(level); }
  void UpdatePalette(TZunDoc* doc, short palette, uint32_t control) override { doc->UpdatePalZuN(palette, control); }
  bool LastClickPoint(TZunDoc* doc, XPoint3* point) override {
    Fonction* const tool = doc->FonctionActive();
    if (tool == nullptr) return false;
    *point = tool->LastClickPt();
    return true;
  }
};

}  // namespace

namespace zun {

void InstallDocumentForDialogs() {
  static DocumentForDialogs access;
  dialogs::SetDocumentAccess(&access);
}

}  // namespace zun
