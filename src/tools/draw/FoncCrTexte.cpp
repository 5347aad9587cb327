/*
 * Expands the variables of a typed text and places the result as a text element computed from a
 * construction record. TraiterVariables walks the source once and writes through a bounded writer,
 * asking Remplacement about each token in braces. CalculNewTexte uses it to build an element in
 * database room and returns with the list locked; Do adds that element, Reticule only draws it,
 * and both then unlock. The typed text comes from the global gInputTexte, and the attributes from
 * the document's text parameters.
 */
#include "tools/draw/FoncCrTexte.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/document/TZunDoc.h"
#include "base/SystemClock.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/texts/Texte.h"
#include "model/Historique.h"
#include "model/StyleTexte.h"
#include "platform/UniString.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"


namespace {

// The result of an expansion, bounded by its room: once something does not fit whole, nothing
// more is written.
class Sortie {
 public:
  Sortie(char* result, std::size_t size) : fResult(result), fSize(size) {
    if (fSize > 0) fResult[0] = '\0';
  }
  // Plain text: as many characters as fit.
  void Texte(char const* text, std::size_t n) {
    if (fFull) return;
    std::size_t const room = Room();
    if (n > room) {
      n = room;
      fFull = true;
    }
    Put(text, n);
  }
  // A variable's replacement: whole or not at all.
  void Variable(std::string const& text) {
    if (fFull) return;
    if (text.size() > Room()) {
      fFull = true;
      return;
    }
    Put(text.data(), text.size());
  }

 private:
  // One byte is kept back for the terminator. With a size of 8 and 5 bytes written, 2 more fit; a
  // variable of 3 is left out whole and closes the output.
  std::size_t Room() const { return fSize > fUsed ? fSize - fUsed - 1 : 0; }
  void Put(char const* text, std::size_t n) {
    if (fSize == 0) return;
    std::memcpy(fResult + fUsed, text, n);
    fUsed += n;
    fResult[fUsed] = '\0';
  }

  char* fResult;
  std::size_t fSize;
  std::size_t fUsed = 0;
  bool fFull = false;
};

// Each pair is an inclusive range of byte codes, and each range gets its own line. `skipped`
// leaves out one code; the default of -1 matches none.
std::string Runs(std::initializer_list<std::pair<int, int>> runs, int skipped = -1) {
  std::string text;
  for (auto const& [first, last] : runs) {
    if (!text.empty()) text += '\n';
    for (int c = first; c <= last; ++c) {
      if (c != skipped) text += static_cast<char>(c);
    }
  }
  return text;
}

std::string Strftime(char const* format) {
  std::tm const now = LocalNow();
  char text[256];
  // When strftime returns 0 the contents of the buffer are unspecified, so it is emptied by hand.
  if (std::strftime(text, sizeof text, format, &now) == 0) text[0] = '\0';
  BlankLineBreaks(text);
  return text;
}

// tm counts years from 1900 and months from 0. Only the last two fields are padded: for day 5 of
// month 3, 'd' begins with 5/03 and 'm' with 3/05. Letters other than 'y' and 'd' put the month
// first.
std::string Jour(char order) {
  std::tm const now = LocalNow();
  long const year = now.tm_year + 1900L, month = now.tm_mon + 1L, day = now.tm_mday;
  long const fields[3][3] = {{year, month, day}, {day, month, year}, {month, day, year}};
  long const* f = fields[order == 'y' ? 0 : order == 'd' ? 1 : 2];
  char text[64];
  std::snprintf(text, sizeof text, "%ld/%02ld/%02ld", f[0], f[1], f[2]);
  return text;
}

// The style named by the text parameters in the document's list, as `what` gives it; "?" when
// there is no such style.
template <typename What>
std::string DuStyle(TZunDoc* doc, What what) {
  PreferenceDoc* const prefs = doc->GetPrefDoc();
  BaseDD* const base = doc->GetBase();
  STxtListe* const list = base != nullptr ? base->GetListeStyleTxt() : nullptr;
  if (prefs == nullptr || prefs->fTexteParam == nullptr || list == nullptr) return "?";
  // The list may already be locked by someone further up, so it is released only if it was
  // unlocked on entry, and after the text has been copied out.
  bool const wasLocked = list->IsLocked();
  auto* style = static_cast<StyleTexte*>(list->GetElement(prefs->fTexteParam->Style.Get()));
  std::string text = "?";
  // A style for which EstEffacable is true counts as absent and gives "?".
  if (style != nullptr && !style->EstEffacable()) text = what(*style);
  if (!wasLocked) list->Unlock();
  return text;
}

// The replacement of a whole token, braces included; false when it names no variable (or one
// that needs the document while there is none).
bool Remplacement(TZunDoc* doc, std::string const& token, std::string& out) {
  if (token == "{style}" || token == "{font}" || token == "{file}") {
    // Answering false leaves the token in the text as typed. DuStyle uses the document without a
    // test, so this check must come first.
    if (doc == nullptr) return false;
    if (token == "{file}") {
      out = doc->GetTitle();
    } else if (token == "{style}") {
      out = DuStyle(doc, [](StyleTexte& s) {
        char name[256] = {};
        s.GetName(name);
        return std::string(name);
      });
    } else {
      out = DuStyle(doc, [](StyleTexte& s) {
        char const* font = s.GetPoliceName(0);
        return std::string(font != nullptr ? font : "");
      });
    }
    return true;
  }
  if (token == "{now}") {
    out = DateAndTimeStr();
  } else if (token == "{date}") {
    out = Strftime("%x");
  } else if (token == "{time}") {
    out = Strftime("%X");
  } else if (token == "{ymd}") {
    out = Jour('y');
  } else if (token == "{dmy}") {
    out = Jour('d');
  } else if (token == "{mdy}") {
    out = Jour('m');
  } else if (token == "{a}") {
    out = Runs({{'a', 'z'}, {'A', 'Z'}});
  } else if (token == "{0}") {
    out = "0123456789";
  } else if (token == "{alpha1}") {
    // CalculNewTexte reads the expanded bytes as Mac Roman, which decides what the codes above
    // 0x7F look like.
    out = Runs({{0x21, 0x2F}, {0x30, 0x39}, {0x3A, 0x40}, {0x41, 0x5A}, {0x5B, 0x60}, {0x61, 0x7A}, {0x7B, 0x9F}});
  } else if (token == "{alpha2}") {
    out = Runs({{0xA0, 0xAF}, {0xB0, 0xBF}, {0xC0, 0xCF}, {0xD0, 0xDF}, {0xE0, 0xEF}}, 0xDD);
  } else {
    return false;
  }
  return true;
}

PreferenceDoc* Prefs(TZunDoc* doc) { return doc != nullptr ? doc->GetPrefDoc() : nullptr; }

}  // namespace

