/*
 * Keeps text styles in memory, finds or adds them in their list, and moves them to and from file
 * records. A style's values come from IStyleTexte, the setters or Read; its name is either given
 * or built from those values, so they must be in place before SetName runs. AddElem looks for an
 * equal style before it appends, and AddStyleTexte does so on request. Appending can move the
 * records, so a pointer from GetElement must not be kept across it. Deleting only marks a style,
 * and the mark reaches the file as a zero height and a zero spacing.
 */
#include "model/StyleTexte.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "model/ListRecordHelpers.h"
#include "model/StyleCotation.h"
#include "model/StyleUsers.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/Messages.h"

namespace {

// Indexed by the stored code, so the ten and four entries go with kMaxAttachPt 9 and
// kMaxTypeEncadrement 3; a new code needs its label here.
const char* const kAttachLabels[] = {"", "TL", "T ", "TR", "L ", "C ", "R ", "BR", "B ", "BR"};
const char* const kFrameLabels[] = {"", "  ", "[]", "()"};

// N is deduced from the table, so the bound follows its length. A code outside it, which the
// unchecked setters can store, gives an empty label instead of a read past the end.
template <std::size_t N>
const char* Label(const char* const (&labels)[N], short code) {
  return code >= 0 && static_cast<std::size_t>(code) < N ? labels[code] : "";
}

}  // namespace

// Bit n selects letter n: face 5 has bits 0 and 2 and gives "BU". All seven letters plus the
// terminator fill the 8 bytes exactly.
char* FaceToStr(short face, char* text) {
  static const char kLetters[] = "BIUOSCE";
  int n = 0;
  for (int bit = 0; bit < 7; ++bit) {
    if (face & (1 << bit)) text[n++] = kLetters[bit];
  }
  if (n == 0) text[n++] = '-';
  text[n] = '\0';
  return text;
}

// ---- StyleTexte

StyleTexte::StyleTexte() {
  SetTailleMax(sizeof(StyleTexte));
  SetTaille(sizeof(StyleTexte));
  // The three character arrays have no default in the class, so they must be filled here before
  // anything reads them.
  zun::SetFixedText(fName, kNameSize, "New Text Style");
  zun::SetFixedText(fPoliceMac, kFontSize, "Times");
  zun::SetFixedText(fPoliceDos, kFontSize, "Times New Roman");
}

short StyleTexte::IStyleTexte(const char* name, double height, double spacing, double ratio, short face,
                              short attach, short frame, const char* macFont, const char* dosFont) {
  fHauteur = height;
  fInterligne = spacing;
  fRatio = ratio;
  fFace = face;
  fAttachPt = attach;
  fTypeEncadrement = frame;
  zun::SetFixedText(fPoliceMac, kFontSize, macFont);
  zun::SetFixedText(fPoliceDos, kFontSize, dosFont);
  // Last on purpose: a generated name is made from the fields and fonts stored just above.
  SetName(name);
  return 0;
}

// The name is copied as it stands, never regenerated. The deleted byte is left alone, so copying
// from a deleted style does not mark this one deleted, nor does copying into a deleted style
// revive it.
short StyleTexte::IStyleTexte(StyleTexte& other) {
  std::memcpy(fName, other.fName, kNameSize);
  fPlateForme = other.fPlateForme;
  fHauteur = other.fHauteur;
  fInterligne = other.fInterligne;
  fRatio = other.fRatio;
  fFace = other.fFace;
  fAttachPt = other.fAttachPt;
  fTypeEncadrement = other.fTypeEncadrement;
  std::memcpy(fPoliceMac, other.fPoliceMac, kFontSize);
  std::memcpy(fPoliceDos, other.fPoliceDos, kFontSize);
  return 0;
}

// The numbers must match to the last bit. The texts are compared up to their terminator, so
// leftover bytes behind it do not matter.
bool StyleTexte::operator==(const StyleTexte& other) const {
  return std::strncmp(fName, other.fName, kNameSize) == 0 && fHauteur == other.fHauteur &&
         fInterligne == other.fInterligne && fRatio == other.fRatio && fFace == other.fFace &&
         fAttachPt == other.fAttachPt && fTypeEncadrement == other.fTypeEncadrement &&
         std::strncmp(fPoliceMac, other.fPoliceMac, kFontSize) == 0 &&
         std::strncmp(fPoliceDos, other.fPoliceDos, kFontSize) == 0;
}

char* StyleTexte::GetName(char* name) { return zun::GetFixedText(fName, kNameSize, name); }

void StyleTexte::SetName(const char* name) {
  // Generated names start with '[', so handing one back builds a fresh name from the current
  // values instead of keeping the old text.
  if (zun::IsGivenName(name)) {
    zun::SetFixedText(fName, kNameSize, name);
  } else {
    GenerateName();
  }
}

