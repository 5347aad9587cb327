/*
 * Draws three-dimensional elements in a two-dimensional view. Points pass through the current
 * projection fProj, segments and circles are first cut by the mask list fClip, and the result ends
 * in the pen, path and fill calls of TDessin2D. Drawing methods record their call first, then
 * usually hold a Nest while they call other recording methods. A camera slot supplies the
 * projection and scale; SetScale then rebuilds the clip lists from the drawing area, the
 * projection and the working plane, so a change to one of these needs that rebuild before drawing
 * follows it.
 */
#include "drawing/TDessin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/ProcDessinGL.h"
#include "drawing/Projection.h"
#include "elements/blocks/Bloc.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/points/PntB.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "base/BilanPers.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/PCercle.h"
#include "hidden/PersSeg.h"
#include "hidden/PVec3.h"
#include "prefs/PreferenceApp.h"

namespace {

// The default camera: one metre above the origin, seen from above south-east.
constexpr double kCibleZ = 100000.0;

// The cut of segment seg by the mask list into the segment's cut record.
void CouperSegment(EqListe const& clip, XPoint3 const* seg, CoupSeg& cut) { clip.Couper(seg, cut); }

// The cut of the whole circle by the mask list.
void CouperCercle(EqListe const& clip, PCercle const& circle, CoupSeg& cut) { clip.Couper(circle, cut); }

// Whether the mask hides the point.
bool CachePoint(EqPers const& mask, XPoint3 const& p) { return mask.VoirP(p) == zun::kHidden; }

// Liang-Barsky: the part of a-b inside the rectangle; false when none.
bool ClipRect(XPoint2& a, XPoint2& b, double xMin, double yMin, double xMax, double yMax) {
  // The kept part runs from t0 to t1. For a = (0, 0), b = (10, 0) and a rectangle with x from 2 to
  // 8, t0 becomes 0.2 and t1 0.8.
  double t0 = 0.0;
  double t1 = 1.0;
  double const dx = b.x - a.x;
  double const dy = b.y - a.y;
  double const p[4] = {-dx, dx, -dy, dy};
  double const q[4] = {a.x - xMin, xMax - a.x, a.y - yMin, yMax - a.y};
  for (int i = 0; i < 4; ++i) {
    // The segment is parallel to this edge: it is either wholly beyond it or not limited by it,
    // and dividing by p[i] is impossible.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double const r = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
  }
  // Both ends are worked out before either is written back, because both start from the old a.
  XPoint2 const start(a.x + t0 * dx, a.y + t0 * dy);
  XPoint2 const end(a.x + t1 * dx, a.y + t1 * dy);
  a = start;
  b = end;
  return true;
}

// The corners of face f of a block: 0 the bottom, 1 to 4 the sides, 5 the top.
void FaceBloc(XPoint3 const* c, int f, XPoint3* out) {
  if (f == 0 || f == 5) {
    int const base = f == 0 ? 0 : 4;
    for (int k = 0; k < 4; ++k) out[k] = c[base + k];
    return;
  }
  // Side f stands on the bottom corners f - 1 and f % 4, listed in order round the face. Side 4
  // gives corners 3, 7, 4, 0, closing the ring.
  out[0] = c[f - 1];
  out[1] = c[f - 1 + 4];
  out[2] = c[f % 4 + 4];
  out[3] = c[f % 4];
}

// The section of the block of corners c by the plane: one segment per face that crosses it (a
// face lying in the plane gives none, its sides give its outline), the faces whose bit is set in
// `skip` (a wall's face numbers: 0 to 3 the sides, 4 the bottom, 5 the top) left out; the count,
// at most 6.
int SectionBloc(XPoint3 const* c, XPlan const& plane, XPoint3* starts, XPoint3* ends, uint32_t skip) {
  int n = 0;
  for (int f = 0; f < 6; ++f) {
    // Translates this loop's face order into the wall's: 0 becomes 4, 5 stays 5, and sides 1 to 4
    // become 0 to 3.
    int const wallFace = f == 0 ? 4 : (f == 5 ? 5 : f - 1);
    if ((skip & (1u << wallFace)) != 0) continue;
    XPoint3 face[4];
    FaceBloc(c, f, face);
    XPoint3 cuts[8];
    int m = 0;
    // Near-equal points count once, so a plane passing through a corner does not yield two cuts
    // there.
    auto add = [&](XPoint3 const& p) {
      for (int i = 0; i < m; ++i) {
        if (cuts[i].EstProcheDe(p)) return;
      }
      cuts[m++] = p;
    };
    for (int k = 0; k < 4; ++k) {
      XPoint3 const& a = face[k];
      XPoint3 const& b = face[(k + 1) % 4];
      short const sa = plane.Sens(a);
      short const sb = plane.Sens(b);
      // Only the edge's first end is tested for lying in the plane; its second end is the first of
      // the next edge. An edge adds at most one point, so four is the most a face can give.
      if (sa == 0) add(a);
      if (sa * sb < 0) add(plane.IntersectionI(a, b));
    }
    // One distinct point means the plane only touches a corner, and there is nothing to draw.
    if (m == 2) {
      starts[n] = cuts[0];
      ends[n] = cuts[1];
      ++n;
    }
  }
  return n;
}

}  // namespace

TDessin::TDessin() {
  // The three lists must exist before SelectPhoto is called further down, since that leads to
  // SetScale, which goes through all of them.
  fEqClip = PersElem::Construit<EqListe>(fZoneClip);
  fEqCoupe = PersElem::Construit<EqListe>(fZoneCoupe);
  fEqSection = PersElem::Construit<EqListe>(fZoneSection);
  for (EqListe* list : {fEqClip, fEqCoupe, fEqSection}) list->Init(kTailleClip, zun::kHidden);

  XPoint3 target(0.0, 0.0, kCibleZ);
  XPoint3 observer(1000000.0, -1000000.0, 1100000.0);
  XPoint2 origin;
  Photo const standard(target, observer, 1, 5000, origin);
  for (Photo& photo : fPhotos) photo = standard;
  // Slots 5 and 6 look at the common target from its own height, one along x and the other along
  // y, so their line of sight is horizontal.
  fPhotos[5].fObservateur = XPoint3(-1000.0, 0.0, kCibleZ);
  fPhotos[6].fObservateur = XPoint3(0.0, -1000.0, kCibleZ);
  fIndexPhoto = 0;
  // Gives the view its first projection; Projette and the primitives built on it use fProj without
  // a null test.
  SelectPhoto(0, fPhotos[0]);
  // The OpenGL visitors only draw when the view draws through OpenGL; making them costs nothing
  // and needs no display, so they are always there.
  fVisiteurGLS = std::make_unique<ProcDessinGLS>(this, ProcAction::kLines);
  fVisiteurGL = std::make_unique<ProcDessinGL>(this, ProcAction::kFaces);
  fGreenModifie = 1;
  fVisiteur = std::make_unique<ProcDessin>(this, ProcAction::kLines);
  SetProcDessin(fVisiteur.get(), fVisiteurGLS.get(), fVisiteurGL.get());
}

