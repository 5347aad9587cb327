// A drawing built entity by entity and imported into a fresh database at 100 model units per
// drawing unit (a metric drawing), for the entity translation tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImportTestHost.h"
#include "base/RunLog.h"
#include "database/BaseDD.h"
#include "exchange/DbDumper.h"
#include "exchange/EntityDumpers.h"
#include "exchange/ImportRun.h"
#include "exchange/TableImport.h"
#include "exchange/kit/Database.h"
#include "model/ElemBase.h"
#include "platform/Folders.h"
#include "support/TempFolder.h"

namespace zun::exchange::test {

class ImportDrawing : public testing::Test {
 protected:
  void SetUp() override {
    zun::CloseRunLog();
    db = kit::Database::NewDrawing();
  }
  void TearDown() override {
    ReleaseElements();
    zun::CloseRunLog();
  }

  template <class T>
  T* Add(kit::Kind kind, kit::BlockRecord* block = nullptr) {
    auto entity = std::make_unique<T>();
    entity->kind = kind;
    return db->addEntity(block != nullptr ? *block : *db->modelSpace(), std::move(entity));
  }

  // Imports model space into a new database; the run log starts empty.
  void Import() {
    zun::CloseRunLog();
    std::remove(zun::platform::JoinPath(zun::platform::UserDataFolder(), zun::kRunLogName).c_str());
    ReleaseElements();
    host = std::make_unique<TestHost>();
    DebutConversionACAD(*host);
    gAcadToZunUnits = 100.0;
    gZunToAcadUnits = 0.01;
    gConversion.drawing = db.get();
    ODReadLayers(*db);
    ExProtocolExtension handlers;
    handlers.initialize();
    DbDumper().dump(*db, 0);
    handlers.uninitialize();
    FinConversionACAD();
  }

  uint32_t Count() { return host->base.GetNbElem(); }

  // Element `id` as T, null when it is another kind. The list stays locked, so that the element
  // stays where it is while the test reads it, until the next import or the end of the test.
  template <class T>
  T* At(uint32_t id) {
    if (id == 0 || id > Count()) return nullptr;
    ElemBase* e = host->base.ElementAt(id);
    if (e == nullptr) return nullptr;
    Held([base = &host->base] { base->Unlock(); });
    return dynamic_cast<T*>(e);
  }

  // Notes a lock the test holds on a list of the imported database, given back with the others.
  void Held(std::function<void()> unlock) { locks.push_back(std::move(unlock)); }
  // Gives back the locks At and the tests took; addresses they answered are stale from here on.
  void ReleaseElements() {
    for (; !locks.empty(); locks.pop_back()) locks.back()();
  }

  static std::string Log() {
    zun::CloseRunLog();
    return zun::test::ReadWholeFile(zun::platform::JoinPath(zun::platform::UserDataFolder(), zun::kRunLogName));
  }

  std::unique_ptr<kit::Database> db;
  std::unique_ptr<TestHost> host;
  std::vector<std::function<void()>> locks;
};

}  // namespace zun::exchange::test
