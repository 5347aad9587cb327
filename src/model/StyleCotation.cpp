/*
 * Keeps dimension styles as fixed-size records in a list and finds, adds, names, reads and writes
 * them. A style is added by name, by its values or through a dialog, and these routes end in a new
 * record when no existing one is taken. Pointers to list elements hold only until the list is
 * unlocked or grows, so values are copied out first.
 */
#include "model/StyleCotation.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/TZunFile.h"
#include "base/Utilitaires.h"
#include "model/ListRecordHelpers.h"
#include "model/StyleUsers.h"
#include "prefs/CotaParam.h"
#include "prefs/PreferenceDoc.h"

namespace {

const char* const kFirstEndLabels[] = {"-", "60<-", "60>-", "45<-", "45>-", "l-", "(l)-", "/l-", "\\l-"};
const char* const kSecondEndLabels[] = {"-", "->60", "-<60", "->45", "->45", "-l", "-(l)", "-l/", "-l\\"};

// A code outside 0 to 8 gives an empty label instead of reading past the table. The array
// reference makes the compiler insist on nine labels.
const char* EndLabel(const char* const (&labels)[9], short code) {
  return code >= 0 && code < 9 ? labels[code] : "";
}

}  // namespace

// ---- StyleCotation

StyleCotation::StyleCotation() {
  SetTailleMax(sizeof(StyleCotation));
  SetTaille(sizeof(StyleCotation));
  zun::SetFixedText(fName, kNameSize, "New Dimension Style");
}

short StyleCotation::IStyleCotation(const char* name, short ext1, short ext2, double value, uint16_t flags,
                                    uint32_t textStyle) {
  fExt1 = ext1;
  fExt2 = ext2;
  fExtVal = value;
  fFlags = flags;
  SetStyleTexteIndex(textStyle);
  // Must come last: a missing name is generated from the fields set above.
  SetName(name);
  return 0;
}

// Unlike the overload above, this one copies the unit too. The id, the use count and the deleted
// mark stay the target's own.
short StyleCotation::IStyleCotation(StyleCotation& other) {
  std::memcpy(fName, other.fName, kNameSize);
  fExt1 = other.fExt1;
  fExt2 = other.fExt2;
  fExtVal = other.fExtVal;
  fUnite = other.fUnite;
  fFlags = other.fFlags;
  fStyleTexte = other.fStyleTexte;
  return 0;
}

char* StyleCotation::GetName(char* name) { return zun::GetFixedText(fName, kNameSize, name); }

void StyleCotation::SetName(const char* name) {
  if (zun::IsGivenName(name)) {
    zun::SetFixedText(fName, kNameSize, name);
  } else {
    GenerateName();
  }
}

// With ends 1 and 1, value 10000, no flags and text style 1, the name is "[60<-,100,->60,0,1]",
// the value being divided by 100. The leading '[' makes SetName generate afresh when such a name
// is handed back, so it follows the current values.
void StyleCotation::GenerateName() {
  char generated[128];
  std::snprintf(generated, sizeof generated, "[%s,%" PRId32 ",%s,%u,%u]", EndLabel(kFirstEndLabels, fExt1),
                zun::SaturateToInt32(fExtVal / 100), EndLabel(kSecondEndLabels, fExt2), unsigned{fFlags},
                unsigned{fStyleTexte});
  zun::SetFixedText(fName, kNameSize, generated);
}

short StyleCotation::Effacer() {
  fDeleted = 1;
  return 1;
}

int32_t StyleCotation::CountUsers(void* base) const {
  return zun::CountElementUsers(base, [&](ElemBase& e) { return zun::DimensionStyleOf(e) == GetID(); });
}

short StyleCotation::IsUsed(void* base) { return CountUsers(base) == 0 ? 1 : 0; }

void StyleCotation::MAJNbUsed(void* base) { SetNbUsed(CountUsers(base)); }

// An extension value of 0 counts as 1, so the direction is not a null vector: 0 across the line
// gives (0,-1), and 15000 along it gives (15000,0).
XVecteur2 StyleCotation::GetDirTexte() const {
  const double e = fExtVal == 0.0 ? 1.0 : fExtVal;
  return Is(kPerpendicular) ? XVecteur2(0.0, -e) : XVecteur2(e, 0.0);
}

