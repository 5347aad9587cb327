// The tool base classes and their click-and-step machine.
//
// The document delivers presses and releases to its active tool; the tool records each accepted
// click (a copy of its last pointer capture) in its click table, runs the step of that click, and
// runs its action Do when the required number of clicks is reached. A concrete tool sets its
// switches and counts in its constructor and overrides Do and, where it needs to, the steps.
//
// Tools are objects of the program's allocator: memory comes cleared, so every field a constructor
// leaves alone starts at zero, null or off.
#pragma once

#include <cstdint>
#include <string>

#include "base/TMemo.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Historique.h"
#include "model/Table.h"
#include "platform/LongRect.h"

class BaseDD;
class ElemBase;
class Projection;
class TDessin;
class TZunDoc;
class TZuNView;

// One capture of the pointer: its position in the projection plane's coordinates, the constrained
// point the capture made of it, that point's 3D position, and that position projected back.
class PntS {
 public:
  XPoint2 pntP;
  PntC pntC;
  XPoint3 pnt3;
  XPoint2 pnt2;

  // Both 2D points and the 3D point at the origin; a free constrained point there.
  PntS();

  // Each non-null argument replaces its member.
  void IPntS(XPoint2 const* pointer, PntC const* constrained, XPoint3 const* point, XPoint2 const* back);
  // All four members: the 3D point resolved from `constrained` against `base`, and projected back by
  // `projection` when there is one (without one, pnt2 keeps its value).
  void IPntS(XPoint2 pointer, PntC constrained, BaseDD* base, Projection* projection);

  XPoint2 GetPntP() const { return pntP; }
  PntC GetPntC() const { return pntC; }
  XPoint3 GetPnt3() const { return pnt3; }
  XPoint2 GetPnt2() const { return pnt2; }
};

// The coordinate palette (window 1002) as the tools fill it: the palette registers itself for its
// document while it is open (SetCoordPalette), and a tool's ShowCoord writes its fields.
class CoordPalette {
 public:
  virtual ~CoordPalette() = default;
  // The check box 'abs-': coordinates from the model origin when on, from the last click when off.
  virtual bool IsAbsolute() const = 0;
  // Sets and redraws the field of view identifier `field` ('3xxx', '3yyy', '3zzz', 'zoom', '2xxx',
  // '2yyy', '2zzz', 'dddd', 'aaaa').
  virtual void SetFieldText(uint32_t field, const char* text) = 0;
};
void SetCoordPalette(TZunDoc* document, CoordPalette* palette);
CoordPalette* GetCoordPalette(TZunDoc* document);

// Answers true for an element that a capture must not snap to.
using ElemFilter = unsigned char (*)(ElemBase* element);

class Fonction : public TMemo {
 public:
  // Message shown when a tool's action fails, and its sound.
  static constexpr short kMsgActionFailed = 5;
  static constexpr uint32_t kFailureSound = 0x40000;
  // Room of the click table at first; it grows as the table needs.
  static constexpr uint32_t kClicksAtFirst = 10;

  Fonction();
  virtual ~Fonction();

