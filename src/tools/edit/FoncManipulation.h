// The manipulation tools: move, turn, half turn, mirror, scale and carry along an arc, each as a
// move of the selection or as copies, by one, two or three picked points; and the wall chain,
// which repeats a picked wall turned about a centre, optionally joined by L junctions.
#pragma once

#include <cstdint>

#include "tools/edit/FoncSelect.h"

class XPlan;

// Two clicks (from, to): the action at the second, with a preview of it while it is chosen.
class FoncManipulation : public FoncSelect {
 public:
  explicit FoncManipulation(short command);

  unsigned char AvecContrainte(XPoint2&) override { return 1; }
  void Reticule(XPoint3& current) override;
  short Do() override;
  short Do0() override;
  short Do1() override;

 protected:
  FoncManipulation() = default;
  // The action's end: a selection taken for the action goes, the view is redrawn, the counter
  // starts again.
  void Fin();

  // The element under the first click was selected by the tool because nothing was.
  unsigned char selectionTemporaire = 0;
};

// One click: the action on the press.
class FoncManipulation1 : public FoncManipulation {
 public:
  explicit FoncManipulation1(short command);
  void Reticule(XPoint3& current) override { Fonction::Reticule(current); }
  short Do() override;
};

// Three clicks: centre, from, to (or towards).
class FoncManipulation3 : public FoncManipulation {
 public:
  explicit FoncManipulation3(short command);
  short Do() override;
  unsigned char UseAutreGreen(XPoint3& origin, XVecteur3& normal) override;
};

// The wall chain: click 1 the centre, click 2 the wall; 11018 joins the walls by L junctions.
class FoncRotationChaine : public FonctionT {
 public:
  static constexpr uint32_t kHistoryTool = 11014;

  explicit FoncRotationChaine(short command);
  void Reticule(XPoint3& current) override { Fonction::Reticule(current); }
  short Do() override;

 private:
  short Echec();
};

// True when p lies strictly between the two planes, on the negative side of each.
unsigned char PtIsEntre2Plan(XPoint3& p, XPlan& a, XPlan& b);

namespace zun {

// The tool of a manipulation command (11000 to 11020), null for any other number.
Fonction* NewManipulationTool(short command);

}  // namespace zun
