#include "app/system/TextStyleFile.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "base/SystemClock.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "model/ListRecordHelpers.h"
#include "model/StyleTexte.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"

namespace zun {

namespace {

enum Keyword {
  kStyle,
  kName,
  kPlateForme,
  kVersion,
  kHauteurTexte,
  kInterligne,
  kLargeurSurHauteur,
  kFace,
  kAttachPt,
  kTypeEncadrement,
  kMacPoliceName,
  kDosPoliceName,
  kNone
};

// In the order the reader tries them: an abbreviated key takes the first that begins with it.
constexpr const char* kKeywords[] = {"STYLE[]",    "Name",     "PlateForme", "Version",         "HauteurTexte",
                                     "Interligne", "LargeurSurHauteur", "Face", "AttachPt", "TypeEncadrement",
                                     "MacPoliceName", "DosPoliceName"};

bool Blank(char c) { return c == ' ' || c == '\t'; }


Keyword Chercher(const char* key, std::size_t length) {
  // The key without its last character, normally the colon.
  std::size_t const n = length - 1;
  for (int k = 0; k < kNone; ++k) {
    if (std::strncmp(key, kKeywords[k], n) == 0) return static_cast<Keyword>(k);
  }
  return kNone;
}

// The value after the key and its blanks, up to the line's end, cut to `max` characters.
std::string Valeur(const char* rest, std::size_t max) {
  while (Blank(*rest)) ++rest;
  std::size_t n = std::strcspn(rest, "\n");
  // A line ended the other platform's way keeps no carriage return in its value.
  if (n > 0 && rest[n - 1] == '\r') --n;
  return std::string(rest, std::min(n, max));
}

bool Reel(const char* rest, double& out) {
  char* end = nullptr;
  double const v = std::strtod(rest, &end);
  if (end == rest || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool Entier(const char* rest, long min, long max, short& out) {
  char* end = nullptr;
  long const v = std::strtol(rest, &end, 10);
  if (end == rest || v < min || v > max) return false;
  out = static_cast<short>(v);
  return true;
}

void Appliquer(StyleTexte& style, Keyword key, const char* rest) {
  double real = 0.0;
  short code = 0;
  switch (key) {
    case kPlateForme: {
      std::string const value = Valeur(rest, 1);
      if (!value.empty()) style.SetPlateForme(value[0]);
      break;
    }
    case kHauteurTexte:
      if (Reel(rest, real)) style.SetHauteurTexte(real);
      break;
    case kInterligne:
      if (Reel(rest, real)) style.SetInterligne(real);
      break;
    case kLargeurSurHauteur:
      if (Reel(rest, real)) style.SetLargeurSurHauteur(real);
      break;
    case kFace:
      if (Entier(rest, SHRT_MIN, SHRT_MAX, code)) style.SetFace(code);
      break;
    case kAttachPt:
      // Codes the styles of documents may hold, as their reader checks them.
      if (Entier(rest, 0, StyleTexte::kMaxAttachPt, code)) style.SetAttachPt(code);
      break;
    case kTypeEncadrement:
      if (Entier(rest, 0, StyleTexte::kMaxTypeEncadrement, code)) style.SetTypeEncadrement(code);
      break;
    case kMacPoliceName:
    case kDosPoliceName: {
      // A font longer than the style holds would be refused whole: it is cut to what fits.
      std::size_t const max = std::min<std::size_t>(kTextStyleFontMax, StyleTexte::kFontSize - 1);
      style.SetPoliceName(Valeur(rest, max).c_str(), key == kMacPoliceName ? 'M' : 'D');
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool WriteTextStyles(std::FILE* file, STxtListe& list, const char* session) {
  std::fprintf(file, "//Session : %s\n\n", BlanksForControls(session).c_str());
  std::fprintf(file, "//\tSTYLE[]: number\n");
  for (uint32_t id = 1; id <= list.GetNbElem(); ++id) {
    auto* style = static_cast<StyleTexte*>(list.GetElement(id));
    if (style == nullptr) continue;
    char name[kNameBufferSize];
    style->GetName(name);
    std::fprintf(file, "STYLE[]: %ld\n", static_cast<long>(id));
    std::fprintf(file, "\tName:\t\t\t\t\t\t%s\n", BlanksForControls(name).c_str());
    std::string const platform = BlanksForControls(std::string(1, style->GetPlateForme()).c_str());
    std::fprintf(file, "\tPlateForme:\t\t\t\t%c\n", platform[0] == '\0' ? ' ' : platform[0]);
    std::fprintf(file, "\tVersion:\t\t\t\t\t%i\n", static_cast<int>(style->GetVersion()));
    std::fprintf(file, "\tHauteurTexte:\t\t\t%.3f\n", style->GetHauteurTexte());
    std::fprintf(file, "\tInterligne:\t\t\t\t%.3f\n", style->GetInterligne());
    std::fprintf(file, "\tLargeurSurHauteur:\t%.3f\n", style->GetLargeurSurHauteur());
    std::fprintf(file, "\tFace:\t\t\t\t\t\t%d\n", static_cast<int>(style->GetFace()));
    std::fprintf(file, "\tAttachPt:\t\t\t\t%d\n", static_cast<int>(style->GetAttachPt()));
    std::fprintf(file, "\tTypeEncadrement:\t\t%d\n", static_cast<int>(style->GetTypeEncadrement()));
    std::fprintf(file, "\tMacPoliceName:\t\t\t%s\n", BlanksForControls(style->GetPoliceName('M')).c_str());
    std::fprintf(file, "\tDosPoliceName:\t\t\t%s\n", BlanksForControls(style->GetPoliceName('D')).c_str());
  }
  list.Unlock();
  std::fprintf(file, "\nFIN\n");
  return std::ferror(file) == 0;
}

uint32_t ReadTextStyles(std::FILE* file, STxtListe& list) {
  uint32_t position = 1;
  uint32_t current = 0;
  uint32_t names = 0;
  char line[kTextStyleLinePiece + 1];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strlen(line) < 4) continue;
    char const* key = line;
    while (Blank(*key) || *key == '\r' || *key == '\n' || *key == '\v' || *key == '\f') ++key;
    std::size_t const length = std::strcspn(key, " \t\r\n\v\f");
    if (length == 0 || key[0] == '/') continue;
    Keyword const found = Chercher(key, length);
    if (found == kNone) {
      if (std::strncmp(key, "FIN", 3) == 0) break;
      continue;
    }
    char const* const rest = key + length;
    if (found == kStyle || found == kVersion) continue;
    if (found == kName) {
      current = position++;
      if (current > list.GetNbElem()) {
        // A style with its constructor's values, in room reserved for the whole record.
        if (AppendRecord<StyleTexte>(&list, [](StyleTexte&) {}) == 0) break;
        current = list.GetNbElem();
      }
      if (auto* style = static_cast<StyleTexte*>(list.GetElement(current))) {
        style->SetName(Valeur(rest, kTextStyleNameMax).c_str());
      }
      list.Unlock();
      ++names;
      continue;
    }
    // Values before the first name have no style to go to.
    if (current == 0) continue;
    if (auto* style = static_cast<StyleTexte*>(list.GetElement(current))) Appliquer(*style, found, rest);
    list.Unlock();
  }
  return names;
}

}  // namespace zun

void TZunDoc::TextStylesImportExportText(uint32_t direction, void*) {
  bool const writing = direction == zun::FourCC("writ");
  if (!writing && direction != zun::FourCC("read")) return;
  STxtListe* const list = fBase != nullptr ? fBase->GetListeStyleTxt() : nullptr;
  if (list == nullptr) return;
  std::string path;
  if (writing) {
    SaveDialogParams params;
    params.message = GetZunMessage(kMsgExportStyles);
    params.fileName = GetZunMessage(kMsgExportStylesName);
    if (!zun::platform::PoseSaveDialog(params, path)) return;
  } else {
    zun::framework::OpenDialogParams params;
    if (!zun::framework::PoseOpenDialog(params, path)) return;
  }
  if (path.empty()) return;
  std::FILE* const file = std::fopen(path.c_str(), writing ? "w" : "r");
  if (file == nullptr) return;
  if (writing) {
    zun::WriteTextStyles(file, *list, DateAndTimeStr());
  } else {
    zun::ReadTextStyles(file, *list);
  }
  std::fclose(file);
}
