/*
 * Turns clicks in the drawing view into a camera, that is a target and an observer, and stores it
 * in the drawing. In the two viewpoint tools Reticule previews the next click according to
 * fNbClic, while Do reads the recorded points, builds the camera and sets fNbClic back to 0 so
 * that the next click starts afresh. Both repeat the same geometry, so a change to one has to be
 * made in the other or the preview will no longer match the result. The observer picker works on
 * the current camera instead, with one turn and step per click.
 */
#include "tools/edit/FoncVue.h"

#include "app/document/TZunDoc.h"
#include "drawing/Photo.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "prefs/GreenParam.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/StandardColours.h"
#include "prefs/dialogs/PersDialog.h"

namespace {

enum : int { kMarkPlus = 1, kMarkCross = 2, kMarkDiamond = 5, kMarkSquare = 6 };
constexpr short kCmdShowAxo = 32201;

uint32_t Colour() { return zun::StandardColourIndex(0); }

// Null without a document or without its preferences; the observer picker then ignores the click.
ProjParam* Proj(TZunDoc* doc) {
  PreferenceDoc* const prefs = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  return prefs != nullptr ? prefs->fProjParam : nullptr;
}

// Takes the vector by value, so rescaling it leaves the caller's own vector alone.
XVecteur3 Scaled(XVecteur3 v, double length) {
  v.Normer(length);
  return v;
}

}  // namespace

// ---------------------------------------------------------------- the perspective viewpoint

FoncPers::FoncPers(unsigned long command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = command == kCmdViewpoint3Clics ? 3 : 2;
}

// In the three-click form both ends get one shared offset: its direction comes from the view
// points of clicks 2 and 3, its length from the distance between their space points. With p2 =
// (0,0,0) and p3 = (3,4,0) target and observer both move by 5. In the two-click form each end
// follows the working plane's normal by its own preference height, or by 168000 without
// perspective parameters. The view is used untested here, so the caller has to check it first, as
// Do does.
void FoncPers::Offsets(XVecteur3& target, XVecteur3& observer) {
  TDessin* const d = GetDessin();
  if (fNumFonction == kCmdViewpoint3Clics) {
    XPoint2 a, b;
    GetPnt2(&a, 2);
    GetPnt2(&b, 3);
    XPoint3 p2, p3;
    GetPnt3(&p2, 2);
    GetPnt3(&p3, 3);
    target = observer = Scaled(CalculNewVecNormal(d, a, b), (p3 - p2).Norme());
    return;
  }
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  PersParam* const P = prefs != nullptr ? prefs->fPersParam : nullptr;
  XPoint3 o;
  XVecteur3 n(0, 0, 1);
  d->GetPlanTravail(o, n);
  target = Scaled(n, P != nullptr ? P->hauteurCible : 168000.0);
  observer = Scaled(n, P != nullptr ? P->hauteurObservateur : 168000.0);
}

short FoncPers::Do() {
  TDessin* const d = GetDessin();
  if (d != nullptr) {
    XVecteur3 up;
    XVecteur3 eye;
    Offsets(up, eye);
    XPoint3 a, b;
    GetPnt3(&a, 1);
    GetPnt3(&b, 2);
    XPoint3 target = a + up;
    XPoint3 observer = b + eye;
    XPoint2 origin;
    int32_t num = 1, den = 1;
    // The new camera takes over the view's present scale and origin; the clicks decide only its
    // two end points.
    d->GetScale(&origin, &num, &den);
    d->SetPhoto(2, Photo(target, observer, num, den, origin));
    // Comes after SetPhoto because the dialog works on the slot that was just filled.
    DialEditPers();
  }
  fNbClic = 0;
  return 0;
}

void FoncPers::DialEditPers() {
  if (fDoc != nullptr) zun::dialogs::EditPers(fDoc, GetDessin());
}

