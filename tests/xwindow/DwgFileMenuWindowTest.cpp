// Public DWG 2000, 2004 and 2007 drawings taken through the File menu in a real X window, as a
// person would: File > Open… in the real file dialog with the Drawings file type shows their
// entities; File > Export > DWG Drawing… in the same version (for 2007 the Save dialog's own first
// choice) writes a file that opens again to the same elements in the same place; as DWG R12, which
// is not written yet, the export says so and leaves no file.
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

std::string SamplePath(const char* sample) {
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
    // A group draws nothing of its own: its members are elements of the base, walked as the export
    // walks them.
    if (e == nullptr || !e->Is(kElemDisplayable) || e->GetType() == kTypeGroupe || e->GetType() == kTypePntB) continue;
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
  Contents opened, reopened;
  bool versionOffered = false;
  std::string firstVersion;  // the file type the Save dialog offers first
  std::string written;       // the first bytes of the exported file
  std::string alerts;
  bool refusedLeftAFile = false;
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

// File > Export > DWG Drawing… in the version whose file type is `type` (empty: the dialog's own
// choice), saved as `name`.
void ExportAs(TApplicationZuN& application, const std::string& folder, const std::string& name,
              const std::string& type, Seen& seen) {
  xw::AnswerFileDialog([&seen, folder, name, type](QFileDialog* dialog) {
    if (seen.firstVersion.empty()) seen.firstVersion = dialog->selectedNameFilter().toStdString();
    for (const QString& filter : dialog->nameFilters())
      if (filter.toStdString() == (type.empty() ? seen.firstVersion : type)) seen.versionOffered = true;
    if (!type.empty()) dialog->selectNameFilter(QString::fromStdString(type));
    dialog->setDirectory(QString::fromStdString(folder));
    QTest::qWait(200);
    xw::TypeAndAccept(dialog, name);
  });
  auto* const window = qobject_cast<QMainWindow*>(application.FrontWindow());
  if (window != nullptr) xw::ChooseFromMenu(window, 10011, seen.failure);
  QTest::qWait(1500);
}

// A drawing opened, exported in `type` (empty: the Save dialog's first version) and opened again;
// `refused` is a version the export must refuse, or empty.
struct Case {
  const char* sample;
  const char* type;
  const char* refused;
};

void Drive(TApplicationZuN& application, Seen& seen, const std::string& folder, const Case& c) {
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
  doc->GetZuNView()->GetDessin()->SetAutoScale(doc->GetBase());
  doc->Tracer(short{3});
  QImage const shot = xw::Grab(doc, application.FrontWindow());
  // An imported drawing has a dark paper: ink is what differs from the paper's colour.
  QRgb const paper = shot.pixel(2, 2);
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) seen.inked += shot.pixel(x, y) != paper ? 1 : 0;
  shot.save(QString::fromStdString(zun::test::ScratchFolder() + "/DwgFileMenuWindow-" + c.sample + ".png"));

  // The version the export holds by default, whatever an earlier run left in the preferences.
  gOdExportVersion.Set(1);
  ExportAs(application, folder, "export.dwg", c.type, seen);
  if (std::FILE* f = std::fopen((folder + "/export.dwg").c_str(), "rb")) {
    char code[7] = {};
    if (std::fread(code, 1, 6, f) == 6) seen.written = code;
    std::fclose(f);
  }
  if (*c.refused) ExportAs(application, folder, "refused.dwg", c.refused, seen);
  if (!std::filesystem::exists(folder + "/export.dwg")) {
    seen.failure = std::string("the export as ") + c.type + " wrote nothing";
    return finish();
  }
  TZunDoc* const again = OpenThroughTheMenu(application, folder, "export.dwg", seen);
  if (again == nullptr) return finish();
  ++windows;
  seen.reopened = ContentsOf(*again);
  finish();
}

