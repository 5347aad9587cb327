// The perspective, print, OpenGL and sections pages of the document and the application's pages,
// bound on pages built from their templates; the sections page and the general page also in the
// running application with its palettes and windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/Fontes.h"
#include "exchange/ExportRun.h"
#include "model/ElemCoupe.h"
#include "model/EnvironnementTrv.h"
#include "palettes/AppPages.h"
#include "palettes/PalZuN.h"
#include "palettes/ViewSettingsPages.h"
#include "palettes/PrefWindows.h"
#include "PaletteTestApp.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TDialogView.h"
#include "platform/framework/TWindow.h"
#include "prefs/ImportParam.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/ListViews.h"
#include "prefs/GreenParam.h"
#include "support/CoreApplication.h"
#include "support/NativeFileWriter.h"

using zun::FourCC;

namespace {

class PageDoc : public TZunDoc {
 public:
  std::vector<short> redraws;
  void Tracer(short level) override { redraws.push_back(level); }
};

struct Page {
  PageDoc doc;
  std::unique_ptr<TDialogWindow> view;
  explicit Page(short command) {
    zun::test::EnsureGuiApplication();
    zun::palettes::InitUPalZuN();
    EXPECT_EQ(doc.ITZunDoc(), 0);
    view = zun::framework::NewTemplateWindow(command, &doc);
    EXPECT_NE(view, nullptr) << command;
  }
  TDialogView* V(uint32_t id) { return view->FindSubView(id); }
  PersParam& Pers() { return *doc.GetPrefDoc()->fPersParam; }
};

uint32_t Code(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

}  // namespace

// Every page template holds each control its binder binds, of the class the binder wants.
TEST(PrefPageTemplates, HoldEveryBoundControl) {
  struct Row {
    short command;
    const char* signature;
    std::vector<const char*> ids;
  };
  const Row rows[] = {
      {32100, "pctb", {"full", "simp", "hide", "calc"}},
      {32100, "bchk", {"auto", "fcol"}},
      {32101, "bevl", {"orix", "oriy", "rayo", "angl", "grdx", "grdy", "grdd", "grda", "grdr"}},
      {32101, "brad", {"gri1", "gri2", "gri3", "gri4"}},
      {32101, "ptbs", {"GRID"}},
      {32102, "ptbs", {"HIST", "AHIS", "SNAP", "SNPK", "SNPI", "SNPY", "SNPX", "SNPO", "SNPP", "SNPL", "SNPZ", "SNPV"}},
      {32103, "drfl", {"DRAF"}},
      {32110, "bevl", {"xMin", "yMin", "zMin", "xMax", "yMax", "zMax"}},
      {32111, "bevl", {"echl", "orix", "oriy", "nbph", "nbpv", "epa1", "epa2", "epa3", "epa4", "epa5"}},
      {32111, "bcol", {"coul", "col1", "col2", "col3", "col4", "col5"}},
      {32111, "bpop", {"scal"}},
      {32121, "bchk", {"auto", "segm", "mono", "face", "selc", "acen"}},
      {32121, "bpop", {"ombr", "mnuJ", "mnuM", "mnuH", "mnuI"}},
      {32121, "bevl", {"lati", "onbr", "nord", "visi"}},
      {32123, "brad", {"nogl", "segm", "face"}},
      {32123, "bsli", {"ambi", "diff", "spec", "shin", "cons", "line"}},
      {32120, "bpop", {"plan", "stig"}},
      {32120, "blel", {"LIST"}},
      {32120, "pctb", {"ntri", "tric", "trid", "newi", "dele"}},
      {32119, "bcol", {"coul", "wpcl", "slcl", "cbox", "cret"}},
      {32119, "bevl", {"flus", "kbar"}},
      {32116, "brad", {"appl", "file", "abso", "app2", "fil2", "abs2"}},
      {32122, "brad", {"metr", "engl", "auto"}},
      {32122, "bpop", {"exvr"}},
      {32115, "bpop", {"pol1", "pol2"}},
      {32115, "bchk", {"line", "circ", "text", "cota", "acce", "huis", "area", "bloc", "open"}},
  };
  for (const Row& row : rows) {
    Page p(row.command);
    ASSERT_NE(p.view, nullptr);
    for (const char* id : row.ids) {
      TDialogView* const v = p.V(Code(id));
      ASSERT_NE(v, nullptr) << row.command << " " << id;
      EXPECT_EQ(v->GetStandardSignature(), Code(row.signature)) << row.command << " " << id;
    }
  }
  // Six versions, newest first.
  Page dwg(32122);
  EXPECT_EQ(dwg.V(FourCC("exvr"))->GetNumberOfItems(), 6);
}

// A scale item a/b gives the drawing scale b / a, shown at once in 'echl'; an item without two
// numbers leaves it.
TEST(PrintPage, ScaleItemSetsTheDrawingScale) {
  Page p(32111);
  BindPrint(&p.doc, p.view.get());
  EReel& scale = p.doc.GetBase()->Annex().factor;
  TDialogView* const menu = p.V(FourCC("scal"));
  struct Case {
    const char* item;
    double scale;
  };
  for (const Case& c : {Case{"1/50", 50}, Case{"1/1", 1}, Case{"2/5", 2.5}, Case{"1/0", 2.5}, Case{"50", 2.5}}) {
    std::vector<DialogItem> items = menu->GetItems();
    items[0].text = c.item;
    menu->SetItems(items);
    menu->UserChoose(1);
    EXPECT_DOUBLE_EQ(scale.Get(), c.scale) << c.item;
    EXPECT_NE(p.V(FourCC("echl"))->GetText().find(std::to_string(static_cast<int>(c.scale))), std::string::npos)
        << p.V(FourCC("echl"))->GetText();
  }
}

// Turning 'face' off hides 'facf' and leaves the shadow rows; on shows 'omb1' for shadow modes
// 1 and 2 and 'omb2' for mode 1 only, and the shadow pop-up keeps mode + 1.
TEST(PerspectivePage, FacesAndShadowRows) {
  Page p(32121);
  p.Pers().faces = 1;
  p.Pers().modeOmbre = 1;
  BindPrefPerspective(&p.doc, p.view.get());
  EXPECT_EQ(p.Pers().itemOmbre.Get(), 2);
  EXPECT_EQ(p.V(FourCC("ombr"))->GetCurrentItem(), 2);
  auto shown = [&](const char (&id)[5]) { return p.V(FourCC(id))->IsShown(); };
  EXPECT_TRUE(shown("facf"));
  EXPECT_TRUE(shown("omb1"));
  EXPECT_TRUE(shown("omb2"));
  struct Step {
    short shadowItem;  // 0: click 'face' instead
    bool facf, omb1, omb2;
  };
  const Step steps[] = {{3, true, true, false}, {0, false, true, false}, {1, false, true, false},
                        {0, true, false, false}, {2, true, true, true}};
  for (const Step& s : steps) {
    if (s.shadowItem == 0) {
      p.V(FourCC("face"))->UserClick();
    } else {
      p.V(FourCC("ombr"))->UserChoose(s.shadowItem);
      EXPECT_EQ(p.Pers().modeOmbre, s.shadowItem - 1);
    }
    EXPECT_EQ(shown("facf"), s.facf) << s.shadowItem;
    EXPECT_EQ(shown("omb1"), s.omb1) << s.shadowItem;
    EXPECT_EQ(shown("omb2"), s.omb2) << s.shadowItem;
  }
  // Redraws of the front view only while the perspective shows and recomputes by itself.
  EXPECT_TRUE(p.doc.redraws.empty());
  p.Pers().affichePerspective = 1;
  p.Pers().redessinAuto = 1;
  p.V(FourCC("mnuM"))->UserChoose(6);
  EXPECT_EQ(p.Pers().mois.Get(), 6);
  EXPECT_EQ(p.doc.redraws, (std::vector<short>{3}));
}

// 'plan': the first item stores 0 and hides 'sens'; an environment shows it.
TEST(SectionsPage, EnvironmentShowsTheDirection) {
  Page p(32120);
  EnvironnementTrv environment;
  environment.IEnvironnementTrv(nullptr, "North face");
  uint32_t const id = p.doc.GetBase()->GetListeEnvTrv()->Ajouter(&environment);
  p.doc.GetBase()->GetListeEnvTrv()->Unlock();
  p.Pers().environnement.Set(static_cast<uint16_t>(id));
  BindPrefPersSection(&p.doc, p.view.get());
  TDialogView* const plan = p.V(FourCC("plan"));
  EXPECT_TRUE(p.V(FourCC("sens"))->IsShown());
  plan->UserChoose(1);
  EXPECT_EQ(p.Pers().environnement.Get(), 0);
  EXPECT_FALSE(p.V(FourCC("sens"))->IsShown());
  plan->UserChoose(3);  // past the fixed item and its separator
  EXPECT_EQ(p.Pers().environnement.Get(), id);
  EXPECT_TRUE(p.V(FourCC("sens"))->IsShown());
}

// The sort buttons order the section list and keep the order in the document's sort record.
TEST(SectionsPage, SortButtonsOrderTheListAndRememberTheOrder) {
  Page p(32120);
  CoupeListe* const sets = p.doc.GetBase()->GetCoupeListe();
  ASSERT_EQ(sets->AddCoupeListe("Beta", nullptr), 0);
  ASSERT_EQ(sets->AddCoupeListe("Alpha", nullptr), 0);
  BindPrefPersSection(&p.doc, p.view.get());
  auto* const list = dynamic_cast<BListElemListe*>(p.V(FourCC("LIST")));
  ASSERT_NE(list, nullptr);
  struct Case {
    const char* button;
    short order;
  };
  for (const Case& c : {Case{"tric", 1}, Case{"trid", 2}, Case{"ntri", 0}}) {
    p.V(Code(c.button))->DoMouseDown(CLongPoint_AC{1, 1}, CLongPoint_AC{1, 1}, 1);
    EXPECT_EQ(p.doc.GetPrefDoc()->fTriParam->ordreCoupes, c.order) << c.button;
    std::vector<std::string> rows;
    for (short r = 1; r <= list->GetNumberOfRows(); ++r) rows.push_back(list->GetItemText(r));
    ASSERT_EQ(rows.size(), 3u) << c.button;
    if (c.order == 1) EXPECT_LT(rows[0], rows[1]) << c.button;
    if (c.order == 2) EXPECT_GT(rows[0], rows[1]) << c.button;
  }
}

// The planes pop-up: item 1 hides every per-plane row, 2 shows the first, 3 both.
TEST(PlanesPopup, ShowsOneRowPerPlaneBeyondTheFirst) {
  zun::test::EnsureGuiApplication();
  zun::palettes::InitUPalZuN();
  std::string text = "window 1 \"t\" 100 100\n'bpop' 'nbpl' 0 0 10 10 items=1|2|3\n";
  std::vector<std::vector<uint32_t>> rows(2);
  for (int i = 1; i <= 2; ++i) {
    auto with = [](const char* three, int d) { return Code((std::string(three) + char('0' + d)).c_str()); };
    for (const char* three : {"sta", "ofs", "cop", "epp", "txp", "lmn", "hid"}) rows[i - 1].push_back(with(three, i));
    for (const char* three : {"coi", "epi", "txi", "GRP"}) rows[i - 1].push_back(with(three, i + 1));
    for (int k = 0; k < 3; ++k) rows[i - 1].push_back(static_cast<uint32_t>(10 * (i + 1) + k));
  }
  char line[64];
  for (const auto& row : rows) {
    for (uint32_t id : row) {
      std::snprintf(line, sizeof line, "'view' 0x%08x 0 0 1 1\n", id);
      text += line;
    }
  }
  std::unique_ptr<TDialogWindow> w = zun::framework::BuildTemplateWindow(1, nullptr, text);
  ASSERT_NE(w, nullptr);
  TDialogView* const popup = w->FindSubView(FourCC("nbpl"));
  for (short const item : {short{1}, short{3}, short{2}}) {
    popup->SetCurrentItem(item, false);
    ActionPalPersUpdate(popup);
    for (int i = 1; i <= 2; ++i) {
      for (uint32_t id : rows[i - 1]) EXPECT_EQ(w->FindSubView(id)->IsShown(), item > i) << item << " " << id;
    }
  }
}

class AppPages : public zun::test::PaletteTestApp {
 protected:
  void TearDown() override {
    zun::framework::SetOpenDialog(nullptr);
    zun::platform::SetDialogService(nullptr);
    PaletteTestApp::TearDown();
  }
  TDialogView* SectionsPage() {
    SelectPalPrefPersSection(doc, 32120);
    return GetPrefPage(doc->GetWindowByIdentifier(kPrefWindow2));
  }
  CoupeListe* Sections(TZunDoc* d) { return d->GetBase()->GetCoupeListe(); }
  std::vector<std::string> Names(CoupeListe* list) {
    std::vector<std::string> names;
    for (uint32_t i = 1; i <= list->GetNbElemTrier(); ++i) {
      ElemListe* const e = list->GetElementTrier(i);
      char name[256] = {};
      if (e != nullptr) e->GetName(name);
      names.emplace_back(name);
    }
    list->Unlock();
    return names;
  }
};

// Deleting the current section resets it to 0 and empties 'stig' in the projection palette;
// deleting another leaves it.
TEST_F(AppPages, DeletingTheCurrentSectionResetsIt) {
  ASSERT_EQ(Sections(doc)->AddCoupeListe("Second", nullptr), 0);
  ASSERT_EQ(Sections(doc)->AddCoupeListe("Third", nullptr), 0);
  PersParam& P = *doc->GetPrefDoc()->fPersParam;
  P.coupe.Set(3);
  zun::palettes::OpenPalette(doc, 1019, CLongPoint_AC{10, 10}, 0);
  PalZuN* const palette = zun::palettes::GetPal(doc, 1019);
  ASSERT_NE(palette, nullptr);
  TDialogView* const stig = palette->GetContent()->FindSubView(FourCC("stig"));
  ASSERT_NE(stig, nullptr);
  EXPECT_NE(stig->GetItems()[static_cast<std::size_t>(stig->GetCurrentItem() - 1)].text.find("Third"), std::string::npos);
  TDialogView* const page = SectionsPage();
  ASSERT_NE(page, nullptr);
  auto* const list = dynamic_cast<BListElemListe*>(page->FindSubView(FourCC("LIST")));
  ASSERT_NE(list, nullptr);
  // Another one first: the current section stays.
  list->SelectCell(GridCell{1, 2}, false, true, true);
  ActionListeCoupe(page->FindSubView(FourCC("dele")));
  EXPECT_EQ(Sections(doc)->GetNbElemTrier(), 2u);
  EXPECT_NE(P.coupe.Get(), 0);
  short row = 0;
  for (short r = 1; r <= list->GetNumberOfRows(); ++r) {
    if (list->GetRowID(r) == P.coupe.Get()) row = r;
  }
  ASSERT_NE(row, 0);
  list->SelectCell(GridCell{1, row}, false, true, true);
  ActionListeCoupe(page->FindSubView(FourCC("dele")));
  EXPECT_EQ(P.coupe.Get(), 0);
  // The palette's pop-up shows the list without the set and holds no current one.
  auto* const popup = dynamic_cast<BPopMenu*>(stig);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(zun::dialogs::IntegerValueOf(*popup->GetValCur()), 0u);
  EXPECT_EQ(stig->GetNumberOfItems(), 1);
  for (const DialogItem& item : stig->GetItems()) EXPECT_EQ(item.text.find("Third"), std::string::npos);
  // Nothing selected: nothing deleted.
  list->ClearSelection(true);
  uint32_t const left = Sections(doc)->GetNbElemTrier();
  ActionListeCoupe(page->FindSubView(FourCC("dele")));
  EXPECT_EQ(Sections(doc)->GetNbElemTrier(), left);
}

// The import takes the other document's section sets in place of this one's; a document that
// cannot be read changes nothing and says why.
TEST_F(AppPages, SectionImportFromAGoodAndAnUnreadableDocument) {
  TZunDoc source;
  ASSERT_EQ(source.ITZunDoc(), 0);
  ASSERT_EQ(Sections(&source)->AddCoupeListe("Imported one", nullptr), 0);
  ASSERT_EQ(Sections(&source)->AddCoupeListe("Imported two", nullptr), 0);
  std::string const good = testing::TempDir() + "sections-good.zun";
  std::string const bad = testing::TempDir() + "sections-bad.zun";
  short head = 0, body = 0;
  ASSERT_TRUE(zun::test::WriteNative(*source.GetBase(), good, head, body));
  std::filesystem::copy_file(good, bad, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(bad, std::filesystem::file_size(good) / 2);
  std::vector<std::string> const imported = Names(Sections(&source));
  ASSERT_EQ(Sections(doc)->AddCoupeListe("Mine", nullptr), 0);
  std::vector<std::string> const mine = Names(Sections(doc));
  ASSERT_NE(mine, imported);

  zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  TDialogView* const page = SectionsPage();
  ASSERT_NE(page, nullptr);
  std::string chosen;
  zun::framework::SetOpenDialog([&](const zun::framework::OpenDialogParams&, std::string& path) {
    path = chosen;
    return !chosen.empty();
  });
  struct Case {
    std::string file;
    std::vector<std::string> after;
    bool told;
  };
  const Case cases[] = {{bad, mine, true}, {"", mine, false}, {good, imported, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::size_t const asked = dialogs.GetAsked().size();
    chosen = c.file;
    page->FindSubView(FourCC("impo"))->UserClick();
    EXPECT_EQ(Names(Sections(doc)), c.after);
    EXPECT_EQ(dialogs.GetAsked().size() > asked, c.told);
  }
  auto* const list = dynamic_cast<BListElemListe*>(page->FindSubView(FourCC("LIST")));
  EXPECT_EQ(list->GetNumberOfRows(), static_cast<short>(imported.size()));
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

// The DWG/DXF page stores each unit choice and each version item; the export reads them back.
TEST_F(AppPages, DwgPageStoresUnitsAndTheVersionTheExportReads) {
  owned->SelectPalPref(32122);
  SelectPalPrefDWGDXF(nullptr, 32122);
  TDialogView* const page = GetPrefPage(TApplication::Instance()->GetWindowByIdentifier(kPrefWindowApp));
  ASSERT_NE(page, nullptr);
  struct Unit {
    const char* id;
    int32_t value;
  };
  for (const Unit& u : {Unit{"metr", 1}, Unit{"engl", 2}, Unit{"auto", 3}}) {
    page->FindSubView(Code(u.id))->UserClick();
    EXPECT_EQ(gPref->dwgdxfParam->unites, u.value) << u.id;
  }
  const char* const versions[] = {"AC1021", "AC1018", "AC1015", "AC1014", "AC1012", "AC1009"};
  TDialogView* const menu = page->FindSubView(FourCC("exvr"));
  for (short item = 1; item <= 6; ++item) {
    menu->UserChoose(item);
    EXPECT_EQ(gOdExportVersion.Get(), item);
    EXPECT_STREQ(zun::exchange::OdExportVersionName(gOdExportVersion.Get()), versions[item - 1]);
    EXPECT_NE(menu->GetItems()[static_cast<std::size_t>(item - 1)].text.find(versions[item - 1]), std::string::npos);
  }
}

// The background colour of the general page reaches the front document and redraws it at once.
TEST_F(AppPages, BackgroundColourRedrawsTheFrontDocument) {
  SelectPalPrefCoul(nullptr, 32119);
  TDialogView* const page = GetPrefPage(TApplication::Instance()->GetWindowByIdentifier(kPrefWindowApp));
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->FindSubView(FourCC("navi"))->IsShown());
  auto* const colour = dynamic_cast<BColor*>(page->FindSubView(FourCC("coul")));
  ASSERT_NE(colour, nullptr);
  doc->GetBase()->Modified(0);
  colour->UserPick(9);
  EXPECT_EQ(gPref->couleurFond.Get(), 9u);
  EXPECT_EQ(doc->GetBase()->Annex().backgroundColour, 9u);
  EXPECT_TRUE(doc->GetBase()->IsModified());
}

// The import page offers the installed fonts, DejaVu Sans and Liberation Serif first, and keeps
// the font's index among them.
TEST_F(AppPages, ImportFontsStartWithTheTwoShippedFamilies) {
  std::vector<std::string> const menu = ImportFontMenu();
  ASSERT_GE(menu.size(), 2u);
  EXPECT_EQ(menu[0], "DejaVu Sans");
  EXPECT_EQ(menu[1], "Liberation Serif");
  SelectPalPrefImport(nullptr, 32115);
  TDialogView* const page = GetPrefPage(TApplication::Instance()->GetWindowByIdentifier(kPrefWindowApp));
  ASSERT_NE(page, nullptr);
  TDialogView* const pol2 = page->FindSubView(FourCC("pol2"));
  EXPECT_EQ(pol2->GetNumberOfItems(), static_cast<short>(menu.size()));
  pol2->UserChoose(2);
  EShort expected;
  gFontes->NameToInd("Liberation Serif", expected);
  EXPECT_EQ(gPref->importParam->policeCotes.Get(), expected.Get());
}
