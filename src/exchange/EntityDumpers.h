// The entity handlers of an import: one handler object per entity class of the kit, registered for
// the time of one import, found for an entity by its class or else its nearest registered ancestor.
// A handler translates its entity into elements, describes it in the import log, or does nothing.
#pragma once

#include <memory>

#include "exchange/kit/Entities.h"

namespace zun::exchange {

class OdDbEntity_Dumper {
 public:
  virtual ~OdDbEntity_Dumper() = default;
  // The default handler: the entity's class name and handle, then its general data, in the log.
  virtual void dump(const kit::Entity& entity, int indent) const;

  // Creates and deletes the handlers' run-time class: a second creation raises the kit's error
  // 144, a deletion of none 117.
  static void rxInit();
  static void rxUninit();
  static bool rxExists();
};

// The 44 handlers, registered on the kit's classes in a fixed order.
class Dumpers {
 public:
  Dumpers();
  ~Dumpers();
  void addXs();
  void delXs();

 private:
  struct Handlers;
  std::unique_ptr<Handlers> handlers_;
};

class ExProtocolExtension {
 public:
  ExProtocolExtension() = default;
  ~ExProtocolExtension();
  ExProtocolExtension(const ExProtocolExtension&) = delete;
  ExProtocolExtension& operator=(const ExProtocolExtension&) = delete;
  void initialize();
  void uninitialize();

 private:
  std::unique_ptr<Dumpers> dumpers_;
};

// The handler registered for a kind or its nearest ancestor; none outside a registration.
const OdDbEntity_Dumper* HandlerFor(kit::Kind kind);

// The entity's class name in angle brackets with its handle on the right, then its layer, colour
// and linetype one level deeper.
void DescribeEntity(const kit::Entity& entity, int indent);

}  // namespace zun::exchange
