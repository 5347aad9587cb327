// Placed 2D drawings: the record in its three generations and its embedded drawing, damaged
// records, PDF pages, fitting, placement, extent, picking, construction, and computing the
// embedded drawing from a saved drawing of a library document.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cmath>
#include <functional>
#include <map>
#include <cstdio>
#include <cstring>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/DessinSystem.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Segment3.h"
#include "elements/objects/Accessoire.h"
#include "elements/texts/Texte.h"
#include "hidden/InitPers.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/LeBytes.h"
#include "model/ProcDessin.h"
#include "model/RecordingVisitor.h"
#include "model/UnreadableElement.h"
#include "platform/KeyState.h"
#include "platform/Ticks.h"
#include "platform/UniString.h"
#include "platform/gl/RecordingGL.h"
#include "prefs/ElemParam.h"
#include "prefs/PersParam.h"
#include "platform/graphics/Image.h"
#include "support/HandMadePdf.h"
#include "support/NativeFile.h"
#include "support/RecordingDevice.h"
#include "support/TempFolder.h"
#include "support/LibraryEntry.h"

namespace zun::test {
namespace {

namespace pf = zun::platform;

// Exercises placed 2D elements from creation to drawing. The fixture writes a source document to a
// temporary folder and registers it as library entry 1; a test then places an element by entry and
// saved-drawing number. The first GetAccBase fills the element's embedded drawing from that
// source, and the tests go on to save, reread, fit, draw, clone or recompute it. Element pointers
// hold only while the base is locked, so each use ends with base.Unlock. The points below are the
// ends of the source's segments and give drawing 1 the box (0, 0)-(1000, 500).
XPoint3 const kA(0, 0, 0), kB(1000, 0, 0), kC(0, 1000, 0), kD(1000, 500, 0);

// The source document: segments A-B and A-D in every drawing but 2, a segment C-(1000, 1000) only
// in drawing 2, a text in drawings 3 to 5; saved drawings 1 plan, 2 plan, 3 axonometry saved
// plain, 4 axonometry saved as a perspective, 5 conic section.
void WriteSource(std::string const& path, bool selectFirst = false) {
  BaseDD src;
  src.IBaseDD(nullptr, 0, 1);
  // Clears drawings 1 to 5 before setting the listed ones, so no membership the element was
  // created with can put it in a drawing the tests do not expect.
  auto member = [](ElemBase* e, std::vector<uint32_t> const& drawings) {
    for (uint32_t n = 1; n <= 5; ++n) e->GetDrawingFlagPtr()->SetOFF(n);
    for (uint32_t n : drawings) e->GetDrawingFlagPtr()->SetON(n);
  };
  // Builds the segment by placement new in storage the base hands out, then appends it and
  // unlocks. selectFirst is captured by reference and cleared after the first call, so at most
  // element 1 is selected.
  auto add = [&](XPoint3 a, XPoint3 b, std::vector<uint32_t> const& drawings) {
    auto* s = new (src.GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, &src, nullptr);
    member(s, drawings);
    if (selectFirst) s->FlagON(kElemSelected);
    src.AjouterElement(s, 0, 0);
    src.Unlock();
    selectFirst = false;
  };
  // The order of these calls fixes the element numbers: A-B is 1, the segment from C is 2, A-D is
  // 3 and the text is 4. Tests rely on it, for instance when they fetch the text as element 4.
  add(kA, kB, {1, 3, 4, 5});
  add(kC, XPoint3(1000, 1000, 0), {2});
  add(kA, kD, {1, 3, 4, 5});
  auto* text = new (src.GetNouveau(sizeof(Texte) + 64)) Texte;
  text->IElemBase(&src, nullptr);
  XVecteur3 const up(0, 100, 0), along(100, 0, 0);
  XPoint3 const at(0, 200, 0);
  text->SetOrigine(&at);
  text->SetVecHauteur(&up);
  text->SetVecLargeur(&along);
  text->SetStyleIndex(1);
  member(text, {3, 4, 5});
  text->SetTexte(CUniString_AC("Hall"));
  src.AjouterElement(text, 0, 0);
  src.Unlock();

  DListe* drawings = src.GetDrawingListe();
  TDessin view;
  struct Saved {
    uint32_t slot;
    int32_t mode;
  };
  // Appended in this order, the drawings get the numbers 1 to 5. Drawings 1 and 2 are the same
  // view and differ only by the elements flagged for them; 3 and 4 share camera slot 1 and differ
  // only in mode.
  for (Saved const s : {Saved{0, ElemD::kPlain}, Saved{0, ElemD::kPlain}, Saved{1, ElemD::kPlain},
                        Saved{1, ElemD::kPerspective}, Saved{2, ElemD::kSection}}) {
    ElemD drawing;
    char name[] = "View";
    drawing.IElemD(name);
    view.SetIndexPhoto(s.slot);
    drawing.TakeView(&view, 1, 100, zun::SectionChoice{});
    // Set after TakeView, so the mode of the table is the one that remains in the saved drawing.
    drawing.SetMode(s.mode);
    drawings->Ajouter(&drawing);
  }
  drawings->Unlock();
  // A fatal assertion returns from this function only: the caller carries on with the failure
  // recorded. It needs a function returning void, which is why the writing is not done directly in
  // the fixture's constructor.
  ASSERT_TRUE(WriteNativeFile(src, path));
}

// A PDF of `pages` A4 portrait pages.
void WritePdf(std::string const& path, int pages) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  for (int k = 0; k < pages; ++k) {
    // The writer already has a first page when painting starts, so newPage is called only between
    // pages: 3 pages take two calls.
    if (k > 0) writer.newPage();
    painter.drawLine(0, 0, 100 * (k + 1), 100);
  }
  painter.end();
}

// Gives each test a new base whose 2D library holds the source document as entry 1, so entries a
// test adds are numbered from 2.
class Accessoire2DTest : public ElementBase {
 protected:
  Accessoire2DTest() {
    InitDessinSystem();
    source = folder.File("Source");
    // The file is written before its entry is added, and its path is kept in `source` so that a
    // test can rewrite or delete it.
    WriteSource(source);
    zun::test::AddLibraryEntry(base.GetAcc2Liste(), source);
  }

  // Adds an element showing saved drawing `number` of library entry `entry`, with 0 for no entry,
  // and returns its id. Nothing is computed yet: the embedded drawing comes with the first
  // GetAccBase. With `clipped`, the clip is the square (0, 0)-(2000, 2000).
  uint32_t AddPlaced(int16_t number, uint32_t flags = 0, bool clipped = false, uint32_t entry = 1) {
    return Add<Accessoire2D>([&](Accessoire2D& a) {
      a.IAccessoire2D(&base, nullptr, entry, clipped ? 4 : 0);
      a.SetNumDessin(number);
      a.FlagON(flags | kElemDrawnOnScreen | kElemExtentStale);
      if (clipped) {
        // The corners run up, across and down from the origin, and the expectations depend on this
        // order. The element's own GetPt and CoinProche number them from 1, so (2000, 0) is 4,
        // while the clip's GetPt counts from 0.
        XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(0, 2000, 0), XPoint3(2000, 2000, 0),
                                    XPoint3(2000, 0, 0)};
        a.SetClip(corners);
      }
    });
  }
  // The pointer is good until the base is unlocked, as the element may move afterwards; callers
  // look it up again by id instead of keeping it.
  Accessoire2D* Placed(uint32_t id) { return Get<Accessoire2D>(id); }

