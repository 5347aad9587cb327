// The colour index, line style and layer an imported entity's element carries, read from the
// entity and the drawing under conversion.
#pragma once

#include <cstdint>
#include <string>

namespace kit {
class Entity;
class LayerRecord;
}

namespace zun::exchange {

// The entity's colour as it shows (by-layer: its effective layer's; by-block: the block
// reference's, see ConversionState), as the nearest entry of the indexed colour table.
short ODToZunColor(const kit::Entity& entity);
// One of the 16 line styles; 0 (continuous) for a name the table lacks.
short ODToZunLineStyle(const kit::Entity& entity);
// The document layer of the entity's layer; layer 1 with a log line when the document lacks it.
short ODToZunLayer(const kit::Entity& entity);
// The same with the layer's state as ODToZunLayer(name, state) gives it (-1: not read).
short ODToZunLayer(const kit::Entity& entity, short* state);
// The layer the entity is drawn on: its own, except that a member of a block on layer "0" takes
// the layer of the reference that draws it.
const std::string& EffectiveLayer(const kit::Entity& entity);
// The walk finds the layer record of an entity's own layer name some entities ahead, while its
// memory is fetched: handed over here before the entity is translated, the record answers for
// that name of that entity in the drawing under conversion (found or nullptr) instead of a second
// find. Only for a find in the same, unchanged drawing; nullptr for the entity clears it, and it
// must be cleared before the entity goes.
void ODHintLayerRecord(const kit::Entity* entity, const kit::LayerRecord* record);
// Enters or leaves a block reference for the by-block colours and the layer-"0" members of the
// entities drawn through it.
void ODEnterBlockReference(const kit::Entity& reference);
void ODLeaveBlockReference(bool wasInside, uint8_t red, uint8_t green, uint8_t blue, std::string layer = {});

}  // namespace zun::exchange