Seen OpenExportAndReopen(const Case& c) {
  Seen seen;
  std::string const sample = SamplePath(c.sample);
  if (sample.empty()) {
    seen.failure = "skip";
    return seen;
  }
  std::string const folder = std::filesystem::absolute(zun::test::ScratchFolder() + "/DwgFileMenu").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(sample, folder + "/plan.dwg");
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, seen, folder, c); }, 90000);
  zun::platform::SetDialogService(nullptr);
  seen.refusedLeftAFile = std::filesystem::exists(folder + "/refused.dwg");
  return seen;
}

// What every case must show: the version offered, ink in the view, and the export opening again
// to the segments it was made from, where they were: within `absolute`, or for points far out
// within `relative` of their distance from the origin (the round trip scales them to the drawing's
// unit and back).
void ExpectOpenedAndReopenedAlike(const Seen& seen, double absolute, double relative) {
  EXPECT_TRUE(seen.drawingsOffered);
  EXPECT_TRUE(seen.versionOffered);
  EXPECT_GT(seen.inked, 200) << "the drawing's entities are not in the view";
  EXPECT_GT(seen.opened.elements, 0u);
  ASSERT_FALSE(seen.opened.segments.empty());
  ASSERT_EQ(seen.reopened.segments.size(), seen.opened.segments.size());
  auto near = [&](XPoint3 const& p, XPoint3 const& q) {
    double const far = std::max({std::abs(q.x), std::abs(q.y), std::abs(q.z)});
    return (p - q).Norme() <= std::max(absolute, relative * far);
  };
  for (std::size_t i = 0; i < seen.opened.segments.size(); ++i) {
    EXPECT_TRUE(near(seen.reopened.segments[i].first, seen.opened.segments[i].first)) << i;
    EXPECT_TRUE(near(seen.reopened.segments[i].second, seen.opened.segments[i].second)) << i;
  }
}

TEST(DwgFileMenuWindow, ADwgDrawingOpensFromTheFileMenuAndExportsAsDwg2000ToTheSameElements) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  Seen const seen = OpenExportAndReopen({"r2000_libredwg_entities-3d.dwg", "DWG R2000 (*.dwg *.DWG)",
                                         "DWG R12 (*.dwg *.DWG)"});
  if (seen.failure == "skip") GTEST_SKIP() << "the public sample drawings are not beside the project";
  ASSERT_EQ(seen.failure, "") << seen.alerts;
  ExpectOpenedAndReopenedAlike(seen, 1e-6, 0);
  EXPECT_EQ(seen.written, "AC1015");
  // DWG R12 is not written yet: the export says which version, and no file is left.
  EXPECT_FALSE(seen.refusedLeftAFile);
  EXPECT_NE(seen.alerts.find("R12"), std::string::npos) << seen.alerts;
}

TEST(DwgFileMenuWindow, ADwg2004DrawingOpensFromTheFileMenuAndExportsAsDwg2004ToTheSameSegments) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  Seen const seen = OpenExportAndReopen({"r2004_libredwg_example_2004.dwg", "DWG R2004 (*.dwg *.DWG)", ""});
  if (seen.failure == "skip") GTEST_SKIP() << "the public sample drawings are not beside the project";
  ASSERT_EQ(seen.failure, "") << seen.alerts;
  ExpectOpenedAndReopenedAlike(seen, 1e-9, 1e-14);
  EXPECT_EQ(seen.written, "AC1018");
}

TEST(DwgFileMenuWindow, ADwg2007DrawingOpensAndTheSaveDialogsFirstVersionWritesDwg2007ToTheSameSegments) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  Seen const seen = OpenExportAndReopen({"r2007_libredwg_example_2007.dwg", "", ""});
  if (seen.failure == "skip") GTEST_SKIP() << "the public sample drawings are not beside the project";
  ASSERT_EQ(seen.failure, "") << seen.alerts;
  EXPECT_EQ(seen.firstVersion, "DWG R2007 (*.dwg *.DWG)");
  EXPECT_EQ(seen.written, "AC1021");
  ExpectOpenedAndReopenedAlike(seen, 1e-9, 1e-14);
}

}  // namespace
