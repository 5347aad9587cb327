// Placed 2D drawings: drawing through a view, through OpenGL, and explosion.
#include <cmath>

#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Photo.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/objects/Accessoire2D.h"
#include "hidden/EqListe.h"
#include "hidden/PersElem.h"
#include "hidden/VolClip.h"
#include "model/ProcAction.h"
#include "model/ProcDessin.h"
#include "platform/gl/GL.h"
#include "platform/graphics/Canvas.h"

namespace {

// Gives the embedded drawing a placement for the time of one use, and its own back afterwards.
class PlacementTemporaire {
 public:
  // The old matrix, scale vector and use flag are read before anything is set, because the
  // destructor puts them back. The drawing must be non-null and outlive this object, which does
  // not own it.
  PlacementTemporaire(BaseDD* drawing, TMatrice4 const& m) : fDrawing(drawing) {
    fDrawing->GetMatrice(&fSaved, &fSavedScale);
    fUsed = fDrawing->UseMatrice();
    TMatrice4 placed = m;
    fDrawing->SetMatrice(&placed, nullptr);
    fDrawing->SetUseMatrice(1);
  }
  ~PlacementTemporaire() {
    fDrawing->SetMatrice(&fSaved, &fSavedScale);
    fDrawing->SetUseMatrice(fUsed);
  }
  // A copy would put the saved placement back a second time, possibly over one set since.
  PlacementTemporaire(PlacementTemporaire const&) = delete;
  PlacementTemporaire& operator=(PlacementTemporaire const&) = delete;

 private:
  BaseDD* fDrawing;
  TMatrice4 fSaved;
  XVecteur3 fSavedScale;
  unsigned char fUsed = 0;
};

}  // namespace

// Draws a closed outline with the current pen, so callers select one first. The corners are
// transformed in a local copy and fCoins stays as it was; fNb must not exceed kNbCoins, the size
// of that copy.
void ClipAccessoire2D::Trace(BaseDD* base, TDessin* d) const {
  if (d == nullptr || fNb == 0) return;
  XPoint3 corners[kNbCoins];
  for (uint32_t i = 0; i < fNb; ++i) {
    corners[i] = fCoins[i];
    if (base != nullptr) base->TransformePt(&corners[i]);
  }
  d->StartPath();
  d->MoveTo(&corners[0]);
  for (uint32_t i = 1; i < fNb; ++i) d->LineTo(&corners[i]);
  d->LineTo(&corners[0]);
  d->EndPath();
}

// Fills coords with x, y pairs in whole device units. A false result can leave the array partly
// written: if the third corner fails to convert, the first four values are already set.
bool Accessoire2D::GetClipRgn(TDessin* d, double coords[8]) const {
  if (d == nullptr || !Is(kClip) || fClipData.GetNbPt() != ClipAccessoire2D::kNbCoins) return false;
  for (uint32_t i = 0; i < ClipAccessoire2D::kNbCoins; ++i) {
    XPoint3 const corner = fClipData.GetPt(i);
    XPoint2 const plan(corner.x, corner.y);
    DevPointReel device;
    if (d->UserToDeviceCoord(&plan, &device, 1) != 0) return false;
    coords[2 * i] = std::round(device.x);
    coords[2 * i + 1] = std::round(device.y);
  }
  return true;
}

void Accessoire2D::TracePdf(TDessin* d) {
  TDessin::PagePdfPlacee page;
  page.path = GetURLFromImageExt();
  page.page = fNumDessin;
  GetOrigine(&page.origin);
  page.orientation = fOrientation;
  page.factor = fEchelle;
  page.flags = GetFlags();
  page.clipped = Is(kClip) && fClipData.GetNbPt() == ClipAccessoire2D::kNbCoins;
  // Testing page.clipped in the loop condition leaves page.clip alone when there is no full clip.
  for (uint32_t i = 0; page.clipped && i < ClipAccessoire2D::kNbCoins; ++i) {
    page.clip[i] = fClipData.GetPt(i);
    if (GetBase() != nullptr) GetBase()->TransformePt(&page.clip[i]);
  }
  d->DrawPagePdf(page);
}