  std::string Written(uint32_t id) {
    std::string const bytes = file.Write([&](TZunFile& f) { return Placed(id)->WriteElemBase(&f); });
    // EXPECT is used because the function returns a value, which a fatal assertion does not allow.
    // A write error is therefore recorded and the bytes are returned all the same.
    EXPECT_EQ(file.LastCode(), 0);
    base.Unlock();
    return bytes;
  }
  // The record read back the way the element chunk reader reads it.
  short ReadBack(std::string const& bytes, Accessoire2D** read) {
    ElemBase* element = nullptr;
    // An element is handed over even when the record is refused. Callers therefore run its
    // destructor in place, without delete, in both cases, and then unlock the base.
    short const code = ReadElementRecord(file, base, bytes, 0, &element);
    *read = static_cast<Accessoire2D*>(element);
    return code;
  }

  TempFolder folder;
  RecordFile file;
  std::string source;
};

// Reads four bytes as a little-endian word, from the last to the first: 11 00 00 20 gives
// 0x20000011. The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over
// the higher bits. The caller must make sure that at + 3 is inside the string.
uint32_t Word(std::string const& bytes, std::size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

// Gives the offset of the first place where the tag is stored as a little-endian word, or npos.
// The parameter takes exactly four letters and the terminator, so a tag of another length does not
// compile.
std::size_t Find(std::string const& bytes, const char (&tag)[5]) {
  uint32_t const code = zun::FourCC(tag);
  std::string le(4, '\0');
  for (int k = 0; k < 4; ++k) le[k] = static_cast<char>(code >> (8 * k));
  return bytes.find(le);
}

// ---------------------------------------------------------------- records

TEST_F(Accessoire2DTest, PlanCopyIsSavedAndReadBackWithoutComputingAgain) {
  // Writes the source again with element 1 selected, before anything is computed from it. Without
  // this, the check that the copy has nothing selected could not fail.
  WriteSource(source, true);
  uint32_t const id = AddPlaced(1);
  BaseDD* drawing = Placed(id)->GetAccBase();
  ASSERT_NE(drawing, nullptr);
  // A plan copy takes all four source elements, not only those of drawing 1; the flag read below
  // tells which of them show.
  EXPECT_EQ(drawing->GetNbElem(), 4u);
  // Only drawing 1's elements show, and nothing is selected.
  std::vector<bool> shown;
  for (uint32_t k = 1; k <= drawing->GetNbElem(); ++k) {
    ElemBase* e = drawing->ElementAt(k);
    shown.push_back(e->Is(kElemInShownDrawing));
    EXPECT_FALSE(e->Is(kElemSelected)) << k;
  }
  drawing->Unlock();
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
  // A plan copy leaves the date at year 0, unlike the computed views, which are dated when they
  // are made.
  EXPECT_EQ(Placed(id)->GetDate().GetAn(), 0);
  base.Unlock();

  std::string const bytes = Written(id);
  // The block's length covers the bytes from its first list chunk to the end of 'FINI'.
  std::size_t const tag = Find(bytes, "DRAR");
  ASSERT_NE(tag, std::string::npos);
  EXPECT_EQ(Word(bytes, tag + 4), bytes.size() - (tag + 8));
  EXPECT_EQ(Word(bytes, tag + 8), zun::FourCC("ENV1"));
  EXPECT_EQ(Word(bytes, bytes.size() - 4), zun::FourCC("FINI"));
  // The record's length is the element's own estimate.
  EXPECT_EQ(Word(bytes, 4), bytes.size() - 8);

  // Without its source, the copy read back is the one stored.
  std::remove(source.c_str());
  Accessoire2D* read = nullptr;
  ASSERT_EQ(ReadBack(bytes, &read), 0);
  // GetAccBaseCourante gives the embedded drawing as it stands, null if there is none, and
  // computes nothing; GetAccBase makes it on first use. Checking the first one before calling the
  // second shows that the drawing came from the record.
  ASSERT_NE(read->GetAccBaseCourante(), nullptr);
  EXPECT_EQ(read->GetAccBase()->GetNbElem(), 4u);
  read->~Accessoire2D();
  base.Unlock();
}

TEST_F(Accessoire2DTest, RoundTripsKeepEveryField) {
  for (bool clipped : {false, true}) {
    for (bool filled : {false, true}) {
      SCOPED_TRACE(std::to_string(clipped) + " " + std::to_string(filled));
      // The two cases use different drawing numbers, so the number read back below is checked
      // against two values, 1 and 2.
      uint32_t const id = AddPlaced(filled ? 1 : 2, Accessoire2D::kRecalculAuto, clipped);
      Accessoire2D* a = Placed(id);
      a->SetEchelle(2.5);
      a->SetOrientation(0.25);
      a->SetReglageCalque(3);
      a->SetTexture(2);
      a->SetEpaisseur(4);
      // Set before the drawing is computed. Drawing 1 is a plan copy and leaves the date alone, so
      // 2024 is expected whether the element is filled or not.
      a->SetDate(BDate(2024, 5, 6, 7, 8, 9));
      // Left unfilled, the element has no drawing of its own when it is written. The record then
      // reads back as an empty database rather than null, hence 0 elements below.
      if (filled) a->GetAccBase();
      base.Unlock();
      std::string const bytes = Written(id);
      Accessoire2D* read = nullptr;
      ASSERT_EQ(ReadBack(bytes, &read), 0);
      EXPECT_EQ(read->GetEchelle(), 2.5);
      EXPECT_EQ(read->GetOrientation(), 0.25);
      EXPECT_EQ(read->NumPagePdf(), filled ? 1 : 2);
      EXPECT_EQ(read->GetReglageCalque(), 3);
      EXPECT_EQ(read->GetTexture(), 2);
      EXPECT_EQ(read->GetEpaisseur(), 4);
      EXPECT_EQ(read->GetDate().GetAn(), 2024);
      EXPECT_EQ(read->GetDate().GetSeconde(), 9);
      EXPECT_TRUE(read->Is(Accessoire2D::kRecalculAuto | Accessoire2D::kCadre));
      ASSERT_EQ(read->GetClipAccessoire2D() != nullptr, clipped);
      if (clipped) {
        // The clip counts from 0 here, so index 2 on the next line is the third corner, (2000,
        // 2000).
        EXPECT_EQ(read->GetClipAccessoire2D()->GetNbPt(), 4u);
        ExpectNear(read->GetClipAccessoire2D()->GetPt(2), XPoint3(2000, 2000, 0));
      }
      ASSERT_NE(read->GetAccBaseCourante(), nullptr);
      EXPECT_EQ(read->GetAccBaseCourante()->GetNbElem(), filled ? 4u : 0u);
      // Written again, the same bytes (a drawing read empty is written as the empty database it is).
      std::string const again = file.Write([&](TZunFile& f) { return read->WriteElemBase(&f); });
      if (filled) {
        std::size_t k = 0;
        while (k < again.size() && k < bytes.size() && again[k] == bytes[k]) ++k;
        EXPECT_TRUE(again == bytes) << again.size() << " bytes for " << bytes.size() << ", first differing at " << k;
      }
      read->~Accessoire2D();
      base.Unlock();
    }
  }
}

// The Accessoire part of an older record after its 12-byte header.
LeBytes OlderHead(uint32_t type, uint32_t flags) {
  // Appends the fields in file order. The word at offset 4, the record's length, stays 0 here and
  // has to be filled in by the caller once the rest of the record has been appended.
  LeBytes b;
  b.U32(type).U32(0).U32(0);
  b.U16(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  b.U16(0).U32(flags).U32(0).U32(0).U8(0).U8(0).I32(0);
  b.U32(1).U32(0).U32(0).U32(0);
  b.I16(0).U32(0);           // the Element3D part
  b.U32(1).P3(10, 20, 30);   // entry, origin
  b.D(3.0).D(0.5);           // scale, orientation
  return b;
}

TEST_F(Accessoire2DTest, OlderGenerationsAreReadAndWrittenInTheCurrentForm) {
  uint32_t const clipFlag = Accessoire2D::kClip | Accessoire2D::kCadre;
  // In this generation the drawing number 7 and the parameter 5 are followed directly by the clip:
  // a count of 4, then the corners. It has no layer setting or texture, which must therefore read
  // as 0.
  LeBytes older = OlderHead(17, clipFlag);
  older.I16(7).I16(0).I16(5);
  older.U32(4).P3(0, 0, 0).P3(0, 10, 0).P3(10, 10, 0).P3(10, 0, 0);
  // This generation adds the layer setting 2 and the texture 3 after the parameter 5. The clip
  // flag is not set, and no corners follow.
  LeBytes newer = OlderHead(0x10000011, 0);
  newer.I16(6).I16(0).I16(5).I16(2).I16(3).I16(1).D(0.0);
  struct Case {
    std::string bytes;
    int16_t number, layers, texture;
    bool clipped;
  };
  for (Case const& c : {Case{older.Str(), 7, 0, 0, true}, Case{newer.Str(), 6, 2, 3, false}}) {
    std::string bytes = c.bytes;
    // The length counts what comes after the type and length words, hence the 8 taken off. It is
    // stored little-endian in bytes 4 to 7.
    uint32_t const length = static_cast<uint32_t>(bytes.size() - 8);
    for (int k = 0; k < 4; ++k) bytes[4 + k] = static_cast<char>(length >> (8 * k));
    Accessoire2D* read = nullptr;
    ASSERT_EQ(ReadBack(bytes, &read), 0);
    // The three generations, 17, 0x10000011 and 0x20000011, share the low byte 0x11 and differ in
    // the top digit. An older record takes the current type as soon as it is read, not only when
    // it is written.
    EXPECT_EQ(read->GetType(), 0x20000011u);
    ExpectNear(read->GetStoredOrigine(), XPoint3(10, 20, 30));
    EXPECT_EQ(read->GetEchelle(), 3.0);
    EXPECT_EQ(read->NumPagePdf(), c.number);
    EXPECT_EQ(read->GetValeurParam(), 5);
    EXPECT_EQ(read->GetReglageCalque(), c.layers);
    EXPECT_EQ(read->GetTexture(), c.texture);
    EXPECT_EQ(read->GetClipAccessoire2D() != nullptr, c.clipped);
    // No drawing on file: it is computed on first use.
    EXPECT_EQ(read->GetAccBaseCourante(), nullptr);
    std::string const again = file.Write([&](TZunFile& f) { return read->WriteElemBase(&f); });
    EXPECT_EQ(Word(again, 0), 0x20000011u);
    // The block is written even though no drawing has been computed for this element.
    EXPECT_NE(Find(again, "DRAR"), std::string::npos);
    read->~Accessoire2D();
    base.Unlock();
  }
}

TEST_F(Accessoire2DTest, DamagedRecordsAreRefused) {
  uint32_t const id = AddPlaced(1, 0, true);
  Placed(id)->GetAccBase();
  base.Unlock();
  std::string const good = Written(id);
  std::size_t const tag = Find(good, "DRAR");
  // The clip is found by counting back from the tag: 7 bytes lie between the two, and the clip
  // itself takes kTailleMax bytes. The assertion that the corner count 4 stands there stops the
  // test if the layout changes, before the wrong bytes are patched.
  std::size_t const clip = tag - 7 - ClipAccessoire2D::kTailleMax;
  ASSERT_EQ(Word(good, clip), 4u);
  // Copies the good record and overwrites one little-endian word, so each case has a single thing
  // wrong.
  auto patched = [&](std::size_t at, uint32_t v) {
    std::string b = good;
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k));
    return b;
  };
  uint32_t const length = Word(good, tag + 4);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // 0xFFFFFFFF is -1 when taken as a signed length. The block ends with the record, so length + 1
  // reaches one byte past the data, while length - 4 stops just before the closing 'FINI'. A clip
  // has exactly four corners, so both 3 and 5 are refused.
  for (Case const& c : {Case{"bad tag", patched(tag, zun::FourCC("DRAX"))}, Case{"5 corners", patched(clip, 5)},
                        Case{"3 corners", patched(clip, 3)}, Case{"negative length", patched(tag + 4, 0xFFFFFFFFu)},
                        Case{"length past the file", patched(tag + 4, length + 1)},
                        Case{"length short of the lists", patched(tag + 4, length - 4)}}) {
    SCOPED_TRACE(c.what);
    Accessoire2D* read = nullptr;
    EXPECT_NE(ReadBack(c.bytes, &read), 0);
    read->~ElemBase();
    base.Unlock();
  }
  Accessoire2D* read = nullptr;
  // A wrong tag has its own code, -1, where the loop above asked only for something other than 0.
  EXPECT_EQ(ReadBack(patched(tag, zun::FourCC("DRAX")), &read), -1);
  read->~ElemBase();
  base.Unlock();
}

