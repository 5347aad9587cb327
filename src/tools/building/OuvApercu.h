// The test an opening's preview makes against its wall: which part of the opening's outline lies
// inside the wall. Nothing of the document changes: the wall's volume, the masks and the outline
// are built in buffers of this object.
#pragma once

#include <cstdint>
#include <memory>

class Bloc;
class Ouv;
class TDessin;

namespace zun {

class OuvApercu {
 public:
  OuvApercu();
  ~OuvApercu();
  OuvApercu(OuvApercu const&) = delete;
  OuvApercu& operator=(OuvApercu const&) = delete;

  // Clips the opening's outline by its wall; true when nothing of it remains inside the wall.
  // With a drawing context, the part that remains is drawn in it.
  bool EstHorsMur(Bloc const& wall, Ouv const& opening, TDessin* drawing);

 private:
  struct Zones;
  std::unique_ptr<Zones> fZones;
};

}  // namespace zun
