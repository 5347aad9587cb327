// An opening: the hole of a door, a window or a passage, itself an eight-corner block that lives as
// a child of its wall. Its door and window frames are its children of type 5.
#pragma once

#include <cstdint>

#include "elements/blocks/BlocGeo.h"

class Ouv : public BlocGeo {
 public:
  static constexpr int32_t kDiskSize = 8;
  // Element flag: the opening contributes no reveals to the multifaces of its wall's faces.
  static constexpr uint32_t kSansTab = 0x80000000u;

  Ouv();
  Ouv(Ouv const& other);
  Ouv& operator=(Ouv const& other);

  void IOuv(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, uint32_t unused, uint32_t father);
  void IOuv(BaseDD* base, ElemParam* param, uint32_t unused, uint32_t father);
  void SetOuvSansTab(unsigned char on) { SetFlag(kSansTab, on != 0); }
  uint32_t GetMot1() const { return fMot1; }
  uint32_t GetMot2() const { return fMot2; }

  uint32_t GetType() const override { return kTypeOuv; }
  char* GetName(char* name) override { return zun::CopyName(name, "Ouverture"); }
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  // The opening emits nothing of its own: its frames' primitives.
  short DoExplosion(ProcAction& pa) const override;
  unsigned char Trace(TDessin* d) override;
  short ModifierElem(TMatrice4* m, unsigned char force) override;
  short CoinProche(XPoint3* p) override;
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Ouv)); }

 private:
  uint32_t fMot1 = 0;
  uint32_t fMot2 = 0;
};
