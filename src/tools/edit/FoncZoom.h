// The tools that act on the drawing view instead of the model: the zoom window (a rectangle fills
// the view), the click zoom (the click becomes the centre, the scale changes by a factor or goes
// to 1:1), the dynamic zoom (the pointer's vertical movement zooms live about a clicked centre)
// and the print frame (the click becomes the centre of the printed pages). All are one-shot tools.
#pragma once

#include <cstdint>

#include "geometry/GeometryFunctions.h"
#include "geometry/XPoint2.h"
#include "tools/base/Fonction.h"

// Commands that start these tools.
enum : short {
  kCmdZoomFenetre = 31012,
  kCmdZoomUnPourUn = 31014,
  kCmdZoomFois5 = 31015,
  kCmdZoomFois2 = 31016,
  kCmdZoomRecentre = 31017,
  kCmdZoomDynamique = 31044,
  kCmdCadrerPrint = 32305,
};

class FoncZoom : public FonctionEtat {
 public:
  FoncZoom();
  // No snapping: the rectangle follows the pointer itself.
  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  void Reticule(XPoint3&) override {}
  void Reticule2(XPoint3& point) override;
  short Do() override;
  // The rectangle of p1 and p2 grown to the proportions of the visible area, centred on their
  // middle; 0 (out unchanged) when p1 and p2 coincide.
  unsigned char GetRectZoom(Rect2* out, XPoint2* p1, XPoint2* p2);
  // The same for an area of w x h drawing units (a zero side keeps the rectangle as shown).
  static unsigned char RectZoom(Rect2* out, XPoint2 const& p1, XPoint2 const& p2, double w, double h);
};

class FoncZoomP : public FonctionEtat {
 public:
  FoncZoomP();
  short IFoncZoomP(TZunDoc* document, uint32_t command, uint32_t factor);
  void Reticule(XPoint3&) override {}
  void Reticule2(XPoint3& point) override;
  short Do() override;
  uint32_t GetFacteur() const { return facteur; }
  // The scale after the zoom of `command` with `factor` from p pixels for u units; false when the
  // result does not fit (the scale then stays).
  static bool NewScale(uint32_t command, uint32_t factor, int32_t& p, int32_t& u);

 private:
  // The half sizes of the rectangle the zoom shows around its point, at the current scale.
  XPoint2 HalfSizes() const;

  uint32_t facteur = 0;
};

class FoncZoomD : public FonctionEtat {
 public:
  FoncZoomD();
  void Reticule(XPoint3& point) override;
  void Reticule2(XPoint3& point) override;
  // The preview renders the view itself.
  unsigned char AutoFlush() override { return 0; }
  short Do() override;
  double GetRapport() const { return rapport; }

 private:
  XPoint2 centreVue;
  int32_t pixels = 0;
  int32_t unites = 0;
  double rapport = 1.0;
};

class FoncCadrerPrint : public FonctionEtat {
 public:
  FoncCadrerPrint();
  short IFonction(TZunDoc* document, uint32_t command) override;
  void Reticule(XPoint3& point) override;
  short Do() override;
};

// The full-view crosshair at c: two lines across the whole visible area, inside one path.
void DrawCroixPleineVue(TDessin* d, XPoint2 const& c);
