// The layer text files: the layer list written to the format's lines and read back (replacing
// in order or added after the document's layers, states in C notation, names cut, comments,
// lines longer than a read, "FIN"), the layer settings written and read back through the text
// reader (names with blanks, files that hold no setting), and the copy of the layers of another
// native document, readable or not, through the page's file dialogs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "exchange/TFileText.h"
#include "model/LCalque.h"
#include "palettes/LayerFiles.h"
#include "palettes/PaletteTestApp.h"
#include "platform/Dialogs.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"
#include "prefs/dialogs/LayerList.h"
#include "support/NativeFile.h"
#include "support/TempFolder.h"

namespace {

using zun::FourCC;

struct LayerFact {
  std::string name;
  short state;
};

// The document's layers as (name, state).
std::vector<LayerFact> Facts(LCalque& layers) {
  std::vector<LayerFact> facts;
  for (uint32_t k = 1; k <= layers.GetNbElem(); ++k) {
    auto* layer = static_cast<ECalque*>(layers.GetElement(k));
    char name[zun::kNameBufferSize] = {};
    layer->GetName(name);
    facts.push_back({name, layer->GetState()});
  }
  layers.Unlock();
  return facts;
}

bool operator==(const LayerFact& a, const LayerFact& b) { return a.name == b.name && a.state == b.state; }
void PrintTo(const LayerFact& f, std::ostream* os) { *os << "'" << f.name << "' " << f.state; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A list of layers named and set as given, in a database of its own.
class LayerBase {
 public:
  explicit LayerBase(const std::vector<LayerFact>& facts) {
    base.IBaseDD(nullptr, 0, 1);
    LCalque& layers = *base.GetListeCalque();
    for (std::size_t k = 0; k < facts.size(); ++k) {
      if (k >= layers.GetNbElem()) layers.AddECalque("");
      auto* layer = static_cast<ECalque*>(layers.GetElement(static_cast<uint32_t>(k + 1)));
      layer->SetName(facts[k].name.c_str());
      layer->SetState(facts[k].state);
      layers.Unlock();
    }
  }
  LCalque& Layers() { return *base.GetListeCalque(); }
  LReglageCalque& Settings() { return *base.GetReglageCalque(); }
  BaseDD base;
};

const std::vector<LayerFact> kFive = {{"Structure", 1}, {"Partitions", 2}, {"Furniture", 3}, {"Level 1", 1},
                                      {"Consultant", 2}};

zun::LayerListRead Read(LCalque& layers, const std::string& text, bool add) {
  std::string bytes = text;
  std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
  zun::LayerListRead const read = zun::ReadLayerList(in, layers, add);
  std::fclose(in);
  return read;
}

TEST(LayerListFile, WritesTheLinesOfTheFormat) {
  LayerBase doc({{"Walls", 1}, {"Roof", 3}, {"Tab\there", 2}});
  std::string const expected = std::string("//Session : Monday\n\n") +
                               "//\t'state': enabled=1|shown=2|hidden=3\n"
                               "//\t'name' : 31 characters max \n"
                               "//\tLAYERS[]: index\tstate name\n"
                               "\tLAYERS[]: 00001\t0x1\tWalls\n"
                               "\tLAYERS[]: 00002\t0x3\tRoof\n"
                               // A control character of a name would end or split its line.
                               "\tLAYERS[]: 00003\t0x2\tTab here\n"
                               "\nFIN\n";
  EXPECT_EQ(zun::LayerListText(doc.Layers(), "Monday"), expected);
  EXPECT_FALSE(doc.Layers().IsLocked());
}

TEST(LayerListFile, ReadsLayerLinesIntoTheDocumentsLayers) {
  std::string const walls = "\tLAYERS[]: 00001\t0x1\tWalls\n\tLAYERS[]: 00002\t0x3\tRoof\n\nFIN\n";
  std::string const forty(40, 'N');
  std::string const longName(300, 'x');
  struct Case {
    const char* what;
    std::string text;
    bool add;
    std::vector<LayerFact> expected;
    uint32_t made;
  };
  std::vector<LayerFact> replaced = kFive;
  replaced[0] = {"Walls", 1};
  replaced[1] = {"Roof", 3};
  std::vector<LayerFact> added = kFive;
  added.push_back({"Walls", 1});
  added.push_back({"Roof", 3});
  auto withFirst = [](LayerFact first) {
    std::vector<LayerFact> facts = kFive;
    facts[0] = std::move(first);
    return facts;
  };
  std::vector<Case> const cases = {
      {"replacing keeps the layers beyond the file's", walls, false, replaced, 0},
      {"adding makes layers 6 and 7", walls, true, added, 2},
      {"a state of 4 uses no number", "\tLAYERS[]: 00001\t0x4\tGone\n\tLAYERS[]: 00002\t0x3\tRoof\n", false,
       withFirst({"Roof", 3}), 0},
      {"a decimal state", "\tLAYERS[]: 00001\t2\tShown\n", false, withFirst({"Shown", 2}), 0},
      {"a hexadecimal state", "\tLAYERS[]: 00001\t0x2\tShown\n", false, withFirst({"Shown", 2}), 0},
      {"an octal state", "\tLAYERS[]: 00001\t03\tHidden\n", false, withFirst({"Hidden", 3}), 0},
      {"a name of 40 characters is cut to 31", "\tLAYERS[]: 00001\t0x1\t" + forty + "\n", false,
       withFirst({forty.substr(0, 31), 1}), 0},
      {"comments and short lines", "//\tLAYERS[]: 00001\t0x1\tNo\n// x\n\n\tab\n\tLAYERS[]: 00001\t0x1\tYes\n", false,
       withFirst({"Yes", 1}), 0},
      {"an abbreviated word", "LAY: 1 0x3 Short\n", false, withFirst({"Short", 3}), 0},
      {"a line without its state", "\tLAYERS[]: 00001\tWalls\n", false, kFive, 0},
      // The rest of a line longer than a read is not a line of its own, even when it looks like one.
      {"a 300-character line is read in pieces",
       "\tLAYERS[]: 00001\t0x1\t" + longName + "\tLAYERS[]: 00002\t0x1\tRest\n\tLAYERS[]: 00002\t0x3\tNext\n", false,
       [&] {
         std::vector<LayerFact> facts = withFirst({longName.substr(0, 31), 1});
         facts[1] = {"Next", 3};
         return facts;
       }(),
       0},
      {"a comment longer than a read", "//" + longName + "\n\tLAYERS[]: 00001\t0x3\tAfter\n", false,
       withFirst({"After", 3}), 0},
      {"FIN stops", "\tLAYERS[]: 00001\t0x3\tA\nFIN\n\tLAYERS[]: 00002\t0x3\tB\n", false, withFirst({"A", 3}), 0},
      {"line ends of the other platform", "\tLAYERS[]: 00001\t0x2\tWalls\r\n", false, withFirst({"Walls", 2}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerBase doc(kFive);
    zun::LayerListRead const read = Read(doc.Layers(), c.text, c.add);
    EXPECT_EQ(Facts(doc.Layers()), c.expected);
    EXPECT_EQ(read.made, c.made);
    EXPECT_FALSE(doc.Layers().IsLocked());
  }
}

TEST(LayerListFile, AWrittenListReadsBackAndDeletedLayersComeBack) {
  LayerBase source({{"Walls", 1}, {"Roof", 3}, {"Été", 2}});
  std::string const text = zun::LayerListText(source.Layers(), "now");
  LayerBase target({{"a", 2}, {"b", 2}, {"c", 1}, {"d", 3}});
  auto* third = static_cast<ECalque*>(target.Layers().GetElement(3));
  third->Effacer();
  target.Layers().Unlock();
  EXPECT_EQ(Read(target.Layers(), text, false).layerLines, 3u);
  EXPECT_EQ(Facts(target.Layers()), (std::vector<LayerFact>{{"Walls", 1}, {"Roof", 3}, {"Été", 2}, {"d", 3}}));
  auto* back = static_cast<ECalque*>(target.Layers().GetElement(3));
  EXPECT_FALSE(back->IsDeleted());
  target.Layers().Unlock();
}

// ---------------------------------------------------------------- layer settings

// The settings of a text read through the text reader.
int32_t ReadSetup(const std::string& text, LCalque* layers, LReglageCalque& into) {
  zun::test::TempFolder folder;
  std::string const path = folder.File("layer-setup.txt");
  WriteAll(path, text);
  TFileText reader;
  reader.Specify(path);
  EXPECT_EQ(reader.ITFileText(), 0);
  return zun::ReadLayerSetup(reader, layers, into);
}

struct SettingFact {
  std::string name;
  std::vector<short> states;
};

std::vector<SettingFact> Settings(LReglageCalque& settings) {
  std::vector<SettingFact> facts;
  for (uint32_t id = 1; id <= settings.GetNbElem(); ++id) {
    auto* setting = static_cast<EReglageCalque*>(settings.GetElement(id));
    char name[zun::kNameBufferSize] = {};
    setting->GetName(name);
    SettingFact fact{name, {}};
    for (uint32_t k = 1; k <= setting->GetNbCalques(); ++k) fact.states.push_back(*setting->GetCalquePos(k));
    facts.push_back(fact);
  }
  settings.Unlock();
  return facts;
}

bool operator==(const SettingFact& a, const SettingFact& b) { return a.name == b.name && a.states == b.states; }
void PrintTo(const SettingFact& f, std::ostream* os) {
  *os << "'" << f.name << "' [";
  for (short s : f.states) *os << s << ' ';
  *os << "]";
}

// A setting of the current states of the layers, named.
void AddSetting(LayerBase& doc, const char* name) {
  uint32_t const room = EReglageCalque::TailleAvec(doc.Layers().GetNbElem());
  auto* setting = new (doc.Settings().GetNouveau(room)) EReglageCalque;
  setting->SetTailleMax(room);
  setting->IEReglageCalque(name, &doc.Layers());
  doc.Settings().AjouterNouveau();
  doc.Settings().Unlock();
}

TEST(LayerSetupFile, WritesOneLineASettingAndReadsItBack) {
  LayerBase doc({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 1}});
  AddSetting(doc, "Ground");
  AddSetting(doc, "Top floor");
  AddSetting(doc, "");
  // A layer unlisted when the setting was taken keeps its state and its place.
  *static_cast<EReglageCalque*>(doc.Settings().GetElement(2))->GetCalquePos(2) = 2 + ECalque::kNonListe;
  doc.Settings().Unlock();
  AddSetting(doc, "Old//new /*draft");
  // Blanks around a name would be lost on reading, and a name of control characters alone with them.
  AddSetting(doc, "\x01\x02");
  std::string const text = zun::LayerSetupText(doc.Settings(), "Monday");
  EXPECT_EQ(text,
            "LAYERSETUP\n//Layer setup : Monday\n\n//name, state [actif:1 visible:2 cache:3] \n"
            "Ground\t1231\nTop floor\t1231\nUnNamed Layer Setting\t1231\nOld/ /new / *draft\t1231\n"
            "UnNamed Layer Setting\t1231\n//THE END");

  // Read back into a document whose layers are all hidden: the characters give the states.
  LayerBase other({{"A", 3}, {"B", 3}, {"C", 3}, {"D", 3}});
  LReglageCalque& into = other.Settings();
  EXPECT_EQ(ReadSetup(text, &other.Layers(), into), 5);
  EXPECT_EQ(Settings(into), (std::vector<SettingFact>{{"Ground", {1, 2, 3, 1}},
                                                       {"Top floor", {1, 2, 3, 1}},
                                                       {"UnNamed Layer Setting", {1, 2, 3, 1}},
                                                       {"Old/ /new / *draft", {1, 2, 3, 1}},
                                                       {"UnNamed Layer Setting", {1, 2, 3, 1}}}));
}

TEST(LayerSetupFile, ReadsWhatALineHoldsAndRefusesOtherFiles) {
  std::string const head = "LAYERSETUP\n//Layer setup : Monday\n\n";
  struct Case {
    const char* what;
    std::string text;
    int32_t read;
    std::vector<SettingFact> expected;
  };
  // The document: four layers, the third hidden and unlisted.
  std::vector<Case> const cases = {
      {"a name with blanks", head + "Top floor\t12\n//THE END", 1, {{"Top floor", {1, 2}}}},
      {"the end without a line end", head + "Ground\t3\n//THE END", 1, {{"Ground", {3}}}},
      {"other characters keep the layer's state", head + "Mixed\t2x0-\n", 1, {{"Mixed", {2, 1, 3 + 8, 2}}}},
      {"no more states than the document has layers", head + "Long\t3333333\n", 1, {{"Long", {3, 3, 3, 3}}}},
      {"a name of 40 characters is cut", head + std::string(40, 'n') + " 1\n", 1, {{std::string(31, 'n'), {1}}}},
      {"a name that starts with a slash", head + "/Roof\t12\n", 1, {{"/Roof", {1, 2}}}},
      {"a line without states", head + "Alone\n\nx \n", 0, {}},
      {"a first line that is not LAYERSETUP", "Layers\nGround\t1231\n", -1, {}},
      {"an empty file", "", -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerBase doc({{"A", 1}, {"B", 1}, {"C", 3}, {"D", 2}});
    auto* third = static_cast<ECalque*>(doc.Layers().GetElement(3));
    third->Affichable(0);
    doc.Layers().Unlock();
    EXPECT_EQ(ReadSetup(c.text, &doc.Layers(), doc.Settings()), c.read);
    EXPECT_EQ(Settings(doc.Settings()), c.expected);
  }
}

// ---------------------------------------------------------------- through the page's dialogs

class LayerFilesOfADocument : public zun::test::PaletteTestApp {
 protected:
  void SetUp() override {
    PaletteTestApp::SetUp();
    zun::platform::SetDialogService(&dialogs);
    zun::platform::SetSaveDialog([this](SaveDialogParams& params, std::string& path) {
      saveMessages.push_back(params.message);
      path = chosen;
      return !chosen.empty();
    });
    zun::framework::SetOpenDialog([this](const zun::framework::OpenDialogParams&, std::string& path) {
      path = chosen;
      return !chosen.empty();
    });
    LCalque& layers = Layers();
    while (layers.GetNbElem() < 5) layers.AddECalque("");
    for (uint32_t k = 1; k <= 5; ++k) {
      auto* layer = static_cast<ECalque*>(layers.GetElement(k));
      layer->SetName(kFive[k - 1].name.c_str());
      layer->SetState(kFive[k - 1].state);
      layers.Unlock();
    }
  }
  void TearDown() override {
    zun::platform::SetSaveDialog(nullptr);
    zun::framework::SetOpenDialog(nullptr);
    zun::platform::SetDialogService(nullptr);
    PaletteTestApp::TearDown();
  }
  LCalque& Layers() { return *doc->GetBase()->GetListeCalque(); }
  // The alerts shown, by message text.
  int Alerts() const {
    int n = 0;
    for (const auto& asked : dialogs.GetAsked()) n += asked.kind == 'a' ? 1 : 0;
    return n;
  }

  zun::test::TempFolder folder;
  zun::platform::ScriptedDialogs dialogs;
  std::vector<std::string> saveMessages;
  std::string chosen;
};

TEST_F(LayerFilesOfADocument, AListWrittenThroughTheDialogReadsBackAddedAfterTheLayers) {
  chosen = folder.File("Layers.txt");
  std::remove(chosen.c_str());
  LayersImportExportText(doc, FourCC("writ"), nullptr, 0);
  ASSERT_EQ(saveMessages.size(), 1u);
  EXPECT_EQ(saveMessages[0], "Save the layer list as:");
  std::string const written = ReadAll(chosen);
  EXPECT_NE(written.find("\tLAYERS[]: 00005\t0x2\tConsultant\n\nFIN\n"), std::string::npos) << written;

  std::vector<LayerFact> expected = kFive;
  expected.insert(expected.end(), kFive.begin(), kFive.end());
  LayersImportExportText(doc, FourCC("read"), nullptr, 1);
  EXPECT_EQ(Facts(Layers()), expected);
  EXPECT_EQ(Alerts(), 0);

  // Anything but the two operations, and a cancelled dialog, do nothing.
  chosen.clear();
  LayersImportExportText(doc, FourCC("read"), nullptr, 1);
  LayersImportExportText(doc, FourCC("xxxx"), nullptr, 1);
  EXPECT_EQ(Layers().GetNbElem(), 10u);
}

TEST_F(LayerFilesOfADocument, AFileThatIsNoLayerListIsRefusedWithOneMessage) {
  chosen = folder.File("notes.txt");
  WriteAll(chosen, "Meeting notes\nwalls, roof\n");
  LayersImportExportText(doc, FourCC("read"), nullptr, 0);
  EXPECT_EQ(Facts(Layers()), kFive);
  ASSERT_EQ(Alerts(), 1);
  EXPECT_NE(dialogs.GetAsked().back().text.find("notes.txt"), std::string::npos);
}

TEST_F(LayerFilesOfADocument, TheLayersOfAnotherDocumentAreCopiedAndAnUnreadableOneChangesNothing) {
  // Another document with three layers, the second deleted, saved where the dialog points.
  LayerBase other({{"Ground", 1}, {"Dropped", 1}, {"Site", 3}});
  static_cast<ECalque*>(other.Layers().GetElement(2))->Effacer();
  other.Layers().Unlock();
  std::string const path = folder.File("other.zun");
  ASSERT_TRUE(zun::test::WriteNativeFile(other.base, path));

  // Replacing overwrites in order and keeps the layers beyond those copied.
  chosen = path;
  LayersImportExportText(doc, FourCC("read"), nullptr, 0);
  std::vector<LayerFact> expected = kFive;
  expected[0] = {"Ground", 1};
  expected[1] = {"Site", 3};
  EXPECT_EQ(Facts(Layers()), expected);
  EXPECT_EQ(Alerts(), 0);

  // A document that cannot be read: nothing changes, one message.
  chosen = folder.File("damaged.zun");
  std::string bytes = ReadAll(path);
  bytes.resize(std::min<std::size_t>(bytes.size(), 64));
  WriteAll(chosen, bytes);
  LayersImportExportText(doc, FourCC("read"), nullptr, 1);
  EXPECT_EQ(Facts(Layers()), expected);
  ASSERT_EQ(Alerts(), 1);
  EXPECT_NE(dialogs.GetAsked().back().text.find("damaged.zun"), std::string::npos);
}

TEST_F(LayerFilesOfADocument, SettingsWrittenAndReadBackAndANonSettingFileKeepsThem) {
  LReglageCalque& settings = *doc->GetBase()->GetReglageCalque();
  ASSERT_EQ(settings.GetNbElem(), 0u);
  chosen = folder.File("Layer settings.txt");
  std::remove(chosen.c_str());
  // No setting: no dialog.
  doc->ExportLayerSetup();
  EXPECT_TRUE(saveMessages.empty());

  dialogs.Push(zun::platform::ScriptedDialogs::Answer{FourCC("okok"), {{FourCC("name"), "Ground"}}, 0, 0});
  settings.AddNewLCalque(doc);
  ASSERT_EQ(settings.GetNbElem(), 1u);
  doc->ExportLayerSetup();
  ASSERT_EQ(saveMessages.size(), 1u);
  EXPECT_EQ(saveMessages[0], "Save the layer settings as:");
  EXPECT_NE(ReadAll(chosen).find("\nGround\t12312\n//THE END"), std::string::npos) << ReadAll(chosen);

  // Added, then replacing: one setting, then two, then one again.
  doc->ImportLayerSetup(1);
  EXPECT_EQ(Settings(settings).size(), 2u);
  doc->ImportLayerSetup(0);
  EXPECT_EQ(Settings(settings), (std::vector<SettingFact>{{"Ground", {1, 2, 3, 1, 2}}}));
  EXPECT_EQ(Alerts(), 0);

  // A file that holds no setting keeps the document's settings and says so.
  std::string const notes = folder.File("notes.txt");
  WriteAll(notes, "Meeting notes\n");
  chosen = notes;
  doc->ImportLayerSetup(0);
  EXPECT_EQ(Settings(settings), (std::vector<SettingFact>{{"Ground", {1, 2, 3, 1, 2}}}));
  EXPECT_EQ(Alerts(), 1);
}

}  // namespace
