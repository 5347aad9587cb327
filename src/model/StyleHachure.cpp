/*
 * Keeps fill styles as records that hold the settings of a hatch, a pattern and a tile side by
 * side, with a type telling which is in force. Each initialiser writes its own group and sets the
 * type, leaving the other groups alone, so several can be called in turn on one style. The list
 * finds a style by name or by values, or appends a new one. On disk a record is a fixed part
 * followed by its vector segments, in an order that Write and Read must share.
 */
#include "model/StyleHachure.h"

#include <cstring>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "base/Utilitaires.h"
#include "geometry/XPoint3.h"
#include "model/ElemBase.h"
#include "model/ListRecordHelpers.h"
#include "model/ProcAction.h"
#include "model/StyleUsers.h"
#include "prefs/StandardColours.h"

// ---- StyleHachure

StyleHachure::StyleHachure() : fCouleur(zun::StandardColourIndex(0)) {
  SetTailleMax(sizeof(StyleHachure));
  SetTaille(sizeof(StyleHachure));
  zun::SetFixedText(fName, kNameSize, "New Haching");
  zun::SetFixedText(fTexte, kTextSize, "A");
}

// A null name keeps the present one, here and in the other initialisers, which lets
// AddStyleHachure chain them and name the style once.
short StyleHachure::IHachure(const char* name, double angle, double step, double offset, short texture,
                             short thickness, uint32_t colour) {
  fType = kHatch;
  fAngle = angle;
  fPas = step;
  fDecalage = offset;
  fTexture = texture;
  fEpaisseur = thickness;
  fCouleur = colour;
  if (name != nullptr) SetName(name);
  return 0;
}

short StyleHachure::IPattern(const char* name, uint32_t pattern) {
  fType = kPattern;
  fPattern = pattern;
  if (name != nullptr) SetName(name);
  return 0;
}

short StyleHachure::ITexte(const char* name, const char* text, uint32_t textStyle, double stepX, double stepY,
                           double offsetX, double offsetY, double width, double height) {
  fType = kTile;
  zun::SetFixedText(fTexte, kTextSize, text);
  fStyleIndex = textStyle;
  fPasX = stepX;
  fPasY = stepY;
  fDecalageX = offsetX;
  fDecalageY = offsetY;
  fLargeur = width;
  fHauteur = height;
  if (name != nullptr) SetName(name);
  return 0;
}

// `points` holds two points per segment, start then end: a count of 3 reads points[0] to
// points[5]. Slots past the count are reset, so no segment of an earlier pattern remains.
short StyleHachure::IPatternVectorielle(const char* name, uint32_t count, const XPoint2* points) {
  // Refused before anything changes, so the style stays as it was. A null array is accepted with a
  // count of 0.
  if (count > kMaxSegments || (count > 0 && points == nullptr)) return -1;
  fType = kTile;
  for (uint32_t i = 0; i < kMaxSegments; ++i) {
    fSegments[i][0] = i < count ? points[2 * i] : XPoint2();
    fSegments[i][1] = i < count ? points[2 * i + 1] : XPoint2();
  }
  fNbSeg = count;
  if (name != nullptr) SetName(name);
  return 0;
}

short StyleHachure::IStyleHachure(StyleHachure& other) {
  // The assignment below copies the whole record, header included. What makes this record itself,
  // its id, sizes, use count and deleted mark, is saved first and put back after; otherwise two
  // records could share an id.
  const unsigned char deleted = fDeleted;
  const uint32_t size = GetTaille();
  const uint32_t maxSize = GetTailleMax();
  const uint32_t id = GetID();
  const int32_t used = GetNbUsed();
  *this = other;
  fDeleted = deleted;
  SetTailleMax(maxSize);
  SetTaille(size);
  SetID(id);
  SetNbUsed(used);
  return 0;
}

char* StyleHachure::GetName(char* name) { return zun::GetFixedText(fName, kNameSize, name); }

void StyleHachure::SetName(const char* name) { zun::SetFixedText(fName, kNameSize, name); }

short StyleHachure::Effacer() {
  fDeleted = 1;
  return 1;
}

// Only contours are counted, a contour naming its fill through its brush index.
int32_t StyleHachure::CountUsers(void* base) const {
  return zun::CountElementUsers(
      base, [&](ElemBase& e) { return e.GetType() == kTypeContour && e.GetBrosse() == GetID(); });
}

short StyleHachure::IsUsed(void* base) { return CountUsers(base) == 0 ? 1 : 0; }

void StyleHachure::MAJNbUsed(void* base) { SetNbUsed(CountUsers(base)); }