  // Binds the tool to `document` and its database; a non-zero `command` becomes the tool's number.
  // 0, or the click table's memory error (the tool is then not installed).
  virtual short IFonction(TZunDoc* document, uint32_t command);
  virtual unsigned char AvecContrainte(XPoint2& pointer);
  virtual unsigned char ForceContrainte();
  virtual unsigned char AvecCalage();
  virtual unsigned char AvecSnapSpecial(uint32_t* mask);
  // The tool is about to be replaced by the tool of `command`, or the document closes (0).
  virtual void DoBeforeDelete(short command);
  // The reticle cross through `point`, turned by the grid's angle.
  virtual void Reticule(XPoint3& point);
  virtual void Reticule2(XPoint3& point);
  // Erases the reticle: the reticle picture of the tool's view goes.
  void RAZReticule();
  // Fills the coordinate palette for `point`: the offsets from the model origin or from the last
  // click along the model axes and along the grid's axes in the working plane, the height above
  // that plane, the distance and the angle; nothing without a drawing context or a palette.
  void ShowCoord(XPoint3* point);
  // The lasso box of two points: the rectangle along the grid's axes in the working plane, from
  // the selection parameters' lasso base up to base plus height along the plane's normal; `bas`
  // and `haut` receive four corners each.
  void InitLasso(XPoint3& a, XPoint3& b, XPoint3* bas, XPoint3* haut);
  // The label of the reticle: what the last capture snapped to.
  std::string ReticuleLabel();
  virtual unsigned char AutoFlush();
  virtual unsigned char HasPntC();
  // The step machine: records the last capture as a click and runs the steps and the action.
  // The action's answer, 0 when it did not run, -1 when the click was refused.
  virtual short DoMouseUpDown();
  virtual short DoMouseDown();
  virtual short DoMouseUp();
  virtual short Do();
  // The step run at every accepted click.
  virtual short Do0();
  // True when no cycle of clicks is under way.
  virtual unsigned char EstFini();
  // A repetitive tool stays the document's resident tool; the others are one-shot tools.
  virtual unsigned char EstRepetitive();
  virtual void ChangeLastClickPt();
  virtual void SwapParam1();
  virtual void SwapParam2();
  virtual unsigned char EqualViewPoint(CLongPoint_AC& a, CLongPoint_AC& b);
  virtual XPoint3 LastPt();
  virtual XPoint3 PreviousClickPt();
  virtual XPoint3 LastClickPt();
  virtual unsigned char UseAutreGreen(XPoint3& origin, XVecteur3& normal);
  virtual unsigned char UseFiltreElem(uint32_t kind, uint32_t* filter);
  virtual void DoAfterClear();

  // The release is delivered as a click: the switch is on and a cycle is under way.
  unsigned char UseMouseUp() const;
  // The last click was on the pixel of the one before.
  unsigned char IsSameClick() const;
  // The drawing context of the view that last drew the reticle, else the document's, else null.
  TDessin* GetDessin() const;

  void SetLastPntS(XPoint2 const* pointer, PntC const* constrained, XPoint3 const* point, XPoint2 const* back);
  void SetLastPntS(XPoint2 pointer, PntC constrained, BaseDD* base, Projection* projection);
  void SetLastPntS(XPoint2 pointer, XPoint3 point, BaseDD* base, Projection* projection);
  PntS GetLastPntS() const { return fLastPntS; }
  XPoint3 GetLastPnt3() const { return fLastPntS.pnt3; }
  PntC GetLastPntC() const { return fLastPntS.pntC; }
  XPoint2 GetLastPnt2() const { return fLastPntS.pnt2; }
  XPoint2 GetLastPntP() const { return fLastPntS.pntP; }
  // Members of click record n written into `out`; `out` unchanged when there is no record n.
  XPoint3* GetPnt3(XPoint3* out, uint32_t n);
  XPoint2* GetPnt2(XPoint2* out, uint32_t n);
  XPoint2* GetPntP(XPoint2* out, uint32_t n);

  // The prompt of a command's step: the text after the second colon of the prompt-table line
  // "command : step : text", the blank after the colon included; "?" for command 0 or a step
  // without a line. One shared buffer, overwritten by each call.
  static char* GetTexte(uint32_t command, int32_t step);
  // The prompt of one prompt-table line for a command's step, or null when the line is not the
  // step's: the numbers as written, any run of white space (none included) around the colons,
  // and at least one word after the second colon.
  static const char* PromptOfLine(const char* line, uint32_t command, int32_t step);