// With Times, face 0, codes 1 and 1, height 50000 and spacing 12500 the name is "[Times,-,TL,
// ,500,125]". The font is that of the style's own platform, limited to 10 characters; a long
// result is cut again to fit fName.
void StyleTexte::GenerateName() {
  char face[8];
  char generated[128];
  std::snprintf(generated, sizeof generated, "[%.10s,%s,%s,%s,%" PRId32 ",%" PRId32 "]", GetPoliceName(0),
                FaceToStr(fFace, face), Label(kAttachLabels, fAttachPt), Label(kFrameLabels, fTypeEncadrement),
                zun::SaturateToInt32(fHauteur / 100), zun::SaturateToInt32(fInterligne / 100));
  zun::SetFixedText(fName, kNameSize, generated);
}

short StyleTexte::Effacer() {
  fDeleted = 1;
  return 1;
}

// Adds the elements writing in this style, dimensions included through their dimension style, to
// the dimension styles naming it. One such dimension style used by three dimensions therefore
// counts 4.
int32_t StyleTexte::CountUsers(void* owner) const {
  auto* base = static_cast<BaseDD*>(owner);
  if (base == nullptr) return 0;
  int32_t users =
      zun::CountElementUsers(base, [&](ElemBase& e) { return zun::TextStyleOf(e, base) == GetID(); });
  if (SCotListe* dimensionStyles = base->GetListeStyleCot()) {
    // A caller that already holds this list locked must find it still locked afterwards.
    const bool wasLocked = dimensionStyles->IsLocked();
    for (uint32_t id = 1; id <= dimensionStyles->GetNbElem(); ++id) {
      const auto* style = static_cast<StyleCotation*>(dimensionStyles->GetElement(id));
      if (style != nullptr && style->GetStyleTexteIndex() == GetID()) ++users;
    }
    if (!wasLocked) dimensionStyles->Unlock();
  }
  return users;
}

// A null base counts no users and so answers 1 too.
short StyleTexte::IsUsed(void* base) { return CountUsers(base) == 0 ? 1 : 0; }

void StyleTexte::MAJNbUsed(void* base) { SetNbUsed(CountUsers(base)); }

short StyleTexte::SetPlateForme(char platform) {
  if (platform != 'M' && platform != 'D') return -1;
  fPlateForme = platform;
  return 0;
}

// This setter and those for spacing, ratio, face and codes store the value unchecked and do not
// rebuild a generated name; that takes another SetName.
short StyleTexte::SetHauteurTexte(double height) {
  fHauteur = height;
  return 0;
}

short StyleTexte::SetInterligne(double spacing) {
  fInterligne = spacing;
  return 0;
}

short StyleTexte::SetLargeurSurHauteur(double ratio) {
  fRatio = ratio;
  return 0;
}

short StyleTexte::SetFace(short face) {
  fFace = face;
  return 0;
}

short StyleTexte::SetAttachPt(short attach) {
  fAttachPt = attach;
  return 0;
}

short StyleTexte::SetTypeEncadrement(short frame) {
  fTypeEncadrement = frame;
  return 0;
}

const char* StyleTexte::GetPoliceName(char platform) const {
  if (platform == 0) platform = fPlateForme;
  return platform == 'D' ? fPoliceDos : fPoliceMac;
}

// Goes through GetPoliceName so that reading and writing pick the same field. The cast is valid
// because the method is not const and neither are the arrays.
char* StyleTexte::PoliceField(char platform) { return const_cast<char*>(GetPoliceName(platform)); }

short StyleTexte::SetPoliceName(const char* font, char platform) {
  // Unlike IStyleTexte, which cuts, this refuses: 63 characters fit with the terminator, 64 do
  // not.
  if (font == nullptr || std::strlen(font) > kFontSize - 1) return -1;
  zun::SetFixedText(PoliceField(platform), kFontSize, font);
  return 0;
}

// The field order must stay that of Read, and the sizes add up to kDiskSize: 32 + 3 * 8 + 3 * 2 +
// 2 * 64 = 190. Platform and version are not written.
short StyleTexte::Write(TZunFile* file) {
  const double zero = 0.0;
  const bool deleted = fDeleted != 0;
  short code = zun::WriteFixedText(file, fName, kNameSize);
  // Calls inside a braced list run from left to right, which fixes the order of the fields on
  // file.
  code |=
      zun::OrCodes({file->Write(deleted ? &zero : &fHauteur), file->Write(deleted ? &zero : &fInterligne)});
  code |= zun::OrCodes(
      {file->Write(&fRatio), file->Write(&fFace), file->Write(&fAttachPt), file->Write(&fTypeEncadrement)});
  code |= zun::OrCodes(
      {zun::WriteFixedText(file, fPoliceMac, kFontSize), zun::WriteFixedText(file, fPoliceDos, kFontSize)});
  return code;
}

short StyleTexte::Read(TZunFile* file) {
  short code = zun::ReadFixedText(file, fName, kNameSize);
  code |= zun::OrCodes(
      {file->Read(&fHauteur), file->Read(&fInterligne), file->Read(&fRatio), file->Read(&fFace)});
  // Preset to 1 so that a read that stores nothing still leaves a valid code. From the file, an
  // attachment of 9 is kept and 12 becomes 1.
  short attach = 1;
  short frame = 1;
  code |= zun::OrCodes({file->Read(&attach), file->Read(&frame)});
  // Both codes are stored: they come back when they are codes at all.
  fAttachPt = attach >= 0 && attach <= kMaxAttachPt ? attach : 1;
  fTypeEncadrement = frame >= 0 && frame <= kMaxTypeEncadrement ? frame : 1;
  code |= zun::OrCodes(
      {zun::ReadFixedText(file, fPoliceMac, kFontSize), zun::ReadFixedText(file, fPoliceDos, kFontSize)});
  // The counterpart of the zeros in Write: a live style needs a height or a spacing other than 0
  // to come back live.
  if (fHauteur == 0.0 && fInterligne == 0.0) fDeleted = 1;
  return code;
}

