// Fill styles: how the inside of a filled contour is drawn, as parallel hatch lines, an opaque
// bitmap pattern, or a tile (a short text or a drawing of at most ten segments) repeated over the
// area. Contours name a style by its id, so ids never change.
#pragma once

#include <cstdint>

#include "geometry/XPoint2.h"
#include "model/ElemListe.h"
#include "model/ListeTrier.h"

class BaseDD;
class ProcAction;

class StyleHachure : public SElemListe {
 public:
  static constexpr int kNameSize = 32;
  static constexpr int kTextSize = 32;
  static constexpr uint32_t kMaxSegments = 10;
  // Bytes on file without segments, and per segment.
  static constexpr int32_t kDiskSize = 159;
  static constexpr int32_t kDiskSizePerSegment = 48;
  // Fill types.
  enum : unsigned char { kHatch = 1, kPattern = 2, kTile = 3 };

  StyleHachure();
  ~StyleHachure() override = default;
  StyleHachure(const StyleHachure&) = default;
  // The record header, the use count and every field, all ten segments included.
  StyleHachure& operator=(const StyleHachure&) = default;

  // Each sets its fill type and fields; a non-null name is given to the style. 0.
  short IHachure(const char* name, double angle, double step, double offset, short texture, short thickness,
                 uint32_t colour);
  short IPattern(const char* name, uint32_t pattern);
  // The text is cut to 31 characters.
  short ITexte(const char* name, const char* text, uint32_t textStyle, double stepX, double stepY, double offsetX,
               double offsetY, double width, double height);
  // Segment i takes points 2i and 2i + 1; the others become (0, 0)-(0, 0). A count above 10 (or
  // points missing) is refused: -1 and nothing changed.
  short IPatternVectorielle(const char* name, uint32_t count, const XPoint2* points);
  // Every field of the other but the deleted byte, the header and the use count; 0.
  short IStyleHachure(StyleHachure& other);

  void SetTypeRemplissage(unsigned char type) { fType = type; }
  unsigned char GetTypeRemplissage() const { return fType; }

  char* GetName(char* name) override;
  // Cut to 31 characters.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fDeleted != 0; }
  // Marks the style deleted; 1.
  short Effacer() override;
  // 1 when no contour of the database `base` is filled with this style, 0 otherwise.
  short IsUsed(void* base) override;
  // The use count becomes the number of contours of `base` filled with this style.
  void MAJNbUsed(void* base) override;
  short Edit(TZunDoc* doc) override;
  // A record of version 1 (no fill-type byte) reads as a hatch style of version 2. Another version
  // or a segment count above 10 is a damaged record: -1.
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;

  // The style's own dialog writes these back.
  void SetLignes(double angle, double step, double offset) {
    fAngle = angle;
    fPas = step;
    fDecalage = offset;
  }
  void SetTexture(short texture) { fTexture = texture; }
  void SetEpaisseur(short width) { fEpaisseur = width; }
  void SetCouleur(uint32_t colour) { fCouleur = colour; }
  void SetPattern(uint32_t pattern) { fPattern = pattern; }
  double GetAngle() const { return fAngle; }
  double GetPas() const { return fPas; }
  double GetDecalage() const { return fDecalage; }
  short GetTexture() const { return fTexture; }
  short GetEpaisseur() const { return fEpaisseur; }
  uint32_t GetPattern() const { return fPattern; }
  const char* GetChar() const { return fTexte; }
  uint32_t GetStyleIndex() const { return fStyleIndex; }
  double GetPasX() const { return fPasX; }
  double GetPasY() const { return fPasY; }
  double GetDecalageX() const { return fDecalageX; }
  double GetDecalageY() const { return fDecalageY; }
  double GetLargeur() const { return fLargeur; }
  double GetHauteur() const { return fHauteur; }
  uint32_t GetNbSegments() const { return fNbSeg; }
  unsigned char GetVersion() const { return fVersion; }
  // The style's own colour; with `real` at 0, the database's forced drawing colour while it has one.
  uint32_t GetCouleur(BaseDD* base, unsigned char real) const;

  // The tile's drawing: one segment per stored segment, in the plane z = 0.
  void Do(ProcAction* action) const;

 private:
  int32_t CountUsers(void* base) const;

  unsigned char fDeleted = 0;
  unsigned char fVersion = 2;
  unsigned char fType = kHatch;
  char fName[kNameSize];
  double fAngle = 0.7853981633974483;
  double fPas = 20000.0;
  double fDecalage = 0.0;
  short fTexture = 0;
  short fEpaisseur = 0;
  uint32_t fCouleur;
  uint32_t fPattern = 0;
  char fTexte[kTextSize];
  uint32_t fStyleIndex = 1;
  double fPasX = 50000.0;
  double fPasY = 50000.0;
  double fDecalageX = 0.0;
  double fDecalageY = 0.0;
  double fLargeur = 50000.0;
  double fHauteur = 50000.0;
  uint32_t fNbSeg = 0;
  XPoint2 fSegments[kMaxSegments][2];
};

class SHachureListe : public ListeTrier {
 public:
  SHachureListe() = default;
  ~SHachureListe() override = default;

  // The first non-deleted style of the same name, or a new copy of the given one; 0 when there
  // is no room or for a null style.
  uint32_t AddElem(StyleHachure* style);
  // With `find`, the first style (deleted ones included) of the same fill, text and tile values;
  // otherwise, or when none matches, a new style. 0 when there is no room or for more than 10
  // segments.
  uint32_t AddStyleHachure(unsigned char find, unsigned char fillType, const char* name, double angle, double step,
                           double offset, short texture, short thickness, uint32_t colour, uint32_t pattern,
                           const char* text, uint32_t textStyle, double stepX, double stepY, double offsetX,
                           double offsetY, double width, double height, uint32_t count, const XPoint2* points);
  uint32_t DialAdd(TZunDoc* doc) override;
  // A chunk with a count of 0 leaves the list as it was; otherwise the list is replaced.
  short ReadListe(TZunFile* file) override;
};

namespace zun {

// The three built-in fill styles of a new document.
void AddBuiltInFillStyles(SHachureListe* list);

}  // namespace zun
