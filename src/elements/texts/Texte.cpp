/*
 * Keeps a text's characters, style index, origin and its height and width vectors, and turns them
 * into placed geometry, dialog values and file records. The setters write stored coordinates; the
 * getters of origin and vectors apply the database's transform, and normal, plane and orientation
 * are built from those placed values. The style is only an index into the database's list, looked
 * up on each use, so MajListeAnnexe has to renumber it when the text comes from another database.
 * Both record readers end in ReadTextField, which bounds the character count.
 */
#include "elements/texts/Texte.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/TAngle.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "model/StyleTexte.h"
#include "prefs/TexteParam.h"

namespace {

constexpr double kStart = 666.0;

// The stored text field, its terminating zero forced inside it.
void EndTextField(char* field) { field[Texte::kTailleTexte - 1] = 0; }

// Reads a stored character count and its characters into the text field. A count the field
// cannot hold (below 1 or above its size) is refused before any character is read.
short ReadTextField(TZunFile* file, int16_t n, char* field) {
  // The count includes the terminating zero: "abc" is stored as 4, and 2048 is the largest that
  // fits.
  if (n < 1 || n > static_cast<int16_t>(Texte::kTailleTexte)) return -1;
  int32_t count = n;
  short const code = file->Read(field, &count);
  // Bytes after the count's terminator are not the text.
  std::memset(field + n, 0, Texte::kTailleTexte - static_cast<uint32_t>(n));
  // With a count of 2048 the clearing above covers no byte, so this alone guarantees the
  // terminator that readers of the field rely on.
  EndTextField(field);
  return code;
}

}  // namespace

Texte::Texte() : fOrigine(kStart, kStart, kStart), fVecHauteur(kStart, kStart, kStart), fVecLargeur(kStart, kStart, kStart) {
  SetRoom(sizeof(Texte));
  std::memset(fTexte, 0, sizeof fTexte);
  // With the free-height flag off, a new text takes its height from its style.
  FlagOFF(kHauteurPropre | kFlagOutil1 | kFlagOutil2);
}

// Fields are listed by hand, so a new one must be added here as well, whereas the defaulted
// assignment picks it up by itself.
Texte::Texte(Texte const& other)
    : ElementTx(other),
      fVersion(other.fVersion),
      fSecond(other.fSecond),
      fAttachPt(other.fAttachPt),
      fEncadrement(other.fEncadrement),
      fOrigine(other.fOrigine),
      fOrigineTrace(other.fOrigineTrace),
      fVecHauteur(other.fVecHauteur),
      fVecLargeur(other.fVecLargeur),
      fStyle(other.fStyle),
      fLargeurParagraphe(other.fLargeurParagraphe),
      fReserve1(other.fReserve1),
      fReserve2(other.fReserve2),
      fReserve3(other.fReserve3) {
  SetRoom(sizeof(Texte));
  std::memcpy(fTexte, other.fTexte, sizeof fTexte);
}

// ---------------------------------------------------------------- fields

int Texte::Length() const { return static_cast<int>(strnlen(fTexte, kTailleTexte)); }

// Like the style and frame setters below, this does not mark the element modified; the
// construction tools do so themselves once they have finished.
short Texte::SetOrigine(XPoint3 const* p) {
  fOrigine = *p;
  return 0;
}

short Texte::SetStyleIndex(uint32_t style) {
  fStyle = style;
  return 0;
}

short Texte::SetEncadrement(short frame) {
  fEncadrement = frame;
  return 0;
}

short Texte::SetAttachPt(short code) {
  Modified();
  fAttachPt = code;
  return 0;
}

short Texte::SetLargeurParagraphe(double width) {
  Modified();
  fLargeurParagraphe = width;
  return 0;
}

short Texte::SetTexte(CUniString_AC const& text) {
  std::string const chars = text.ToMacRoman();
  // Size is checked after conversion, in bytes: 2047 fit, 2048 would leave no room for the
  // terminator.
  if (chars.empty() || chars.size() >= kTailleTexte) return -1;
  // Clearing the whole field supplies the terminator and removes the tail of a longer former text.
  std::memset(fTexte, 0, sizeof fTexte);
  std::memcpy(fTexte, chars.data(), chars.size());
  return 0;
}

CUniString_AC Texte::GetTexte() const { return CUniString_AC::FromMacRoman(std::string_view(fTexte, Length())); }

void Texte::GetStyleTexte(StyleTexte& style) const {
  BaseDD* const base = GetBase();
  STxtListe* const list = base != nullptr ? base->GetListeStyleTxt() : nullptr;
  if (list == nullptr) return;
  // The entry is copied while the list is still locked, and a lock the caller already held is left
  // in place.
  bool const wasLocked = list->IsLocked();
  auto* entry = static_cast<StyleTexte*>(list->GetElement(fStyle));
  if (entry != nullptr && !entry->EstEffacable()) style = *entry;
  if (!wasLocked) list->Unlock();
}

