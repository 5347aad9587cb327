// Contours: the fill (hatching, bitmap pattern or plain colour, vector motif) with the pen the
// caller had given back afterwards, then the outline.
#include <cstring>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "model/ProcDessin.h"
#include "model/StyleHachure.h"

namespace {

// Drawing-visitor kinds of the fills and of the outline.
constexpr int32_t kVisiteRemplissage = 1;
constexpr int32_t kVisiteContour = 3;

int16_t KindOf(SousElContour const* piece) {
  SousElContour header;
  // Copying the header out means piece need not be aligned for the type, but a full SousElContour
  // must be readable there.
  std::memcpy(&header, piece, sizeof header);
  return header.fType;
}

}  // namespace

// The outline comes last and so lies over the fill. A simplified contour loses its fill and is
// outlined instead, and a selected one is outlined even without kTrace.
void TDessin::DrawContour(Contour& contour) {
  Record({"DrawContour", {}, {contour.GetFlags()}, {}});
  Nest nest(*this);
  bool filled = contour.Is(Contour::kRempli);
  bool outlined = contour.Is(Contour::kTrace);
  bool const ownColour = contour.Is(Contour::kUni);
  if (contour.Is(kElemSimplified)) {
    filled = false;
    outlined = true;
  }
  if (contour.Is(kElemSelected)) outlined = true;
  if (filled) {
    // Hatching is the fallback when no style is found. A contour with its own colour takes the
    // pattern path, where DrawContourPatBit fills it with brush 0.
    int type = StyleHachure::kHatch;
    if (ownColour) {
      type = StyleHachure::kPattern;
    } else {
      ContourStyle const style(contour);
      if (style.Get() != nullptr) type = style.Get()->GetTypeRemplissage();
    }
    uint32_t style = 0, width = 0, colour = 0;
    // The line fills select the style's pen, so the caller's is read here and selected again
    // before the outline.
    GetPenSelected(&style, &width, &colour);
    SelectBrush(0, colour);
    if (type == StyleHachure::kHatch) {
      DrawContourHachure(contour);
    } else if (type == StyleHachure::kTile) {
      DrawContourPatVec1(contour);
    } else if (type == StyleHachure::kPattern) {
      SousElContour const* first = nullptr;
      // A contour that is empty, or whose first piece is not a polyline, gets no pattern fill.
      if (contour.GetSousElem(nullptr, &first) && KindOf(first) == Contour::kPolyligne) {
        DrawContourPatBit(contour, first);
      }
    }
    SelectPen(static_cast<int32_t>(style), static_cast<int32_t>(width), colour);
  }
  if (outlined) {
    ProcDessin outline(this, kVisiteContour);
    contour.DoExplosionContour(outline);
  }
}

void TDessin::DrawContourHachure(Contour& contour) {
  Record({"DrawContourHachure", {}, {}, {}});
  // A hatch whose spacing is zero or negative is not drawn.
  DrawContourLignes(contour, [](StyleHachure const& s) { return s.GetPas() > 0.0; }, &Contour::DoExplosionHachure);
}

void TDessin::DrawContourPatVec1(Contour& contour) {
  Record({"DrawContourPatVec1", {}, {}, {}});
  DrawContourLignes(contour, [](StyleHachure const& s) { return s.GetPasX() > 0.0 && s.GetPasY() > 0.0; },
                    &Contour::DoExplosionPatVec);
}

// Shared by hatching and vector motifs: drawn decides from the style whether there is anything to
// draw, and explosion sends the lines to the visitor. Without a style the test is skipped and the
// current pen is used.
void TDessin::DrawContourLignes(Contour& contour, bool (*drawn)(StyleHachure const&),
                                short (Contour::*explosion)(ProcAction&) const) {
  if (contour.GetBase() == nullptr) return;
  {
    ContourStyle const style(contour);
    if (StyleHachure const* s = style.Get()) {
      if (!drawn(*s)) return;
      SelectPen(s->GetTexture(), s->GetEpaisseur(), s->GetCouleur(contour.GetBase(), 0));
    }
  }
  ProcDessin fill(this, kVisiteRemplissage);
  (contour.*explosion)(fill);
}

void TDessin::DrawContourPatBit(Contour& contour, SousElContour const* first) {
  Record({"DrawContourPatBit", {}, {}, {}});
  if (first == nullptr) return;
  {
    // With neither an own colour nor a style, the brush DrawContour selected from the pen colour
    // stays in force.
    ContourStyle const style(contour);
    if (contour.Is(Contour::kUni)) {
      SelectBrush(0, contour.GetCouleurInt());
    } else if (StyleHachure const* s = style.Get()) {
      SelectBrush(s->GetPattern(), s->GetCouleur(contour.GetBase(), 0));
    }
  }
  // The face of the first run: wholly hidden by the clip it is left out, otherwise filled whole.
  uint32_t const n = Contour::NbPointsStockes(first);
  std::vector<XPoint3> face;
  face.reserve(n);
  for (uint32_t i = 0; i < n; ++i) face.push_back(contour.GetPnt(first, i));
  // Fewer than three points enclose no surface.
  if (face.size() >= 3) {
    EqListe const* clip = GetClipVolume();
    Envelope box;
    box.Init(static_cast<int32_t>(face.size()), face.data());
    // Without a clip volume the face is filled untested; with one, any answer but hidden fills it.
    if (clip == nullptr || clip->ExactVoir(box) != zun::kHidden) {
      StartPath();
      FillArea(face.data(), static_cast<int>(face.size()));
      EndPath();
    }
  }
  // Leaves a plain brush in the contour's colour, so the pattern does not carry over to later
  // fills.
  SelectBrush(0, contour.GetCouleur(0));
}
