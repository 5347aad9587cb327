// Printing: six A4 pages (two across, three down) at 300 dots per inch and 1:100 of a plan of 10^4
// walls, written to a PDF file through the print system.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNPrintHandler.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "elements/blocks/Bloc.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/PrintingParam.h"

namespace {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "print_bench";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication application(argc, argv);
  return application;
}

// 100 x 100 walls, 8 m long and 20 cm thick, over the 42 m x 89 m the six pages show at 1:100.
void AddWalls(BaseDD& base) {
  for (int i = 0; i < 10000; ++i) {
    double const x = -2000000 + (i % 100) * 40000.0;
    double const y = -4200000 + (i / 100) * 84000.0;
    XPoint3 bottom[4] = {{x, y, 0}, {x + 30000, y, 0}, {x + 30000, y + 20000, 0}, {x, y + 20000, 0}};
    XPoint3 top[4];
    for (int k = 0; k < 4; ++k) top[k] = bottom[k] + XVecteur3(0, 0, 250000);
    void* place = base.GetNouveau(sizeof(Bloc));
    auto* wall = new (place) Bloc;
    wall->SetTailleMax(sizeof(Bloc));
    wall->SetTaille(sizeof(Bloc));
    wall->IBloc(bottom, top, &base, nullptr, 0);
    base.AjouterElement(wall, 0, 0);
    base.Unlock();
  }
}

void PrintSixPagesToPdf(benchmark::State& state) {
  Application();
  InitDessinSystem();
  TZunDoc doc;
  doc.ITZunDoc();
  AddWalls(*doc.GetBase());
  TZuNView view(&doc, 800, 600);
  view.SetDrawArea(1);
  TZuNViewPrint print(&doc, 800, 600);
  TZuNPrintHandler handler(&doc, &print);
  doc.GetPrefDoc()->fPrintingParam->pagesH.Set(2);
  doc.GetPrefDoc()->fPrintingParam->pagesV.Set(3);
  doc.GetBase()->Annex().factor.Set(100);
  std::string const path = (std::filesystem::temp_directory_path() / "zun_print_bench.pdf").string();
  handler.SetOutputFile(path);
  for (auto _ : state) {
    if (handler.Print(TZuNPrintHandler::kCmdPrintOne) != 0) state.SkipWithError("the job failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(PrintSixPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
