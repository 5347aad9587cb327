// Who uses a style of the document's lists: the elements that name it. The list view deletes a
// style only when nothing uses it, and sorts the styles by their use counts.
//
// Element kinds that name a style answer it here, in one place: a kind that comes to carry a text
// or a dimension style adds itself to TextStyleOf or DimensionStyleOf.
#pragma once

#include <cstdint>
#include <functional>

class BaseDD;
class ElemBase;

namespace zun {

// The elements of `base` (a BaseDD, as a list's owner) for which `uses` answers true; 0 without a
// base. The base's lock count is left as it was found.
int32_t CountElementUsers(void* base, const std::function<bool(ElemBase&)>& uses);

// The dimension style an element is drawn with: a dimension's own; 0 for the other kinds.
uint32_t DimensionStyleOf(ElemBase& element);

// The text style an element writes its text in: a text's own, a dimension's through its dimension
// style in `base`; 0 for the other kinds, and for a dimension whose style does not exist.
uint32_t TextStyleOf(ElemBase& element, BaseDD* base);

}  // namespace zun