// The writer is set up before the source is tested, so a null source still gives an empty,
// terminated result.
void TraiterVariables(TZunDoc* doc, char const* source, char* result, std::size_t size) {
  if (result == nullptr || size == 0) return;
  Sortie out(result, size);
  if (source == nullptr) return;
  char const* rest = source;
  for (;;) {
    char const* const open = std::strchr(rest, '{');
    // An opening brace with no closing one after it ends the search, and the rest is copied as it
    // stands. A token runs from the first opening brace to the next closing one, so "{{date}"
    // matches no variable and stays as typed.
    char const* const close = open != nullptr ? std::strchr(open, '}') : nullptr;
    if (close == nullptr) break;
    out.Texte(rest, static_cast<std::size_t>(open - rest));
    std::string const token(open, static_cast<std::size_t>(close - open + 1));
    std::string replacement;
    if (Remplacement(doc, token, replacement)) {
      out.Variable(replacement);
    } else {
      out.Texte(token.data(), token.size());
    }
    // The search resumes in the source behind the token, so braces inside a replacement are not
    // expanded again.
    rest = close + 1;
  }
  out.Texte(rest, std::strlen(rest));
}

// ---------------------------------------------------------------- FoncCrTexte

FoncCrTexte::FoncCrTexte(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fMemePoint = 0;
  fMouseUpCommeClic = 0;
  // Record point 1 is the working plane's normal, so 2 points leave one for the text and 3 leave
  // two. Parameter 1 is the height; a second one holds Decalage.
  switch (command) {
    case kCmdTexte:
    case kCmdPiece:
      fNbClicRequis = 1;
      fNbPntHist = 2;
      fNbParamHist = 1;
      break;
    case kCmdLeader:
      fNbClicRequis = 1;
      fNbPntHist = 3;
      fNbParamHist = 1;
      break;
    default:
      fNbClicRequis = 2;
      fNbPntHist = 3;
      fNbParamHist = 2;
      break;
  }
}

FoncCrTexte::~FoncCrTexte() = default;

TexteParam* FoncCrTexte::Param() const {
  PreferenceDoc* const prefs = Prefs(fDoc);
  return prefs != nullptr ? prefs->fTexteParam : nullptr;
}

