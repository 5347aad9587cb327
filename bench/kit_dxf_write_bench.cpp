// Writing 10^5 entities (lines, arcs and circles) as R2000 DXF: the drawing kit from its database
// against dxflib writing the same entities through its writer, in the same run, both to a file.
#include <benchmark/benchmark.h>
#include <dxflib/dl_dxf.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "exchange/kit/Database.h"
#include "exchange/kit/DxfWriter.h"

namespace {

constexpr int kEntities = 100000;

std::string Scratch(const char* name) { return "/tmp/zun_kit_write_" + std::to_string(getpid()) + "_" + name; }

std::unique_ptr<kit::Database> Drawing() {
  auto db = kit::Database::NewDrawing();
  kit::BlockRecord& ms = *db->modelSpace();
  for (int i = 0; i < kEntities; ++i) {
    double const x = i * 0.5, y = (i % 100) * 1.25;
    switch (i % 3) {
      case 0: {
        auto l = std::make_unique<kit::Line>();
        l->kind = kit::Kind::kLine;
        l->start = {x, y, 0};
        l->end = {x + 3.5, y + 1.75, 0};
        db->addEntity(ms, std::move(l));
        break;
      }
      case 1: {
        auto a = std::make_unique<kit::Arc>();
        a->kind = kit::Kind::kArc;
        a->ocsCenter = {x, y, 0};
        a->radius = 2.5;
        a->startAngle = 0.25;
        a->endAngle = 3.5;
        db->addEntity(ms, std::move(a));
        break;
      }
      default: {
        auto c = std::make_unique<kit::Circle>();
        c->kind = kit::Kind::kCircle;
        c->ocsCenter = {x, y, 0};
        c->radius = 1.25;
        db->addEntity(ms, std::move(c));
        break;
      }
    }
  }
  return db;
}

void BM_KitWriteDxfR2000(benchmark::State& state) {
  auto db = Drawing();
  std::string const path = Scratch("kit.dxf");
  for (auto _ : state) kit::WriteDrawing(*db, path, kit::SaveType::kDxf, "AC1015");
  std::remove(path.c_str());
}
BENCHMARK(BM_KitWriteDxfR2000)->Unit(benchmark::kMillisecond);

void BM_DxflibWriteR2000(benchmark::State& state) {
  std::string const path = Scratch("dxflib.dxf");
  for (auto _ : state) {
    DL_Dxf dxf;
    DL_WriterA* dw = dxf.out(path.c_str(), DL_Codes::AC1015);
    dxf.writeHeader(*dw);
    dw->sectionEnd();
    dw->sectionEntities();
    DL_Attributes const attributes("0", 256, -1, "BYLAYER", 1.0);
    for (int i = 0; i < kEntities; ++i) {
      double const x = i * 0.5, y = (i % 100) * 1.25;
      switch (i % 3) {
        case 0: dxf.writeLine(*dw, DL_LineData(x, y, 0, x + 3.5, y + 1.75, 0), attributes); break;
        case 1: dxf.writeArc(*dw, DL_ArcData(x, y, 0, 2.5, 14.32, 200.5), attributes); break;
        default: dxf.writeCircle(*dw, DL_CircleData(x, y, 0, 1.25), attributes); break;
      }
    }
    dw->sectionEnd();
    dw->dxfEOF();
    dw->close();
    delete dw;
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_DxflibWriteR2000)->Unit(benchmark::kMillisecond);

}  // namespace
