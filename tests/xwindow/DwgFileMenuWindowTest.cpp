// A public DWG 2000 drawing taken through the File menu in a real X window, as a person would:
// File > Open… in the real file dialog with the Drawings file type shows its entities; File >
// Export > DWG Drawing… as DWG 2000, and in the Save dialog's first version (DWG 2007), writes
// files that open again to the same elements in the same place; a public DWG 2007 drawing opens
// with its ink in the view.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "model/ProcAction.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "prefs/PreferenceApp.h"
#include "support/FileDialogDriving.h"
#include "support/RealWindowSteps.h"
#include "support/TempFolder.h"
#include "support/TestScratch.h"
#include "support/WindowDriving.h"

namespace {

namespace fw = zun::framework;
namespace xw = zun::test::xwindow;

constexpr const char* kSample = "r2000_libredwg_entities-3d.dwg";
constexpr const char* kSample2007 = "r2007_libredwg_example_2007.dwg";

std::string SamplePath(const char* sample = kSample) {
  for (const char* root : {"../shared/dwg-samples/dwg/", "/work/shared/dwg-samples/dwg/"}) {
    std::string const path = std::string(root) + sample;
    if (std::filesystem::exists(path)) return std::filesystem::absolute(path).string();
  }
  return {};
}

// The distinct segments a document's displayed elements draw, each from its smaller end, in order:
// what the drawing shows as lines, whatever kinds of element carry them. Points are left out: the
// export writes no entity for them (their marker is the screen's, not the drawing's).
struct Segments : ProcAction {
  std::vector<std::pair<XPoint3, XPoint3>> all;
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    auto less = [](XPoint3 const& p, XPoint3 const& q) {
      return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
    };
    all.emplace_back(less(a, b) ? a : b, less(a, b) ? b : a);
    return 0;
  }
};

struct Contents {
  std::vector<std::pair<XPoint3, XPoint3>> segments;
  std::size_t elements = 0;
};

Contents ContentsOf(TZunDoc& doc) {
  Contents c;
  BaseDD& base = *doc.GetBase();
  Segments s;
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.ElementAt(id);
    if (e == nullptr || !e->IsTopLevel() || !e->Is(kElemDisplayable) || e->GetType() == kTypePntB) continue;
    ++c.elements;
    e->DoExplosion(s);
  }
  base.Unlock();
  auto rounded = [](XPoint3 const& p) { return std::tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z)); };
  std::sort(s.all.begin(), s.all.end(), [&](auto const& u, auto const& v) {
    return std::tuple(rounded(u.first), rounded(u.second)) < std::tuple(rounded(v.first), rounded(v.second));
  });
  s.all.erase(std::unique(s.all.begin(), s.all.end(),
                          [&](auto const& u, auto const& v) {
                            return rounded(u.first) == rounded(v.first) && rounded(u.second) == rounded(v.second);
                          }),
              s.all.end());
  c.segments = std::move(s.all);
  return c;
}

struct Seen {
  std::string failure;
  bool drawingsOffered = false;
  int inked = 0;
  Contents opened, reopened, reopened2007;
  bool dwg2000Offered = false;
  std::string firstVersion;  // the file type the first Save dialog offers
  std::string written2007;   // the first bytes of the file written in it
  int inked2007 = 0;
  std::string alerts;
};

TZunDoc* OpenThroughTheMenu(TApplicationZuN& application, const std::string& folder, const std::string& name,
                            Seen& seen) {
  std::size_t const before = application.GetDocuments().size();
  xw::AnswerFileDialog([&seen, folder, name](QFileDialog* dialog) {
    for (const QString& filter : dialog->nameFilters())
      if (filter.toStdString() == zun::kDrawingFilter) seen.drawingsOffered = true;
    dialog->selectNameFilter(zun::kDrawingFilter);
    dialog->setDirectory(QString::fromStdString(folder));
    QTest::qWait(200);
    xw::TypeAndAccept(dialog, name);
  });
  auto* const window = qobject_cast<QMainWindow*>(application.FrontWindow());
  if (window == nullptr || !xw::ChooseFromMenu(window, fw::kCmdOpen, seen.failure)) return nullptr;
  if (!xw::WaitFor([&] { return application.GetDocuments().size() == before + 1; })) {
    seen.failure = "the drawing " + name + " did not open";
    return nullptr;
  }
  auto* doc = static_cast<TZunDoc*>(application.GetDocuments().back().get());
  TWindow* const shown = application.WindowsOf(doc).empty() ? nullptr : application.WindowsOf(doc).back();
  if (shown == nullptr || doc->GetZuNView() == nullptr || !QTest::qWaitForWindowExposed(shown)) {
    seen.failure = "the drawing has no window";
    return nullptr;
  }
  shown->activateWindow();
  QTest::qWait(300);
  return doc;
}

// File > Export > DWG Drawing… in the version whose file type is `type`, saved as `name`.
void ExportAs(TApplicationZuN& application, const std::string& folder, const std::string& name,
              const std::string& type, Seen& seen) {
  xw::AnswerFileDialog([&seen, folder, name, type](QFileDialog* dialog) {
    for (const QString& filter : dialog->nameFilters())
      if (filter == "DWG R2000 (*.dwg *.DWG)") seen.dwg2000Offered = true;
    if (seen.firstVersion.empty()) seen.firstVersion = dialog->selectedNameFilter().toStdString();
    // No type given: the dialog's own choice stands.
    if (!type.empty()) dialog->selectNameFilter(QString::fromStdString(type));
    dialog->setDirectory(QString::fromStdString(folder));
    QTest::qWait(200);
    xw::TypeAndAccept(dialog, name);
  });
  auto* const window = qobject_cast<QMainWindow*>(application.FrontWindow());
  if (window != nullptr) xw::ChooseFromMenu(window, 10011, seen.failure);
  QTest::qWait(1500);
}