// Returns 1 on each path, a null device included, so the result does not tell whether anything was
// drawn.
unsigned char Accessoire2D::Trace(TDessin* d) {
  if (d == nullptr) return 1;
  bool const selected = Is(kElemSelected);
  BaseDD* const own = GetBase();
  bool const clipped = Is(kClip) && fClipData.GetNbPt() == ClipAccessoire2D::kNbCoins;
  if (IsImageExt() != 0) {
    if (!Is(kElemSimplified)) TracePdf(d);
    if (Is(kCadre) && clipped) {
      d->SelectPen(fTexture, fEpaisseur, GetCouleur(0));
      fClipData.Trace(own, d);
    }
    if (selected) {
      d->SelectPen(0, 0, zun::SelectionColour());
      TraceEncombrement(d);
    }
    return 1;
  }
  BaseDD* const drawing = GetAccBase();
  if (drawing == nullptr) {
    d->SelectPen(0, 0, selected ? zun::SelectionColour() : gToClut[0]);
    TraceEncombrement(d);
    return 1;
  }
  // The embedded drawing takes over the colour override of the base this element sits in. The
  // override is kept in the drawing, not in this call, so it is cleared once the drawing is done.
  drawing->SetColourOverride(own != nullptr && own->HasColourOverride(), own != nullptr ? own->GetOverrideColour() : 0);
  if (Is(kElemSimplified)) {
    TraceEncombrement(d);
  } else {
    // The clip: the frame's pixels (grown by one on every side) for everything the device draws,
    // and masks over the frame for the segments the context cuts itself.
    zun::platform::Canvas* const canvas = d->GetCurrentCGContext();
    double region[8];
    // regionSet ties the later pop to this push: without a canvas, or when a corner fails to
    // convert, neither happens.
    bool const regionSet = clipped && canvas != nullptr && GetClipRgn(d, region);
    if (regionSet) canvas->PushClipPolygon(region, 4, 1);
    // Stack storage in which the mask list is built, so the list is ended by an explicit
    // destructor call and not by delete. Without a full clip or a projection, masks stays null and
    // is passed on as null.
    alignas(8) char zone[TDessin::kTailleClip];
    EqListe* masks = nullptr;
    Projection* const proj = d->GetProj();
    if (clipped && proj != nullptr) {
      masks = PersElem::Construit<EqListe>(zone);
      masks->Init(TDessin::kTailleClip, zun::kHidden);
      masks->AjouteFixe(zun::kPartial);
      XPoint3 corners[ClipAccessoire2D::kNbCoins];
      for (uint32_t i = 0; i < ClipAccessoire2D::kNbCoins; ++i) {
        corners[i] = fClipData.GetPt(i);
        if (own != nullptr) own->TransformePt(&corners[i]);
      }
      VolClip volume;
      volume.Init(corners, ClipAccessoire2D::kNbCoins);
      volume.SetClip();
      volume.CalculEqV(*masks, proj->GetObs());
    }
    {
      TMatrice4 m;
      GetMatricePlacement(&m);
      // The inner scope gives the embedded drawing its own matrix back before the colour override
      // is cleared and the selection is outlined.
      PlacementTemporaire placed(drawing, m);
      d->SetNewClip(1);
      d->DrawAccessoire(*this, masks);
      // Popped before the frame is drawn: the frame runs along the clip's edge, where the pixel
      // clip could cut into a thick line.
      if (regionSet) canvas->PopClip();
      if (Is(kCadre) && clipped) {
        d->SelectPen(fTexture, fEpaisseur, GetCouleur(0));
        fClipData.Trace(own, d);
      }
    }
    if (masks != nullptr) masks->~EqListe();
  }
  drawing->SetColourOverride(false, 0);
  if (selected) {
    d->SelectPen(0, 0, zun::SelectionColour());
    TraceEncombrement(d);
  }
  return 1;
}

