#include "drawing/TDessin.h"

#include <cstring>
#include <utility>

#include "elements/blocks/Bloc.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/points/PntB.h"
#include "geometry/PointFunctions.h"
#include "base/Utilitaires.h"

TDessin::TDessin() {
  XPoint3 const origin;
  fPlanTravail.Init(origin, XVecteur3(0.0, 0.0, 1.0));
}

void TDessin::SelectPen(uint32_t style, uint32_t width, uint32_t colour) {
  fPen[0] = style;
  fPen[1] = width;
  fPen[2] = colour;
  Record({"SelectPen", {}, {style, width, colour}, {}});
}

void TDessin::SelectBrush(uint32_t pattern, uint32_t colour) { Record({"SelectBrush", {}, {pattern, colour}, {}}); }

void TDessin::ResetPosInPatLine() { Record({"ResetPosInPatLine", {}, {}, {}}); }

short TDessin::SetWrMode(short mode) {
  short const previous = fWrMode;
  fWrMode = mode;
  Record({"SetWrMode", {}, {mode}, {}});
  return previous;
}

void TDessin::StartPath() { Record({"StartPath", {}, {}, {}}); }

void TDessin::EndPath() { Record({"EndPath", {}, {}, {}}); }

void TDessin::BeginDrawing(int32_t what) { Record({"BeginDrawing", {}, {what}, {}}); }

void TDessin::EndDrawing(BaseDD*) { Record({"EndDrawing", {}, {}, {}}); }

void TDessin::DrawSeg(XPoint3 const& p1, XPoint3 const& p2, unsigned char newStroke) {
  Record({"DrawSeg", {p1, p2}, {newStroke}, {}});
}

void TDessin::DrawMarker(XPoint3 const* p, int kind, uint32_t colour) {
  Record({"DrawMarker", {p == nullptr ? XPoint3() : *p}, {kind, colour}, {}});
}

void TDessin::DrawText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double, double,
                       char const* text) {
  XPoint3 h, w;
  h.Init(height);
  w.Init(width);
  Record({"DrawText", {origin, h, w}, {}, text == nullptr ? std::string() : std::string(text)});
}

short TDessin::DrawBloc(Bloc& block) {
  XPoint3 corners[8];
  block.GetPtBasHaut(corners, corners + 4);
  Record({"DrawBloc", std::vector<XPoint3>(corners, corners + 8), {block.GetVisibilite()}, {}});
  return 0;
}

short TDessin::DrawCercle(Cercle& circle) {
  XPoint3 start, middle, end;
  circle.GetPDep(&start);
  circle.GetPInter(&middle);
  circle.GetPFin(&end);
  Record({"DrawCercle", {start, middle, end}, {circle.Is(Cercle::kCercleEntier) ? 1 : 0}, {}});
  return 0;
}

short TDessin::DrawSegment3(Segment3& segment) {
  Record({"DrawSegment3", {segment.GetPt1(), segment.GetPt2()}, {}, {}});
  return 0;
}

void TDessin::DrawMultiFace(MultiFace& mesh) {
  zun::DrawCall call{"DrawMultiFace", {}, {fMultiFaceMode, 0, 0}, {}};
  if (fMultiFaceMode != 1 && !mesh.Is(kElemJunctionFace)) {
    for (uint32_t i = 0; i < mesh.GetNbFacette3(); ++i) {
      XPoint3 a, b, c;
      mesh.GetFacette3(i, a, b, c);
      call.points.insert(call.points.end(), {a, b, c});
      ++call.values[1];
    }
    for (uint32_t i = 0; i < mesh.GetNbFacette4(); ++i) {
      XPoint3 a, b, c, d;
      mesh.GetFacette4(i, a, b, c, d);
      call.points.insert(call.points.end(), {a, b, c, d});
      ++call.values[1];
    }
  }
  if (fMultiFaceMode != 2) {
    for (uint32_t i = 0; i < mesh.GetNbSegment(); ++i) {
      XPoint3 a, b;
      mesh.GetSegment(i, a, b);
      if (a == b) continue;
      call.points.insert(call.points.end(), {a, b});
      ++call.values[2];
    }
  }
  Record(std::move(call));
}

void TDessin::DrawPntB(PntB& point) { Record({"DrawPntB", {point.GetPnt()}, {}, {}}); }

void TDessin::DrawSegTrav(XPoint3 const& a, XPoint3 const& b) { Record({"DrawSegTrav", {a, b}, {}, {}}); }

void TDessin::DrawOptBlocTrav(XPoint3 const* corners) {
  Record({"DrawOptBlocTrav", std::vector<XPoint3>(corners, corners + 8), {}, {}});
}

void TDessin::GetPlanTravail(XPoint3& origin, XVecteur3& normal) const {
  origin = fPlanTravail.GetOrigine();
  normal = fPlanTravail.GetNormal();
}

void TDessin::SetPlanTravail(XPoint3& origin, XVecteur3& normal) { fPlanTravail.Init(origin, normal); }

void TDessin::GetPlanProj(XPoint3& origin, XVecteur3& normal) const {
  Photo const& photo = fPhotos[fIndexPhoto];
  origin = photo.fCible;
  normal = photo.fObservateur - photo.fCible;
}

void TDessin::MiseAJourClipVol() {
  fNewClip = 1;
  Record({"MiseAJourClipVol", {}, {}, {}});
}

void TDessin::InitPrmPers() {
  if (fPrmPers == nullptr) fPrmPers = std::make_unique<PrmPers>();
  Record({"InitPrmPers", {}, {}, {}});
}

void TDessin::FlushPixMap(bool force) { Record({"FlushPixMap", {}, {force ? 1 : 0}, {}}); }

void TDessin::GetScale(XPoint2* centre, int32_t* numerator, int32_t* denominator) const {
  if (centre != nullptr) *centre = fScaleCentre;
  if (numerator != nullptr) *numerator = fNumer;
  if (denominator != nullptr) *denominator = fDenom;
}

void TDessin::SetScale(XPoint2* centre, int32_t numerator, int32_t denominator, unsigned char) {
  if (centre != nullptr) fScaleCentre = *centre;
  // A scale of zero or below would make every later division meaningless.
  if (numerator >= 1) fNumer = numerator;
  if (denominator >= 1) fDenom = denominator;
}

void TDessin::InitProjectionPhoto(uint32_t slot, Photo& photo) {
  if (slot < kNbPhotos) fPhotos[slot] = photo;
}

void TDessin::SelectPhoto(uint32_t slot, Photo photo) {
  if (slot >= kNbPhotos) return;
  fPhotos[slot] = photo;
  fIndexPhoto = slot;
}

void TDessin::GetPhoto(uint32_t slot, Photo* photo) const {
  if (photo != nullptr && slot < kNbPhotos) *photo = fPhotos[slot];
}

void TDessin::EncombrementText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                               double spacing, char const* text, XPoint3& min, XPoint3& max) {
  // A longer text is measured by its first 2047 characters.
  char buffer[2048] = {};
  if (text != nullptr) std::strncpy(buffer, text, sizeof buffer - 1);
  short ends[2048];
  short const lines = GetLigneStarts(buffer, 2048, ends);
  XVecteur3 step = height;
  step.Normer(spacing == 0.0 ? 1.0 : spacing);
  step = -step;
  XPoint3 p = origin;
  for (short i = 0; i < lines; ++i) {
    if (i > 0) p += step;
    if (i > 0 && ends[i] == ends[i - 1] + 1) continue;
    min = Min(min, p + width, p, p + height);
    max = Max(max, p + width, p, p + height);
  }
}
