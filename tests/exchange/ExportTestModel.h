// A small model for the export tests: a database with its document lists, elements added as the
// tools leave them (segments, circles and arcs, walls with openings, texts, points), and the export
// of its elements into a new drawing through the conversion state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/objects/Accessoire.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "exchange/ExportTables.h"
#include "exchange/ImportRun.h"
#include "exchange/ProcSaveOd.h"
#include "exchange/kit/Database.h"
#include "model/ElementTestSupport.h"
#include "model/LCalque.h"
#include "platform/UniString.h"
#include "support/FixedTextLayout.h"
#include "support/NativeFile.h"

namespace zun::test {

class ExportHost : public zun::exchange::ImportHost {
 public:
  explicit ExportHost(BaseDD& base) : base_(base) {}
  TZunDoc* Document() override { return nullptr; }
  BaseDD* Database() override { return &base_; }
  void PostFitAll() override {}

 private:
  BaseDD& base_;
};

// A library document: a block, a segment, an arc and a text.
inline void WriteLibrary(std::string const& path) {
  BaseDD lib;
  lib.IBaseDD(nullptr, 0, 1);
  BlockCorners c = AxisBox(XPoint3(1000, 2000, 0), XPoint3(3000, 2500, 1000));
  auto add = [&lib](ElemBase* e) {
    lib.AjouterElement(e, 0, 0);
    lib.Unlock();
  };
  auto* block = new (lib.GetNouveau(sizeof(Bloc))) Bloc;
  block->IBloc(c.bas, c.haut, &lib, nullptr, 0);
  add(block);
  XPoint3 a(0, 0, 0), b(5000, 0, 0), m(2500, 2500, 0);
  auto* segment = new (lib.GetNouveau(sizeof(Segment3))) Segment3;
  segment->SetTailleMax(sizeof(Segment3));
  segment->SetTaille(sizeof(Segment3));
  segment->ISegment3(&a, &b, &lib, nullptr);
  add(segment);
  auto* arc = new (lib.GetNouveau(sizeof(Cercle))) Cercle;
  arc->SetTailleMax(sizeof(Cercle));
  arc->SetTaille(sizeof(Cercle));
  arc->ICercle(&b, &a, &m, &lib, nullptr);
  add(arc);
  ASSERT_TRUE(WriteNativeFile(lib, path));
}

class ExportModel : public ElementBase {
 protected:
  ExportModel() : host(base) {}

  uint32_t Layer(const char* name) { return base.GetListeCalque()->AddECalque(name); }

  uint32_t AddSegment(XPoint3 a, XPoint3 b, uint32_t style = 0, uint32_t layer = 1) {
    return Add<Segment3>([&](Segment3& s) {
      s.ISegment3(&a, &b, &base, nullptr);
      s.SetTexture(style);
      s.SetCalque(layer);
    });
  }
  uint32_t AddArc(XPoint3 start, XPoint3 end, XPoint3 middle, bool full = false, uint32_t style = 0) {
    return Add<Cercle>([&](Cercle& c) {
      c.ICercle(&start, &end, &middle, &base, nullptr);
      c.SetFlag(Cercle::kCercleEntier, full);
      c.SetTexture(style);
      c.SetCalque(1);
    });
  }
  uint32_t AddPoint(XPoint3 p) {
    return Add<PntB>([&](PntB& e) {
      e.IPntB(&p, &base, nullptr, 0.0);
      e.SetCalque(1);
    });
  }
  // A wall of the block tests' corners; its openings through it between x0 and x1.
  uint32_t AddWall(BlockCorners c, uint32_t layer = 1) {
    return Add<Bloc>([&](Bloc& b) {
      b.IBloc(c.bas, c.haut, &base, nullptr, 0);
      b.SetCalque(layer);
    });
  }
  uint32_t AddOpening(uint32_t wall, double x0, double x1, double z0, double z1) {
    double const half = kW / 2;
    BlockCorners c;
    double const xs[4] = {x1, x0, x0, x1};
    double const ys[4] = {half, half, -half, -half};
    for (int i = 0; i < 4; ++i) {
      c.bas[i] = XPoint3(xs[i], ys[i], z0);
      c.haut[i] = XPoint3(xs[i], ys[i], z1);
    }
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(c.bas, c.haut, &base, nullptr, 0, wall); });
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return id;
  }
  uint32_t AddText(const char* text, XVecteur3 width, XVecteur3 height, XPoint3 origin = {},
                   uint32_t style = 1, double paragraph = 0) {
    return Add<Texte>([&](Texte& t) {
      t.IElemBase(&base, nullptr);
      t.FlagON(Texte::kHauteurPropre);
      t.SetOrigine(&origin);
      t.SetVecHauteur(&height);
      t.SetVecLargeur(&width);
      t.SetStyleIndex(style);
      t.SetTexte(CUniString_AC(text));
      if (paragraph != 0) t.SetLargeurParagraphe(paragraph);
      t.SetCalque(1);
    });
  }

  // The library document at `path`, written and made entry 1 of the 3D object libraries.
  void UseLibrary(const std::string& path) {
    WriteLibrary(path);
    std::string name = path.substr(1);
    for (char& ch : name) ch = ch == '/' ? ':' : ch;
    BddListe* list = base.GetAcc3Liste();
    auto* entry = new (list->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(name.c_str(), 2);
    list->AjouterNouveau();
    list->Unlock();
  }
  uint32_t AddLibraryObject(XPoint3 origin) {
    return Add<Accessoire3D>([&](Accessoire3D& a) {
      a.IAccessoire(&base, nullptr, 1);
      a.SetOrigine(&origin);
      a.SetInsertPtType(-1);
      a.SetCalque(1);
      a.FlagON(kElemDrawnOnScreen | kElemExtentStale);
    });
  }

  // The model's elements written into a new drawing, metric unless said otherwise.
  std::unique_ptr<kit::Database> Export(double zunToAcad = 0.01) {
    auto db = kit::Database::NewDrawing();
    zun::exchange::DebutConversionACAD(host);
    gZunToAcadUnits = zunToAcad;
    zun::exchange::ZunToOdLinetype(*db);
    zun::exchange::ZunToOdBase(*db);
    zun::exchange::gCurOdLayer = nullptr;
    zun::exchange::FinConversionACAD();
    return db;
  }

  template <class T>
  static std::vector<const T*> All(const kit::Database& db, kit::Kind kind) {
    std::vector<const T*> out;
    for (const auto& e : db.modelSpace()->entities)
      if (e->kind == kind) out.push_back(static_cast<const T*>(e.get()));
    return out;
  }

  FixedTextLayout layout;
  EngineTolerances tolerances;
  ExportHost host;
};

}  // namespace zun::test