  uint32_t GetNumFonction() const { return fNumFonction; }
  int32_t GetNbClic() const { return fNbClic; }
  void SetNbClic(int32_t count) { fNbClic = count; }
  int32_t GetNbClicRequis() const { return fNbClicRequis; }
  void SetNbClicRequis(int32_t count) { fNbClicRequis = count; }
  uint32_t GetNbClicRecords() const { return fClics.GetNbElem(); }
  unsigned char IsButtonUp() const { return fBoutonRelache; }
  BaseDD* GetBase() const { return fBase; }
  TZunDoc* GetDocument() const { return fDoc; }
  // The view that draws the reticle sets itself, with its drawing context, before each reticle.
  void SetView(TZuNView* view, TDessin* drawing) {
    fVue = view;
    fVueDessin = drawing;
  }
  // The pixel of the last capture, set with the capture.
  void SetCapturePixel(CLongPoint_AC pixel) { fPixelCapture = pixel; }
  void SetPointCourant(XPoint3 const& point) { fPointCourant = point; }
  // The last click's constrained point becomes a free point: it no longer names an element.
  void ForceLastClickFree() { fPntCDernierClic.ForceALaVole(); }
  // A click is delivered at `point`: the last click becomes the previous one, in points and pixels,
  // and the capture's pixel the last click's.
  void ShiftClickPoints(XPoint3 const& point);

 protected:
  uint32_t fNumFonction = 0;
  Table fClics;
  int32_t fNbClic = 0;
  int32_t fNbClicRequis = 2;
  BaseDD* fBase = nullptr;
  TZuNView* fVue = nullptr;
  TDessin* fVueDessin = nullptr;
  TZunDoc* fDoc = nullptr;
  unsigned char fMemePoint = 0;        // a click on the last click's pointer position is accepted
  unsigned char fMouseUpCommeClic = 0;  // the release during a cycle is a further click
  unsigned char fBoutonRelache = 1;
  XPoint3 fPointCourant;
  XPoint3 fPointClicPrecedent;
  XPoint3 fPointDernierClic;
  PntC fPntCDernierClic;
  PntS fLastPntS;
  CLongPoint_AC fPixelCapture;
  CLongPoint_AC fPixelDernierClic;
  CLongPoint_AC fPixelClicPrecedent;
};

// The click-driven base of nearly every tool: it keeps the constrained points of clicks 1 to 5.
class FonctionT : public Fonction {
 public:
  static constexpr short kNbSlots = 5;

  FonctionT();

  unsigned char HasPntC() override { return 1; }
  short Do0() override;
  void ChangeLastClickPt() override;
  XPoint3 LastPt() override;
  XPoint3 LastClickPt() override;
  virtual short Do1();
  virtual short Do2();
  virtual short Do3();
  virtual short Do4();
  virtual short Do5();

  void SetPntC(PntC& p, short k);
  PntC GetPntC(short k) const;
  // Slots 1 to 4 take slots 2 to 5; slot 5 keeps its value.
  void DecalePntC();
  PntC GetLastClickPntC() const { return fPntCDernierClic; }
  ElemFilter GetFiltre() const { return fFiltre; }
  // The working plane's normal turned towards a 2D drag from a to b.
  static XVecteur3 CalculNewVecNormal(TDessin* d, XPoint2& a, XPoint2& b);

 protected:
  // Step k: slot k and the last click's constrained point take the last capture's.
  short DoStep(short k);
  // The step of the click's number (Do1 to Do5), without the click's mark.
  short DoEtape();

  ElemFilter fFiltre;
  int32_t fNbPntHist = 0;
  int32_t fNbParamHist = 0;
  PntC fSlots[kNbSlots];
};

// The base of the tools of state commands: one-shot tools, kept in the document's one-shot slot.
class FonctionEtat : public FonctionT {
 public:
  unsigned char EstRepetitive() override { return 0; }
};

// The base of the stretch tools: the element being stretched is drawn again before the tool goes.
class FoncDeformer : public FonctionT {
 public:
  FoncDeformer();
  void DoBeforeDelete(short command) override;
  short Do() override { return -1; }
  uint32_t GetElementId() const { return fElemId; }

 protected:
  uint32_t fElemId = 0;
};
