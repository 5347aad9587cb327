// The export visitor: every segment, circle, arc, facet and text an element emits becomes one
// entity of the model space of the drawing being exported, on the current layer and in the
// current colour. In group mode the lines, circles and facets also join the group opened last.
// Text elements are written whole as multi-line texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "geometry/XVecteur3.h"
#include "model/ProcExplose.h"

class BaseDD;
class Texte;

namespace kit {
class Database;
class Entity;
class Group;
class LayerRecord;
class MText;
}  // namespace kit

namespace zun::exchange {

// The layer record and drawing colour index of the element being written; null and 7 at start.
// After an export the colour keeps its last value; the layer is null again, as its drawing is gone.
extern kit::LayerRecord* gCurOdLayer;
extern int16_t gCurOdColor;

class ProcSaveOd : public ProcExplose {
 public:
  ProcSaveOd(BaseDD* base, kit::Database& db) : ProcSaveOd(base, db, false) {}

  // Opens a new current group, entered in the group dictionary under `name` or, when that key is
  // taken, under the next free key the kit gives ("Bloc_2", ...). 0.
  short StartGroup(const char* name);
  void FinishGroup();
  kit::Group* GetGroup() const { return fGroup; }
  // The linetype name the current line style's entities reference.
  const char* GetLineName() const;

  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override;
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;
  // A 3DFACE of four corners (the third repeated for a triangle) whose edges k set in
  // `invisibleEdges` (bit 1 << k, edge k from corner k to the next) are not drawn; joins the group. 0.
  short WriteFace(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4, int invisibleEdges);

 protected:
  ProcSaveOd(BaseDD* base, kit::Database& db, bool groupMode);

 private:
  // The entity on the current layer (layer "0" without one) and in the current colour.
  void Attributes(kit::Entity& e) const;
  void JoinGroup(kit::Entity const& e);

  kit::Database& fDb;
  bool fGroupMode;
  kit::Group* fGroup = nullptr;
  // How many groups this visitor opened under each name: the next key is known without trying
  // every taken one.
  std::map<std::string, int, std::less<>> fGroupCounts;
};

// The same visitor in group mode.
class ProcSaveOdG : public ProcSaveOd {
 public:
  ProcSaveOdG(BaseDD* base, kit::Database& db) : ProcSaveOd(base, db, true) {}
};

// Writes a multiface through `visitor` as faces whose visible edges are the multiface's own edges
// along their sides, and lines for its other edges only: an edge is written once, and the drawing
// opens again to the same multiface. The multiface's answer.
short ExportMultiFace(ElemBase const& multiface, ProcSaveOd& visitor);

// Writes every displayed element of the document under conversion into the drawing's model space;
// answers the answer of the last element written.
short ZunToOdBase(kit::Database& db);

// Writes a text element as one multi-line text. 0.
short CreateOdMText(kit::Database& db, Texte& text);

// The normal and rotation of a text whose characters run along `width` and stand up along
// `height`: the normal is width x height, the rotation the angle of width about it from the
// X axis the format derives from the normal, in [0, 2 pi).
struct TextPlacement {
  XVecteur3 normal;
  double rotation = 0;
};
TextPlacement TextRotation(XVecteur3 const& width, XVecteur3 const& height);

// Text (UTF-8) as multi-line text contents: line breaks (CR, LF or CR LF) become "\P", and "\",
// "{" and "}" are escaped so that no character reads as a format code.
std::string MTextContents(std::string_view text);

}  // namespace zun::exchange
