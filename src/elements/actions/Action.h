// An edit applied to an element that has its own construction record, kept as an element of its
// own: an invisible child of the edited element whose construction record holds the edit's tool
// number, points and values, so that replaying it re-applies the edit after the father is rebuilt.
#pragma once

#include <cstdint>

#include "model/ElemBase.h"

class Action : public ElemBase {
 public:
  Action();
  Action(Action const& other);

  // Element initialisation, the edited element as father (and for a segment junction the second
  // element as mother); an action is neither independent nor displayed.
  void IAction(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother);

  uint32_t GetType() const override { return kTypeAction; }
  char* GetName(char* name) override { return zun::CopyName(name, "Action"); }
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Action)); }
  short ExecuteHisto(Historique* h) override;
  // A T junction of a copied segment goes with the copy even when its mother is not copied.
  bool ClnAutorisationMere() override;

 private:
  // The father or mother of that id when it is of that type (any type for 0).
  ElemBase* Parent(uint32_t id, uint32_t type) const;
  short EditBloc(Historique* h, uint32_t tool);
  short EditOuv(Historique* h, uint32_t tool);
  short EditSegment(Historique* h, uint32_t tool);
  short JonctionL(Historique* h);
  short JonctionT(Historique* h);
};