TEST_F(Accessoire2DTest, NestedDrawingsAreReadToABoundedDepthAndTheRestKeptAsStored) {
  // Twelve placed drawings, each inside the embedded drawing of the one before.
  uint32_t const id = AddPlaced(1, 0, false, 0);
  // Entry 0 has no source, so this gives an empty base into which the next level can be put by
  // hand.
  BaseDD* inner = Placed(id)->GetAccBase();
  base.Unlock();
  // The element added above is the first level, so this loop adds eleven more to make twelve.
  for (int level = 1; level < 12; ++level) {
    auto* a = new (inner->GetNouveau(sizeof(Accessoire2D))) Accessoire2D;
    a->IAccessoire2D(inner, nullptr, 0, 0);
    a->FlagON(kElemDrawnOnScreen);
    inner->AjouterElement(a, 0, 0);
    // Fetched while `inner` is still locked, because the element `a` may not be used after the
    // unlock below.
    BaseDD* next = a->GetAccBase();
    inner->Unlock();
    inner = next;
  }
  std::string const bytes = Written(id);
  Accessoire2D* read = nullptr;
  ASSERT_EQ(ReadBack(bytes, &read), 0);
  // The records nested deeper than the bound are kept unread, inside the last level read.
  BaseDD* level = read->GetAccBaseCourante();
  // Counts the levels that were really read, starting with `read` itself. The walk goes down one
  // embedded element at a time and stops at the level that holds a record kept unread.
  int depth = 1;
  while (level != nullptr && level->GetNbElem() == 1 && level->GetNbKeptUnread() == 0) {
    // The level stays locked while its element is read: unlocked, the element may move.
    auto* e = static_cast<ElemBase*>(level->GetElement(1));
    uint32_t const type = e->GetType();
    BaseDD* next = type == 0x20000011u ? static_cast<Accessoire2D*>(e)->GetAccBaseCourante() : nullptr;
    level->Unlock();
    // Comes after the unlock because a fatal assertion returns at once and would otherwise leave
    // the level locked.
    ASSERT_EQ(type, 0x20000011u);
    level = next;
    ++depth;
  }
  EXPECT_EQ(depth, Accessoire2D::kMaxImbrication);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetNbKeptUnread(), 1u);
  // Written back, nothing is lost.
  std::string const again = file.Write([&](TZunFile& f) { return read->WriteElemBase(&f); });
  EXPECT_TRUE(again == bytes) << again.size() << " bytes for " << bytes.size();
  read->~Accessoire2D();
  base.Unlock();
}