void Drive(TApplicationZuN& application, Seen& seen, const std::string& folder) {
  static zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  int windows = 1;
  auto finish = [&] {
    for (const auto& asked : dialogs.GetAsked()) seen.alerts += asked.text + "\n";
    xw::QuitWithoutSaving(application, windows);
  };
  if (xw::ShownDrawing(application, seen.failure) == nullptr) return;
  TZunDoc* doc = OpenThroughTheMenu(application, folder, "plan.dwg", seen);
  if (doc == nullptr) return finish();
  ++windows;
  seen.opened = ContentsOf(*doc);
  auto ink = [&](TZunDoc* d, const char* png) {
    d->GetZuNView()->GetDessin()->SetAutoScale(d->GetBase());
    d->Tracer(short{3});
    QImage const shot = xw::Grab(d, application.FrontWindow());
    // An imported drawing has a dark paper: ink is what differs from the paper's colour.
    QRgb const paper = shot.pixel(2, 2);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) != paper ? 1 : 0;
    shot.save(QString::fromStdString(zun::test::ScratchFolder() + png));
    return n;
  };
  seen.inked = ink(doc, "/DwgFileMenuWindow-opened.png");

  // First in the version the export holds by default (whatever an earlier run left in the
  // preferences), then as DWG 2000.
  gOdExportVersion.Set(1);
  ExportAs(application, folder, "export2007.dwg", "", seen);
  ExportAs(application, folder, "export.dwg", "DWG R2000 (*.dwg *.DWG)", seen);
  if (std::FILE* f = std::fopen((folder + "/export2007.dwg").c_str(), "rb")) {
    char code[7] = {};
    if (std::fread(code, 1, 6, f) == 6) seen.written2007 = code;
    std::fclose(f);
  }
  if (!std::filesystem::exists(folder + "/export.dwg")) {
    seen.failure = "the DWG 2000 export wrote nothing";
    return finish();
  }
  TZunDoc* const again = OpenThroughTheMenu(application, folder, "export.dwg", seen);
  if (again == nullptr) return finish();
  ++windows;
  seen.reopened = ContentsOf(*again);
  TZunDoc* const again2007 = OpenThroughTheMenu(application, folder, "export2007.dwg", seen);
  if (again2007 == nullptr) return finish();
  ++windows;
  seen.reopened2007 = ContentsOf(*again2007);
  TZunDoc* const example = OpenThroughTheMenu(application, folder, "example2007.dwg", seen);
  if (example == nullptr) return finish();
  ++windows;
  seen.inked2007 = ink(example, "/DwgFileMenuWindow-2007.png");
  finish();
}

TEST(DwgFileMenuWindow, ADwgDrawingOpensFromTheFileMenuAndExportsAsDwg2000ToTheSameElements) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::string const sample = SamplePath();
  if (sample.empty()) GTEST_SKIP() << "the public sample drawings are not beside the project";
  std::string const folder = std::filesystem::absolute(zun::test::ScratchFolder() + "/DwgFileMenu").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(sample, folder + "/plan.dwg");
  std::string const sample2007 = SamplePath(kSample2007);
  if (sample2007.empty()) GTEST_SKIP() << "the public DWG 2007 sample is not beside the project";
  std::filesystem::copy_file(sample2007, folder + "/example2007.dwg");

  Seen seen;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, seen, folder); }, 90000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_EQ(seen.failure, "") << seen.alerts;
  EXPECT_TRUE(seen.drawingsOffered);
  EXPECT_TRUE(seen.dwg2000Offered);
  EXPECT_GT(seen.inked, 200) << "the drawing's entities are not in the view";
  EXPECT_GT(seen.opened.elements, 0u);
  // The export opens again to the segments it was made from, where they were.
  ASSERT_FALSE(seen.opened.segments.empty());
  ASSERT_EQ(seen.reopened.segments.size(), seen.opened.segments.size());
  for (std::size_t i = 0; i < seen.opened.segments.size(); ++i) {
    EXPECT_LT((seen.reopened.segments[i].first - seen.opened.segments[i].first).Norme(), 1e-6) << i;
    EXPECT_LT((seen.reopened.segments[i].second - seen.opened.segments[i].second).Norme(), 1e-6) << i;
  }
  // The Save dialog's first version is DWG 2007: its file opens again to the same segments.
  EXPECT_EQ(seen.firstVersion, "DWG R2007 (*.dwg *.DWG)");
  EXPECT_EQ(seen.written2007, "AC1021");
  ASSERT_EQ(seen.reopened2007.segments.size(), seen.opened.segments.size());
  for (std::size_t i = 0; i < seen.opened.segments.size(); ++i) {
    EXPECT_LT((seen.reopened2007.segments[i].first - seen.opened.segments[i].first).Norme(), 1e-9) << i;
    EXPECT_LT((seen.reopened2007.segments[i].second - seen.opened.segments[i].second).Norme(), 1e-9) << i;
  }
  EXPECT_GT(seen.inked2007, 200) << "the DWG 2007 drawing's entities are not in the view";
}

}  // namespace