// The order is the disk layout and must match Read; a braced list is evaluated left to right, so
// the calls run as written. The sizes add up to kDiskSize: 32 + 2 + 2 + 8 + 2 + 2 = 48. The unit
// and the deleted mark are not stored.
short StyleCotation::Write(TZunFile* file) {
  return zun::OrCodes({zun::WriteFixedText(file, fName, kNameSize), file->Write(&fExt1), file->Write(&fExt2),
                       file->Write(&fExtVal), file->Write(&fStyleTexte), file->Write(&fFlags)});
}

short StyleCotation::Read(TZunFile* file) {
  return zun::OrCodes({zun::ReadFixedText(file, fName, kNameSize), file->Read(&fExt1), file->Read(&fExt2),
                       file->Read(&fExtVal), file->Read(&fStyleTexte), file->Read(&fFlags)});
}

// ---- SCotListe

uint32_t SCotListe::AddElem(StyleCotation* style) {
  if (style == nullptr) return 0;
  // The given style may lie in this list, which the append below can move.
  StyleCotation copy(*style);
  char name[zun::kNameBufferSize];
  // The name alone decides: a live style of that name is returned even when its other values
  // differ.
  if (const uint32_t id = GetNamedElementIndex(copy.GetName(name), 1)) return id;
  return zun::AppendRecord<StyleCotation>(this, [&](StyleCotation& added) { added.IStyleCotation(copy); });
}

uint32_t SCotListe::AddStyleCotation(unsigned char find, const char* name, uint32_t textStyle, short ext1,
                                     short ext2, double value, uint16_t flags) {
  if (find != 0) {
    for (uint32_t id = 1; id <= GetNbElem(); ++id) {
      auto* style = static_cast<StyleCotation*>(GetElement(id));
      // The name is not compared, so the style found may bear another one. Values must be exactly
      // equal, with no tolerance.
      if (style->GetExt1Type() == ext1 && style->GetExt2Type() == ext2 && style->GetExtVal() == value &&
          style->GetFlag() == flags && style->GetStyleTexteIndex() == textStyle) {
        Unlock();
        return id;
      }
    }
    Unlock();
  }
  return zun::AppendRecord<StyleCotation>(
      this, [&](StyleCotation& added) { added.IStyleCotation(name, ext1, ext2, value, flags, textStyle); });
}

uint32_t SCotListe::DialAdd(TZunDoc* doc) {
  // The new style starts from the document's current dimension style, or without one from a
  // default; its unit stays the document's.
  StyleCotation scratch;
  PreferenceDoc* const set = zun::DocumentParams(doc);
  const uint32_t current = set != nullptr && set->fCotaParam != nullptr ? set->fCotaParam->Style.Get() : 0;
  if (auto* s = current != 0 ? static_cast<StyleCotation*>(GetElement(current)) : nullptr) {
    // The null name has one generated from the copied values. `s` points into the list, so it is
    // read before the unlock below.
    scratch.IStyleCotation(nullptr, s->GetExt1Type(), s->GetExt2Type(), s->GetExtVal(), s->GetFlag(),
                           s->GetStyleTexteIndex());
  } else {
    scratch.IStyleCotation(nullptr, 1, 1, 10000.0, 0, 1);
  }
  Unlock();
  return zun::AddThroughDialog(this, scratch, doc);
}

short SCotListe::ReadListe(TZunFile* file) {
  return ReadRecords<StyleCotation>(file, StyleCotation::kDiskSize, sizeof(StyleCotation));
}

// Each style is appended without a search and refers to text style 6 by id. The flags combine the
// header's bits: 0x0103 is kCumulative, kPerpendicular and kExtl together.
void zun::AddBuiltInDimensionStyles(SCotListe* list) {
  struct BuiltIn {
    const char* name;
    short ext1;
    short ext2;
    uint16_t flags;
  };
  static constexpr BuiltIn kStyles[] = {
      {"Standard", 0, 1, 0x0000},          {"Standard w/ Ext", 0, 1, 0x0001},   {"Cumulative", 6, 1, 0x0102},
      {"Cumulative w/Ext", 6, 1, 0x0103},  {"Internal Radius", 6, 1, 0x1100},   {"External Radius", 0, 2, 0x1700},
      {"Internal Diameter", 0, 1, 0x1000}, {"External Diameter", 0, 2, 0x1200}, {"Angle", 1, 1, 0x0001},
  };
  for (const auto& s : kStyles) list->AddStyleCotation(0, s.name, 6, s.ext1, s.ext2, 15000.0, s.flags);
}