// ---------------------------------------------------------------- PDF pages

TEST_F(Accessoire2DTest, PdfEntriesAreKnownByTheirLowerCaseExtension) {
  struct Case {
    const char* name;
    unsigned char pdf;
  };
  // Entry 1 is the fixture's source, so the four files become entries 2 to 5.
  uint32_t entry = 1;
  // All four files are real PDFs, so only the name can decide. It has to end in ".pdf" in lower
  // case: a bare "pdf" without the dot does not count, nor does ".pdf" in the middle.
  for (Case const c : {Case{"plan.pdf", 1}, Case{"plan.PDF", 0}, Case{"plan.pdf.zun", 0}, Case{"pdf", 0}}) {
    WritePdf(folder.File(c.name), 1);
    zun::test::AddLibraryEntry(base.GetAcc2Liste(), folder.File(c.name));
    ++entry;
    uint32_t const id = AddPlaced(1, 0, false, entry);
    EXPECT_EQ(Placed(id)->IsImageExt(), c.pdf) << c.name;
    EXPECT_EQ(Placed(id)->GetURLFromImageExt().empty(), c.pdf == 0) << c.name;
    base.Unlock();
  }
}

TEST_F(Accessoire2DTest, PdfPageIsClampedAndFittedIntoTheClip) {
  // Pages count from 1. A stored 0 means the first page, and a number past the end or below 0
  // gives the last, so 9 and -1 both show page 3 of 3.
  for (auto [stored, shown] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}, {9, 3}, {-1, 3}}) {
    EXPECT_EQ(Accessoire2D::PagePdf(stored, 3), shown) << stored;
  }
  std::string const pdf = folder.File("sheet.pdf");
  WritePdf(pdf, 3);
  zun::test::AddLibraryEntry(base.GetAcc2Liste(), pdf);
  uint32_t const id = AddPlaced(9, 0, false, 2);
  Accessoire2D* a = Placed(id);
  EXPECT_EQ(a->FitToClip(), -1);
  double w = 0, h = 0;
  ASSERT_TRUE(a->GetTaillePagePdf(&w, &h));
  // A4 is 595 by 842 points, and a point is 72 / 2.54 units here, so the page is about 16866 by
  // 23868 units. The tolerance of 1 takes up the rounding of the page size.
  EXPECT_NEAR(w, 595 * 72 / 2.54, 1.0);
  EXPECT_NEAR(h, 842 * 72 / 2.54, 1.0);
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(0, 100000, 0), XPoint3(100000, 100000, 0),
                              XPoint3(100000, 0, 0)};
  a->SetClip(corners);
  ASSERT_EQ(a->FitToClip(), 0);
  // The height is the tighter side: 100000 / 23868 is about 4.19, at which the width takes some
  // 70700 of the 100000 units. The origin expected next is the middle of the clip, so a page is
  // placed by its centre, whereas a drawing is placed by its own origin.
  EXPECT_NEAR(a->GetEchelle(), 4.19, 0.005);
  ExpectNear(a->GetStoredOrigine(), XPoint3(50000, 50000, 0));
  base.Unlock();

  // Drawn, the page asked for (9) is the document's last (3).
  RecordingContext d;
  pf::Image port(100, 100);
  ASSERT_EQ(BeginOnPort(d, port, true, XPoint2(50000, 50000), 1, 1000), 0);
  // Recording starts once the port is set up, so the calls collected are those from Trace onwards.
  d.SetRecording(true);
  Placed(id)->Trace(&d);
  base.Unlock();
  d.EndDrawing(nullptr);
  std::vector<int64_t> pages;
  for (zun::DrawCall const& call : static_cast<TDessin&>(d).Calls()) {
    if (call.op == "PagePdf") pages.push_back(call.values[0]);
  }
  // Comparing the whole list also makes a page drawn twice fail, not just a wrong number.
  EXPECT_EQ(pages, std::vector<int64_t>{3});
}

