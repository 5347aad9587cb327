#include "database/BaseDDExplodeObject.h"

#include "database/BaseDD.h"
#include "elements/objects/Accessoire.h"
#include "geometry/TMatrice4.h"
#include "model/DFlag.h"

short zun::ExploseAcc3D(BaseDD& base, uint32_t id) {
  ElemBase* const element = base.ElementAt(id);
  if (element == nullptr || element->GetType() != kTypeAccessoire3D || element->Is(kElemDead)) {
    base.Unlock();
    return -1;
  }
  // A copy: the list may move while the library's elements come in.
  Accessoire3D const object(*static_cast<Accessoire3D*>(element));
  uint32_t const layer = object.GetCalque();
  DFlag drawings = object.GetDrawingFlag();
  BaseDD* const library = object.GetAccBase();
  base.Unlock();
  if (library == nullptr) return -1;
  uint32_t const nx = object.GetNbRepX() > 0 ? object.GetNbRepX() : 1;
  uint32_t const ny = object.GetNbRepY() > 0 ? object.GetNbRepY() : 1;
  uint64_t const copies = uint64_t{nx} * ny;
  uint64_t const records = uint64_t{library->GetNbElem()} * copies;
  uint64_t const bytes = uint64_t{library->GetTaille()} * copies;
  library->Unlock();
  if (records > UINT32_MAX || bytes > UINT32_MAX) return -1;
  // All the room at once, so that a failure changes nothing.
  if (base.AjouterPossible(static_cast<uint32_t>(records)) != 0) return -1;
  if (base.GetNouveau(static_cast<uint32_t>(bytes)) == nullptr) {
    base.Unlock();
    return -1;
  }
  base.Unlock();

  library->SelectAll(nullptr);
  unsigned char const placed = library->UseMatrice();
  TMatrice4 savedMatrix;
  XVecteur3 offset;
  library->GetMatrice(&savedMatrix, &offset);
  library->SetUseMatrice(1);
  short last = 0;
  for (uint32_t i = 0; i < nx; ++i) {
    for (uint32_t j = 0; j < ny; ++j) {
      TMatrice4 matrix;
      object.GetMatriceTrans(&matrix, i, j, offset);
      base.DeselectAll(nullptr, 0);
      last = library->Dupliquer(&base);
      library->Unlock();
      base.Unlock();
      if (last == 0) {
        base.Transformer(matrix, 1);
        uint32_t l = layer;
        base.DoToAll(BaseDD::ActionSetCalque, &l);
        base.DoToAll(BaseDD::ActionSetDFlag, &drawings);
      }
      base.DeselectAll(nullptr, 0);
      base.Unlock();
    }
  }
  library->DeselectAll(nullptr, 0);
  library->SetMatrice(&savedMatrix, nullptr);
  library->SetUseMatrice(placed);
  library->Unlock();
  if (last != 0) return -1;
  if (ElemBase* const kept = base.ElementAt(id)) kept->Tuer(base.GetNOFonc());
  base.Unlock();
  return 0;
}