TDessin::~TDessin() {
  // The visitors are members and are destroyed after this body, so the pointers handed over in the
  // constructor are withdrawn first.
  SetProcDessin(nullptr, nullptr, nullptr);
  // The view owns both projections through plain pointers; InitProjectionPhoto moves them between
  // the two fields and deletes the one that drops out.
  delete fProj;
  delete fOldProj;
}

// ---- pen and paths

void TDessin::SelectPen(int32_t style, int32_t width, uint32_t colour) {
  Record({"SelectPen", {}, {style, width, colour}, {}});
  TDessin2D::SelectPen(style, width, colour);
}

void TDessin::SelectBrush(uint32_t pattern, uint32_t colour) {
  Record({"SelectBrush", {}, {pattern, colour}, {}});
  TDessin2D::SelectBrush(pattern, colour);
}

void TDessin::ResetPosInPatLine() {
  Record({"ResetPosInPatLine", {}, {}, {}});
  TDessin2D::ResetPosInPatLine();
}

short TDessin::SetWrMode(short mode) {
  Record({"SetWrMode", {}, {mode}, {}});
  Nest nest(*this);
  // The previous mode is read before the change because it is the answer.
  short const previous = TDessin2D::GetWrMode();
  TDessin2D::SetWrMode(mode);
  return previous;
}

void TDessin::StartPath() {
  Record({"StartPath", {}, {}, {}});
  TDessin2D::StartPath();
}

void TDessin::EndPath() {
  Record({"EndPath", {}, {}, {}});
  TDessin2D::EndPath();
}

void TDessin::BeginDrawing(unsigned char what) {
  Record({"BeginDrawing", {}, {what}, {}});
  Nest nest(*this);
  TDessin2D::BeginDrawing(what);
}

void TDessin::EndDrawing(BaseDD* base) {
  Record({"EndDrawing", {}, {}, {}});
  Nest nest(*this);
  // The OpenGL content is flushed before the base class ends the drawing.
  if (UseOpenGL() && base != nullptr) base->FlushGL(this, nullptr);
  TDessin2D::EndDrawing(base);
}

short TDessin::GetDrawPort(zun::platform::Image* port, unsigned char flag) {
  // Drawing into a given image switches recording off, and this method does not switch it back on.
  if (port != nullptr) fRecording = false;
  return TDessin2D::GetDrawPort(port, flag);
}

short TDessin::FlushPixMap(bool force) {
  Record({"FlushPixMap", {}, {force ? 1 : 0}, {}});
  return TDessin2D::FlushPixMap(force);
}

// ---- projected primitives

XPoint2 TDessin::Projette(XPoint3 const& p) const { return fProj->Projette(p); }

// Answers 1 without a projection. Otherwise the conversion results are or-ed together: every point
// is tried, and one failure is enough to make the answer non-zero.
int TDessin::User3ToDeviceCoord(XPoint3 const* points, DevPointReel* out, int n) const {
  if (fProj == nullptr) return 1;
  int answer = 0;
  for (int i = 0; i < n; ++i) {
    XPoint2 const q = fProj->Projette(points[i]);
    answer |= UserToDeviceCoord(&q, &out[i], 1);
  }
  return answer;
}

void TDessin::MoveTo(XPoint3 const* p) {
  XPoint2 const q = Projette(*p);
  MoveTo2(q.x, q.y, 1);
}

void TDessin::LineTo(XPoint3 const* p) {
  XPoint2 const q = Projette(*p);
  LineTo2(q.x, q.y);
}

void TDessin::DrawPLine(XPoint3 const* points, int n, unsigned char closed) {
  if (n < 1) return;
  // Starting from the last point closes the outline with n lines: three points are drawn 3-1, 1-2,
  // 2-3. An open line of one point only moves the pen.
  if (closed) {
    MoveTo(&points[n - 1]);
    for (int i = 0; i < n; ++i) LineTo(&points[i]);
  } else {
    MoveTo(&points[0]);
    for (int i = 1; i < n; ++i) LineTo(&points[i]);
  }
}

void TDessin::DrawMarker(XPoint3 const* p, int kind, uint32_t colour) {
  // Recorded before the null test, so a call with a null point still appears in the record, with a
  // default point in its place.
  Record({"DrawMarker", {p == nullptr ? XPoint3() : *p}, {kind, colour}, {}});
  if (p == nullptr || fProj == nullptr) return;
  Nest nest(*this);
  XPoint2 const q = Projette(*p);
  // Only the first mask after the global one is asked: the clip volume, or the cut plane.
  EqPers const* first = fClip != nullptr ? fClip->GetFirst() : nullptr;
  if (first != nullptr && CachePoint(*first, *p)) return;
  TDessin2D::DrawMarker(q, kind, colour);
}

void TDessin::FillArea(XPoint3 const* points, int n) {
  if (n < 1) return;
  // A contour larger than the fill buffers makes them grow first. The size is checked again
  // afterwards, and the face is left out if there is still no room.
  if (n > GetNBPointsMaxContour() && AllouerBuffersFillArea(n) != 0) return;
  double* buffer = GetContourFillBuffer();
  if (buffer == nullptr || n > GetNBPointsMaxContour()) return;
  // A lit face is drawn sub-facet by sub-facet, four points each: those need no heap block.
  XPoint2 few[8];
  std::vector<XPoint2> many;
  XPoint2* images = few;
  if (n > 8) {
    many.resize(static_cast<std::size_t>(n));
    images = many.data();
  }
  for (int i = 0; i < n; ++i) images[i] = Projette(points[i]);
  TDessin2D::FillArea(images, n);
}

