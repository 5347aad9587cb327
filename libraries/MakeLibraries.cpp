// Writes the starter libraries the program is installed with, as ordinary documents made through
// the element interface, so that they always follow the document format of this build:
//   zun_make_libraries FOLDER
// FOLDER/Frames holds door and window frames, FOLDER/Objects pieces of furniture and sanitary
// objects, FOLDER/Drawings a title block for layouts. Each file is written beside its place and
// renamed over it, then made read-only: nothing should save into an installed library.
#include <sys/stat.h>

#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/FileHead.h"
#include "base/FourCC.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/texts/Texte.h"
#include "model/ElemD.h"
#include "platform/UniString.h"
#include "app/document/TZunDoc.h"
#include "drawing/DessinSystem.h"
#include "palettes/LibraryPreviews.h"
#include "platform/AppleDouble.h"
#include "prefs/StandardColours.h"

namespace {

// Model units: 1 cm is 1000.
constexpr double kCm = 1000.0;

// A library document being filled.
class Library {
 public:
  Library() { fBase.IBaseDD(nullptr, 0, 1); }

  // A box from `lo` to `hi` (axis-aligned), in centimetres.
  void Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    XPoint3 bas[4], haut[4];
    double const xs[4] = {x0, x1, x1, x0};
    double const ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      bas[i] = XPoint3(xs[i] * kCm, ys[i] * kCm, z0 * kCm);
      haut[i] = XPoint3(xs[i] * kCm, ys[i] * kCm, z1 * kCm);
    }
    auto* block = new (fBase.GetNouveau(sizeof(Bloc))) Bloc;
    block->IBloc(bas, haut, &fBase, nullptr, 0);
    Add(block);
  }

  // The arc from a through m to b, in centimetres, at the floor.
  void Arc(double ax, double ay, double mx, double my, double bx, double by) {
    XPoint3 a(ax * kCm, ay * kCm, 0), m(mx * kCm, my * kCm, 0), b(bx * kCm, by * kCm, 0);
    auto* arc = new (fBase.GetNouveau(sizeof(Cercle))) Cercle;
    arc->ICercle(&a, &b, &m, &fBase, nullptr);
    Add(arc);
  }

  void Segment(double ax, double ay, double bx, double by) {
    XPoint3 a(ax * kCm, ay * kCm, 0), b(bx * kCm, by * kCm, 0);
    auto* segment = new (fBase.GetNouveau(sizeof(Segment3))) Segment3;
    segment->ISegment3(&a, &b, &fBase, nullptr);
    Add(segment);
  }

  // A line of text whose lower left corner is at (x, y), `height` cm high.
  void Text(double x, double y, double height, const char* text) {
    auto* t = new (fBase.GetNouveau(sizeof(Texte) + 64)) Texte;
    t->IElemBase(&fBase, nullptr);
    XVecteur3 const up(0, height * kCm, 0), along(height * kCm, 0, 0);
    XPoint3 const at(x * kCm, y * kCm, 0);
    t->SetOrigine(&at);
    t->SetVecHauteur(&up);
    t->SetVecLargeur(&along);
    t->SetStyleIndex(1);
    // The height is the vector's, not the style's.
    t->FlagON(Texte::kHauteurPropre);
    t->SetTexte(CUniString_AC(text));
    Add(t);
  }

  // The box the placed object is fitted by: a frame takes the opening's size from it, so that a
  // leaf drawn open beside its frame keeps its own size.
  void WorkBox(double x1, double y1, double z1) {
    fBase.Annex().workBox[0] = XPoint3(0, 0, 0);
    fBase.Annex().workBox[1] = XPoint3(x1 * kCm, y1 * kCm, z1 * kCm);
  }

  // Saved drawing 1, the plan of everything, which placed drawings show.
  void SavedPlan() {
    ElemD plan;
    char name[] = "Plan";
    plan.IElemD(name);
    plan.TakeView(nullptr, 1, 100, zun::SectionChoice{});
    fBase.GetDrawingListe()->Ajouter(&plan);
    fBase.GetDrawingListe()->Unlock();
  }

  bool Write(const std::string& path) {
    std::string const temporary = path + ".part";
    {
      TZunFile file(zun::FourCC("ZF01"), zun::FourCC("ZUN1"));
      file.Specify(temporary);
      file.CreateFile();
      if (file.OpenDataFork(kReadWritePermission) != 0) return false;
      short code = gPrefDataHead.Write(&file);
      if (code == 0) code = fBase.WriteZuNFile(&file);
      file.CloseDataFork();
      if (code != 0) {
        std::remove(temporary.c_str());
        return false;
      }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return false;
    return chmod(path.c_str(), 0444) == 0 && WritePreview(path);
  }

  // The preview the library palettes show for the entry: the plan, as a saved document carries
  // its view's picture.
  bool WritePreview(const std::string& path) {
    zun::platform::Image const picture = zun::palettes::DrawDatabasePicture(fBase, 150, 112);
    if (picture.IsNull()) return false;
    zun::platform::AppleDouble sidecar;
    sidecar.hasResourceFork = true;
    sidecar.resources.Put(zun::FourCC("PICT"), TZunDoc::kPreviewPictId, picture.EncodeJpeg(90), "Preview");
    return zun::platform::WriteAppleDouble(path, sidecar) == 0;
  }

 private:
  void Add(ElemBase* element) {
    element->GetDrawingFlagPtr()->SetON(1);
    // Drawn in the first standard colour, as new elements are.
    element->SetCouleur(zun::StandardColourIndex(0));
    fBase.AjouterElement(element, 0, 0);
    fBase.Unlock();
  }

  BaseDD fBase;
};

