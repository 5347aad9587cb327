// An import host of the exchange tests: no document, a database of its own, fit-all ignored.
#pragma once

#include "database/BaseDD.h"
#include "exchange/ImportRun.h"

namespace zun::exchange::test {

class TestHost : public ImportHost {
 public:
  TestHost() { base.IBaseDD(nullptr, 0, 1); }
  TZunDoc* Document() override { return nullptr; }
  BaseDD* Database() override { return &base; }
  void PostFitAll() override {}
  BaseDD base;
};

}  // namespace zun::exchange::test