// Runs the action on the embedded drawing as placed here. External images and missing drawings are
// passed over, and the result is 0 in each case.
short Accessoire2D::DoExplosion(ProcAction& pa) const {
  if (IsImageExt() != 0) return 0;
  BaseDD* const drawing = GetAccBase();
  if (drawing == nullptr) return 0;
  TMatrice4 m;
  GetMatricePlacement(&m);
  PlacementTemporaire placed(drawing, m);
  drawing->Do(pa);
  return 0;
}

// The drawing itself is done by the inherited ElemBase::TraceGL, which is called even without a
// device or OpenGL context; only the clip and camera set-up is then skipped.
void Accessoire2D::TraceGL(ProcDessin* pd) {
  if (pd == nullptr) return;
  TDessin* const d = pd->GetDessin();
  zun::platform::GL* const gl = d != nullptr ? d->GetGL() : nullptr;
  constexpr int kPlans = 4;
  double saved[kPlans][4] = {};
  bool enabled[kPlans] = {};
  if (gl != nullptr) {
    for (int i = 0; i < kPlans; ++i) {
      gl->GetClipPlane(i, saved[i]);
      enabled[i] = gl->IsClipPlaneEnabled(i);
    }
    if (Is(kClip) && fClipData.GetNbPt() == ClipAccessoire2D::kNbCoins) {
      // The four vertical sides of the clip's box: what lies outside it in plan is cut away.
      XPoint3 lo, hi;
      GetEncombrement(&lo, &hi);
      // Each row is a, b, c, d and keeps points where ax + by + cz + d is not negative. With lo.x
      // = 2 and hi.x = 5, x = 1 gives -1 on the first plane and x = 6 gives -1 on the second, so
      // both are cut, while x = 3 gives 1 and 2 and stays.
      double const planes[kPlans][4] = {{1.0, 0.0, 0.0, -lo.x}, {-1.0, 0.0, 0.0, hi.x}, {0.0, 1.0, 0.0, -lo.y},
                                        {0.0, -1.0, 0.0, hi.y}};
      for (int i = 0; i < kPlans; ++i) {
        gl->ClipPlane(i, planes[i]);
        gl->EnableClipPlane(i, true);
      }
    }
  }
  // An embedded perspective or section is drawn through the camera it was computed with, moved by
  // the placement, in the slot of its kind; the view's own camera comes back afterwards.
  BaseDD* const embedded = d != nullptr ? GetAccBase() : nullptr;
  uint32_t const slot = embedded != nullptr ? embedded->Annex().cameraSlot : 0;
  // True only when embedded, and therefore d, is non-null, since slot is 0 otherwise. The blocks
  // it guards rely on this and use both pointers untested.
  bool const ownCamera = slot >= 1 && slot <= 6;
  uint32_t const savedSlot = d != nullptr ? d->GetIndexPhoto() : 0;
  Photo savedCamera;
  if (ownCamera) {
    d->GetCurrentPhoto(&savedCamera);
    Photo const& remembered = embedded->Annex().camera;
    XPoint3 target = remembered.fCible;
    XPoint3 observer = remembered.fObservateur;
    embedded->TransformePt(&target);
    embedded->TransformePt(&observer);
    Photo plan;
    d->GetPhoto(0, &plan);
    Photo const fresh;
    XPoint2 origin = fresh.fOrigine;
    // Only the target and observer come from the remembered camera: the scale fraction is that of
    // slot 0 and the origin that of a default Photo.
    Photo camera(target, observer, plan.fNumer, plan.fDenom, origin);
    d->SetPhoto(slot, camera);
    d->SetIndexPhoto(slot);
    d->SelectPhoto(slot);
  }
  ElemBase::TraceGL(pd);
  if (ownCamera) d->SelectPhoto(savedSlot, savedCamera);
  if (gl != nullptr) {
    for (int i = 0; i < kPlans; ++i) {
      gl->ClipPlane(i, saved[i]);
      gl->EnableClipPlane(i, enabled[i]);
    }
  }
}