// Without a usable list entry this returns a default-constructed style.
StyleTexte Texte::Style() const {
  StyleTexte style;
  GetStyleTexte(style);
  return style;
}

// ---------------------------------------------------------------- placed geometry

void Texte::GetOrigine(XPoint3* p) const {
  *p = fOrigine;
  if (GetBase() != nullptr) GetBase()->TransformePt(p);
}

void Texte::GetVecHauteur(XVecteur3* v) const {
  *v = fVecHauteur;
  if (GetBase() != nullptr) GetBase()->TransformeVec(v);
}

void Texte::GetVecLargeur(XVecteur3* v) const {
  *v = fVecLargeur;
  if (GetBase() != nullptr) GetBase()->TransformeVec(v);
}

XVecteur3 Texte::GetNormal(uint32_t) const {
  XVecteur3 height, width;
  GetVecHauteur(&height);
  GetVecLargeur(&width);
  // The order of the product decides the side the text faces: width (1,0,0) and height (0,1,0)
  // give (0,0,1), the reverse order (0,0,-1).
  XVecteur3 normal = width ^ height;
  // Vectors that span no plane leave the text facing up rather than without a plane.
  if (normal.EstVide()) return XVecteur3(0.0, 0.0, 1.0);
  return normal.Normer(1.0);
}

void Texte::GetPlan(XPlan& plane, uint32_t) const {
  XPoint3 origin;
  GetOrigine(&origin);
  plane.Init(origin, GetNormal(0));
}

short Texte::GetOrientation(TAngle& angle) const {
  XVecteur3 const n = GetNormal(0);
  XVecteur3 e1, e2, e3;
  GetRepere(n, e1, e2, e3);
  XVecteur3 width;
  GetVecLargeur(&width);
  XPoint3 origin;
  GetOrigine(&origin);
  // Angle3Pt works on points, so both directions are hung on the origin; the angle runs from e1 to
  // the width vector.
  XPoint3 const a = origin + e1, c = origin + width;
  angle = Angle3Pt(&a, &origin, &c, &n);
  return 0;
}

short Texte::SetOrientation(TAngle& angle) {
  XVecteur3 const n = GetNormal(0);
  XVecteur3 e1, e2, e3;
  GetRepere(n, e1, e2, e3);
  XVecteur3 height, width;
  GetVecHauteur(&height);
  GetVecLargeur(&width);
  XPoint3 origin;
  GetOrigine(&origin);
  XPoint3 const tipWidth = origin + width, tipHeight = origin + height;
  // The angle from width to height is measured before turning and added again below, which keeps
  // slanted letters slanted: with 90 here and a requested 30 degrees, the height goes to 120.
  TAngle const beta = Angle3Pt(&tipWidth, &origin, &tipHeight, &n);
  double const a = angle.GetAngleRadian();
  XVecteur3 newWidth = e1 * std::cos(a) + e2 * std::sin(a);
  // The cosine and sine mix has length 1, so the former length is put back; the height gets the
  // same treatment.
  newWidth.Normer(width.Norme());
  double const b = (beta + angle).GetAngleRadian();
  XVecteur3 newHeight = e1 * std::cos(b) + e2 * std::sin(b);
  newHeight.Normer(height.Norme());
  fVecLargeur = newWidth;
  fVecHauteur = newHeight;
  return 0;
}

bool Texte::IsCoherent() const {
  // Length reaches 2048 only when the field holds no terminating zero.
  return static_cast<uint32_t>(Length()) < kTailleTexte && !fVecLargeur.EstVide();
}

// ---------------------------------------------------------------- transform and copies

short Texte::ModifierElem(TMatrice4* m, unsigned char mode) {
  Historique* record = nullptr;
  if (GetHistorique(&record) == 0 && mode != 1) {
    record->Modifier(m);
  } else {
    // The vectors are transformed as points and subtracted again, so a translation cancels out:
    // shifting by 5 in x takes origin 1 and tip 3 to 6 and 8, and the vector stays 2.
    XPoint3 tips[3] = {fOrigine, fOrigine + fVecHauteur, fOrigine + fVecLargeur};
    m->Transforme(tips, 3);
    fOrigine = tips[0];
    fVecHauteur = tips[1] - tips[0];
    fVecLargeur = tips[2] - tips[0];
  }
  Modified();
  return 1;
}