// The database's override colour wins only when `real` is 0; a null base or a non-zero `real`
// gives the style's own colour, as the search in AddStyleHachure needs.
uint32_t StyleHachure::GetCouleur(BaseDD* base, unsigned char real) const {
  if (real == 0 && base != nullptr && base->HasColourOverride()) return base->GetOverrideColour();
  return fCouleur;
}

// Sends the vector segments to the visitor as model segments at z = 0, unshifted. Both limits are
// tested so that a count above the array's size cannot read past it.
void StyleHachure::Do(ProcAction* action) const {
  if (action == nullptr) return;
  for (uint32_t i = 0; i < fNbSeg && i < kMaxSegments; ++i) {
    const XPoint3 start(fSegments[i][0].x, fSegments[i][0].y, 0.0);
    const XPoint3 end(fSegments[i][1].x, fSegments[i][1].y, 0.0);
    action->ActionSeg(start, end);
  }
}

// The size depends on the segment count, so it must be asked for again after the segments change.
void StyleHachure::DoNeedDiskSpace(int32_t& size) {
  size += kDiskSize + kDiskSizePerSegment * static_cast<int32_t>(fNbSeg);
}

short StyleHachure::Write(TZunFile* file) {
  short code = zun::OrCodes({file->Write(&fDeleted), file->Write(&fVersion), file->Write(&fType)});
  code |= zun::WriteFixedText(file, fName, kNameSize);
  code |= zun::OrCodes({file->Write(&fPas), file->Write(&fAngle), file->Write(&fDecalage)});
  code |= zun::OrCodes(
      {file->Write(&fTexture), file->Write(&fEpaisseur), file->Write(&fCouleur), file->Write(&fPattern)});
  code |= zun::WriteFixedText(file, fTexte, kTextSize);
  code |= file->Write(&fStyleIndex);
  // The order within this list is part of the disk layout; Read goes through the same six fields
  // in the same order.
  for (const double* d : {&fPasX, &fPasY, &fDecalageX, &fDecalageY, &fLargeur, &fHauteur}) code |= file->Write(d);
  code |= file->Write(&fNbSeg);
  for (uint32_t i = 0; i < fNbSeg && i < kMaxSegments; ++i) {
    // Segments are plane points in memory but are stored as 3D points, with z written as 0 and
    // dropped again by Read.
    const XPoint3 ends[2] = {XPoint3(fSegments[i][0].x, fSegments[i][0].y, 0.0),
                             XPoint3(fSegments[i][1].x, fSegments[i][1].y, 0.0)};
    code |= file->Write(ends, 2);
  }
  return code;
}

short StyleHachure::Read(TZunFile* file) {
  short code = zun::OrCodes({file->Read(&fDeleted), file->Read(&fVersion)});
  // The version decides where the following fields lie, so nothing more is read once it is in
  // doubt.
  if (code != 0) return code;
  if (fVersion == 2) {
    code |= file->Read(&fType);
  } else if (fVersion == 1) {
    // A version 1 record has no type field and is taken as a hatch. The version is raised because
    // Write always stores the type: still marked 1, the record would be misread next time.
    fType = kHatch;
    fVersion = 2;
  } else {
    // The layout of another version is unknown: what follows cannot be placed.
    return -1;
  }
  code |= zun::ReadFixedText(file, fName, kNameSize);
  code |= zun::OrCodes({file->Read(&fPas), file->Read(&fAngle), file->Read(&fDecalage)});
  code |= zun::OrCodes(
      {file->Read(&fTexture), file->Read(&fEpaisseur), file->Read(&fCouleur), file->Read(&fPattern)});
  code |= zun::ReadFixedText(file, fTexte, kTextSize);
  code |= file->Read(&fStyleIndex);
  for (double* d : {&fPasX, &fPasY, &fDecalageX, &fDecalageY, &fLargeur, &fHauteur}) code |= file->Read(d);
  // Read into a local and checked before it reaches fNbSeg or the loop, which would otherwise
  // write past fSegments. A count of 11 leaves the style with no segments and returns -1.
  uint32_t count = 0;
  code |= file->Read(&count);
  // The record holds ten segments: a larger count is a damaged record.
  if (count > kMaxSegments) {
    fNbSeg = 0;
    return -1;
  }
  fNbSeg = count;
  for (uint32_t i = 0; i < count; ++i) {
    XPoint3 ends[2];
    code |= file->Read(ends, 2);
    fSegments[i][0] = XPoint2(ends[0].x, ends[0].y);
    fSegments[i][1] = XPoint2(ends[1].x, ends[1].y);
  }
  return code;
}

// ---- SHachureListe

