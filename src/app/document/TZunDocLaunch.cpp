// Start and end of the document layer.
#include <cstdio>
#include <cstring>

#include "app/commands/KeyCommands.h"
#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "hidden/InitPers.h"
#include "model/ElemBase.h"
#include "model/Table.h"
#include "platform/framework/Environment.h"
#include "prefs/PreferenceApp.h"
#include "base/ResSTR.h"

char gNewAsFirtsItem[256];
char gCurrentAsFirtsItem[256];
Table* gBMPTable = nullptr;

namespace {

constexpr short kMsgNewAsFirstItem = 403;
constexpr short kMsgCurrentAsFirstItem = 422;
// The OpenGL bitmap table: room for this many records, all but one of them made (indices 1 to
// 32767 exist).
constexpr uint32_t kBMPTableRoom = 32768;
constexpr uint32_t kBMPTableCount = 32767;
// Screens of this depth show pressed picture buttons framed rather than inverted.
constexpr int kIndexedScreenDepth = 8;

short MakeBMPTable() {
  gBMPTable = new Table;
  if (gBMPTable == nullptr) return -1;
  if (gBMPTable->ITable(sizeof(uint32_t)) != 0) return -1;
  if (gBMPTable->AgrandirTable(kBMPTableRoom - gBMPTable->GetCapacite()) != 0) return -1;
  gBMPTable->SetNbElem(kBMPTableCount);
  void* const records = gBMPTable->GetElement(1);
  if (records == nullptr) return -1;
  std::memset(records, 0, std::size_t{kBMPTableCount} * sizeof(uint32_t));
  gBMPTable->Unlock();
  return 0;
}

}  // namespace

short TZunDoc_AtLaunch() {
  TZunDoc::WriteJournalES(zun::framework::ApplicationPath().c_str(), "Launch ZUN");
  // The message and prompt tables load now, so that a missing table shows at once.
  ResSTR::Messages();
  ResSTR::Prompts();
  if (PreferenceApp::InitGlobalsPrefsZun() != 0) return -1;
  if (ElemBase::AtLaunch() != 0) return -1;
  if (BaseDD::AtLaunch() != 0) return -1;
  std::snprintf(gNewAsFirtsItem, sizeof gNewAsFirtsItem, "%s", GetZunMessage(kMsgNewAsFirstItem));
  std::snprintf(gCurrentAsFirtsItem, sizeof gCurrentAsFirtsItem, "%s", GetZunMessage(kMsgCurrentAsFirstItem));
  if (InitPers() != 0) return -1;
  if (InitGlobals() != 0) return -1;
  zun::InitKeyTable();
  zun::ResetKeyState();
  if (gPref != nullptr) gPref->boutonsEncadres = zun::framework::ScreenDepth() == kIndexedScreenDepth ? 0 : 1;
  if (zun::framework::HasOpenGL() && MakeBMPTable() != 0) return -1;
  return 0;
}

short TZunDoc_AtExit() {
  ElemBase::AtExit();
  BaseDD::AtExit();
  PreferenceApp::ReleaseGlobalsPrefsZun();
  ReleaseGlobals();
  DeleteBufPers();
  delete gBMPTable;
  gBMPTable = nullptr;
  TZunDoc::WriteJournalES(nullptr, "Quit ZUN");
  return 0;
}