void FoncPers::Reticule(XPoint3& c) {
  TDessin* const d = GetDessin();
  if (d == nullptr) return;
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  PersParam* const P = prefs != nullptr ? prefs->fPersParam : nullptr;
  double const targetHeight = P != nullptr ? P->hauteurCible : 168000.0;
  double const eyeHeight = P != nullptr ? P->hauteurObservateur : 168000.0;
  bool const three = fNumFonction == kCmdViewpoint3Clics;
  XPoint3 o;
  XVecteur3 n(0, 0, 1);
  d->GetPlanTravail(o, n);
  if (fNbClic == 0) Fonction::Reticule(c);
  d->StartPath();
  if (fNbClic == 0) {
    // In the three-click form the height is unknown until the last click, so the target lies on
    // the cursor itself and the segment has no length.
    XPoint3 const t = three ? c : c + Scaled(n, targetHeight);
    d->DrawSeg(c, t, 1);
    d->DrawMarker(&t, kMarkSquare, Colour());
  } else if (fNbClic == 1) {
    XPoint3 p1;
    GetPnt3(&p1, 1);
    XPoint3 const t = three ? p1 : p1 + Scaled(n, targetHeight);
    XPoint3 const obs = three ? c : c + Scaled(n, eyeHeight);
    d->DrawMarker(&t, kMarkSquare, Colour());
    d->DrawSeg(p1, t, 1);
    d->DrawSeg(t, obs, 1);
    d->DrawMarker(&obs, kMarkCross, Colour());
    d->DrawSeg(obs, c, 1);
  } else if (fNbClic == 2 && three) {
    XPoint3 p1, p2;
    GetPnt3(&p1, 1);
    GetPnt3(&p2, 2);
    XPoint2 a;
    GetPnt2(&a, 2);
    // Click 3 is not recorded yet, so the cursor projected into the view takes its place; the rest
    // is the sum that Offsets does with the real click.
    XPoint2 b = d->Projette(c);
    XVecteur3 const w = Scaled(CalculNewVecNormal(d, a, b), (c - p2).Norme());
    XPoint3 const t = p1 + w;
    XPoint3 const obs = p2 + w;
    d->DrawSeg(p1, t, 1);
    d->DrawMarker(&t, kMarkSquare, Colour());
    d->DrawSeg(obs, t, 1);
    d->DrawMarker(&obs, kMarkCross, Colour());
    d->DrawSeg(obs, p2, 1);
  }
  d->EndPath();
}

// ---------------------------------------------------------------- the axonometric viewpoint

FoncAxo::FoncAxo(unsigned long command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 3;
  fMemePoint = 1;
}

// Click 1 is the target as it stands; only the observer, click 2, is raised, by the distance from
// click 2 to click 3.
short FoncAxo::Do() {
  TDessin* const d = GetDessin();
  if (d != nullptr) {
    XPoint2 a, b;
    GetPnt2(&a, 2);
    GetPnt2(&b, 3);
    XPoint3 p1, p2, p3;
    GetPnt3(&p1, 1);
    GetPnt3(&p2, 2);
    GetPnt3(&p3, 3);
    XPoint3 const observer = p2 + Scaled(CalculNewVecNormal(d, a, b), (p3 - p2).Norme());
    // An observer on the target gives no viewing direction, so slot 1 keeps its camera and the
    // command is not posted.
    if (!(observer == p1)) {
      Photo photo;
      // The slot is read first so that replacing the two points leaves its other settings as they
      // were.
      d->GetPhoto(1, &photo);
      photo.fCible = p1;
      photo.fObservateur = observer;
      d->SetPhoto(1, photo);
      if (fDoc != nullptr) fDoc->PostCommand(kCmdShowAxo);
    }
  }
  fNbClic = 0;
  return 0;
}

