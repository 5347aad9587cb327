// The pattern every edit dialog follows: the window is built from the dialog's view template for
// the document, moved to where the user last left it ((0, 0): where the template puts it), shown
// modally once its controls are bound, and closed; its place is remembered whatever the answer.
// Only 'okok' (and a dialog's own further answers) may change anything.
#pragma once

#include <cstdint>
#include <memory>

#include "model/ElemListe.h"
#include "platform/framework/TDialogView.h"

class BaseDD;
class PreferenceDoc;
class TDessin;
class TZunDoc;
class XPoint3;

namespace zun::dialogs {

inline constexpr uint32_t kAnswerOk = 0x6F6B6F6B;  // 'okok'

// What the dialogs need of a document, which lives on a higher floor: the application installs
// it; without it a document gives nothing and the dialogs do without.
class DocumentAccess {
 public:
  virtual ~DocumentAccess() = default;
  virtual BaseDD* GetBase(TZunDoc* doc) = 0;
  virtual PreferenceDoc* GetParams(TZunDoc* doc) = 0;
  // A deferred command to the document.
  virtual void PostCommand(TZunDoc* doc, int32_t number) = 0;
  // Whether the document's view draws through OpenGL.
  virtual bool UsesOpenGL(TZunDoc* doc) = 0;
  // Invalidates the whole drawing view; false when the document has no window.
  virtual bool InvalidateDrawing(TZunDoc* doc) = 0;
  // The point of the last click of the document's active tool; false when there is none.
  virtual bool LastClickPoint(TZunDoc* /*doc*/, XPoint3* /*point*/) { return false; }
  // The drawing context of the document's drawing view; null without one.
  virtual TDessin* GetDrawing(TZunDoc* /*doc*/) { return nullptr; }
  // Redraws the document at the level given.
  virtual void Redraw(TZunDoc* /*doc*/, short /*level*/) {}
  // Refreshes one control of one of the document's palettes.
  virtual void UpdatePalette(TZunDoc* /*doc*/, short /*palette*/, uint32_t /*control*/) {}
};
void SetDocumentAccess(DocumentAccess* access);
BaseDD* BaseOf(TZunDoc* doc);
PreferenceDoc* ParamsOf(TZunDoc* doc);
void PostCommandTo(TZunDoc* doc, int32_t number);
bool UsesOpenGL(TZunDoc* doc);
bool InvalidateDrawing(TZunDoc* doc);
bool LastClickPointOf(TZunDoc* doc, XPoint3* point);
TDessin* DrawingOf(TZunDoc* doc);
void RedrawDocument(TZunDoc* doc, short level);
void UpdatePaletteOf(TZunDoc* doc, short palette, uint32_t control);

class EditDialog {
 public:
  EditDialog(short templateNumber, TZunDoc* doc, zun::DialogLocation& location);
  // False when the template could not be built: the dialog then changes nothing.
  bool IsBuilt() const { return fWindow != nullptr; }
  TDialogWindow* Window() const { return fWindow.get(); }
  // Shows the window modally, remembers its place and closes it; answers the button's code.
  uint32_t Run();
  // A static text, when the template has it.
  void SetStaticText(uint32_t id, const std::string& text);
  // Shows or hides a view, when the template has it.
  void ShowView(uint32_t id, bool visible);

 private:
  std::unique_ptr<TDialogWindow> fWindow;
  zun::DialogLocation& fLocation;
};

}  // namespace zun::dialogs