// ---- STxtListe

uint32_t STxtListe::AddElem(StyleTexte* style) {
  if (style == nullptr) return 0;
  // The given style may lie in this list, which the append below can move.
  StyleTexte copy(*style);
  char name[zun::kNameBufferSize];
  copy.GetName(name);
  // Styles with different values may share a name, so the search resumes at id + 1 until one is
  // equal or no name is left.
  for (uint32_t id = GetNamedElementIndex(name, 1); id != 0; id = GetNamedElementIndex(name, id + 1)) {
    auto* found = static_cast<StyleTexte*>(GetElement(id));
    const bool equal = found != nullptr && *found == copy;
    Unlock();
    if (equal) return id;
  }
  // Copies through IStyleTexte rather than by assignment, which would also bring the source's
  // record header and use count.
  return zun::AppendRecord<StyleTexte>(this, [&](StyleTexte& added) { added.IStyleTexte(copy); });
}

uint32_t STxtListe::AddStyleTexte(unsigned char find, const char* name, double height, double spacing,
                                  double ratio, short face, short attach, short frame, const char* macFont,
                                  const char* dosFont) {
  if (find != 0) {
    for (uint32_t id = 1; id <= GetNbElem(); ++id) {
      auto* style = static_cast<StyleTexte*>(GetElement(id));
      // Only the font of the style's own platform is compared: for an 'M' style, dosFont plays no
      // part. The name is not compared either, and a null font matches nothing.
      const char* wanted = style->GetPlateForme() == 'M' ? macFont : dosFont;
      if (wanted != nullptr && std::strcmp(style->GetPoliceName(0), wanted) == 0 &&
          style->GetHauteurTexte() == height && style->GetInterligne() == spacing &&
          style->GetLargeurSurHauteur() == ratio && style->GetFace() == face && style->GetAttachPt() == attach &&
          style->GetTypeEncadrement() == frame) {
        Unlock();
        return id;
      }
    }
  }
  // Reached with or without a search, so the list is unlocked before the append, which can move
  // it.
  Unlock();
  return zun::AppendRecord<StyleTexte>(this, [&](StyleTexte& added) {
    added.IStyleTexte(name, height, spacing, ratio, face, attach, frame, macFont, dosFont);
  });
}

uint32_t STxtListe::DialAdd(TZunDoc* doc) {
  // The new style starts from the document's current text style, or without one from a default.
  StyleTexte scratch;
  PreferenceDoc* const set = zun::DocumentParams(doc);
  const uint32_t current = set != nullptr && set->fTexteParam != nullptr ? set->fTexteParam->Style.Get() : 0;
  if (auto* s = current != 0 ? static_cast<StyleTexte*>(GetElement(current)) : nullptr) {
    // The null name makes the scratch style generate its own from the copied values. The copy has
    // to be finished before the Unlock below, since s points into the list.
    scratch.IStyleTexte(nullptr, s->GetHauteurTexte(), s->GetInterligne(), s->GetLargeurSurHauteur(), s->GetFace(),
                        s->GetAttachPt(), s->GetTypeEncadrement(), s->GetPoliceName('M'), s->GetPoliceName('D'));
  } else {
    scratch.IStyleTexte(nullptr, 50000.0, 12500.0, 1.0, 0, 1, 1, "Times", "Times New Roman");
  }
  Unlock();
  return zun::AddThroughDialog(this, scratch, doc);
}

short STxtListe::ReadListe(TZunFile* file) {
  return zun::ReadListUnlessEmpty(file, [&] {
    // The two sizes differ because the record on file leaves out the header, deleted byte, version
    // and platform.
    return ReadRecords<StyleTexte>(file, StyleTexte::kDiskSize, sizeof(StyleTexte));
  });
}

void zun::AddBuiltInTextStyles(STxtListe* list) {
  static constexpr int32_t kInches[] = {1, 2, 3, 5, 8, 10, 16, 20};
  for (int32_t n : kInches) {
    char name[StyleTexte::kNameSize];
    // One-digit sizes get a second space, so all names are equally long: Times  2" and Times 10"
    // both have 9 characters.
    std::snprintf(name, sizeof name, n < 10 ? "Times  %" PRId32 "%c" : "Times %" PRId32 "%c", n, '"');
    // Spacing is 1.25 times the height: for n = 2, 6350 against 5080. With find at 0 each call
    // adds a style without looking for a match, so a second run on the same list would add all
    // eight again.
    list->AddStyleTexte(0, name, n * 2540.0, n * 3175.0, 1.0, 0, 1, 1, "Times", "Times New Roman");
  }
}
