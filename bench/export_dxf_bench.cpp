// Exporting a model of 10^4 walls, each with two openings, as an AC1015 DXF file: the whole run
// (tables, the walk through the export visitor, the audit, the kit's write, the file), and the
// kit's write alone on the drawing the run builds, to show its share.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "exchange/ExportRun.h"
#include "exchange/ExportTables.h"
#include "exchange/ImportRun.h"
#include "exchange/ProcSaveOd.h"
#include "exchange/kit/Database.h"
#include "exchange/kit/DxfWriter.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "prefs/PreferenceApp.h"

namespace {

constexpr int kWalls = 10000;

class Host : public zun::exchange::ImportHost {
 public:
  explicit Host(BaseDD& base) : base_(base) {}
  TZunDoc* Document() override { return nullptr; }
  BaseDD* Database() override { return &base_; }
  void PostFitAll() override {}

 private:
  BaseDD& base_;
};

template <class Kind>
Kind* Room(BaseDD& base) {
  auto* e = new (base.GetNouveau(sizeof(Kind))) Kind;
  e->SetTailleMax(sizeof(Kind));
  e->SetTaille(sizeof(Kind));
  return e;
}

// Walls 1 m long, 20 cm thick and 2.5 m high in rows of 100; two openings through each.
struct Model {
  Model() {
    // The run log goes to a scratch folder, not the user's.
    setenv("XDG_DATA_HOME", ("/tmp/zun_export_bench_" + std::to_string(getpid())).c_str(), 1);
    PVX::epsilon = 2.0;
    XPlan::fEcart = 0.1;
    base.IBaseDD(nullptr, 0, 1);
    for (int i = 0; i < kWalls; ++i) {
      double const x = (i % 100) * 120000.0, y = (i / 100) * 50000.0;
      XPoint3 bottom[4] = {{x, y + 10000, 0}, {x + 100000, y + 10000, 0}, {x + 100000, y - 10000, 0}, {x, y - 10000, 0}};
      XPoint3 top[4];
      for (int k = 0; k < 4; ++k) top[k] = bottom[k] + XVecteur3(0, 0, 250000);
      auto* wall = Room<Bloc>(base);
      wall->IBloc(bottom, top, &base, nullptr, 0);
      base.AjouterElement(wall, 0, 0);
      uint32_t const id = wall->GetID();
      base.Unlock();
      uint32_t previous = 0;
      for (double x0 : {20000.0, 60000.0}) {
        XPoint3 ob[4] = {{x + x0 + 20000, y + 10000, 0}, {x + x0, y + 10000, 0}, {x + x0, y - 10000, 0},
                         {x + x0 + 20000, y - 10000, 0}};
        XPoint3 ot[4];
        for (int k = 0; k < 4; ++k) ot[k] = ob[k] + XVecteur3(0, 0, 210000);
        auto* opening = Room<Ouv>(base);
        opening->IOuv(ob, ot, &base, nullptr, 0, id);
        base.AjouterElement(opening, 0, 0);
        uint32_t const child = opening->GetID();
        base.Unlock();
        // The wall's chain of children, linked as the relinking walk would (which reads the whole
        // list for each wall).
        if (previous == 0) {
          base.ElementAt(id)->SetIDFils(child);
        } else {
          base.ElementAt(previous)->SetIDFrereP(child);
        }
        base.Unlock();
        previous = child;
      }
    }
  }
  BaseDD base;
};

Model& TheModel() {
  static Model model;
  return model;
}

std::string Scratch() { return "/tmp/zun_export_bench_" + std::to_string(getpid()) + ".dxf"; }

void BM_ExportWallsAsDxf(benchmark::State& state) {
  Model& model = TheModel();
  Host host(model.base);
  gOdExportVersion.Set(3);  // AC1015
  std::string const path = Scratch();
  for (auto _ : state) {
    short const code = zun::exchange::ODWrite(host, path, 3);
    if (code != 0) state.SkipWithError("the export failed");
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(BM_ExportWallsAsDxf)->Unit(benchmark::kMillisecond);

void BM_KitWriteOfTheExportedDrawing(benchmark::State& state) {
  Model& model = TheModel();
  Host host(model.base);
  auto db = kit::Database::NewDrawing();
  zun::exchange::DebutConversionACAD(host);
  gZunToAcadUnits = 0.01;
  zun::exchange::ZunToOdLinetype(*db);
  zun::exchange::ZunToOdBase(*db);
  zun::exchange::FinConversionACAD();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string const text = kit::WriteDxfString(*db, "AC1015");
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetItemsProcessed(state.iterations() * kWalls);
}
BENCHMARK(BM_KitWriteOfTheExportedDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
