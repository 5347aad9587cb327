#include "app/commands/KeyCommands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "model/EnvironnementTrv.h"
#include "platform/Ticks.h"
#include "platform/framework/ModifierState.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "tools/base/Fonction.h"

namespace zun {

namespace {

struct EscapeState {
  uint32_t time1 = 0;
  uint32_t time2 = 0;
  bool pressed = false;
};
EscapeState gEscape;
int32_t gCompteur = 0;

}  // namespace

void ResetKeyState() {
  gEscape = {};
  gCompteur = 0;
}

int32_t GetArrowCount() { return gCompteur; }

}  // namespace zun

namespace {

bool EstSelection(uint32_t command) { return command == 316 || command == 9996 || command == 9997; }

// The observer move of an arrow key with the modifiers held.
short ArrowCommand(int32_t code, zun::framework::Modifiers const& held) {
  int const k = code - 28;  // left, right, up, down
  static constexpr short kPlain[] = {32211, 32212, 32213, 32214};
  static constexpr short kOption[] = {32231, 32232, 32233, 32234};
  static constexpr short kOptionShift[] = {32231, 32232, 32215, 32216};
  if (!held.option) return kPlain[k];
  return held.shift ? kOptionShift[k] : kOption[k];
}

}  // namespace

bool TZunDoc::DoKeyEvent(std::string const& text, int32_t code) {
  return BDoKeyDown(text, code) != kBlockNotMine;
}

short TZunDoc::BDoKeyDown(std::string const& text, int32_t code) {
  TZuNView* const view = GetZuNView();
  if (view == nullptr || !view->IsTarget()) return kBlockNotMine;
  zun::framework::Modifiers const held = zun::framework::CurrentModifiers();
  // Command-key combinations belong to the menus.
  if (held.command) return kBlockNotMine;
  zun::KeyEntry const* const entry = zun::FindKey(text, code, held.option);
  if (entry == nullptr) return kBlockNotMine;

  short result = kBlockHandled;
  using A = zun::KeyAction;
  switch (entry->action) {
    case A::kArrow: {
      PersParam* const P = fPrefDoc != nullptr ? fPrefDoc->fPersParam : nullptr;
      unsigned char const perspective = P != nullptr ? P->affichePerspective : 0;
      unsigned char const suppress = sansRetracer;
      // The observer move never starts a hidden-line computation.
      if (P != nullptr) P->affichePerspective = 0;
      if (++zun::gCompteur == 1) sansRetracer = 1;
      result = InitFonctionEtat(ArrowCommand(entry->code, held));
      if (P != nullptr) P->affichePerspective = perspective;
      sansRetracer = suppress;
      break;
    }
    case A::kMenu: {
      short number = entry->number;
      if (number == 31042) {
        PersParam* const P = fPrefDoc != nullptr ? fPrefDoc->fPersParam : nullptr;
        if (P != nullptr && P->affichePerspective != 0) number = 31041;
      }
      DoMenuCommand(number);
      break;
    }
    case A::kChoice:
      result = DoMenuChoice(entry->number);
      break;
    case A::kState:
      result = InitFonctionEtat(entry->number);
      break;
    case A::kTool:
      result = InitFonction(entry->number);
      break;
    case A::kZoom:
      result = DoCmdZoom(entry->number);
      break;
    case A::kLastClick:
      if (fonctionActive != nullptr) {
        fonctionActive->ChangeLastClickPt();
        XPoint3 point = fonctionActive->LastClickPt();
        fonctionActive->ShowCoord(&point);
      }
      break;
    case A::kSwapParam1:
    case A::kSwapParam2:
      if (fonctionResidente != nullptr) {
        if (entry->action == A::kSwapParam1) {
          fonctionResidente->SwapParam1();
        } else {
          fonctionResidente->SwapParam2();
        }
        view->SendMouseMovedEvent();
      }
      // The key also goes on.
      return kBlockNotMine;
    case A::kEnvironment: {
      TDessin* const d = GetDessin();
      EnvListe* const list = fBase != nullptr ? fBase->GetListeEnvTrv() : nullptr;
      if (d == nullptr || list == nullptr) break;
      auto* const environment =
          static_cast<EnvironnementTrv*>(list->GetElementTrier(static_cast<uint32_t>(entry->number)));
      if (environment != nullptr) environment->Reset(d, 1, 1, 1);
      list->Unlock();
      if (environment != nullptr) Tracer(short{3});
      break;
    }
    case A::kEscape: {
      if (fonctionActive == nullptr) return kBlockNotMine;
      zun::EscapeState& escape = zun::gEscape;
      escape.time1 = escape.time2;
      escape.time2 = zun::platform::TickCount();
      bool const first = !escape.pressed;
      escape.pressed = true;
      bool const dbl = !first && escape.time2 - escape.time1 < zun::framework::DoubleClickTicks();
      uint32_t const c = fonctionActive->GetNumFonction();
      if (dbl) {
        if (EstSelection(c)) return kBlockNotMine;
        result = DoMenuChoice(9997);
      } else if (EstSelection(c)) {
        result = DoMenuChoice(318);
      } else {
        // The clicks given so far are abandoned: with no cycle under way, a tool that finishes a
        // pending chain or contour when it is replaced leaves it unbuilt when its own fresh copy
        // replaces it. Should the copy not come, the tool takes its count back.
        Fonction* const old = fonctionActive;
        int32_t const required = old->GetNbClicRequis();
        old->SetNbClic(0);
        old->SetNbClicRequis(0);
        result = DoMenuChoice(static_cast<short>(c));
        if (old == fonctionActive || old == fonctionResidente || old == fonctionPonctuelle) {
          old->SetNbClicRequis(required);
        }
      }
      break;
    }
    case A::kUnused:
      return kBlockNotMine;
  }
  return entry->answer ? result : kBlockHandled;
}

void TZunDoc::DoKeyUp(std::string const& text, int32_t code) { BDoKeyUp(text, code); }

short TZunDoc::BDoKeyUp(std::string const&, int32_t code) {
  if (code < 28 || code > 31) return kBlockNotMine;
  TZuNView* const view = GetZuNView();
  if (view == nullptr) return kBlockNotMine;
  if (!view->IsTarget()) {
    view->BecomeTarget();
    return kBlockHandled;
  }
  InitFonctionEtat(32228);
  zun::gCompteur = 0;
  return kBlockHandled;
}