// Frames: x along the wall, y across it (the frame's depth), z up, from the frame's lower left
// corner. Frames are 4 cm wide around doors and 6 cm around windows, and as deep as a common
// wall (20 cm) so that in such a wall nothing is stretched.
constexpr double kDepth = 20;
constexpr double kDoorJamb = 4;
constexpr double kDoorHeight = 204;
constexpr double kLeaf = 4;

// A door of `leaves` leaves of `width` cm: jambs, head, each leaf drawn open square to the wall
// on the room side (y beyond the frame), and its swing in plan.
void Door(Library& lib, double width, int leaves) {
  double const total = leaves * width + 2 * kDoorJamb;
  double const height = kDoorHeight + kDoorJamb;
  lib.Box(0, 0, 0, kDoorJamb, kDepth, height);
  lib.Box(total - kDoorJamb, 0, 0, total, kDepth, height);
  lib.Box(kDoorJamb, 0, kDoorHeight, total - kDoorJamb, kDepth, height);
  double const r = width;
  // The first leaf hinges on the left jamb, a second one on the right jamb.
  double const hinge[2] = {kDoorJamb, total - kDoorJamb};
  for (int k = 0; k < leaves; ++k) {
    double const x = hinge[k];
    double const side = k == 0 ? 1.0 : -1.0;
    double const edge = x + side * kLeaf;
    lib.Box(side > 0 ? x : edge, kDepth, 0, side > 0 ? edge : x, kDepth + r, kDoorHeight);
    // The swing: from the closed leaf's free end round to the open leaf's.
    double const c = 0.7071067811865476 * r;
    lib.Arc(x + side * r, kDepth, x + side * c, kDepth + c, x, kDepth + r);
  }
  lib.WorkBox(total, kDepth, height);
}

constexpr double kWindowFrame = 6;
constexpr double kSash = 5;

// A window of `casements` casements: the frame, each casement's sash and its pane.
void Window(Library& lib, double width, double height, int casements) {
  double const f = kWindowFrame;
  lib.Box(0, 0, 0, f, kDepth, height);
  lib.Box(width - f, 0, 0, width, kDepth, height);
  lib.Box(f, 0, 0, width - f, kDepth, f);
  lib.Box(f, 0, height - f, width - f, kDepth, height);
  double const y0 = kDepth / 2 - 3, y1 = kDepth / 2 + 3;
  double const each = (width - 2 * f) / casements;
  for (int k = 0; k < casements; ++k) {
    double const x0 = f + k * each, x1 = x0 + each;
    lib.Box(x0, y0, f, x0 + kSash, y1, height - f);
    lib.Box(x1 - kSash, y0, f, x1, y1, height - f);
    lib.Box(x0 + kSash, y0, f, x1 - kSash, y1, f + kSash);
    lib.Box(x0 + kSash, y0, height - f - kSash, x1 - kSash, y1, height - f);
    // The pane, one centimetre thick.
    lib.Box(x0 + kSash, kDepth / 2 - 0.5, f + kSash, x1 - kSash, kDepth / 2 + 0.5, height - f - kSash);
  }
  lib.WorkBox(width, kDepth, height);
}

void DiningTable(Library& lib) {
  lib.Box(0, 0, 72, 160, 90, 75);
  for (double x : {3.0, 152.0}) {
    for (double y : {3.0, 82.0}) lib.Box(x, y, 0, x + 5, y + 5, 72);
  }
}

