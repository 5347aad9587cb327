// Rebuilding a text's place, size and, for some tools, its attach point, paragraph width or
// room label from its construction record.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/BaseDD.h"
#include "elements/contours/Contour.h"
#include "elements/texts/Texte.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "model/StyleTexte.h"

double Texte::HauteurHisto(Historique const* h) const {
  double height = Style().GetHauteurTexte();
  double own = 0.0;
  // A free-height text without its parameter keeps the style's height.
  if (Is(kHauteurPropre) && h->GetParam(&own, 1) == 0) height = own;
  return height;
}

void Texte::SetVecteursDroits(XPoint3 const& origin, XVecteur3 const& normal, double h) {
  XVecteur3 width, height;
  XPlan(origin, normal).GetVecDir(width, height);
  height.Normer(h);
  // The width vector's length carries the character width: height 10 with a ratio of 0.8 gives 8.
  width.Normer(h * Style().GetLargeurSurHauteur());
  fVecLargeur = width;
  fVecHauteur = height;
}

// To be called last, once origin, vectors and characters are set, because the extent is computed
// from them. An incoherent text gives -1 even when `code` is 0.
short Texte::Terminer(short code) {
  Modified();
  CalculEncombrement();
  return IsCoherent() ? code : -1;
}

short Texte::ExecuteHisto(Historique* h) {
  switch (h->GetNumFonction()) {
    case 1400:
      return FCreaTxt1Pt(h);
    case 1401:
      return FCreaTxtLTexte(h);
    case 1404:
    // FCreaTxt2Pt reads the tool number again to tell these two apart.
    case 1405:
      return FCreaTxt2Pt(h);
    case 1607:
      return FCreaTxtPiece(h);
    default:
      return -1;
  }
}

short Texte::FCreaTxt1Pt(Historique* h) {
  XVecteur3 normal;
  XPoint3 origin;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&origin, 2, GetBase());
  SetOrigine(&origin);
  SetVecteursDroits(origin, normal, HauteurHisto(h));
  return Terminer(code);
}

short Texte::FCreaTxtLTexte(Historique* h) {
  XVecteur3 normal;
  XPoint3 origin, towards;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&origin, 2, GetBase());
  code |= h->GetPt(&towards, 3, GetBase());
  SetOrigine(&origin);
  XVecteur3 a, b, c;
  XPlan(origin, normal).GetVecDirH(a, b, c);
  // This points from the third point back to the origin, so a third point on the negative side of
  // `a` gives 0 degrees.
  XVecteur3 const v = origin - towards;
  double const x = v * a, y = v * b;
  double const degrees = x == 0.0 ? (y > 0.0 ? 90.0 : -90.0) : std::atan2(y, x) * 180.0 / M_PI;
  // The frame lies on the side of the third point as seen from the origin.
  static constexpr short kAttach[] = {7, 8, 9, 6, 3, 2, 1, 4};
  // Truncation goes towards zero: angles between -45 and 45 all give 0 and code 6, and 100 degrees
  // gives 2 and code 2. The clamp brings -180 degrees, which would give -4, back into the table.
  int const k = static_cast<int>(std::trunc(degrees / 45.0));
  SetAttachPt(kAttach[std::clamp(k, -3, 4) + 3]);
  SetVecteursDroits(origin, normal, HauteurHisto(h));
  Modified();
  CalculEncombrement();
  return code;
}

short Texte::FCreaTxt2Pt(Historique* h) {
  XVecteur3 normal;
  XPoint3 origin, end;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&origin, 2, GetBase());
  code |= h->GetPt(&end, 3, GetBase());
  double const height = HauteurHisto(h);
  XVecteur3 const width = end - origin;
  // Tool 1405 wraps the lines at the distance between the two points; 1404 stores 0, no paragraph
  // width.
  SetLargeurParagraphe(h->GetNumFonction() == 1405 ? width.Norme() : 0.0);
  double offset = 0.0;
  if (h->GetNbParam() >= 2) h->GetParam(&offset, 2);
  XVecteur3 a, b, c;
  XPlan(origin, normal).GetVecDirH(a, b, c);
  // The optional second parameter shifts the text along `b`; without it the origin stays on the
  // record's point 2.
  XPoint3 const moved = origin + b.Normer(offset);
  SetOrigine(&moved);
  fVecLargeur = width;
  // Perpendicular to the reading direction within the plane: normal (0,0,1) and width (5,0,0) give
  // (0,5,0), then brought to the height.
  XVecteur3 up = normal ^ width;
  fVecHauteur = up.Normer(height);
  return Terminer(code);
}

short Texte::FCreaTxtPiece(Historique* h) {
  XVecteur3 normal;
  XPoint3 origin;
  PntC* reference = nullptr;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&origin, 2, GetBase());
  code |= h->GetPntCPtr(&reference, 3);
  // Leaves before any field changes, and before `reference` is used, which is only set when its
  // read succeeds.
  if (code != 0) return code;
  SetOrigine(&origin);
  SetVecteursDroits(origin, normal, HauteurHisto(h));
  if (reference->GetId1() != 0 && GetBase() != nullptr) {
    ElemBase* const named = Lien(reference->GetId1());
    // If the named element is gone, is no room or yields an empty label, the text keeps its
    // previous characters.
    if (named != nullptr && named->GetType() == kTypeContourPiece) {
      char label[256] = {};
      static_cast<ContourPiece*>(named)->GenererTexte(label);
      label[sizeof label - 1] = 0;
      if (label[0] != 0) SetTexte(CUniString_AC::FromMacRoman(label));
    }
  }
  return Terminer(code);
}
