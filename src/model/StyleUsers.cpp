#include "model/StyleUsers.h"

#include "database/BaseDD.h"
#include "elements/dimensions/Cotation.h"
#include "elements/texts/Texte.h"
#include "model/StyleCotation.h"

namespace zun {

int32_t CountElementUsers(void* owner, const std::function<bool(ElemBase&)>& uses) {
  auto* base = static_cast<BaseDD*>(owner);
  if (base == nullptr) return 0;
  const bool wasLocked = base->IsLocked();
  int32_t users = 0;
  for (uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    ElemBase* element = base->ElementAt(id);
    if (element != nullptr && uses(*element)) ++users;
  }
  if (!wasLocked) base->Unlock();
  return users;
}

// A record of an unbuilt or unreadable kind may carry a dimension's or a text's type code without
// being one: the class decides, not the code.
uint32_t DimensionStyleOf(ElemBase& element) {
  const auto* dimension = dynamic_cast<const Cotation*>(&element);
  // A new dimension's index is -1: it names no style.
  return dimension != nullptr && dimension->GetStyleIndex() > 0 ? static_cast<uint32_t>(dimension->GetStyleIndex()) : 0;
}

uint32_t TextStyleOf(ElemBase& element, BaseDD* base) {
  if (const auto* text = dynamic_cast<const Texte*>(&element)) return text->GetStyleIndex();
  const uint32_t dimensionStyle = DimensionStyleOf(element);
  if (dimensionStyle == 0 || base == nullptr) return 0;
  SCotListe* styles = base->GetListeStyleCot();
  if (styles == nullptr || dimensionStyle > styles->GetNbElem()) return 0;
  const bool wasLocked = styles->IsLocked();
  const auto* style = static_cast<StyleCotation*>(styles->GetElement(dimensionStyle));
  const uint32_t textStyle = style != nullptr ? style->GetStyleTexteIndex() : 0;
  if (!wasLocked) styles->Unlock();
  return textStyle;
}

}  // namespace zun