// `base` must not be null. Without parameters only the two tool flags are set, and the text keeps
// the attributes it was constructed with.
Texte* FoncCrTexte::NouveauTexte(BaseDD* base, uint32_t size, ElemParam* layer, TexteParam const* param) {
  void* const room = base->GetNouveau(size);
  if (room == nullptr) return nullptr;
  auto* text = new (room) Texte;
  text->SetTailleMax(size);
  text->SetTaille(size);
  text->IElement3D(base, layer);
  if (param != nullptr) {
    text->SetCouleur(param->Couleur.Get());
    text->SetStyleIndex(param->Style.Get());
    text->SetFlag(Texte::kHauteurPropre, param->HauteurPropre != 0);
  }
  text->FlagON(Texte::kFlagOutil1);
  if (param != nullptr) text->SetAttachPt(static_cast<short>(param->PtAttache.Get()));
  text->FlagON(Texte::kFlagOutil2);
  if (param != nullptr) text->SetEncadrement(static_cast<short>(param->Encadrement.Get()));
  return text;
}

// A null return leaves nothing locked, whether the typed text was empty, room was missing or the
// record failed. Otherwise the caller must unlock.
ElemBase* FoncCrTexte::CalculNewTexte(PntC p) {
  char const* const typed = gInputTexte;
  if (fBase == nullptr || typed[0] == '\0') return nullptr;
  TexteParam* const param = Param();
  auto const nPoints = static_cast<uint32_t>(fNbPntHist);
  auto const nParams = static_cast<uint32_t>(fNbParamHist);
  uint32_t const fixedSize = sizeof(Texte);
  uint32_t const size = fixedSize + Historique::Taille(nPoints, nParams);
  Texte* const text = NouveauTexte(fBase, size, param, param);
  if (text == nullptr) return nullptr;

  // Variables are expanded as the element is made, so a placed {time} keeps the time of its
  // creation, while the preview expands it afresh at each call.
  char expanded[kTailleTexteVariables];
  TraiterVariables(fDoc, typed, expanded, sizeof expanded);
  text->SetTexte(CUniString_AC::FromMacRoman(expanded));

  Historique* record = nullptr;
  if (text->GetNewHistorique(&record, fNumFonction, nPoints, nParams) != 0 || record == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  record->SetParam(param != nullptr ? param->Hauteur.Get() : 0.0, 1);
  if (nParams >= 2) record->SetParam(param != nullptr ? param->Decalage.Get() : 0.0, 2);
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  if (TDessin* const drawing = GetDessin()) drawing->GetPlanTravail(origin, normal);
  PntC vector;
  vector.Init(&normal);
  record->SetPntC(vector, 1);
  if (nPoints == 2) {
    record->SetPntC(p, 2);
  } else {
    // Click 1 goes ahead of `p`, which is the last required click in Do and the pointer's point in
    // Reticule.
    record->SetPntC(GetPntC(1), 2);
    record->SetPntC(p, 3);
  }
  // The record computes the text from the normal, points and parameters, so all of them must be
  // written before it runs.
  if (text->ExecuteHistos() != 0) {
    fBase->Unlock();
    return nullptr;
  }
  PreferenceDoc* const prefs = Prefs(fDoc);
  bool const keepHistory = prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
  if (!keepHistory) text->EffaceHistorique(fixedSize);
  return text;
}

short FoncCrTexte::Do() {
  // Reset before anything can fail, so that each way out leaves the tool waiting for a new first
  // click.
  fNbClic = 0;
  if (fBase == nullptr) return -1;
  ElemBase* const text = CalculNewTexte(GetPntC(static_cast<short>(fNbClicRequis)));
  if (text == nullptr) return -1;
  if (TDessin* const drawing = GetDessin()) text->TraceUneFamille(drawing);
  short const added = fBase->AjouterElement(text, 1, 0);
  fBase->Unlock();
  return added < 0 ? -1 : 0;
}

void FoncCrTexte::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  bool const twoPoints = fNumFonction == static_cast<uint32_t>(kCmdTexte2Pt) ||
                         fNumFonction == static_cast<uint32_t>(kCmdParagraphe);
  // The record of these tools needs click 1, so there is nothing to show before it.
  if (twoPoints && fNbClic == 0) return;
  if (ElemBase* const preview = CalculNewTexte(GetLastPntC())) {
    preview->TraceFamille(drawing);
    // The preview is not added to the database; unlocking releases the list that CalculNewTexte
    // left locked.
    fBase->Unlock();
  }
}
