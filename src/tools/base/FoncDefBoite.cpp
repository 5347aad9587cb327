/*
 * Turns two clicked corners into a working box and stores it with the database. After the first
 * click Reticule shows the box up to the pointer; Do then sorts both clicks into a minimum and a
 * maximum corner, copies them to the base and its parameters, and redraws.
 */
#include "tools/base/FoncDefBoite.h"

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "geometry/PointFunctions.h"
#include "prefs/GreenParam.h"
#include "prefs/PreferenceDoc.h"

namespace {

// The eight corners of the box of mn and mx in the order the box outline takes them.
void BoxCorners(XPoint3 const& mn, XPoint3 const& mx, XPoint3* corners) {
  // Corners 0 to 3 go round the face at the smallest x, and 4 to 7 go round the other face the
  // same way, so k and k + 4 differ only in x.
  corners[0] = XPoint3(mn.x, mn.y, mn.z);
  corners[1] = XPoint3(mn.x, mn.y, mx.z);
  corners[2] = XPoint3(mn.x, mx.y, mx.z);
  corners[3] = XPoint3(mn.x, mx.y, mn.z);
  corners[4] = XPoint3(mx.x, mn.y, mn.z);
  corners[5] = XPoint3(mx.x, mn.y, mx.z);
  corners[6] = XPoint3(mx.x, mx.y, mx.z);
  corners[7] = XPoint3(mx.x, mx.y, mn.z);
}

}  // namespace

FoncDefBoite::FoncDefBoite(short command) { fNumFonction = static_cast<uint32_t>(command); }

void FoncDefBoite::Reticule(XPoint3& point) {
  FonctionT::Reticule(point);
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fNbClic != 1) return;
  XPoint3 p1;
  GetPnt3(&p1, 1);
  XPoint3 corners[8];
  BoxCorners(MinLasso(p1, point), MaxLasso(p1, point), corners);
  drawing->DrawOptBlocTrav(corners);
}

short FoncDefBoite::Do() {
  XPoint3 p1;
  XPoint3 p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  // Cleared before the tests, so a refused box also starts over from its first corner.
  fNbClic = 0;
  // Only corners equal in all three coordinates are refused; a flat box is accepted.
  if (p1.x == p2.x && p1.y == p2.y && p1.z == p2.z) return -1;
  if (fBase == nullptr) return -1;
  XPoint3 const mn = MinLasso(p1, p2);
  XPoint3 const mx = MaxLasso(p1, p2);
  fBase->Annex().workBox[0] = mn;
  fBase->Annex().workBox[1] = mx;
  if (PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr) {
    if (BaseParam* const box = prefs->fBaseParam) {
      box->xMin.Set(mn.x);
      box->yMin.Set(mn.y);
      box->zMin.Set(mn.z);
      box->xMax.Set(mx.x);
      box->yMax.Set(mx.y);
      box->zMax.Set(mx.z);
    }
  }
  fBase->Modified(1);
  if (fDoc != nullptr) fDoc->Tracer(short{2});
  return 0;
}
