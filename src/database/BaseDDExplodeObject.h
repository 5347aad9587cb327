// Exploding a placed 3D object of a database into copies of its library's elements.
#pragma once

#include <cstdint>

class BaseDD;

namespace zun {

// Replaces the placed 3D object `id` by copies of its library's selectable elements, one set per
// repetition, placed as the object places them, on its layer and in its drawings; the copies
// arrive unselected. Nothing changes when the element is not a placed object, its library is not
// loaded or the room cannot be had; the object stays when the last copy failed. Answers 0 when
// the object was exploded.
short ExploseAcc3D(BaseDD& base, uint32_t id);

}  // namespace zun
