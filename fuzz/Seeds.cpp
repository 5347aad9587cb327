// Seed inputs written by the program's own writers: the fuzzers start from files the program
// really makes, and the replay test checks that every one of them still reads.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "LayerFileTargets.h"
// The seeds and the tests write their PDF pages with one hand-made writer.
#include "../tests/support/HandMadePdf.h"
#include "../tests/support/LegacyFixtures.h"
#include "app/document/TZunDoc.h"
#include "app/system/ClassicNames.h"
#include "app/system/TextStyleFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "base/FileHead.h"
#include "base/FileNames.h"
#include "base/TZunFile.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/objects/Accessoire.h"
#include "elements/texts/Texte.h"
#include "elements/objects/Accessoire.h"
#include "base/FourCC.h"
#include "exchange/kit/dwg/ReedSolomon2007.h"
#include "model/Groupe.h"
#include "model/StyleTexte.h"
#include "platform/AppleDouble.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"

namespace zun::fuzz {

namespace {

// What `write` leaves in a fresh file.
std::string Written(const std::function<void(TZunFile&)>& write) {
  std::string const path = ScratchFolder() + "/seed.bin";
  std::remove(path.c_str());
  {
    TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
    file.Specify(path);
    file.CreateFile();
    if (file.OpenDataFork(kReadWritePermission) != 0) return {};
    write(file);
    file.CloseDataFork();
  }
  std::string bytes = ReadBytes(path);
  std::remove(path.c_str());
  return bytes;
}

template <class Kind, typename Init>
void Add(BaseDD& base, Init init) {
  void* room = base.GetNouveau(sizeof(Kind));
  if (room == nullptr) return;
  auto* element = new (room) Kind;
  init(*element);
  base.AjouterElement(element, 1, 0);
  base.Unlock();
}

void AddEntry(BddListe* list, const char* name, short mode, bool erased = false) {
  if (list == nullptr) return;
  void* place = list->GetNouveau(sizeof(ElemBddListe));
  if (place == nullptr) return;
  auto* entry = new (place) ElemBddListe;
  entry->IElemBddListe(name, mode);
  if (erased) entry->Effacer();
  list->AjouterNouveau();
  list->Unlock();
}

// A text of height 500 in style 1 reading along x from `origin`.
void InitText(Texte& text, BaseDD& base, XPoint3 const& origin, const char* chars) {
  text.IElemBase(&base, nullptr);
  XVecteur3 const up(0, 500, 0), along(500, 0, 0);
  text.SetOrigine(&origin);
  text.SetVecHauteur(&up);
  text.SetVecLargeur(&along);
  text.SetStyleIndex(1);
  text.SetTexte(CUniString_AC(chars));
}

// A document with a few elements of several kinds and library entries: one naming the document
// itself, one naming a file beside it, one erased. Groups and segments come in runs of a kind,
// which the reader reads its own way.
void FillDocument(TZunDoc& doc) {
  BaseDD& base = *doc.GetBase();
  XPoint3 a(0, 0, 0), b(1000, 500, 0), c(500, 1000, 250);
  for (int k = 0; k < 5; ++k) Add<Groupe>(base, [&](Groupe& g) { g.IElemBase(&base, nullptr); });
  for (int k = 0; k < 4; ++k) Add<Segment3>(base, [&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  Add<Cercle>(base, [&](Cercle& circle) { circle.ICercle(&a, &b, &c, &base, nullptr); });
  Add<Accessoire3D>(base, [&](Accessoire3D& object) {
    object.IElemBase(&base, nullptr);
    object.SetBibID(1);
  });
  Add<Accessoire2D>(base, [&](Accessoire2D& drawing) {
    drawing.IElemBase(&base, nullptr);
    drawing.SetBibID(1);
  });
  Add<Texte>(base, [&](Texte& text) { InitText(text, base, a, "Hall\r12 m2"); });
  Add<CotationA>(base, [&](CotationA& angle) {
    angle.ICotationA(&base, nullptr);
    angle.SetCotation(b, c, XVecteur3(0, 0, 1), 1);
  });
  AddEntry(base.GetAcc3Liste(), "input.zun", 1);
  AddEntry(base.GetAcc3Liste(), ":Objects:Door", 0);
  AddEntry(base.GetHuiListe(), "lib.zun", 2, true);
  AddEntry(base.GetAcc2Liste(), "input.zun", 1);
}

std::vector<std::string> DocumentSeeds() {
  std::vector<std::string> seeds;
  for (bool filled : {false, true}) {
    TZunDoc doc;
    if (doc.ITZunDoc() != 0) continue;
    if (filled) FillDocument(doc);
    seeds.push_back(Written([&](TZunFile& file) {
      gPrefDataHead.Write(&file);
      doc.GetBase()->WriteZuNFile(&file);
    }));
  }
  return seeds;
}

// One record of each kind the contour reader makes: a closed square contour with a start symbol
// and a room with a label, each after its 12-byte header.
std::vector<std::string> ContourRecordSeeds() {
  std::vector<std::string> seeds;
  BaseDD base;
  if (base.IBaseDD(nullptr, 0, 1) != 0) return seeds;
  auto record = [&](Contour& c) {
    XPoint3 const square[4] = {{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}, {0, 400000, 0}};
    c.SetTailleMax(sizeof(ContourPiece) + 400);
    c.IElemBase(&base, nullptr);
    c.AddNewType(Contour::kPolyligne, 4);
    for (XPoint3 const& p : square) c.AddPt(&p);
    c.FlagON(Contour::kFerme | Contour::kTrace | Contour::kRempli);
    c.SetExt0Type(1);
    c.SetExtVal(100);
    return Written([&](TZunFile& file) { c.Write(&file); });
  };
  alignas(8) unsigned char room[sizeof(ContourPiece) + 400];
  auto* contour = new (room) Contour;
  seeds.push_back(record(*contour));
  contour->~Contour();
  auto* piece = new (room) ContourPiece;
  piece->SetTexteBase("Room ^S ^V ^L");
  piece->SetHauteurMoyenne(250000);
  seeds.push_back(record(*piece));
  piece->~ContourPiece();
  return seeds;
}

std::vector<std::string> LibraryListSeeds() {
  BddListe list;
  list.IListe(FourCC("ACC3"), nullptr, 10);
  AddEntry(&list, "input.zun", 1);
  AddEntry(&list, ":Objects:Door", 0);
  AddEntry(&list, "gone", 2, true);
  std::string chunk = Written([&](TZunFile& file) { list.WriteListe(&file, FourCC("ACC1")); });
  // The reader starts after the tag.
  return {chunk.size() >= 4 ? chunk.substr(4) : chunk};
}

std::vector<std::string> AppPrefsSeeds() {
  PreferenceApp prefs;
  prefs.InitPreference();
  return {Written([&](TZunFile& file) { prefs.Write(&file); })};
}

std::vector<std::string> DocPrefsSeeds() {
  PreferenceDoc prefs;
  prefs.InitPreference(nullptr);
  return {Written([&](TZunFile& file) { prefs.Write(&file); })};
}

std::vector<std::string> SidecarSeeds() {
  zun::platform::AppleDouble full;
  full.hasFinderInfo = true;
  full.fileType = FourCC("ZF01");
  full.creator = FourCC("ZUN1");
  full.hasResourceFork = true;
  full.resources.Put(FourCC("PICT"), -1999, std::string(40, '\x11'), "Preview");
  full.resources.Put(FourCC("pnot"), 0, std::string(14, '\x07'));
  full.resources.Put(FourCC("PICT"), 128, "second");
  zun::platform::AppleDouble typeOnly;
  typeOnly.hasFinderInfo = true;
  typeOnly.fileType = FourCC("TEXT");
  return {full.Encode(), typeOnly.Encode()};
}

std::vector<std::string> TextSeeds() {
  auto lines = [](const std::function<void(TZunFile&)>& body) { return Written(body); };
  return {
      lines([](TZunFile& file) {
        for (int32_t k = 0; k < 6; ++k) {
          file.WriteStrLong(k * 100);
          file.WriteStr(" ");
          file.WriteStrLong(-k * 250);
          file.WriteStr("\t");
          file.WriteStrLong(k);
          file.WriteStr(k % 2 == 0 ? "\n" : "\r\n");
        }
      }),
      lines([](TZunFile& file) {
        file.WriteStr("// grid points\n10 20 30 /* a comment\nover lines */ 40 50 60\n\n  7   8  9  \n/* open");
      }),
  };
}

std::vector<std::string> TypedFileSeeds() {
  // Reads of each kind, a block, moves from the start, the mark and the end, and one move before
  // the start; then 300 bytes of file.
  std::string const script = {0, 1, 2, 3, 4, 0, 64, 5, 3, 0, 0, 0, 1, 6, 16, 0, 0, 0, 3,
                              7, 6, -10, -1, -1, -1, 2, 0, 5, -100, 0, 0, 0, 1, 0, 7};
  std::string content;
  for (int k = 0; k < 300; ++k) content += static_cast<char>(k * 7 + 3);
  std::string seed;
  seed += static_cast<char>(script.size() & 0xFF);
  seed += static_cast<char>(script.size() >> 8);
  return {seed + script + content};
}

// Texts, dimensions and 3D objects as their writers leave them, and the same records under the codes of
// the older layouts, so that the fuzzer starts inside the dated readers too.
std::vector<std::string> ElementRecordSeeds() {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  std::vector<std::string> seeds;
  auto write = [&](ElemBase& element, uint32_t olderType) {
    std::string const record = Written([&](TZunFile& file) { element.Write(&file); });
    seeds.push_back(record);
    if (olderType != 0 && record.size() >= 4) {
      std::string older = record;
      for (int k = 0; k < 4; ++k) older[k] = static_cast<char>(olderType >> (8 * k));
      seeds.push_back(older);
    }
  };
  Texte text;
  InitText(text, base, XPoint3(10, 20, 30), "Living\rroom 25 m2");
  text.SetLargeurParagraphe(3000.0);
  text.SetAttachPt(5);
  write(text, kTypeTexte240905);
  alignas(8) unsigned char room[1024];
  auto* linear = new (room) CotationL;
  linear->SetTailleMax(sizeof room);
  linear->ICotationL(&base, nullptr, 3);
  linear->SetCotation(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XVecteur3(0, 0, 1), 1);
  linear->Init1(100, 500, 100, nullptr);
  linear->SetTexte(0, "^0");
  write(*linear, 0);
  linear->~CotationL();
  CotationA angular;
  angular.ICotationA(&base, nullptr);
  angular.SetCotation(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XVecteur3(0, 0, 1), 1);
  angular.SetTexte("^0");
  write(angular, kTypeCotationA260199);
  Accessoire3D object;
  object.IAccessoire(&base, nullptr, 1);
  XPoint3 origin(100, 200, 0);
  object.SetOrigine(&origin);
  object.SetRepetitions(XVecteur3(1000, 0, 0), 3, XVecteur3(0, 1000, 0), 2);
  write(object, 0);
  object.FlagON(Accessoire3D::kHuisserie | Accessoire3D::kAutoX);
  object.SetInsertPtType(26);
  write(object, 0);
  base.Unlock();
  return seeds;
}

// Placed drawings as their writer leaves them: with an empty and with a filled embedded drawing
// (segments and a placed drawing of its own), with and without clip, and under the codes of the
// two older generations.
std::vector<std::string> PlacedDrawingSeeds() {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  std::vector<std::string> seeds;
  auto write = [&](Accessoire2D& placed) {
    std::string const record = Written([&](TZunFile& file) { placed.WriteElemBase(&file); });
    seeds.push_back(record);
    for (uint32_t older : {uint32_t{kTypeAccessoire2D030300}, uint32_t{kTypeAccessoire2D040600}}) {
      std::string copy = record;
      for (int k = 0; k < 4 && k < static_cast<int>(copy.size()); ++k) copy[k] = static_cast<char>(older >> (8 * k));
      seeds.push_back(copy);
    }
  };
  Accessoire2D empty;
  empty.IAccessoire2D(&base, nullptr, 0, 0);
  write(empty);
  Accessoire2D filled;
  filled.IAccessoire2D(&base, nullptr, 0, 4);
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(0, 500, 0), XPoint3(800, 500, 0), XPoint3(800, 0, 0)};
  filled.SetClip(corners);
  filled.SetEchelle(0.5);
  if (BaseDD* drawing = filled.GetAccBase()) {
    XPoint3 a(0, 0, 0), b(1000, 0, 0), c(1000, 1000, 0);
    Add<Segment3>(*drawing, [&](Segment3& s) { s.ISegment3(&a, &b, drawing, nullptr); });
    Add<Segment3>(*drawing, [&](Segment3& s) { s.ISegment3(&b, &c, drawing, nullptr); });
    Add<Accessoire2D>(*drawing, [&](Accessoire2D& inner) {
      inner.IAccessoire2D(drawing, nullptr, 0, 0);
      inner.GetAccBase();
    });
  }
  write(filled);
  base.Unlock();
  return seeds;
}

// Records as SaveLastOpen writes them: one naming a file every process has, one a file that
// does not exist, one a name holding quotes.
std::vector<std::string> LastOpenSeeds() {
  std::vector<std::string> seeds;
  for (const char* path : {"/proc/self/exe", "/no/such/file.zun", "/tmp/a \"quoted\" name.zun"}) {
    if (!SaveLastOpen(path)) continue;
    std::FILE* in = fopenInPrefDir(kLastOpenName, "rb");
    if (in == nullptr) continue;
    std::string bytes;
    char chunk[512];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    std::fclose(in);
    seeds.push_back(bytes);
  }
  return seeds;
}

// The built-in styles as the text-style file writes them, and a file of abbreviated keys.
std::vector<std::string> TextStyleSeeds() {
  STxtListe list;
  if (list.IListe(FourCC("TEXT"), nullptr, 10) != 0) return {};
  AddBuiltInTextStyles(&list);
  std::vector<std::string> seeds;
  if (std::FILE* out = std::tmpfile()) {
    WriteTextStyles(out, list, "seed");
    std::rewind(out);
    std::string bytes;
    char chunk[512];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) bytes.append(chunk, n);
    std::fclose(out);
    seeds.push_back(bytes);
  }
  seeds.push_back("STYLE[]: 2\n\tNa: Plan\n\tFa: 3\n\tHa: 12.5\nFIN\n");
  return seeds;
}

// The smallest PDF (no cross-reference table: the library rebuilds it), and one of two pages, a
// page tree of two levels, a drawn line and a crop box inside a turned page's media box.
std::vector<std::string> PdfSeeds() {
  std::string const line = "0 0 m 100 50 l S";
  return {
      "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>\nendobj\n"
      "trailer\n<< /Root 1 0 R >>\n%%EOF\n",
      zun::test::HandMadePdf(
          {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 6 0 R >>",
           "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 100 200] /CropBox [10 20 60 120] /Rotate 90 >>",
           "<< /Length " + std::to_string(line.size()) + " >>\nstream\n" + line + "\nendstream"})};
}

}  // namespace

std::vector<std::string> Seeds(const std::string& target) {
  Prepare();
  if (target == "document") return DocumentSeeds();
  if (target == "library-list") return LibraryListSeeds();
  if (target == "app-prefs") return AppPrefsSeeds();
  if (target == "doc-prefs") return DocPrefsSeeds();
  if (target == "sidecar") return SidecarSeeds();
  if (target == "text-file" || target == "grid-points") return TextSeeds();
  if (target == "point-file") {
    std::vector<std::string> seeds = TextSeeds();
    seeds.push_back("100 200 -50\n1 2 3\r\n4 5 6");
    seeds.push_back("// site survey\n\n1 2 3 // corner\n/* two\nlines */\nstation A\n4 5\n");
    seeds.push_back("99999999999 1 1\n-2147483648 2147483647 0\n1.5 2 3\n12abc 2 3\n");
    return seeds;
  }
  if (target == "typed-file") return TypedFileSeeds();
  if (target == "element-record") return ElementRecordSeeds();
  if (target == "contour-record") return ContourRecordSeeds();
  if (target == "placed-drawing") return PlacedDrawingSeeds();
  if (target == "dwg" || target == "dwg-import") {
    // The sample drawings of the releases read, when they lie beside the source tree, and the
    // first bytes of every release the version table knows.
    std::vector<std::string> seeds;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ZUN_DWG_SAMPLES_DIR, ec)) {
      std::string const name = entry.path().filename().string();
      if (name.rfind("r13_", 0) == 0 || name.rfind("r14_", 0) == 0 || name.rfind("r2000_", 0) == 0)
        seeds.push_back(ReadBytes(entry.path().string()));
    }
    std::sort(seeds.begin(), seeds.end());
    for (const char* code : {"AC1012", "AC1014", "AC1015", "AC1009", "AC1018", "AC1024", "AC1006", "AC2.10", "AC9999"})
      seeds.push_back(std::string(code) + std::string(64, '\0'));
    return seeds;
  }
  if (target == "dwg-r2004") {
    // The 2004 sample drawings beside the source tree, and streams of each opcode form.
    std::vector<std::string> seeds;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ZUN_DWG_SAMPLES_DIR, ec))
      if (entry.path().filename().string().rfind("r2004_", 0) == 0) seeds.push_back(ReadBytes(entry.path().string()));
    std::sort(seeds.begin(), seeds.end());
    seeds.push_back(std::string("\x01", 1) + "abcd" + std::string("\x4e\x00", 2) + "xy" +
                    std::string("\x20\x05\x0c\x00\x11\x00\x00", 7));
    seeds.push_back(std::string("\x00\x00\x01", 3) + std::string(0x112, 'q') + std::string("\x12\x04\x00\x28\x01\x00\x11", 7));
    seeds.push_back("AC1018" + std::string(0x200, '\0'));
    return seeds;
  }
  if (target == "dwg-r2007") {
    // The 2007 sample drawings beside the source tree, streams of each opcode form, a coded page.
    std::vector<std::string> seeds;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ZUN_DWG_SAMPLES_DIR, ec))
      if (entry.path().filename().string().rfind("r2007_", 0) == 0) seeds.push_back(ReadBytes(entry.path().string()));
    std::sort(seeds.begin(), seeds.end());
    seeds.push_back(std::string("\x20\x00\x00\x04" "abcd\x33\x01z\x12\x01\x00\x25\x01\x00\x08\x00" "01234567", 24));
    seeds.push_back(std::string("\x0F\xFF\x10\x00", 4) + std::string(0x10 + 0xFF + 0x17, 'q'));
    seeds.push_back(kit::dwg::EncodeInterleaved(kit::dwg::SystemCode2007(), std::string(700, 'r'), 3));
    seeds.push_back("AC1021" + std::string(0x500, '\0'));
    return seeds;
  }
  if (target == "legacy-2d") {
    using namespace zun::legacy_fixtures;
    return {FixtureDrawing(),
            Drawing2D({Pen(0, 0, 0, 0, 0), Text(1, 0, 0, 0, 1, std::string(300, 't')), Circle(1, 0, 0, 5, 3000, 600),
                       Area(2, {{0, 0}, {0, 1}}, 0, 0, 0, 1), Dimension(1, 0, 0, 1, 0, 1, 1, 40), Ignored8(255, 100)})};
  }
  if (target == "legacy-3d") {
    using namespace zun::legacy_fixtures;
    return {FixtureModel(), Model3D(0, 1, {Record3D(Box(0, 0, 1, 1, 5, -5), 1, 0x7FEF), Record3D(Box(0, 0, 1, 1, 0, 1), 0)})};
  }
  if (target == "legacy-library") {
    using namespace zun::legacy_fixtures;
    zun::platform::ResourceFork fork;
    fork.Put(FourCC("ACC1"), 128, Acc1(0, 0, {Pen(0, 0, 0, 0, 0), Segment(1, 0, 0, 5, 5), Text(1, 0, 0, 0, 1, "A")}),
             "Chair:oak");
    fork.Put(FourCC("ACC1"), 129, Acc1(10, 20, {Pen(0, 0, 0, 0, 0), Area(1, {{0, 0}, {1, 1}, {2, 0}}, 0, 0, 0, 0)}),
             "../Table");
    return {fork.Encode(), Acc1(0, 0, {Pen(0, 0, 0, 0, 0), Segment(1, 0, 0, 5, 5)})};
  }
  if (target == "macbinary") {
    using namespace zun::legacy_fixtures;
    zun::platform::ResourceFork fork = FixtureDrawingResources();
    return {MacBinary("plan", FourCC("ZSKD"), FourCC("QXWD"), FixtureDrawing(), fork.Encode(), 3),
            MacBinary("model", FourCC("ZSKV"), FourCC("QXWR"), FixtureModel(), "", 2)};
  }
  if (target == "dxf" || target == "dxf-import") {
    // The drawing kit's fixtures (written by ezdxf), ASCII and binary, and a few short drawings.
    std::vector<std::string> seeds;
    for (const char* name : {"kit_r2000.dxf", "kit_r2000_binary.dxf", "kit_r12.dxf"})
      seeds.push_back(ReadBytes(std::string(ZUN_DXF_FIXTURES_DIR) + "/" + name));
    seeds.push_back("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2\n10\n0\n20\n0\n42\n1\n10\n1\n20\n0\n0\nENDSEC\n0\nEOF\n");
    seeds.push_back("0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\n1\n330\n0\n3\nACAD_GROUP\n350\n2\n0\nGROUP\n5\n2\n330\n1\n340\n1\n0\nENDSEC\n0\nEOF\n");
    if (target == "dxf-import") {
      // Nested rotated and scaled block references, and a block that holds a reference to itself
      // beside faces, meshes, texts and dimensions, so that every translation is reached.
      seeds.push_back(ReadBytes(std::string(ZUN_DXF_FIXTURES_DIR) + "/import_blocks.dxf"));
      seeds.push_back(
          "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLOOP\n70\n0\n10\n1\n20\n1\n30\n0\n"
          "0\nINSERT\n2\nLOOP\n10\n1\n20\n0\n30\n0\n50\n30\n"
          "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n1\n70\n5\n"
          "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
          "0\nINSERT\n2\nLOOP\n10\n5\n20\n5\n30\n0\n41\n2\n"
          "0\nINSERT\n2\nLOOP\n10\n0\n20\n0\n30\n0\n70\n3\n71\n4\n"
          "0\nPOLYLINE\n66\n1\n70\n64\n71\n3\n72\n1\n0\nVERTEX\n10\n0\n20\n0\n30\n0\n70\n192\n"
          "0\nVERTEX\n10\n1\n20\n0\n30\n0\n70\n192\n0\nVERTEX\n10\n0\n20\n1\n30\n0\n70\n192\n"
          "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n-3\n0\nSEQEND\n"
          "0\nPOLYLINE\n66\n1\n70\n16\n71\n2\n72\n2\n0\nVERTEX\n10\n0\n20\n0\n70\n64\n0\nVERTEX\n10\n1\n20\n0\n70\n64\n"
          "0\nVERTEX\n10\n0\n20\n1\n70\n64\n0\nVERTEX\n10\n1\n20\n1\n70\n64\n0\nSEQEND\n"
          "0\nARC\n10\n0\n20\n0\n30\n0\n39\n2\n40\n5\n50\n350\n51\n10\n"
          "0\nCIRCLE\n10\n0\n20\n0\n30\n0\n39\n1\n40\n3\n"
          "0\nELLIPSE\n10\n0\n20\n0\n30\n0\n11\n4\n21\n0\n31\n0\n40\n0.5\n41\n6\n42\n0.5\n"
          "0\nSOLID\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n"
          "0\nPOINT\n10\n1\n20\n2\n30\n0\n39\n1\n"
          "0\nTEXT\n10\n0\n20\n0\n40\n2.5\n1\nPlan\n"
          "0\nMTEXT\n10\n0\n20\n0\n40\n2\n71\n12\n1\n{\\fArial;ab\\Pcd}\n"
          "0\nDIMENSION\n10\n0\n20\n80\n70\n0\n13\n0\n23\n0\n14\n100\n24\n50\n"
          "0\nSPLINE\n70\n8\n71\n3\n72\n0\n73\n3\n10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n"
          "0\nLWPOLYLINE\n90\n2\n70\n1\n39\n1\n10\n0\n20\n0\n42\n1\n10\n1\n20\n0\n42\n1\n"
          "0\nENDSEC\n0\nEOF\n");
    }
    return seeds;
  }
  if (target == "last-open") return LastOpenSeeds();
  if (target == "pdf" || target == "pdf-page") return PdfSeeds();
  if (target == "text-styles") return TextStyleSeeds();
  if (target == "layer-list") return LayerListSeeds();
  if (target == "layer-setup") return LayerSetupSeeds();
  if (target == "engine-memory") return {"40\n", "1024", "1025", "0", " 12 MB\n", "abc", "99999999999"};
  return {};
}

}  // namespace zun::fuzz
