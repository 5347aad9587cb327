// Dimension styles: the marks at the two ends of a dimension, an extension value, the switches
// the dimensions interpret, the text style of the dimension text and the display unit of the
// measured length. Dimensions name a style by its id, so ids never change.
#pragma once

#include <cstdint>

#include "geometry/XVecteur2.h"
#include "model/ElemListe.h"
#include "model/ListeTrier.h"

class StyleCotation : public SElemListe {
 public:
  static constexpr int kNameSize = 32;
  static constexpr int32_t kDiskSize = 48;

  // Flag bits.
  enum : uint16_t {
    kExtl = 0x0001,
    kPerpendicular = 0x0002,  // the text runs across the dimension line
    kHort = 0x0004,
    kCumulative = 0x0100,
    kExli = 0x0200,
    kNord = 0x0400,
    kTtop = 0x1000,
  };

  StyleCotation();
  ~StyleCotation() override = default;
  StyleCotation(const StyleCotation&) = default;
  // The record header, the use count and every field.
  StyleCotation& operator=(const StyleCotation&) = default;

  // The unit is kept; 0.
  short IStyleCotation(const char* name, short ext1, short ext2, double value, uint16_t flags, uint32_t textStyle);
  short IStyleCotation(StyleCotation& other);

  char* GetName(char* name) override;
  // A null name, an empty one or one starting with '[' gets a generated name.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fDeleted != 0; }
  // Marks the style deleted; 1.
  short Effacer() override;
  // 1 when no dimension of the base uses the style, else 0.
  short IsUsed(void* base) override;
  // The use count becomes the number of dimensions of the style.
  void MAJNbUsed(void* base) override;
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override { size += kDiskSize; }

  void SetExt1Type(short type) { fExt1 = type; }
  void SetExt2Type(short type) { fExt2 = type; }
  void SetExtVal(double value) { fExtVal = value; }
  // Text style ids are 16-bit in the record.
  void SetStyleTexteIndex(uint32_t id) { fStyleTexte = static_cast<uint16_t>(id); }
  short GetExt1Type() const { return fExt1; }
  short GetExt2Type() const { return fExt2; }
  double GetExtVal() const { return fExtVal; }
  uint32_t GetStyleTexteIndex() const { return fStyleTexte; }
  uint16_t GetFlag() const { return fFlags; }
  // Position of the display unit in the application's unit list; 0 = the document's unit.
  uint16_t GetUnite() const { return fUnite; }
  void SetUnite(uint16_t position) { fUnite = position; }

  void FlagON(uint16_t bits) { fFlags |= bits; }
  void FlagOFF(uint16_t bits) { fFlags &= static_cast<uint16_t>(~bits); }
  void SetFlag(uint16_t bits, unsigned char on) { on ? FlagON(bits) : FlagOFF(bits); }
  // True when every given bit is set.
  bool Is(uint16_t bits) const { return (fFlags & bits) == bits; }

  // 7 across the dimension line, else 8.
  short GetAttachPt() const { return Is(kPerpendicular) ? 7 : 8; }
  // (e, 0), or (0, -e) across the dimension line, with e the extension value (1 when it is 0).
  XVecteur2 GetDirTexte() const;

 private:
  void GenerateName();
  int32_t CountUsers(void* base) const;

  unsigned char fDeleted = 0;
  char fName[kNameSize];
  short fExt1 = 1;
  short fExt2 = 1;
  double fExtVal = 15000.0;
  uint16_t fUnite = 0;
  uint16_t fFlags = 0;
  uint16_t fStyleTexte = 1;
};

class SCotListe : public ListeTrier {
 public:
  SCotListe() = default;
  ~SCotListe() override = default;

  // The first non-deleted style of the same name, or a new copy of the given one; 0 when there
  // is no room or for a null style.
  uint32_t AddElem(StyleCotation* style);
  // With `find`, the first style (deleted ones included) of the same ends, value, flags and text
  // style; otherwise, or when none matches, a new style. 0 when there is no room.
  uint32_t AddStyleCotation(unsigned char find, const char* name, uint32_t textStyle, short ext1, short ext2,
                            double value, uint16_t flags);
  uint32_t DialAdd(TZunDoc* doc) override;
  // The list is replaced by the chunk's styles (none for a count of 0).
  short ReadListe(TZunFile* file) override;
};

namespace zun {

// The nine built-in dimension styles of a new document.
void AddBuiltInDimensionStyles(SCotListe* list);

}  // namespace zun