void FoncAxo::Reticule(XPoint3& c) {
  TDessin* const d = GetDessin();
  if (d == nullptr) return;
  if (fNbClic == 0) Fonction::Reticule(c);
  d->StartPath();
  if (fNbClic == 0) {
    d->DrawMarker(&c, kMarkSquare, Colour());
  } else if (fNbClic == 1) {
    XPoint3 p1;
    GetPnt3(&p1, 1);
    d->DrawSeg(p1, c, 1);
    d->DrawMarker(&p1, kMarkSquare, Colour());
    d->DrawMarker(&c, kMarkCross, Colour());
  } else {
    XPoint3 p1, p2;
    GetPnt3(&p1, 1);
    GetPnt3(&p2, 2);
    XPoint2 a;
    GetPnt2(&a, 2);
    XPoint2 b = d->Projette(c);
    XPoint3 const obs = p2 + Scaled(CalculNewVecNormal(d, a, b), (c - p2).Norme());
    d->DrawMarker(&p1, kMarkSquare, Colour());
    d->DrawSeg(obs, p1, 1);
    d->DrawMarker(&obs, kMarkCross, Colour());
    d->DrawSeg(obs, p2, 1);
  }
  d->EndPath();
}

// ---------------------------------------------------------------- the observer picker

FoncChoixProj::FoncChoixProj(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
}

short FoncChoixProj::DoMouseDown() {
  // The point is stored before the base handler runs, so it is already in place for whatever that
  // handler starts. Without a projection the previous point stays, and Do refuses to work in that
  // case.
  if (TDessin* const d = GetDessin(); d != nullptr && d->GetProj() != nullptr)
    pointAppui = d->Projette(LastPt());
  return Fonction::DoMouseDown();
}

// Aims the camera at the clicked spot and moves the observer by one step. With observer (0,0,0),
// target (10,0,0), a step of 2 and a spot along +y, a forward click puts the observer at (0,2,0)
// and the target at (0,12,0): the viewing distance of 10 is kept.
short FoncChoixProj::Do() {
  fNbClic = 0;
  TDessin* const d = GetDessin();
  ProjParam* const P = Proj(fDoc);
  if (d == nullptr || d->GetProj() == nullptr || P == nullptr) return 0;
  XPoint3 observer = d->GetObsClic();
  XPoint3 target;
  XVecteur3 normal;
  d->GetPlanProj(target, normal);
  XPoint3 const spot = d->GetProj()->DeProjette(pointAppui);
  // Measured before the observer moves, since it is the length the new line of sight is given
  // below.
  double const distance = (target - observer).Norme();
  XVecteur3 b = Scaled(spot - observer, P->pas.Get());
  // Flattened after scaling, so a sloping step gets shorter: (3,0,4), of length 5, moves the
  // observer by 3.
  if (P->horizontal != 0) b.z = 0;
  // With Option held the observer stays put and the camera only turns. A backward step still looks
  // towards the spot, because b itself keeps its sign.
  if (!IsZunOptionKeyDown()) observer = P->enAvant != 0 ? observer + b : observer - b;
  b.Normer(distance);
  // A fixed target stays where it is, so the viewing distance then changes with each step.
  if (P->cibleFixe == 0) target = observer + b;
  // A camera whose observer falls on its target aims nowhere: it is not stored.
  if (!(target == observer)) d->ResetPhoto(target, observer);
  if (fDoc != nullptr) fDoc->Tracer(short{3});
  return 0;
}

void FoncChoixProj::Reticule(XPoint3& c) {
  TDessin* const d = GetDessin();
  if (d == nullptr) return;
  d->StartPath();
  d->DrawMarker(&c, kMarkDiamond, Colour());
  d->DrawMarker(&c, kMarkPlus, Colour());
  d->EndPath();
}

// The caller receives a newly allocated tool. The observer picker's command is not handled here
// and gives null.
Fonction* MakeViewpointTool(short command) {
  switch (command) {
    case kCmdViewpoint2Clics:
    case kCmdViewpoint3Clics:
      return new FoncPers(static_cast<unsigned long>(command));
    case kCmdAxoTool:
      return new FoncAxo(static_cast<unsigned long>(command));
    default:
      return nullptr;
  }
}