// Cuts the segment in space and only then projects the pieces, so the masks work on true
// positions. A null list means no cut; a segment left without pieces draws nothing.
void TDessin::TraceCoupe(EqListe const* clip, XPoint3 const& a, XPoint3 const& b, unsigned char force) {
  PersSeg seg;
  seg.Init(a, b);
  seg.GetCoup().SetMaxCoupure(4);
  if (clip != nullptr) {
    XPoint3 const ends[2] = {a, b};
    CouperSegment(*clip, ends, seg.GetCoup());
  }
  // A concave clip (a placed drawing's outline) may leave several pieces: each is drawn.
  int32_t const pieces = seg.GetNbSousElement();
  for (int32_t i = 0; i < pieces; ++i) {
    XPoint3 const start = seg.GetDebutSousElement(i);
    XPoint3 const end = seg.GetFinSousElement(i);
    // One straight piece may project to several points, at most ten here, which are joined as a
    // polyline.
    XPoint2 images[10];
    int32_t const n = fProj->Projetter(start, end, images, 10);
    // The caller's flag applies to the first piece only; later pieces begin after a gap and pass
    // 1, as MoveTo does.
    MoveTo2(images[0].x, images[0].y, i == 0 ? force : 1);
    for (int32_t k = 1; k < n; ++k) LineTo2(images[k].x, images[k].y);
  }
}

void TDessin::DrawSeg(XPoint3 const& p1, XPoint3 const& p2, unsigned char newStroke) {
  Record({"DrawSeg", {p1, p2}, {newStroke}, {}});
  // OpenGL gets the points in space, neither projected nor cut by the masks here.
  if (UseOpenGL()) {
    fGL->Begin(zun::platform::GL::Primitive::kLines);
    fGL->Vertex(p1.x, p1.y, p1.z);
    fGL->Vertex(p2.x, p2.y, p2.z);
    fGL->End();
    return;
  }
  Nest nest(*this);
  TraceCoupe(fClip, p1, p2, newStroke);
}

void TDessin::DrawSegTrav(XPoint3 const& a, XPoint3 const& b) {
  Record({"DrawSegTrav", {a, b}, {}, {}});
  Nest nest(*this);
  // Uses fEqClip even when the view is set to a cut or a section, so these lines are not limited
  // by the cut planes. A null fClip still means no clipping. The path is left to the caller.
  TraceCoupe(fClip != nullptr ? fEqClip : nullptr, a, b, 1);
}

void TDessin::DrawSegSansClip(XPoint3 const& a, XPoint3 const& b) {
  Record({"DrawSegSansClip", {a, b}, {}, {}});
  Nest nest(*this);
  XPoint2 images[10];
  int32_t const n = fProj->Projetter(a, b, images, 10);
  StartPath();
  MoveTo2(images[0].x, images[0].y, 1);
  for (int32_t k = 1; k < n; ++k) LineTo2(images[k].x, images[k].y);
  EndPath();
}

// Adds edge p-q unless an earlier one has the same image, in either direction. The candidate is
// written at index `count` before the comparison and kept only by raising `count`, so the arrays
// need a free place there.
void TDessin::AddBufDrawOptBlocTrav(XPoint2* a2, XPoint2* b2, XPoint3* a3, XPoint3* b3, int32_t& count,
                                    XPoint3 const& p, XPoint3 const& q) const {
  if (p == q) return;
  a2[count] = Projette(p);
  b2[count] = Projette(q);
  a3[count] = p;
  b3[count] = q;
  for (int32_t i = 0; i < count; ++i) {
    bool const same = a2[i] == a2[count] && b2[i] == b2[count];
    bool const reverse = a2[i] == b2[count] && b2[i] == a2[count];
    if (same || reverse) return;
  }
  ++count;
}

void TDessin::DrawOptBlocTrav(XPoint3 const* corners) {
  Record({"DrawOptBlocTrav", std::vector<XPoint3>(corners, corners + 8), {}, {}});
  Nest nest(*this);
  // The order matters, as the first of several edges with one image is kept: the bottom ring, then
  // the top ring, then the uprights. Seen straight from above, the top edges fall on the bottom
  // ones and are dropped.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  XPoint2 a2[12];
  XPoint2 b2[12];
  XPoint3 a3[12];
  XPoint3 b3[12];
  int32_t count = 0;
  for (auto const& edge : kEdges) AddBufDrawOptBlocTrav(a2, b2, a3, b3, count, corners[edge[0]], corners[edge[1]]);
  StartPath();
  for (int32_t i = 0; i < count; ++i) DrawSegTrav(a3[i], b3[i]);
  EndPath();
}

