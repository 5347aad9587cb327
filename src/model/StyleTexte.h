// Text styles: height, line spacing, width-to-height ratio, face, attachment point, frame, and
// the font of each of two platforms. Texts, dimension styles and the text tiles of fill styles
// name a style by its id in the document's list, so ids never change: a deleted style keeps its
// place and is reused by the next one added through the dialog.
#pragma once

#include <cstdint>

#include "model/ElemListe.h"
#include "model/ListeTrier.h"

class StyleTexte : public SElemListe {
 public:
  static constexpr int kNameSize = 32;
  static constexpr int kFontSize = 64;
  static constexpr int32_t kDiskSize = 190;

  StyleTexte();
  ~StyleTexte() override = default;
  StyleTexte(const StyleTexte&) = default;
  // The record header, the use count and every field.
  StyleTexte& operator=(const StyleTexte&) = default;

  // Fonts are cut to 63 characters; a null name, an empty one or one starting with '[' gets a
  // generated name. 0.
  short IStyleTexte(const char* name, double height, double spacing, double ratio, short face, short attach,
                    short frame, const char* macFont, const char* dosFont);
  // Name, platform, numbers and fonts of the other style; 0.
  short IStyleTexte(StyleTexte& other);

  // Names, numbers and fonts compared exactly; the deleted byte, version and platform are not.
  bool operator==(const StyleTexte& other) const;
  bool operator!=(const StyleTexte& other) const { return !(*this == other); }

  char* GetName(char* name) override;
  void SetName(const char* name) override;
  bool EstEffacable() override { return fDeleted != 0; }
  // Marks the style deleted; 1.
  short Effacer() override;
  // 1 when no text, no dimension and no dimension style of the base uses the style, else 0.
  short IsUsed(void* base) override;
  // The use count becomes the number of those users.
  void MAJNbUsed(void* base) override;
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override { size += kDiskSize; }

  // 'M' (Macintosh) or 'D' (DOS); -1 and nothing changed for anything else.
  short SetPlateForme(char platform);
  char GetPlateForme() const { return fPlateForme; }
  unsigned char GetVersion() const { return fVersion; }

  short SetHauteurTexte(double height);
  short SetInterligne(double spacing);
  short SetLargeurSurHauteur(double ratio);
  short SetFace(short face);
  short SetAttachPt(short attach);
  short SetTypeEncadrement(short frame);
  double GetHauteurTexte() const { return fHauteur; }
  double GetInterligne() const { return fInterligne; }
  double GetLargeurSurHauteur() const { return fRatio; }
  short GetFace() const { return fFace; }
  short GetAttachPt() const { return fAttachPt; }
  short GetTypeEncadrement() const { return fTypeEncadrement; }

  // The DOS font when the platform ('D', 'M', or 0 for the style's own) is 'D', else the
  // Macintosh font.
  const char* GetPoliceName(char platform) const;
  // -1 and nothing changed for a name longer than 63 characters.
  short SetPoliceName(const char* font, char platform);

  // Largest codes of the attachment point and the frame type.
  static constexpr short kMaxAttachPt = 9;
  static constexpr short kMaxTypeEncadrement = 3;

 private:
  char* PoliceField(char platform);
  int32_t CountUsers(void* base) const;
  void GenerateName();

  unsigned char fDeleted = 0;
  unsigned char fVersion = 1;
  char fName[kNameSize];
  char fPlateForme = 'M';
  double fHauteur = 20000.0;
  double fInterligne = 5000.0;
  double fRatio = 1.0;
  short fFace = 0;
  short fAttachPt = 1;
  short fTypeEncadrement = 1;
  char fPoliceMac[kFontSize];
  char fPoliceDos[kFontSize];
};

// The letters B, I, U, O, S, C, E of the face bits 1 to 64 in that order, or "-" for no bit.
// `text` has room for 8 bytes.
char* FaceToStr(short face, char* text);

class STxtListe : public ListeTrier {
 public:
  STxtListe() = default;
  ~STxtListe() override = default;

  // The first non-deleted style of the same name equal to the given one, or a new copy of it;
  // 0 when there is no room or for a null style.
  uint32_t AddElem(StyleTexte* style);
  // With `find`, the first style (deleted ones included) of the same font, numbers and codes;
  // otherwise, or when none matches, a new style. 0 when there is no room.
  uint32_t AddStyleTexte(unsigned char find, const char* name, double height, double spacing, double ratio,
                         short face, short attach, short frame, const char* macFont, const char* dosFont);
  // A new style through the dialog, in the first deleted style's place when there is one; 0 when
  // cancelled, when the name is taken or when there is no room.
  uint32_t DialAdd(TZunDoc* doc) override;
  // A chunk with a count of 0 leaves the list as it was; otherwise the list is replaced.
  short ReadListe(TZunFile* file) override;
};

namespace zun {

// The eight built-in text styles of a new document (Times of 1 to 20 inches).
void AddBuiltInTextStyles(STxtListe* list);

}  // namespace zun