// A page is measured by its crop box, or by its media box with flag 0x40000000; fitting follows.
TEST_F(Accessoire2DTest, PdfPageTakesItsCropOrMediaBox) {
  std::string const pdf = folder.File("cropped.pdf");
  {
    std::FILE* f = std::fopen(pdf.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string const bytes = CroppedPagePdf();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  zun::test::AddLibraryEntry(base.GetAcc2Liste(), pdf);
  uint32_t const id = AddPlaced(1, 0, true, 2);
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(0, 100000, 0), XPoint3(100000, 100000, 0),
                              XPoint3(100000, 0, 0)};
  struct Case {
    bool media;
    double points[2];
  };
  // Both passes use the same element and the flag is not taken off again, so the media box case
  // has to come second.
  for (Case const c : {Case{false, {300, 400}}, Case{true, {600, 800}}}) {
    SCOPED_TRACE(c.media);
    Accessoire2D* a = Placed(id);
    // The one flag has two effects: on a PDF it selects the media box, and on a computed drawing
    // it turns shadows and faces off.
    if (c.media) a->FlagON(Accessoire2D::kSansOmbre);
    a->SetClip(corners);
    double w = 0, h = 0;
    ASSERT_TRUE(a->GetTaillePagePdf(&w, &h));
    EXPECT_DOUBLE_EQ(w, Accessoire2D::PointsEnUnites(c.points[0]));
    EXPECT_DOUBLE_EQ(h, Accessoire2D::PointsEnUnites(c.points[1]));
    ASSERT_EQ(a->FitToClip(), 0);
    // Both boxes are 3 by 4, so in a square clip the height decides. 400 points are about 11339
    // units, which gives a scale of about 8.82; 800 points give half of that.
    EXPECT_NEAR(a->GetEchelle(), 100000 / Accessoire2D::PointsEnUnites(c.points[1]), 1e-9);
    base.Unlock();
  }
}

// ---------------------------------------------------------------- placement, extent, picking

TEST_F(Accessoire2DTest, FittingADrawingScalesAndCentresItsBoxInTheClip) {
  uint32_t const id = AddPlaced(1, 0, true);
  Accessoire2D* a = Placed(id);
  ASSERT_EQ(a->FitToClip(), 0);
  // The box (0, 0)-(1000, 500) into (0, 0)-(2000, 2000): scale 2, centred.
  EXPECT_DOUBLE_EQ(a->GetEchelle(), 2.0);
  // The scale is the smaller of 2000 / 1000 and 2000 / 500. Doubled, the box is 2000 by 1000, and
  // half of the 1000 units left over in height goes below it, so the origin rises to y = 500.
  ExpectNear(a->GetStoredOrigine(), XPoint3(0, 500, 0));
  base.Unlock();

  // Without a clip, or with a drawing of no height (drawing 2: one horizontal segment), nothing
  // changes.
  uint32_t const flat = AddPlaced(2, 0, true);
  uint32_t const free = AddPlaced(1);
  EXPECT_EQ(Placed(flat)->FitToClip(), -1);
  EXPECT_EQ(Placed(flat)->GetEchelle(), 1.0);
  EXPECT_EQ(Placed(free)->FitToClip(), -1);
  base.Unlock();
}

TEST_F(Accessoire2DTest, PlacementExtentAndPicking) {
  uint32_t const id = AddPlaced(1);
  Accessoire2D* a = Placed(id);
  XPoint3 const origin(100, 200, 0);
  a->SetOrigine(&origin);
  a->SetOrientation(std::numbers::pi / 2);
  a->SetEchelle(2.0);
  TMatrice4 m;
  a->GetMatriceTrans(&m);
  XPoint3 p(10, 0, 0);
  m.Transforme(&p, 1);
  // Scale comes first, then rotation, then translation: (10, 0) becomes (20, 0), a quarter turn
  // makes it (0, 20), and the origin moves it to (100, 220). Another order would give another
  // point.
  ExpectNear(p, XPoint3(100, 220, 0), 1e-9);
  // Unclipped, the box is the drawing's, placed: (0, 0)-(1000, 500) turned and doubled.
  XPoint3 lo, hi;
  // Marks the stored extent as out of date, so that GetEncombrement works it out for the new
  // placement.
  a->FlagON(kElemExtentStale);
  ASSERT_EQ(a->GetEncombrement(&lo, &hi), 1);
  // The far corner (1000, 500) doubles to (2000, 1000), turns to (-1000, 2000) and moves to (-900,
  // 2200). With the origin at (100, 200), that gives the two corners expected here.
  ExpectNear(lo, XPoint3(-900, 200, 0), 1e-6);
  ExpectNear(hi, XPoint3(100, 2200, 0), 1e-6);
  XPoint3 q;
  // Without a clip there are no corners to give: GetPt returns -1, and CoinProche returns 0, which
  // cannot be mistaken for a corner since they count from 1.
  EXPECT_EQ(a->GetPt(&q, 1), -1);
  XPoint3 far(5000, 5000, 0);
  EXPECT_EQ(a->CoinProche(&far), 0);
  XPoint3 inside(0, 1000, 0);
  // A point within the extent is at distance 0. Outside it, the distance is measured to the
  // element's origin and not to the nearest edge of the box.
  EXPECT_EQ(a->DistPtElem(&inside), 0.0);
  EXPECT_DOUBLE_EQ(a->DistPtElem(&far), (far - origin).Norme());
  base.Unlock();

  // An empty drawing (no entry) has the 2000-unit cube around its origin; a clipped one the box
  // of its corners.
  uint32_t const empty = AddPlaced(1, 0, false, 0);
  a = Placed(empty);
  a->SetOrigine(&origin);
  // The computation reports 0 because there is nothing to measure, yet GetEncombrement still
  // succeeds with the default cube, 1000 units each way from the origin (100, 200, 0).
  EXPECT_EQ(a->CalculEncombrement(), 0);
  ASSERT_EQ(a->GetEncombrement(&lo, &hi), 1);
  ExpectNear(lo, XPoint3(-900, -800, -1000));
  ExpectNear(hi, XPoint3(1100, 1200, 1000));
  base.Unlock();
  uint32_t const clipped = AddPlaced(1, 0, true);
  a = Placed(clipped);
  a->GetEncombrement(&lo, &hi);
  ExpectNear(lo, XPoint3(0, 0, 0));
  ExpectNear(hi, XPoint3(2000, 2000, 0));
  XPoint3 near(1900, 2100, 0);
  EXPECT_EQ(a->CoinProche(&near), 3);
  ASSERT_EQ(a->GetPt(&q, 4), 0);
  ExpectNear(q, XPoint3(2000, 0, 0));
  EXPECT_EQ(a->GetPt(&q, 5), -1);

  // Moved, the origin and the corners follow; scale and orientation stay.
  TMatrice4 shift;
  shift.InitTranslate(10, 20, 0);
  a->ModifierElem(&shift, 1);
  ExpectNear(a->GetClipAccessoire2D()->GetPt(2), XPoint3(2010, 2020, 0));
  ExpectNear(a->GetStoredOrigine(), XPoint3(10, 20, 0));
  EXPECT_EQ(a->GetEchelle(), 1.0);
  base.Unlock();
}

TEST_F(Accessoire2DTest, ConstructionRecords) {
  // The record holds one point and five whole numbers. Scale and angle are in thousandths, so 2500
  // gives 2.5 and 90000 gives 90 degrees; then come the drawing number, the layer setting and the
  // parameter.
  uint32_t const plain = Add<Accessoire2D>(
      [&](Accessoire2D& a) { a.IAccessoire2D(&base, nullptr, 1, 0); }, Accessoire2D::kFCreaAcces2D, 1, 5,
      RecordFiller({XPoint3(5, 6, 7)}, {2500, 90000, 3, 4, 5}));
  Accessoire2D* a = Placed(plain);
  ASSERT_EQ(a->ExecuteHisto(a->GetHistoriquePos()), 0);
  ExpectNear(a->GetStoredOrigine(), XPoint3(5, 6, 7));
  EXPECT_DOUBLE_EQ(a->GetEchelle(), 2.5);
  EXPECT_NEAR(a->GetOrientation(), std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(a->NumPagePdf(), 3);
  EXPECT_EQ(a->GetReglageCalque(), 4);
  EXPECT_EQ(a->GetValeurParam(), 5);
  base.Unlock();

  // The fitting form takes two opposite corners and no scale. The other two corners are derived
  // from them, and the scale 2 and origin (0, 500) follow from fitting drawing 1, as in the
  // fitting test above.
  uint32_t const fit = Add<Accessoire2D>(
      [&](Accessoire2D& a) { a.IAccessoire2D(&base, nullptr, 1, 0); }, Accessoire2D::kFCreaAcces2DFit, 2, 4,
      RecordFiller({XPoint3(0, 0, 0), XPoint3(2000, 2000, 0)}, {0, 1, 0, 0}));
  a = Placed(fit);
  ASSERT_EQ(a->ExecuteHisto(a->GetHistoriquePos()), 0);
  ASSERT_NE(a->GetClipAccessoire2D(), nullptr);
  ExpectNear(a->GetClipAccessoire2D()->GetPt(1), XPoint3(0, 2000, 0));
  EXPECT_DOUBLE_EQ(a->GetEchelle(), 2.0);
  ExpectNear(a->GetStoredOrigine(), XPoint3(0, 500, 0));
  base.Unlock();
}

// ---------------------------------------------------------------- computing

TEST_F(Accessoire2DTest, ComputationWithoutSourceChangesNothing) {
  zun::test::AddLibraryEntry(base.GetAcc2Liste(), folder.File("Missing"));
  struct Case {
    const char* what;
    uint32_t entry;
    int16_t number;
  };
  // Entry 2 names a file that was not written. The source has saved drawings 1 to 5, so 99 is past
  // the last and 0 is before the first.
  for (Case const c : {Case{"entry 0", 0, 1}, Case{"no library", 2, 1}, Case{"no saved drawing", 1, 99},
                       Case{"saved drawing 0", 1, 0}}) {
    SCOPED_TRACE(c.what);
    uint32_t const id = AddPlaced(c.number, 0, false, c.entry);
    Accessoire2D* a = Placed(id);
    a->SetDate(BDate(1999, 1, 2, 3, 4, 5));
    // When it cannot compute, GetAccBase gives an empty base and not null, and the date set above
    // stays, since only a finished computation may change it.
    BaseDD* drawing = a->GetAccBase();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetNbElem(), 0u);
    EXPECT_EQ(a->GetDate().GetAn(), 1999);
    base.Unlock();
  }
}

TEST_F(Accessoire2DTest, ViewsAreComputedAndDated) {
  // Axonometries saved plain and as perspectives are projected; a section is computed too.
  for (int16_t number : {3, 4, 5}) {
    SCOPED_TRACE(number);
    uint32_t const id = AddPlaced(number);
    Accessoire2D* a = Placed(id);
    BaseDD* drawing = a->GetAccBase();
    ASSERT_NE(drawing, nullptr);
    // The source sets no cutting plane for drawing 5, so its number of elements is left open; only
    // the fact that it was computed and dated is checked.
    if (number != 5) EXPECT_GT(drawing->GetNbElem(), 0u);
    EXPECT_GT(a->GetDate().GetAn(), 2000);
    base.Unlock();
  }
}

// A box in saved drawings 1 to `drawings`, on the first layer as the wall tools make it.
void AddBox(BaseDD& src, XPoint3 const& lo, XPoint3 const& hi, uint32_t drawings) {
  ElemParam param;
  zun::BlockCorners c = AxisBox(lo, hi);
  auto* box = new (src.GetNouveau(sizeof(Bloc))) Bloc;
  box->SetTailleMax(sizeof(Bloc));
  box->SetTaille(sizeof(Bloc));
  box->IBloc(c.bas, c.haut, &src, &param, 0);
  for (uint32_t n = 1; n <= drawings; ++n) box->GetDrawingFlagPtr()->SetON(n);
  src.AjouterElement(box, 0, 0);
  src.Unlock();
}

// A saved drawing of camera slot `slot` looking from `eye` at `target`, in `mode`, changed by
// `adjust` before it is added.
void AddSavedView(BaseDD& src, uint32_t slot, XPoint3 target, XPoint3 eye, int32_t mode,
                  std::function<void(ElemD&)> const& adjust = {}) {
  TDessin view;
  XPoint2 origin(0, 0);
  view.SelectPhoto(slot, Photo(target, eye, 1, 100, origin));
  ElemD drawing;
  char name[] = "View";
  drawing.IElemD(name);
  drawing.TakeView(&view, 1, 100, zun::SectionChoice{});
  drawing.SetMode(mode);
  // Runs last, after the view and the mode are in place, so `adjust` can override what they set.
  if (adjust) adjust(drawing);
  src.GetDrawingListe()->Ajouter(&drawing);
  src.GetDrawingListe()->Unlock();
}

// A wall seen from the front with a segment behind it, in an axonometry saved plain (drawing 1)
// and one saved as a perspective (drawing 2): only the second is hidden, so the segment and the
// wall's back edges are left out of it.
TEST_F(Accessoire2DTest, AxonometriesAreHiddenOnlyWhenSavedAsPerspectives) {
  std::string const path = folder.File("Wall");
  {
    BaseDD src;
    src.IBaseDD(nullptr, 0, 1);
    AddBox(src, XPoint3(-15000, -500, 0), XPoint3(15000, 500, 3000), 2);
    // The wall stands between y = -500 and 500 and the eye at y = -50000, so this segment, 2000
    // units long at y = 5000, lies fully behind it.
    XPoint3 a(-1000, 5000, 1500), b(1000, 5000, 1500);
    ElemParam param;
    auto* behind = new (src.GetNouveau(sizeof(Segment3))) Segment3;
    behind->ISegment3(&a, &b, &src, &param);
    for (uint32_t n = 1; n <= 2; ++n) behind->GetDrawingFlagPtr()->SetON(n);
    src.AjouterElement(behind, 0, 0);
    src.Unlock();
    // The order of the modes gives the drawing numbers the checks use: 1 is saved plain and 2 as a
    // perspective.
    for (int32_t mode : {ElemD::kPlain, ElemD::kPerspective}) {
      AddSavedView(src, 1, XPoint3(0, 0, 1500), XPoint3(0, -50000, 1500), mode);
    }
    ASSERT_TRUE(WriteNativeFile(src, path));
  }
  zun::test::AddLibraryEntry(base.GetAcc2Liste(), path);
  // The run's zone, as the program makes it at start-up.
  InitPers();
  // The length of line each drawing shows.
  double shown[2] = {};
  for (int16_t number : {1, 2}) {
    uint32_t const id = AddPlaced(number, 0, false, 2);
    ASSERT_NE(Placed(id)->GetAccBase(), nullptr);
    RecordingVisitor lines;
    Placed(id)->DoExplosion(lines);
    for (Primitive const& p : lines.calls) {
      // Adds up lengths instead of counting segments, so the result is the same however many
      // pieces a visible line is cut into.
      if (p.what == "seg") shown[number - 1] += (p.points[1] - p.points[0]).Norme();
    }
    base.Unlock();
  }
  EXPECT_GT(shown[1], 0.0);
  // The margin of 1000 is half the length of the segment behind the wall, so rounding alone cannot
  // satisfy it.
  EXPECT_LT(shown[1], shown[0] - 1000.0);
}

// Sections of a wall seen in perspective from the front, cut by a plane through its middle: with
// set 0 by the source's first set, with set 2 by the second (its plane 250 units further back),
// with set 1 as with set 0; a source without sets gives the perspective, the wall's front face.
TEST_F(Accessoire2DTest, SectionsTakeTheirSetOrTheFirstOrNone) {
  InitPers();
  auto write = [&](std::string const& path, bool withSets) {
    BaseDD src;
    src.IBaseDD(nullptr, 0, 1);
    AddBox(src, XPoint3(-3000, -500, 0), XPoint3(3000, 500, 3000), 3);
    CoupeListe* const sets = src.GetCoupeListe();
    if (withSets) {
      CoupeParam second;
      second.coupes[0].profondeur.Set(250.0);
      EXPECT_EQ(sets->AddCoupeListe("Second", &second), 0);
    } else {
      // A new base already has one section set. It has to be erased and the list compacted before
      // the count is 0.
      sets->GetElement(1)->Effacer();
      sets->Compacter();
      EXPECT_EQ(sets->GetNbElem(), 0u);
    }
    sets->Unlock();
    // Mind the order: set 0 goes into drawing 1, set 2 into drawing 2 and set 1 into drawing 3.
    // The calls of `shown` at the end use these drawing numbers, not the set numbers.
    for (uint16_t set : {0, 2, 1}) {
      AddSavedView(src, 2, XPoint3(0, 0, 1500), XPoint3(0, -20000, 1500), ElemD::kSection, [&](ElemD& drawing) {
        // The plane passes through the middle of the wall, which runs from y = -500 to 500, and
        // its normal points towards the eye at y = -20000.
        drawing.SetPlan(XPlan(XPoint3(0, 0, 0), XVecteur3(0, -1, 0)));
        drawing.Choice().sectionSet = set;
      });
    }
    ASSERT_TRUE(WriteNativeFile(src, path));
  };
  write(folder.File("Cut"), true);
  write(folder.File("NoSets"), false);
  zun::test::AddLibraryEntry(base.GetAcc2Liste(), folder.File("Cut"));
  zun::test::AddLibraryEntry(base.GetAcc2Liste(), folder.File("NoSets"));
  auto shown = [&](uint32_t entry, int16_t number) {
    uint32_t const id = AddPlaced(number, 0, false, entry);
    double length = 0;
    if (Placed(id)->GetAccBase() == nullptr) return length;
    RecordingVisitor lines;
    Placed(id)->DoExplosion(lines);
    base.Unlock();
    for (Primitive const& p : lines.calls) {
      if (p.what == "seg") length += (p.points[1] - p.points[0]).Norme();
    }
    return length;
  };
  double const first = shown(2, 1), second = shown(2, 2), named = shown(2, 3), none = shown(3, 1);
  EXPECT_GT(none, 0.0);
  EXPECT_DOUBLE_EQ(first, named);
  EXPECT_NE(first, second);
  EXPECT_NE(first, none);
  EXPECT_NE(second, none);
}

// A post on a slab seen from above in the sun: drawing 1 casts shadows, drawing 2 has the same
// faces without them, and flag 0x40000000 leaves drawing 1 without shadows and without faces.
TEST_F(Accessoire2DTest, SunAndShadowsAreCastUnlessTheElementRefusesThem) {
  InitPers();
  std::string const path = folder.File("Sun");
  {
    BaseDD src;
    src.IBaseDD(nullptr, 0, 1);
    AddBox(src, XPoint3(-5000, -5000, -250), XPoint3(5000, 5000, 0), 2);
    AddBox(src, XPoint3(-50, -50, 0), XPoint3(50, 50, 3000), 2);
    // Gives drawing 1 the sun and drawing 2 none. The other settings are the same, so a difference
    // in faces can come only from this switch.
    for (unsigned char light : {1, 0}) {
      AddSavedView(src, 1, XPoint3(0, 0, 0), XPoint3(-3000, -20000, 15000), ElemD::kPerspective, [&](ElemD& drawing) {
        drawing.Perspective().switchesB[0] = 1;
        drawing.Perspective().switchesB[1] = light;
        drawing.Perspective().sunDate[3] = 13;  // noon
      });
    }
    ASSERT_TRUE(WriteNativeFile(src, path));
  }
  zun::test::AddLibraryEntry(base.GetAcc2Liste(), path);
  auto kinds = [&](int16_t number, uint32_t flags) {
    uint32_t const id = AddPlaced(number, flags, false, 2);
    std::map<std::string, int> counts;
    if (Placed(id)->GetAccBase() == nullptr) return counts;
    RecordingVisitor primitives;
    Placed(id)->DoExplosion(primitives);
    base.Unlock();
    for (Primitive const& p : primitives.calls) {
      // Pen calls are left out, since they change how things are drawn and add no shape.
      if (p.what != "pen") ++counts[p.what];
    }
    return counts;
  };
  auto faces = [](std::map<std::string, int> const& counts) {
    // The kind is looked up first because at() throws when it is missing, and operator[] cannot be
    // used on a const map.
    auto count = [&](const char* kind) { return counts.count(kind) != 0 ? counts.at(kind) : 0; };
    return count("fac3") + count("fac4");
  };
  std::map<std::string, int> const shadowed = kinds(1, 0), plain = kinds(2, 0);
  std::map<std::string, int> const refused = kinds(1, Accessoire2D::kSansOmbre);
  EXPECT_GT(faces(plain), 0);
  // The shadow on the slab splits its top into lit and shadowed faces.
  EXPECT_GT(faces(shadowed), faces(plain));
  EXPECT_EQ(faces(refused), 0);
  for (auto const* counts : {&shadowed, &plain, &refused}) EXPECT_GT(counts->count("seg"), 0u);
}

TEST_F(Accessoire2DTest, StoppedComputationKeepsTheDrawingAndItsDate) {
  // Drawing 3 is an axonometry, so it is projected by a run that can be stopped and that sets the
  // date; a plan copy would leave the date as it was.
  uint32_t const id = AddPlaced(3);
  Accessoire2D* a = Placed(id);
  uint32_t const before = a->GetAccBase()->GetNbElem();
  ASSERT_GT(before, 0u);
  BDate const sentinel(1999, 1, 2, 3, 4, 5);
  a->SetDate(sentinel);
  uint64_t now = 1000000;
  // Each reading moves the clock on by 1000000, so any wait between two looks at the keyboard is
  // over at once and the held Escape key is noticed.
  pf::SetClockForTests([&now] { return now += 1000000; });
  pf::SetKeyDown(pf::kKeyEscape, true);
  a->RecalculPers();
  // Keys and clock are put back before the second run, which must finish and set a new date. That
  // shows the stopped run left nothing behind to block the next one.
  pf::ReleaseAllKeys();
  pf::SetClockForTests({});
  EXPECT_EQ(a->GetAccBaseCourante()->GetNbElem(), before);
  EXPECT_EQ(a->GetDate().GetAn(), 1999);
  a->RecalculPers();
  EXPECT_GT(a->GetDate().GetAn(), 2000);
  base.Unlock();
}

TEST_F(Accessoire2DTest, HidingTextsForTheRunGivesTheirFlagsBack) {
  uint32_t const id = AddPlaced(3, Accessoire2D::kSansTextes);
  Placed(id)->GetAccBase();
  base.Unlock();
  // This is the library document the drawing was computed from. The run hides the texts in it, so
  // a flag that was not given back would also hide them from other drawings taken from the same
  // entry.
  BaseDD* src = base.GetAcc2Base(1);
  ASSERT_NE(src, nullptr);
  ElemBase* text = src->ElementAt(4);
  ASSERT_EQ(text->GetType() & 0xFF, 0x0Du);
  EXPECT_TRUE(text->Is(kElemKindShown));
  src->Unlock();
}

TEST_F(Accessoire2DTest, RunParametersComeFromTheSavedDrawing) {
  uint32_t const id = AddPlaced(3);
  zun::PerspectiveSettings settings;
  settings.switchesB[0] = 1;  // shadows on
  settings.switchesB[1] = 1;  // by the sun
  settings.switchesA[1] = 0;
  PersParam p;
  Placed(id)->GetPersParam(settings, p);
  EXPECT_EQ(p.jour.Get(), 14);
  EXPECT_EQ(p.mois.Get(), 7);
  EXPECT_EQ(p.annee.Get(), 2000);
  EXPECT_EQ(p.itemHeure.Get(), 15);
  EXPECT_EQ(p.itemMinute.Get(), 1);
  // The list items count from 1 while hours and minutes count from 0, so item 15 is 14 h and
  // minute item 1 is minute 0.
  EXPECT_EQ(p.GetDateHeliodon().GetHeure(), 14);
  EXPECT_EQ(p.modeOmbre, 1);
  EXPECT_EQ(p.faces, 1);
  EXPECT_NEAR(p.latitude.GetAngleDegres(), 45.0, 1e-9);
  // Flag 0x40000000: default colour, no shadows; the rest as saved.
  Placed(id)->FlagON(Accessoire2D::kSansOmbre);
  PersParam q;
  Placed(id)->GetPersParam(settings, q);
  EXPECT_EQ(q.modeOmbre, 0);
  EXPECT_EQ(q.faces, 0);
  EXPECT_EQ(q.segments, 1);
  EXPECT_EQ(q.monochrome, 1);
  EXPECT_EQ(q.couleurTrait.Get(), gToClut[0]);
  EXPECT_EQ(q.itemHeure.Get(), 15);
  base.Unlock();
}

TEST_F(Accessoire2DTest, DocumentRecomputesTheDrawingsThatAskOrAllWhenTold) {
  uint32_t const asks = AddPlaced(3, Accessoire2D::kRecalculAuto);
  uint32_t const quiet = AddPlaced(3);
  BDate const sentinel(1999, 1, 2, 3, 4, 5);
  for (uint32_t id : {asks, quiet}) {
    // The drawing is computed first and dated 1999 afterwards. In the other order the computation
    // would replace the date, and a later recomputation could not be told apart.
    Placed(id)->GetAccBase();
    Placed(id)->SetDate(sentinel);
  }
  base.Unlock();
  base.RecalculAcc2(0);
  EXPECT_GT(Placed(asks)->GetDate().GetAn(), 2000);
  EXPECT_EQ(Placed(quiet)->GetDate().GetAn(), 1999);
  base.Unlock();
  base.RecalculAcc2(1);
  EXPECT_GT(Placed(quiet)->GetDate().GetAn(), 2000);
  base.Unlock();
}

// ---------------------------------------------------------------- copies and OpenGL

TEST_F(Accessoire2DTest, CopiesOwnTheirDrawings) {
  uint32_t const id = AddPlaced(1);
  BaseDD* drawing = Placed(id)->GetAccBase();
  base.Unlock();
  BaseDD copy;
  copy.IBaseDD(nullptr, 0, 1);
  ASSERT_EQ(base.LClone(&copy), 0);
  // The clone keeps the element numbers, so the same id finds the copied element in the other
  // base.
  auto* cloned = static_cast<Accessoire2D*>(copy.ElementAt(id));
  ASSERT_NE(cloned->GetAccBaseCourante(), nullptr);
  EXPECT_NE(cloned->GetAccBaseCourante(), drawing);
  EXPECT_EQ(cloned->GetAccBaseCourante()->GetNbElem(), drawing->GetNbElem());
  copy.Unlock();
  ElemBase* moved = nullptr;
  ASSERT_EQ(base.CreerDupliquer(id, &moved), 0);
  // Unlike a clone of the whole document, a duplicate of one element starts without an embedded
  // drawing.
  EXPECT_EQ(static_cast<Accessoire2D*>(moved)->GetAccBaseCourante(), nullptr);
  moved->~ElemBase();
  base.Unlock();
}

TEST_F(Accessoire2DTest, OpenGLCutsToTheClipAndGivesThePlanesBack) {
  uint32_t const id = AddPlaced(1, 0, true);
  TDessin d;
  pf::RecordingGL gl;
  // Plane 2 is set and enabled beforehand while plane 0 is not, so the checks at the end cover
  // both a plane given back in use and one given back unused.
  double const before[4] = {0, 0, 1, 5};
  gl.ClipPlane(2, before);
  gl.EnableClipPlane(2, true);
  d.SetGL(&gl);
  ProcDessin pd(&d, 0);
  // Drops the two set-up calls above, so the list read below holds only what TraceGL did.
  gl.ClearCalls();
  Placed(id)->TraceGL(&pd);
  base.Unlock();
  // `gl` is declared after `d` and so destroyed before it; taking it off keeps `d` from holding a
  // pointer to an object that is gone.
  d.SetGL(nullptr);
  std::vector<std::vector<double>> set;
  for (auto const& call : gl.Calls()) {
    if (call.op == "ClipPlane") set.push_back(call.args);
  }
  // Four planes are set for the sides of the clip and four more to put the earlier ones back. In
  // each call the plane's number comes first, then a, b, c and d, which keep the points where ax +
  // by + cz + d >= 0; {1, -1, 0, 0, 2000} thus keeps x <= 2000.
  ASSERT_EQ(set.size(), 8u);
  // The box (0, 0)-(2000, 2000): x >= 0, x <= 2000, y >= 0, y <= 2000.
  EXPECT_EQ(set[0], (std::vector<double>{0, 1, 0, 0, 0}));
  EXPECT_EQ(set[1], (std::vector<double>{1, -1, 0, 0, 2000}));
  EXPECT_EQ(set[3], (std::vector<double>{3, 0, -1, 0, 2000}));
  double after[4];
  gl.GetClipPlane(2, after);
  EXPECT_EQ(std::vector<double>(after, after + 4), std::vector<double>(before, before + 4));
  EXPECT_TRUE(gl.IsClipPlaneEnabled(2));
  EXPECT_FALSE(gl.IsClipPlaneEnabled(0));
}

TEST_F(Accessoire2DTest, OpenGLDrawsAnEmbeddedViewThroughItsOwnCameraMovedByThePlacement) {
  uint32_t const id = AddPlaced(1);
  BaseDD* drawing = Placed(id)->GetAccBase();
  ASSERT_NE(drawing, nullptr);
  base.Unlock();
  TDessin d;
  pf::RecordingGL gl;
  d.SetGL(&gl);
  XPoint3 target(0, 0, 0), eye(0, -5000, 1000);
  XPoint2 origin(0, 0);
  Photo plan(target, target, 1, 200, origin);
  d.SetPhoto(0, plan);
  d.SelectPhoto(0);
  ProcDessin pd(&d, 0);
  struct Cas {
    uint32_t slot;
    bool moves;
  };
  // Only a drawing that remembers slot 2 moves a camera here; with 0 or 7, slot 2 must stay as it
  // was. The second pass leaves its camera in that slot, which is why `before` is read again in
  // each pass.
  for (Cas c : {Cas{0, false}, Cas{2, true}, Cas{7, false}}) {
    SCOPED_TRACE(c.slot);
    drawing->Annex().cameraSlot = c.slot;
    // The remembered camera has the denominator 50 and the current plan 200, so the check below
    // can tell which of the two scales was used.
    drawing->Annex().camera = Photo(target, eye, 1, 50, origin);
    Photo before;
    d.GetPhoto(2, &before);
    Placed(id)->TraceGL(&pd);
    base.Unlock();
    // The view's own camera is current again afterwards.
    EXPECT_EQ(d.GetIndexPhoto(), 0u);
    Photo slot;
    d.GetPhoto(2, &slot);
    if (c.moves) {
      // The remembered camera, through the placement, at the plan's scale.
      XPoint3 movedTarget = target, movedEye = eye;
      drawing->TransformePt(&movedTarget);
      drawing->TransformePt(&movedEye);
      EXPECT_EQ(slot.fCible, movedTarget);
      EXPECT_EQ(slot.fObservateur, movedEye);
      EXPECT_EQ(slot.fDenom, 200);
    } else {
      EXPECT_EQ(slot, before);
    }
  }
  d.SetGL(nullptr);
}

}  // namespace
}  // namespace zun::test