uint32_t SHachureListe::AddElem(StyleHachure* style) {
  if (style == nullptr) return 0;
  // The given style may lie in this list, which the append below can move.
  StyleHachure copy(*style);
  char name[zun::kNameBufferSize];
  // As with dimension styles, a match on the name is enough and the other settings are not looked
  // at.
  if (const uint32_t id = GetNamedElementIndex(copy.GetName(name), 1)) return id;
  return zun::AppendRecord<StyleHachure>(this, [&](StyleHachure& added) { added.IStyleHachure(copy); });
}

uint32_t SHachureListe::AddStyleHachure(unsigned char find, unsigned char fillType, const char* name,
                                        double angle, double step, double offset, short texture, short thickness,
                                        uint32_t colour, uint32_t pattern, const char* text, uint32_t textStyle,
                                        double stepX, double stepY, double offsetX, double offsetY, double width,
                                        double height, uint32_t count, const XPoint2* points) {
  // The wanted style as it would be stored, so that the search compares like with like.
  StyleHachure wanted;
  // Each initialiser sets its own type, so the type after these calls is the tile's; the requested
  // one must be set after them. The name goes in with the last initialiser only.
  wanted.IHachure(nullptr, angle, step, offset, texture, thickness, colour);
  wanted.IPattern(nullptr, pattern);
  // A refused segment list ends the call with 0 before the list is touched.
  if (wanted.IPatternVectorielle(nullptr, count, points) != 0) return 0;
  wanted.ITexte(name, text, textStyle, stepX, stepY, offsetX, offsetY, width, height);
  wanted.SetTypeRemplissage(fillType);

  if (find != 0) {
    for (uint32_t id = 1; id <= GetNbElem(); ++id) {
      auto* s = static_cast<StyleHachure*>(GetElement(id));
      // Numbers must be exactly equal, and the name plays no part. The text is compared with the
      // one stored in `wanted`, not with the argument, because both have then been through the
      // same fixed-size field.
      if (s->GetAngle() == angle && s->GetTypeRemplissage() == fillType && s->GetPas() == step &&
          s->GetDecalage() == offset && s->GetTexture() == texture && s->GetEpaisseur() == thickness &&
          s->GetCouleur(nullptr, 1) == colour && s->GetPattern() == pattern &&
          std::strcmp(s->GetChar(), wanted.GetChar()) == 0 && s->GetStyleIndex() == textStyle &&
          s->GetPasX() == stepX && s->GetPasY() == stepY && s->GetDecalageX() == offsetX &&
          s->GetDecalageY() == offsetY && s->GetLargeur() == width && s->GetHauteur() == height) {
        Unlock();
        return id;
      }
    }
  }
  // Reached with or without a search; no element address is needed past this point, and the append
  // may move the list.
  Unlock();
  return zun::AppendRecord<StyleHachure>(this, [&](StyleHachure& added) { added = wanted; });
}

uint32_t SHachureListe::DialAdd(TZunDoc* doc) {
  // The dialog starts from the constructor's defaults, whereas a new dimension style starts from
  // the document's current one.
  StyleHachure scratch;
  return zun::AddThroughDialog(this, scratch, doc);
}

short SHachureListe::ReadListe(TZunFile* file) {
  return zun::ReadListUnlessEmpty(file, [&] {
    // kDiskSize covers only the fixed part of a record; the segments after it vary in number and
    // are consumed by Read.
    return ReadRecords<StyleHachure>(file, StyleHachure::kDiskSize, sizeof(StyleHachure));
  });
}

void zun::AddBuiltInFillStyles(SHachureListe* list) {
  struct BuiltIn {
    const char* name;
    unsigned char type;
    double angle;
    double step;
    uint32_t colour;
    const char* text;
  };
  // The angles are in radians: 0.785... is 45 degrees and 0.523... is 30. The steps are 100 times
  // the figure in the hatch names, so "H45-200" has a step of 20000.
  const BuiltIn kStyles[] = {
      {"H45-100", StyleHachure::kHatch, 0.7853981633974483, 10000.0, zun::StandardColourIndex(0), "A"},
      {"Solid Fill 1", StyleHachure::kPattern, 0.5235987755982988, 10000.0, zun::StandardColourIndex(0), "B"},
      {"H45-200", StyleHachure::kHatch, 0.7853981633974483, 20000.0, zun::StandardColourIndex(6), "C"},
  };
  for (const BuiltIn& s : kStyles) {
    // No search is made, so calling this twice on one list adds the styles twice. The count of 0
    // is what allows the null segment array.
    list->AddStyleHachure(0, s.type, s.name, s.angle, s.step, 0.0, 0, 0, s.colour, 0, s.text, 1, 50000.0, 50000.0,
                          0.0, 0.0, 50000.0, 50000.0, 0, nullptr);
  }
}
