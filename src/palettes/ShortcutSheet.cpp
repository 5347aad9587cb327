#include "palettes/ShortcutSheet.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/document/TZunDoc.h"
#include "palettes/TPictButton.h"
#include "platform/Pdf.h"
#include "platform/Resources.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TFloatingWindow.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"

using zun::FourCC;

namespace {

constexpr uint32_t kFirst = FourCC("I<<<");
constexpr uint32_t kPrevious = FourCC("<<<<");
constexpr uint32_t kNext = FourCC(">>>>");
constexpr uint32_t kLast = FourCC(">>>I");
constexpr uint32_t kSlider = FourCC("echl");
// Where the first sheet of a run opens.
constexpr CLongPoint_AC kFirstPlace{80, 60};

CLongRect_AC gFrame;

// The sheet's window on the screen: a floating window without an owner, so that it stays when the
// document it was asked from closes.
class TShortcutWindow : public TFloatingWindow {
 public:
  TShortcutWindow() : TFloatingWindow(kShortcutWindow, nullptr, Style::kFloating, nullptr) {}
};

TPdfView* FindPdfView(TDialogView* root) {
  if (root == nullptr) return nullptr;
  TDialogView* const found = root->FindSubView(kPdfViewId);
  return found != nullptr && found->GetStandardSignature() == kSigPdfView ? static_cast<TPdfView*>(found) : nullptr;
}

}  // namespace

TPdfView::TPdfView() : TDialogView(DialogViewKind::kPicture) {
  fZoom.SetLimits(kZoomMin, kZoomMax);
  fZoom.Set(10);
}

std::unique_ptr<TPdfView> TPdfView::Clone() const {
  auto copy = std::make_unique<TPdfView>();
  copy->SetIdentifier(GetIdentifier());
  copy->SetFrame(GetFrame());
  copy->fPage = fPage;
  copy->fZoom.Set(fZoom.Get());
  return copy;
}

const zun::platform::PdfDocument* TPdfView::GetPDFDocument() {
  // Read once: the sheet does not change while the program runs.
  static std::unique_ptr<zun::platform::PdfDocument> const document =
      zun::platform::PdfDocument::OpenData(zun::platform::LoadNamedResource("pdf", "Raccourci"));
  return document.get();
}

int32_t TPdfView::ZoomTenths() const { return std::clamp(fZoom.Get(), kZoomMin, kZoomMax); }

bool TPdfView::FitFrame() {
  const zun::platform::PdfDocument* const document = GetPDFDocument();
  double width = 0;
  double height = 0;
  if (document == nullptr || !document->PageBox(fPage, true, &width, &height)) return false;
  CLongRect_AC const frame = GetFrame();
  int32_t const zoom = ZoomTenths();
  auto const w = static_cast<int32_t>(width * zoom / 10.0);
  auto const h = static_cast<int32_t>(height * zoom / 10.0);
  SetFrame(CLongRect_AC{frame.top, frame.left, frame.top + h, frame.left + w});
  Changed();
  return true;
}

void TPdfView::Draw(zun::platform::Image& face) const {
  const zun::platform::PdfDocument* const document = GetPDFDocument();
  double width = 0;
  double height = 0;
  if (document == nullptr || !document->PageBox(fPage, true, &width, &height)) return;
  double const k = ZoomTenths() / 10.0;
  zun::platform::Canvas canvas(face);
  canvas.SetFill(1, 1, 1, 1);
  canvas.FillRect(0, 0, width * k, height * k);
  double const transform[6] = {k, 0, 0, k, 0, 0};
  document->Draw(fPage, canvas, transform, nullptr, 0, true, false, true);
}

bool TPdfView::DrawFace(zun::platform::Image& face) {
  Draw(face);
  return true;
}

void ActionPage(void* control) {
  auto* const view = static_cast<TDialogView*>(control);
  if (view == nullptr) return;
  TPdfView* const pdf = FindPdfView(view->GetRootView());
  if (pdf == nullptr) return;
  const zun::platform::PdfDocument* const document = TPdfView::GetPDFDocument();
  int32_t const n = document != nullptr ? document->PageCount() : 1;
  int32_t page = pdf->GetPage();
  switch (view->GetIdentifier()) {
    case kNext: page = std::min(page + 1, n); break;
    case kPrevious: page = std::max(page - 1, 1); break;
    case kLast: page = n; break;
    case kFirst: page = 1; break;
    default: break;
  }
  pdf->SetPage(std::max(page, 1));
  // The slider stored a value of the whole width: the zoom keeps its own limits.
  int32_t const zoom = pdf->ZoomTenths();
  pdf->GetZoom().SetLimits(TPdfView::kZoomMin, TPdfView::kZoomMax);
  pdf->GetZoom().Set(zoom);
  pdf->FitFrame();
  pdf->Changed();
}

namespace zun::palettes {

void InitUShortcutSheet() {
  static bool done = false;
  if (done) return;
  done = true;
  ProvideUBItemClass(kSigPdfView, [] { return std::unique_ptr<TDialogView>(new TPdfView); });
  zun::framework::RegisterDialogClass(kSigPdfView, [] { return std::unique_ptr<TDialogView>(new TPdfView); });
}

CLongRect_AC& ShortcutSheetFrame() { return gFrame; }

TPdfView* BindShortcutSheet(TDialogView* root) {
  if (root == nullptr) return nullptr;
  if (TDialogView* const picture = root->FindSubView(FourCC("pict"))) picture->Show(false, false);
  TPdfView* const pdf = FindPdfView(root);
  if (pdf == nullptr) return nullptr;
  pdf->FitFrame();
  ISlider(root, kSlider, &pdf->GetZoom(), ActionPage);
  for (uint32_t id : {kFirst, kPrevious, kNext, kLast}) IPictButton(root, id, 1, ActionPage);
  return pdf;
}

TFloatingWindow* DialShortCut(TZunDoc* doc) {
  TApplication* const application = TApplication::Instance();
  if (application == nullptr) return nullptr;
  if (auto* const open = dynamic_cast<TFloatingWindow*>(application->GetWindowByIdentifier(kShortcutWindow))) {
    open->ShowWindow(true);
    open->BringToFront();
    return open;
  }
  InitUShortcutSheet();
  std::unique_ptr<TDialogWindow> content = zun::framework::NewTemplateWindow(kShortcutWindow, doc);
  if (content == nullptr) return nullptr;
  CLongRect_AC const size = content->GetFrame();
  std::string const title = content->GetText();
  BindShortcutSheet(content.get());
  auto* const window = new TShortcutWindow;
  window->SetTitleForDocument(title);
  window->SetContent(std::move(content));
  application->AddWindow(window);
  if (gFrame.right <= gFrame.left || gFrame.bottom <= gFrame.top) {
    gFrame = CLongRect_AC{kFirstPlace.v, kFirstPlace.h, kFirstPlace.v + size.bottom - size.top,
                          kFirstPlace.h + size.right - size.left};
  }
  window->ResizeTo(CLongPoint_AC{gFrame.right - gFrame.left, gFrame.bottom - gFrame.top});
  window->Locate(CLongPoint_AC{gFrame.left, gFrame.top});
  window->ShowWindow(true);
  window->BringToFront();
  return window;
}

}  // namespace zun::palettes
