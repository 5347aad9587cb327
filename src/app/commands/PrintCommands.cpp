// The print block of the state commands: page setup, the framing of the printed pages, and print.

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNPrintHandler.h"
#include "platform/framework/ModifierState.h"
#include "prefs/Messages.h"
#include "tools/edit/FoncZoom.h"

namespace {

enum : short { kCmdPageSetupZuN = 32304, kCmdPrintZuN = 32306 };

}  // namespace

short TZunDoc::DoCmdPrint(short number) {
  switch (number) {
    case kCmdCadrerPrint: {
      auto* tool = new FoncCadrerPrint;
      short const code = tool->IFonction(this, static_cast<uint32_t>(number));
      if (code != 0) {
        delete tool;
        return code;
      }
      SetNewActiveFonction(tool);
      return kBlockHandled;
    }
    case kCmdPageSetupZuN:
    case kCmdPrintZuN: {
      TZuNPrintHandler* const handler = GetPrintHandler();
      if (handler == nullptr) {
        Question1(TZuNPrintHandler::kMsgNoHandler);
        return kBlockHandled;
      }
      bool const setup = number == kCmdPageSetupZuN || zun::framework::CurrentModifiers().shift;
      handler->DoPrintCommand(setup ? TZuNPrintHandler::kCmdPageSetup : TZuNPrintHandler::kCmdPrintOne);
      return kBlockHandled;
    }
    default:
      return kBlockNotMine;
  }
}