void Texte::MajListeAnnexe(BaseDD* source) {
  ElemBase::MajListeAnnexe(source);
  // GetBase is the receiving database here; fStyle still indexes the source's list until the last
  // line.
  STxtListe* const from = source != nullptr ? source->GetListeStyleTxt() : nullptr;
  STxtListe* const to = GetBase() != nullptr ? GetBase()->GetListeStyleTxt() : nullptr;
  if (from == nullptr || to == nullptr) return;
  bool const fromLocked = from->IsLocked();
  auto* entry = static_cast<StyleTexte*>(from->GetElement(fStyle));
  // A copy: when both lists are one, adding would move the record read.
  bool const found = entry != nullptr;
  StyleTexte copy;
  if (found) copy = *entry;
  if (!fromLocked) from->Unlock();
  uint32_t const added = found ? to->AddElem(&copy) : 0;
  // AddElem's 0 and a style missing from the source both fall back to style 1.
  fStyle = added == 0 ? 1 : added;
}

void Texte::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  auto* text = static_cast<TexteParam*>(param);
  text->Style.Set(fStyle);
  // The height is handed over only for a free-height text; otherwise the parameter's height fields
  // are left as they were.
  if (Is(kHauteurPropre)) {
    XVecteur3 height;
    GetVecHauteur(&height);
    text->Hauteur.Set(height.Norme());
    text->HauteurPropre = 1;
  }
  text->PtAttache.Set(fAttachPt);
  text->Encadrement.Set(fEncadrement);
  text->Couleur.Set(GetCouleur(1));
  GetElemParam(param);
}

// ---------------------------------------------------------------- file record

short Texte::Read(TZunFile* file) {
  // The reads must follow Write field by field, since nothing in the record names the fields.
  short code = ElementTx::Read(file);
  code |= file->Read(&fVersion);
  code |= file->Read(&fSecond);
  code |= file->Read(&fAttachPt);
  code |= file->Read(&fEncadrement);
  code |= file->Read(&fOrigine, 1);
  code |= file->Read(&fVecHauteur);
  code |= file->Read(&fVecLargeur);
  code |= file->Read(&fStyle);
  code |= file->Read(&fLargeurParagraphe);
  code |= file->Read(&fReserve1);
  code |= file->Read(&fReserve2);
  code |= file->Read(&fReserve3);
  // Write puts a 16-bit zero before the count; it has to be consumed to reach the count.
  int16_t ignored = 0, n = 0;
  code |= file->Read(&ignored);
  code |= file->Read(&n);
  return static_cast<short>(code | ReadTextField(file, n, fTexte));
}

short Texte::Read240905(TZunFile* file) {
  short code = ElementTx::Read(file);
  code |= file->Read(&fVersion);
  code |= file->Read(&fSecond);
  // Only version 2 of this layout holds the attach code and frame type; other versions get 0 and
  // 1, the defaults of a new text.
  if (fVersion == 2) {
    code |= file->Read(&fAttachPt);
    code |= file->Read(&fEncadrement);
  } else {
    fAttachPt = 0;
    fEncadrement = 1;
  }
  code |= file->Read(&fOrigine, 1);
  code |= file->Read(&fVecHauteur);
  code |= file->Read(&fVecLargeur);
  code |= file->Read(&fStyle);
  // Here the count follows the style directly: this layout has no paragraph width, reserves or
  // leading zero.
  int16_t n = 0;
  code |= file->Read(&n);
  code |= ReadTextField(file, n, fTexte);
  // Changed only now, because the test above needs the version read from the file. Write then
  // stores the current layout with its matching number.
  fVersion = kVersion;
  fLargeurParagraphe = 0.0;
  fReserve1 = 0.0;
  fReserve2 = 0.0;
  fReserve3 = 0;
  return code;
}

short Texte::Write(TZunFile* file) {
  short code = ElementTx::Write(file);
  code |= file->Write(&fVersion);
  code |= file->Write(&fSecond);
  code |= file->Write(&fAttachPt);
  code |= file->Write(&fEncadrement);
  code |= file->Write(&fOrigine, 1);
  code |= file->Write(&fVecHauteur);
  code |= file->Write(&fVecLargeur);
  code |= file->Write(&fStyle);
  code |= file->Write(&fLargeurParagraphe);
  code |= file->Write(&fReserve1);
  code |= file->Write(&fReserve2);
  code |= file->Write(&fReserve3);
  int16_t const zero = 0;
  // The terminator is counted, so an empty text writes 1, the smallest count ReadTextField
  // accepts.
  auto const n = static_cast<int16_t>(Length() + 1);
  code |= file->Write(&zero);
  code |= file->Write(&n);
  int32_t count = n;
  code |= file->Write(fTexte, &count);
  return code;
}

void Texte::DoNeedDiskSpace(int32_t& size) {
  ElementTx::DoNeedDiskSpace(size);
  // 115 is the fixed part of Write: 6 bytes of version, second byte, attach and frame, 72 of
  // origin and vectors, 4 of style, 24 of width and two reserves, 4 of the third, 4 of zero and
  // count, 1 of terminator.
  size += 115 + Length();
}