// Draws the arc from p1 to p2 that passes through p3, or the whole circle through the three points
// when mode is 1. A plane seen face-on is handled in flat coordinates, with a direct device arc
// where possible and a polyline otherwise; other planes are stepped in a frame of their own and
// projected point by point.
void TDessin::DrawArc(XPoint3 const* p1, XPoint3 const* p2, XPoint3 const* p3, int mode) {
  Record({"DrawArc", {*p1, *p2, *p3}, {mode}, {}});
  Nest nest(*this);
  uint32_t colour = 0;
  GetPenSelected(nullptr, nullptr, &colour);
  XPoint3 c;
  // Without a centre there is no circle to draw, and a marker at p1 takes its place.
  if (CentreCercle3Pt(p1, p2, p3, &c) == 0) {
    StartPath();
    DrawMarker(p1, 4, colour);
    EndPath();
    return;
  }
  XPoint3 savedO;
  XVecteur3 savedN;
  // The projection answers questions about its working plane, so the circle's plane is lent to it
  // further down. The saved plane must be put back on each path before drawing goes on or the
  // method returns.
  fProj->GetPlanTravail(savedO, savedN);
  XVecteur3 n = (*p1 - *p3) ^ (*p2 - *p3);
  XPoint3 const* first = p1;
  XPoint3 const* last = mode == 1 ? p1 : p2;
  if (mode == 0) {
    XPoint3 projOrigin;
    XVecteur3 projNormal;
    fProj->GetPlanProj(projOrigin, projNormal);
    // The loops below step upwards from a0 to a1, so the ends must come in that sense. With p1 =
    // (1, 0), p2 = (0, 1) and p3 at 45 degrees between them, n points to -z; against a projection
    // normal of +z the product is negative and the ends stay. With p1 and p2 exchanged they are
    // swapped back.
    if (projNormal * n >= 0.0) {
      first = p2;
      last = p1;
      n = -n;
    }
  }
  fProj->InitTravail(c, n);

  if (fProj->TravProjParallele()) {
    // The test is done, so the view's own working plane returns before anything is projected.
    fProj->InitTravail(savedO, savedN);
    XPoint2 const c2 = Projette(c);
    XPoint2 s2, e2;
    double a0 = 0.0, a1 = 0.0, r = 0.0;
    XPoint2 const f2 = Projette(*first);
    XPoint2 const l2 = Projette(*last);
    if (DefArc(c2, f2, mode == 1 ? f2 : l2, &s2, &e2, &a0, &a1, &r) != 0) return;
    DevPointReel corners[2];
    // Two opposite corners of the square round the circle, converted to learn its size on the
    // device.
    XPoint2 const square[2] = {XPoint2(c2.x - r, c2.y + r), XPoint2(c2.x + r, c2.y - r)};
    if (UserToDeviceCoord(square, corners, 2) == 0) {
      double const w = std::fabs(corners[1].x - corners[0].x);
      double const h = std::fabs(corners[1].y - corners[0].y);
      // A circle under a tenth of a device unit in either direction is replaced by a marker.
      if (w < 0.1 || h < 0.1) {
        StartPath();
        TDessin2D::DrawMarker(c2, 4, colour);
        EndPath();
        return;
      }
      DevPointReel dc;
      bool const centreConverts = UserToDeviceCoord(&c2, &dc, 1) == 0;
      if (fContext != nullptr) {
        if (centreConverts) {
          int32_t num = 1, den = 1;
          TDessin2D::GetScale(&num, &den);
          StartPath();
          // The radius is brought to the drawing's scale: 5000 at 1/50 gives 100. When the centre
          // has no device position, control falls through to the polyline.
          DrawArcRc(dc, r * num / den, a0, a1);
          EndPath();
          return;
        }
      } else {
        uint32_t style = 0, width = 0;
        GetPenSelected(&style, &width, nullptr);
        // The rectangle form is tried only below 8192 device units, with pen style and width 0,
        // and for a whole circle or a radius small against the pixel. With a pixel size of 1, a
        // radius of 100 gives 0.01 and passes, while 120 gives 0.0083 and does not.
        if (w < 8192 && h < 8192 && style == 0 && width == 0 &&
            (GetPixelTaille() / r > 0.008726646259971648 || mode == 1)) {
          DevPointReel ds;
          if (centreConverts && UserToDeviceCoord(&s2, &ds, 1) == 0) {
            DevRectReel rect{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                             std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
            double angles[2] = {a0, a1};
            // Zero means the arc was drawn; another answer leaves it to the polyline.
            if (DrawArcRc(&rect, &ds, &dc, angles) == 0) return;
          }
        }
      }
    }
    // The arc as a polyline whose step follows the device size of the radius.
    DevPointReel points[40];
    unsigned short count = 0;
    auto add = [&](XPoint2 const& q) {
      // A point without a device position is left out, and the count cannot pass the array's 40
      // places.
      if (count < 40 && UserToDeviceCoord(&q, &points[count], 1) == 0) ++count;
    };
    add(s2);
    double const step = ArcInc(a1 - a0, r);
    // A step of zero would loop forever; the arc is then just its two ends.
    if (step > 0.0) {
      for (double a = a0 + step; a < a1; a += step) add(XPoint2(c2.x + r * std::cos(a), c2.y + r * std::sin(a)));
    }
    add(e2);
    DrawPLineRc(points, count);
    return;
  }

  // Not face-on: the arc is drawn in a true-shape frame of its own plane, then projected.
  ProjectionAxo frame;
  // In this frame the circle keeps its true shape, so points come from plain cosine and sine,
  // return to space through DeProjette, and are projected by MoveTo and LineTo.
  frame.Init(n, c);
  frame.InitTravail(c, n);
  // In this case one straight line stands for the whole circle, drawn between two opposite corners
  // of the square round it, with the radius cut to a whole number.
  if (fProj->TravProjOrtho() && fProj->EstDeTypeAxo() && mode == 1) {
    fProj->InitTravail(savedO, savedN);
    XPoint2 const c2 = frame.Projette(c);
    XPoint2 const q1 = frame.Projette(*p1);
    double const r = std::trunc(std::hypot(q1.x - c2.x, q1.y - c2.y));
    XPoint3 const from = frame.DeProjette(XPoint2(c2.x - r, c2.y - r));
    XPoint3 const to = frame.DeProjette(XPoint2(c2.x + r, c2.y + r));
    StartPath();
    MoveTo(&from);
    LineTo(&to);
    EndPath();
    return;
  }
  fProj->InitTravail(savedO, savedN);
  XPoint2 const c2 = frame.Projette(c);
  XPoint2 const f2 = frame.Projette(*first);
  XPoint2 const l2 = frame.Projette(*last);
  XPoint2 s2, e2;
  double a0 = 0.0, a1 = 0.0, r = 0.0;
  if (DefArc(c2, f2, mode == 1 ? f2 : l2, &s2, &e2, &a0, &a1, &r) != 0) return;
  StartPath();
  XPoint3 p = frame.DeProjette(s2);
  MoveTo(&p);
  double const step = ArcInc(a1 - a0, r);
  if (step > 0.0) {
    for (double a = a0 + step; a < a1; a += step) {
      p = frame.DeProjette(XPoint2(c2.x + r * std::cos(a), c2.y + r * std::sin(a)));
      LineTo(&p);
    }
  }
  // The exact end is added by itself, as the steps rarely land on a1.
  p = frame.DeProjette(e2);
  LineTo(&p);
  EndPath();
}

// ---- element drawing

uint32_t TDessin::CouleurSection(bool selected) { return selected ? zun::SelectionColour() : zun::CutColour(); }

// Gathers the section of the block by the working plane and then its edges, cuts each by the clip,
// rounds to device positions and draws each distinct line once. The pen is changed for every line
// and restored at the end.
short TDessin::DrawBloc(Bloc& block) {
  XPoint3 corners[8];
  block.GetPtBasHaut(corners, corners + 4);
  Record({"DrawBloc", std::vector<XPoint3>(corners, corners + 8), {block.GetVisibilite()}, {}});
  Nest nest(*this);
  uint32_t style = 0, width = 0, colour = 0;
  GetPenSelected(&style, &width, &colour);

  // Room for 6 section segments and 12 edges.
  XPoint3 starts[18];
  XPoint3 ends[18];
  uint32_t colours[18];
  XPlan green;
  GetPlanTravail(green);
  // A face that a junction multiface draws is drawn there, cut where the joined wall meets it;
  // its section would draw it whole across the joint.
  uint32_t const joined = block.Is(kElemSimplified) ? 0 : block.FacesOfJunctionMultiFaces();
  // The section goes in first because the first of several coinciding lines is the one drawn:
  // where an edge falls on the section, the section colour wins.
  int n = SectionBloc(corners, green, starts, ends, joined);
  std::fill(colours, colours + n, CouleurSection(block.Is(kElemSelected)));
  // With clip type 3 only the section is shown, so the edges are not added.
  if (fTypeClip != 3) {
    uint32_t first[12];
    uint32_t second[12];
    uint32_t const edges =
        block.Is(kElemSimplified) ? block.BlocGeo::GetSegIndice(first, second) : block.GetSegIndice(first, second);
    for (uint32_t e = 0; e < std::min(edges, 12u); ++e) {
      // A block has eight corners, so an index above 7 names none and its edge is skipped.
      if (first[e] > 7 || second[e] > 7) continue;
      starts[n] = corners[first[e]];
      ends[n] = corners[second[e]];
      colours[n] = colour;
      ++n;
    }
  }

  // Beyond the device range a point has no device position: pieces are clipped to the range.
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // The y arguments are opposite in sign to the x ones because device y runs against user y; the
  // results then come out as a minimum and a maximum.
  DeviceToUserCoord(-kMaxDevice, kMaxDevice, &xMin, &yMin);
  DeviceToUserCoord(kMaxDevice, -kMaxDevice, &xMax, &yMax);
  // Four pieces for each of the 18 possible segments; the piece loop stops when the table is full.
  int16_t drawn[18 * 4][4];
  int nDrawn = 0;
  for (int s = 0; s < n; ++s) {
    PersSeg seg;
    seg.Init(starts[s], ends[s]);
    seg.GetCoup().SetMaxCoupure(4);
    if (fClip != nullptr) {
      XPoint3 const pts[2] = {starts[s], ends[s]};
      CouperSegment(*fClip, pts, seg.GetCoup());
    }
    int32_t const pieces = seg.GetNbSousElement();
    for (int32_t i = 0; i < pieces && nDrawn < 18 * 4; ++i) {
      XPoint2 a = Projette(seg.GetDebutSousElement(i));
      XPoint2 b = Projette(seg.GetFinSousElement(i));
      // Must come before the conversion to int16_t, which cannot hold positions beyond the device
      // range.
      if (!ClipRect(a, b, xMin, yMin, xMax, yMax)) continue;
      XPoint2 const ab[2] = {a, b};
      DevPointReel dev[2];
      UserToDeviceCoord(ab, dev, 2);
      int16_t const d[4] = {static_cast<int16_t>(Round(dev[0].x)), static_cast<int16_t>(Round(dev[0].y)),
                            static_cast<int16_t>(Round(dev[1].x)), static_cast<int16_t>(Round(dev[1].y))};
      // A piece that shrinks to a single device point is not drawn.
      if (d[0] == d[2] && d[1] == d[3]) continue;
      bool seen = false;
      for (int k = 0; k < nDrawn && !seen; ++k) {
        int16_t const* e = drawn[k];
        // Compared after rounding and in both directions, so lines that differ in space but cover
        // the same device line count as one.
        seen = (e[0] == d[0] && e[1] == d[1] && e[2] == d[2] && e[3] == d[3]) ||
               (e[0] == d[2] && e[1] == d[3] && e[2] == d[0] && e[3] == d[1]);
      }
      if (seen) continue;
      std::copy(d, d + 4, drawn[nDrawn++]);
      StartPath();
      SelectPen(0, 0, colours[s]);
      MoveToRc(d[0], d[1]);
      LineToRc(d[2], d[3]);
      EndPath();
    }
  }
  // Each line selected its own colour, so the caller's pen is put back.
  SelectPen(static_cast<int32_t>(style), static_cast<int32_t>(width), colour);
  return 0;
}

void TDessin::DrawFastBloc(Bloc& block) {
  XPoint3 b[4];
  XPoint3 t[4];
  block.GetPtBasHaut(b, t);
  std::vector<XPoint3> points(b, b + 4);
  points.insert(points.end(), t, t + 4);
  Record({"DrawFastBloc", std::move(points), {}, {}});
  Nest nest(*this);
  for (int i = 0; i < 4; ++i) DrawSeg(b[i], b[(i + 1) % 4], 1);
  // In a vertical projection the top outline and the uprights add nothing to the bottom outline.
  if (IsProjVerticale()) return;
  for (int i = 0; i < 4; ++i) DrawSeg(t[i], t[(i + 1) % 4], 1);
  for (int i = 0; i < 4; ++i) DrawSeg(b[i], t[i], 1);
}

// Describes the arc as visible stretches of a full turn, with integer positions from 0 to
// CoupSeg::kFin, removes what the clip hides, and passes each remaining stretch to DrawArc as two
// ends and a middle.
short TDessin::DrawCercle(Cercle& circle) {
  XPoint3 start, middle, end;
  circle.GetPDep(&start);
  circle.GetPInter(&middle);
  circle.GetPFin(&end);
  bool const whole = circle.Is(Cercle::kCercleEntier);
  Record({"DrawCercle", {start, middle, end}, {whole ? 1 : 0}, {}});
  Nest nest(*this);
  XPoint3 centre;
  circle.GetCentre(&centre);
  PCercle support;
  support.Init(centre, circle.GetNormal(0), circle.GetRayon());
  if (support.EstVide()) return 0;
  // The covered part: the whole turn, or the arc from the start through the middle to the end.
  // Records with room of their own: a circle clipped into several arcs must not depend on the
  // engine's surplus table being set up.
  CoupSegE cut;
  if (whole) {
    cut.Init(zun::kVisible);
  } else {
    int32_t const a = support.GetCoeff(start);
    int32_t const m = support.GetCoeff(middle);
    int32_t const e = support.GetCoeff(end);
    // Ends at the same position do not say which part of the turn is meant; the case is reported
    // and nothing is drawn.
    if (a == e) {
      ZUN_SET_BUG(200, "Cercle");
      return 0;
    }
    // The arc runs from the lower position to the higher one when the middle lies between them,
    // otherwise round the other way.
    int32_t const lo = std::min(a, e);
    int32_t const hi = std::max(a, e);
    // With ends at 100 and 300, a middle at 200 makes the stretch between them visible. A middle
    // at 50 makes that stretch hidden instead, which leaves the part running through the start of
    // the turn.
    if (m > lo && m < hi) {
      cut.InitCentre(zun::kVisible, lo, hi);
    } else {
      cut.InitCentre(zun::kHidden, lo, hi);
    }
  }
  if (fClip != nullptr) {
    CoupSegE clipCut;
    CouperCercle(*fClip, support, clipCut);
    // Hidden stretches of the clip are taken out of the arc; a circle the clip leaves wholly
    // visible needs no such step.
    if (clipCut.VisibleGlobal() != zun::kVisible) cut.AjouterPA(clipCut, zun::kHidden);
  }
  // A piece that runs over the start of the turn is one arc, though the record holds it as two.
  std::vector<std::pair<int64_t, int64_t>> pieces;
  for (int32_t i = 0; i < cut.GetNbSousSegment(); ++i) pieces.emplace_back(cut.GetDebutSousSegment(i), cut.GetFinSousSegment(i));
  // Were kFin 100, the pieces 0-10 and 90-100 would become 90-110. The sum is held in 64 bits, as
  // it goes past the end of the turn.
  if (pieces.size() > 1 && pieces.front().first == 0 && pieces.back().second == CoupSeg::kFin) {
    pieces.back().second = CoupSeg::kFin + pieces.front().second;
    pieces.erase(pieces.begin());
  }
  for (auto const& [a, b] : pieces) {
    // The remainder brings a position past the end of the turn back into range: 110 of 100 is 10.
    auto at = [&](int64_t u) { return support.GetPointCoeff(static_cast<int32_t>(u % CoupSeg::kFin)); };
    XPoint3 const ps = at(a);
    XPoint3 const pe = at(b);
    XPoint3 const pm = at((a + b) / 2);
    // A single piece whose ends meet is the full turn. Its two ends would give DrawArc no usable
    // plane, so the circle's own three points are passed with mode 1.
    if (pieces.size() == 1 && ps.EstProcheDe(pe)) {
      DrawArc(&start, &end, &middle, 1);
      break;
    }
    DrawArc(&ps, &pe, &pm, 0);
  }
  return 0;
}

short TDessin::DrawSegment3(Segment3& segment) {
  XPoint3 a = segment.GetPt1();
  XPoint3 b = segment.GetPt2();
  Record({"DrawSegment3", {a, b}, {}, {}});
  Nest nest(*this);
  ResetPosInPatLine();
  // Orders the ends by x, then y, then z, so a segment is traced the same way whichever end was
  // given first and a line pattern starts from the same end. The record above keeps the segment's
  // own order.
  bool const swap = b.x < a.x || (b.x == a.x && (b.y < a.y || (b.y == a.y && b.z < a.z)));
  if (swap) std::swap(a, b);
  StartPath();
  DrawSeg(a, b, 1);
  EndPath();
  return 0;
}

void TDessin::DrawMultiFace(MultiFace& mesh) {
  // The three values are the mode, the number of facets and the number of segments. The points
  // follow in that order, triangles before quadrilaterals.
  zun::DrawCall call{"DrawMultiFace", {}, {fMultiFaceMode, 0, 0}, {}};
  // A facet or a segment needs both the mode and the current pass to allow it; the pass does not
  // affect the record.
  bool const facets = fMultiFaceMode != 1 && fDrawingPass != 1 && !mesh.Is(kElemJunctionFace);
  bool const segments = fMultiFaceMode != 2 && fDrawingPass != 2;
  // The call is recorded as the mode asks, whatever the pass: facets unless mode 1 or a wall's
  // face, segments unless mode 2.
  bool const recordFacets = fMultiFaceMode != 1 && !mesh.Is(kElemJunctionFace);
  bool const recordSegments = fMultiFaceMode != 2;
  std::vector<std::vector<XPoint3>> faces;
  for (uint32_t i = 0; i < mesh.GetNbFacette3(); ++i) {
    XPoint3 a, b, c;
    mesh.GetFacette3(i, a, b, c);
    faces.push_back({a, b, c});
  }
  for (uint32_t i = 0; i < mesh.GetNbFacette4(); ++i) {
    XPoint3 a, b, c, d;
    mesh.GetFacette4(i, a, b, c, d);
    faces.push_back({a, b, c, d});
  }
  if (recordFacets) {
    for (auto const& face : faces) call.points.insert(call.points.end(), face.begin(), face.end());
    call.values[1] = static_cast<int64_t>(faces.size());
  }
  std::vector<std::pair<XPoint3, XPoint3>> lines;
  for (uint32_t i = 0; i < mesh.GetNbSegment(); ++i) {
    XPoint3 a, b;
    mesh.GetSegment(i, a, b);
    // Segments of no length are neither recorded nor drawn.
    if (!(a == b)) lines.emplace_back(a, b);
  }
  if (recordSegments) {
    for (auto const& line : lines) call.points.insert(call.points.end(), {line.first, line.second});
    call.values[2] = static_cast<int64_t>(lines.size());
  }
  // The call is moved away here and must not be used afterwards.
  Record(std::move(call));
  Nest nest(*this);
  StartPath();
  if (facets) {
    uint32_t const colour = mesh.GetCouleur(0);
    for (auto const& face : faces) {
      int const m = static_cast<int>(face.size());
      // A simplified mesh shows the outline of its facets instead of filled ones.
      if (mesh.Is(kElemSimplified)) {
        for (int k = 0; k < m; ++k) DrawSeg(face[static_cast<std::size_t>(k)], face[static_cast<std::size_t>((k + 1) % m)], 1);
        continue;
      }
      // A facet the clip wholly hides is not filled; one it cuts is filled whole.
      if (fClip != nullptr) {
        Envelope box;
        box.Init(m, face.data());
        if (fClip->ExactVoir(box) == zun::kHidden) continue;
      }
      SelectBrush(0, colour);
      FillArea(face.data(), m);
    }
  }
  if (segments) {
    // Drawn after the facets, so the fills do not cover the lines.
    for (auto const& line : lines) DrawSeg(line.first, line.second, 1);
  }
  EndPath();
}

void TDessin::DrawPntB(PntB& point) {
  XPoint3 const p = point.GetPnt();
  Record({"DrawPntB", {p}, {}, {}});
  Nest nest(*this);
  StartPath();
  MoveTo(&p);
  double const f = point.GetForce();
  // A force larger than a pixel gives a square of half side f round the point, reached by a line
  // from its centre. It is laid out after projection, so it keeps its shape in any view. Otherwise
  // a line of no length marks the point.
  if (f > GetPixelTaille()) {
    XPoint2 const q = Projette(p);
    LineTo2(q.x + f, q.y);
    LineTo2(q.x + f, q.y + f);
    LineTo2(q.x - f, q.y + f);
    LineTo2(q.x - f, q.y - f);
    LineTo2(q.x + f, q.y - f);
    LineTo2(q.x + f, q.y + f);
  } else {
    LineTo(&p);
  }
  EndPath();
}

void TDessin::VisualiseCible() {
  Record({"VisualiseCible", {}, {}, {}});
  Nest nest(*this);
  XPoint3 o;
  XVecteur3 n;
  GetPlanProj(o, n);
  uint32_t const colour = CouleurSection(true);
  SelectPen(2, 0, colour);
  StartPath();
  DrawSeg(o, o, 1);
  DrawMarker(&o, 1, colour);
  EndPath();
}

// ---- projection and working plane

bool TDessin::IsProjVerticale() const { return fProj != nullptr && fProj->IsVerticale(); }

short TDessin::GetTypeProj() const { return fProj != nullptr ? static_cast<short>(fProj->GetType()) : 0; }

// Without a projection the argument is left as it was, so callers should pass a plane that already
// holds a usable value. The other getters for the working and projection planes behave alike.
void TDessin::GetPlanTravail(XPlan& plane) const {
  if (fProj != nullptr) fProj->GetPlanTravail(plane);
}

void TDessin::GetPlanTravail(PlanProj& plane) const {
  if (fProj != nullptr) fProj->GetPlanTravail(plane);
}

void TDessin::GetPlanTravail(XPoint3& origin, XVecteur3& normal) const {
  if (fProj != nullptr) fProj->GetPlanTravail(origin, normal);
}

void TDessin::SetPlanTravail(XPoint3& origin, XVecteur3& normal) {
  // The cut and section lists were built from the earlier plane and follow the new one only when
  // SetScale rebuilds them.
  if (fProj != nullptr) fProj->InitTravail(origin, normal);
  fGreenModifie = 1;
}

void TDessin::PermuteGreen() {
  if (fProj == nullptr || fOldProj == nullptr) return;
  // Exchanges the current and the remembered working plane, so a second call undoes the first.
  // Nothing happens until a second projection has been made.
  PlanProj saved;
  fProj->GetPlanTravail(saved);
  fProj->InitTravail(fOldGreen);
  fOldGreen = saved;
}

void TDessin::ChangeOldGreen() {
  ResetPalGreen();
  if (fProj != nullptr) fProj->GetPlanTravail(fOldGreen);
}

void TDessin::ResetPalGreen() {
  // The view's working-environment pop-up is reset by the view itself when it has one.
}

XPoint3 TDessin::GetObsClic() const {
  // Without a projection the observer of the current slot is the answer.
  return fProj != nullptr ? fProj->GetObsClic() : fPhotos[fIndexPhoto].fObservateur;
}

void TDessin::GetPlanProj(XPoint3& origin, XVecteur3& normal) const {
  if (fProj != nullptr) fProj->GetPlanProj(origin, normal);
}

// ---- clip and scale

void TDessin::MiseAJourClipVol() {
  Record({"MiseAJourClipVol", {}, {}, {}});
  Nest nest(*this);
  fNewClip = 1;
  // Before the view has an area the scale is the current slot's, and nothing can be built: the
  // clip in place stays.
  XPoint2 centre;
  int32_t num = 1, den = 1;
  GetScale(&centre, &num, &den);
  EqListe* const previous = fClip;
  // A null fClip keeps SetScale from returning early on an unchanged scale. The list objects stay
  // in place, so the previous pointer remains valid if no new clip could be built.
  fClip = nullptr;
  SetScale(&centre, num, den, 0);
  if (fClip == nullptr) fClip = previous;
}

void TDessin::GetScale(XPoint2* centre, int32_t* numerator, int32_t* denominator) const {
  Rect2 area;
  GetDrawingArea(&area);
  // An area of no width and no height means the view has no size yet, and the slot's values are
  // used.
  if (area.xMax == area.xMin && area.yMax == area.yMin) {
    Photo const& photo = fPhotos[fIndexPhoto];
    if (centre != nullptr) *centre = photo.fOrigine;
    if (numerator != nullptr) *numerator = photo.fNumer;
    if (denominator != nullptr) *denominator = photo.fDenom;
    return;
  }
  TDessin2D::GetScale(centre, numerator, denominator);
}

short TDessin::SetScale(XPoint2* centre, int32_t numerator, int32_t denominator, unsigned char save) {
  // Without a centre the scale changes around the current one.
  XPoint2 kept;
  if (centre == nullptr) {
    GetScale(&kept, nullptr, nullptr);
    centre = &kept;
  }
  XPoint2 current;
  int32_t num = 0, den = 0;
  TDessin2D::GetScale(&current, &num, &den);
  // Nothing to do when neither centre nor scale changes and a clip exists. Callers that need a
  // rebuild at the same scale go through MiseAJourClipVol.
  if (fClip != nullptr && centre->x == current.x && centre->y == current.y && numerator == num && denominator == den) {
    return 0;
  }
  short const refused = TDessin2D::SetScale(centre, numerator, denominator, save);
  // A refused scale leaves the slot and the clip lists as they were.
  if (refused != 0) return refused;
  Photo& photo = fPhotos[fIndexPhoto];
  photo.fNumer = numerator;
  photo.fDenom = denominator;
  photo.fOrigine = *centre;
  if (fProj == nullptr) return 0;
  Rect2 area;
  GetDrawingArea(&area);
  // The scale has been stored by now, but there is no area to build a clip from; the answer 1
  // tells this apart from success.
  if (area.xMax == area.xMin && area.yMax == area.yMin) return 1;

  // The corners of the drawing area, taken back into space in order round the rectangle; they are
  // the base of the view volume.
  XPoint3 const corners[4] = {fProj->DeProjette(XPoint2(area.xMin, area.yMin)),
                              fProj->DeProjette(XPoint2(area.xMax, area.yMin)),
                              fProj->DeProjette(XPoint2(area.xMax, area.yMax)),
                              fProj->DeProjette(XPoint2(area.xMin, area.yMax))};
  fVolClip.Init(corners, 4);
  PVec3 const obs = fProj->GetObs();
  for (EqListe* list : {fEqClip, fEqCoupe, fEqSection}) {
    list->Init(kTailleClip, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
  }
  XPoint3 o;
  XVecteur3 normal;
  fProj->GetPlanTravail(o, normal);
  // The two planes have opposite normals and are each moved by Ecarter(-1.0). The cut list takes
  // only the first, while the section list takes both and so is bounded on either side of the
  // working plane.
  XPlan planeA(o, -normal);
  planeA.Ecarter(-1.0);
  XPlan planeB(o, normal);
  planeB.Ecarter(-1.0);
  fEqCoupe->AjouteFac(1, &planeA);
  fEqSection->AjouteFac(1, &planeA);
  fEqSection->AjouteFac(1, &planeB);
  fVolClip.SetClip();
  // The view volume goes into the clip and cut lists; the section list keeps only its two planes.
  fVolClip.CalculEqV(*fEqClip, obs);
  fVolClip.CalculEqV(*fEqCoupe, obs);
  fClip = fTypeClip == 2 ? fEqCoupe : fTypeClip == 3 ? fEqSection : fEqClip;
  fNewClip = 1;
  return 0;
}

// ---- camera slots

void TDessin::InitProjectionPhoto(uint32_t slot, Photo& photo) {
  if (slot >= kNbPhotos) return;
  Nest nest(*this);
  fIndexPhoto = slot;
  fPhotos[slot] = photo;
  // Slot 3 works with the cut list and slot 4 with the section list; the others use the plain view
  // volume.
  fTypeClip = slot == 3 ? 2 : slot == 4 ? 3 : 0;
  // The first projection starts from the horizontal plane through the origin. Later ones take over
  // the working plane of the projection they replace.
  XPlan plane(XPoint3(), XVecteur3(0.0, 0.0, 1.0));
  if (fProj != nullptr) fProj->GetPlanTravail(plane);
  Projection* made = fPhotos[slot].InitProjection(slot, plane);
  // Without a new projection the current one stays. Otherwise the current one becomes the old one,
  // and the one before that is deleted, so at most two are held.
  if (made != nullptr) {
    delete fOldProj;
    fOldProj = fProj;
    fProj = made;
  }
  // Must follow the change of projection and of fTypeClip, because the rebuild in SetScale reads
  // both.
  MiseAJourClipVol();
  XPoint2 origin = fPhotos[slot].fOrigine;
  SetScale(&origin, fPhotos[slot].fNumer, fPhotos[slot].fDenom, 0);
}

void TDessin::SelectPhoto(uint32_t slot, Photo photo) {
  if (slot >= kNbPhotos) return;
  Nest nest(*this);
  InitProjectionPhoto(slot, photo);
  // The scale is taken from the parameter, which is a copy. The slot itself may have changed
  // meanwhile: the clip update inside InitProjectionPhoto goes through SetScale, which writes the
  // scale then in force into the slot.
  XPoint2 origin = photo.fOrigine;
  SetScale(&origin, photo.fNumer, photo.fDenom, 1);
  if (fProj != nullptr) fProj->NProj(photo.fObservateur, photo.fCible);
}

void TDessin::SelectPhoto(uint32_t slot) {
  if (slot < kNbPhotos) SelectPhoto(slot, fPhotos[slot]);
}

void TDessin::GetPhoto(uint32_t slot, Photo* photo) const {
  if (photo != nullptr && slot < kNbPhotos) *photo = fPhotos[slot];
}

void TDessin::SetPhoto(uint32_t slot, Photo photo) {
  if (slot < kNbPhotos) fPhotos[slot] = photo;
}

void TDessin::SetPhotoScale() {
  Photo& photo = fPhotos[fIndexPhoto];
  GetScale(&photo.fOrigine, &photo.fNumer, &photo.fDenom);
}

void TDessin::ResetPhoto(XPoint3 const& target, XPoint3 const& observer) {
  // Slot 0 keeps its camera; only the other slots take a new target and observer.
  if (fIndexPhoto == 0) return;
  if (fProj != nullptr) fProj->NProj(observer, target);
  fPhotos[fIndexPhoto].fCible = target;
  fPhotos[fIndexPhoto].fObservateur = observer;
  SetPhotoScale();
}

void TDessin::InitPrmPers() {
  Record({"InitPrmPers", {}, {}, {}});
  if (fPrmPers == nullptr) fPrmPers = std::make_unique<PrmPers>();
  XPlan plane;
  GetPlanTravail(plane);
  // The plane is turned round to match the cut list, which also uses the reversed normal of the
  // working plane.
  plane.Inverser();
  PrmCoupe& cut = fPrmPers->GetCoupe();
  cut.Init();
  // Types 2 and 3 add the plane as a cut or a section; other types leave the parameters as Init
  // set them.
  if (fTypeClip == 2) {
    cut.InitCoupe(plane);
  } else if (fTypeClip == 3) {
    cut.InitSection(plane);
  }
}

// Widens min and max by the box of each line of the text. Both are read as well as written, so the
// caller must give them starting values. Every line counts with the full width vector, whatever
// its length.
void TDessin::EncombrementText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                               double spacing, char const* text, XPoint3& min, XPoint3& max) {
  // A longer text is measured by its first 2047 characters.
  char buffer[2048] = {};
  // The buffer is zeroed and one place is held back, so the copy is terminated even when the text
  // is cut.
  if (text != nullptr) std::strncpy(buffer, text, sizeof buffer - 1);
  short ends[2048];
  short const lines = GetLigneStarts(buffer, 2048, ends);
  XVecteur3 step = height;
  step.Normer(spacing == 0.0 ? 1.0 : spacing);
  // Lines follow each other against the height vector, downwards in the text's own sense; a
  // spacing of 0 counts as 1.
  step = -step;
  XPoint3 p = origin;
  for (short i = 0; i < lines; ++i) {
    if (i > 0) p += step;
    // Ends one apart, such as 5 and 6, mean an empty line. It adds nothing to the box, but the
    // step has already been taken, so it still pushes the next line down.
    if (i > 0 && ends[i] == ends[i - 1] + 1) continue;
    min = Min(min, p + width, p, p + height);
    max = Max(max, p + width, p, p + height);
  }
}