void Chair(Library& lib) {
  lib.Box(0, 0, 43, 45, 45, 47);
  for (double x : {2.0, 39.0}) {
    for (double y : {2.0, 39.0}) lib.Box(x, y, 0, x + 4, y + 4, 43);
  }
  lib.Box(0, 41, 47, 45, 45, 90);
}

void Bed(Library& lib) {
  lib.Box(0, 0, 0, 140, 200, 25);
  lib.Box(0, 0, 25, 140, 200, 45);
  lib.Box(0, 195, 0, 140, 200, 90);
  lib.Box(10, 160, 45, 130, 190, 55);
}

void Wardrobe(Library& lib) {
  lib.Box(0, 0, 0, 120, 60, 200);
}

void Bathtub(Library& lib) {
  lib.Box(0, 0, 0, 170, 5, 55);
  lib.Box(0, 70, 0, 170, 75, 55);
  lib.Box(0, 5, 0, 5, 70, 55);
  lib.Box(165, 5, 0, 170, 70, 55);
  lib.Box(5, 5, 0, 165, 70, 8);
}

void Washbasin(Library& lib) {
  lib.Box(0, 0, 80, 60, 45, 85);
  lib.Box(22, 0, 0, 38, 15, 80);
  lib.Arc(10, 15, 30, 38, 50, 15);
  lib.Segment(10, 15, 50, 15);
}

void Toilet(Library& lib) {
  lib.Box(0, 0, 0, 40, 18, 80);
  lib.Box(8, 18, 0, 32, 40, 40);
  lib.Arc(5, 40, 20, 62, 35, 40);
  lib.Segment(5, 40, 35, 40);
}

// A title block of 18 by 6 cm on the sheet: its frame, its fields and their labels.
void TitleBlock(Library& lib) {
  double const w = 18, h = 6;
  lib.Segment(0, 0, w, 0);
  lib.Segment(w, 0, w, h);
  lib.Segment(w, h, 0, h);
  lib.Segment(0, h, 0, 0);
  lib.Segment(0, 3, w, 3);
  lib.Segment(12, 0, 12, 3);
  lib.Segment(12, 1.5, w, 1.5);
  lib.Text(0.3, 4.2, 0.6, "Project");
  lib.Text(0.3, 1.2, 0.4, "Drawing");
  lib.Text(12.3, 2.0, 0.3, "Scale");
  lib.Text(12.3, 0.5, 0.3, "Date");
  lib.SavedPlan();
}

struct Entry {
  const char* folder;
  const char* name;
  std::function<void(Library&)> fill;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::string const root = argv[1];
  // The previews are drawn with the program's fonts and encoded as pictures, off any screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  // The colour table the standard colours name.
  if (InitDessinSystem() != 0) {
    std::fprintf(stderr, "%s: no colour table\n", argv[0]);
    return 1;
  }
  std::vector<Entry> const entries = {
      {"Frames", "Door 73", [](Library& l) { Door(l, 73, 1); }},
      {"Frames", "Door 83", [](Library& l) { Door(l, 83, 1); }},
      {"Frames", "Door 93", [](Library& l) { Door(l, 93, 1); }},
      {"Frames", "Double door 146", [](Library& l) { Door(l, 73, 2); }},
      {"Frames", "Window 60", [](Library& l) { Window(l, 60, 120, 1); }},
      {"Frames", "Window 100", [](Library& l) { Window(l, 100, 120, 1); }},
      {"Frames", "Window 120 two casements", [](Library& l) { Window(l, 120, 135, 2); }},
      {"Frames", "Window 160 two casements", [](Library& l) { Window(l, 160, 135, 2); }},
      {"Objects", "Table", DiningTable},
      {"Objects", "Chair", Chair},
      {"Objects", "Bed", Bed},
      {"Objects", "Wardrobe", Wardrobe},
      {"Objects", "Bathtub", Bathtub},
      {"Objects", "Washbasin", Washbasin},
      {"Objects", "Toilet", Toilet},
      {"Drawings", "Title block", TitleBlock},
  };
  mkdir(root.c_str(), 0755);
  for (Entry const& entry : entries) {
    std::string const folder = root + "/" + entry.folder;
    mkdir(folder.c_str(), 0755);
    std::string const path = folder + "/" + entry.name + ".zun";
    Library library;
    entry.fill(library);
    if (!library.Write(path)) {
      std::fprintf(stderr, "%s: could not write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
