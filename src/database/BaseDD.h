// The element database of one document: a record list whose records are elements, with the
// operation counter that stamps them, the layer list they are drawn on, a colour override used
// while a selected family is drawn, and the placement transform through which a library's
// elements report their points where the object that shows them stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "drawing/Photo.h"
#include "model/ELBDD.h"
#include "base/EValue.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/DFlag.h"
#include "model/Liste.h"

class ActionBDD;
class Attribut;
class PersParam;
class RapportPers;
class TMemo;
class CoupeListe;
class MultiFace;
class XPoint3;
class CotationA;
class CotationL;
class DListe;
class ElemBase;
class ExtentIndex;
class ElemParam;
class ElemListe;
class EqListe;
class EnvListe;
class LCalque;
class LReglageCalque;
class ProcAction;
class TDessin;
class XPoint2;
class STxtListe;
class TZunDoc;
class TZunFile;
class Trame;
class ProcDessin;
class TDessin;
class PreferenceDoc;
class PntC;
class PrefSnap;
class PrmPers;
class Projection;
class Texte;
class Unite;
class SCotListe;
class SHachureListe;
class BddListe;

class BaseDD : public Liste {
 public:
  // Undo keeps this many whole copies of the element list.
  static constexpr int kUndoSlots = 4;

  BaseDD();
  ~BaseDD() override;

  void I_BaseDD();
  // The element list with tag 'BDD ' and 1,000 bytes; with undo, the four empty snapshot lists;
  // with document lists, every document list with its built-in entries. The OR of the set-up
  // codes; a list that cannot be had stays null.
  short IBaseDD(void* owner, unsigned char withUndo, unsigned char withDocumentLists);
  // A new document's first saved drawing, once its views exist.
  void DoPostCreate();

  // The copy-and-paste database, from launch to quit.
  static BaseDD* gPressePapier;
  static short AtLaunch();
  static void AtExit();

  // Room for an element of `size` bytes at the end of the list, locked; null without memory.
  void* GetNouveau(uint32_t size) { return Liste::GetNouveau(size); }
  // Commits the element built in the room GetNouveau gave: its id, its birth stamp, the uses of
  // the elements its construction record names. The snapshot's code (0 when none was asked), -1
  // when no id could be given. The list is left locked, so the element's address stays good.
  short AjouterElement(ElemBase* element, unsigned char withSnapshot, unsigned char holdSnapshots);
  // The snapshot taken before a change; -1 in a database without undo ring.
  short ReserveData();

  // ---- elements made from the results of a hidden-line run, the attribute giving their look
  // A 3D segment: 1 when added or when its ends are close (nothing is made then), 0 (anomaly 129)
  // without room.
  short AjouteSeg(XPoint3* p1, XPoint3* p2, Attribut const& at, ElemParam* param);
  // An empty multiface of `size` bytes, locked in the list, the attribute on its faces; the caller
  // fills it, commits it with AjouterElement and unlocks the list. Null (anomaly 126) without room.
  MultiFace* GetMultiFace(uint32_t size, Attribut const& at);
  // A point element with its force: 1, or 0 (anomaly 128) without room.
  short AjoutePntB(XPoint3 const& p, double force, Attribut const& at, ElemParam& param);
  // The circle or arc through points[0] (start), points[1] (a point between) and points[2] (end),
  // whole when `full` is 1: 1, or 0 (anomaly 127) without room.
  short AjouteCercle(XPoint3* points, unsigned char full, Attribut const& at, ElemParam& param);
  // A closed, filled contour of one polyline of n points in the plane z = 0 with the hatch as its
  // brush: 1, or 0 (anomaly 694) without room.
  short AjouterContourN(XPoint3* points, int32_t n, Attribut const& at, uint32_t hatch);
  // The same from a three- or four-point face, its repeated corners dropped; 0 (anomaly 675) when
  // fewer than three distinct corners remain.
  short AjouterContour34(XPoint3* points, Attribut const& at, uint32_t hatch);

  // ---- a hidden-line run over this base (hidden/PersBDDD.cpp)
  // Answers of CalculPers.
  enum : short { kPersFait = 0, kPersArret = 1, kPersSansMemoire = 2 };
  // Replay, size pass, the arena reserved in `block` (kept locked; a block it holds already, unlocked,
  // serves again when it holds the estimate and is at most twice as large) and split, build pass, cone
  // clip and, unless `hide` is 0, hiding; `count` gets the number of elements that take part. The
  // user's stop is polled between the steps. The report may be null.
  short CalculPers(PrmPers* prm, TMemo* block, int32_t* count, RapportPers* report, unsigned char hide);
  // The build pass, then the drawing's clip mask and, unless stopped, the grey-out.
  void GetEltPers(PrmPers* prm);
  // The computed result as flat elements of `target`, with this base's environments, layers
  // (all shown), styles and length unit; 0, or -1 without a result or room for it.
  short PersToBaseDD(BaseDD* target, PrmPers* prm, PersParam* p, Projection* proj);
  // The outline of the free floor around `point` (hidden/PersApel.cpp): a probe rectangle in the
  // plane of `normal` with a corner at point + corner (a square of half-side |corner| when that
  // rectangle is flat), the inside of every block hidden, the region joined to the point kept. At
  // most maxPoints outline points go to `points`, their number to `count`, the region's area in
  // square model units to `area`. Answers 0, or kSurfaceTronquee when the outline had more points
  // than maxPoints (the first maxPoints are written).
  static constexpr short kSurfaceTronquee = 1;
  short GenererSurface(XPoint3 const& point, XVecteur3 const& normal, XVecteur3 const& corner, int32_t maxPoints,
                       XPoint3* points, int32_t& count, double& area);

  // ---- undo ring
  void Undo(TZunDoc* doc);
  void Redo(TZunDoc* doc);
  bool IsUndoable() const;
  bool IsRedoable() const;
  void PermuteData();
  void PullUndoRedoListe();
  void PushUndoRedoListe();
  int32_t GetUndoCount() const { return fNbUndo; }
  int32_t GetRedoCount() const { return fNbRedo; }
  // Makes `destination` (a BaseDD) a copy of this database: the elements, then each document list
  // both have. The element copy's code.
  short LClone(Liste* destination) override;

  void Vider() { Liste::Vider(); }
  // What a copy of every element with its family needs at most.
  uint32_t GetTaille();
  uint32_t GetNOFonc() const { return fNOFonc; }
  // A new operation (deletion, join break, clean-up) stamps with the next counter value.
  void NouvelleOperation() { ++fNOFonc; }

  // ---- selection, hiding and grouping (BaseDDSelection.cpp). The selection is every element
  // with all of kElemSelection set. A command given a document erases and redraws in its view.
  void DeselectAll(TZunDoc* doc, unsigned char redraw);
  // Kills the selected families, breaks the chains they leave, compacts and replays; with
  // newOperation 1 the operation counter moves on first.
  void Effacer(unsigned char newOperation);
  // Elements (bytes) of the selected families; a family inside another counts twice.
  uint32_t GetNbSelectionFamille();
  uint32_t GetTailleSelection();
  // Selected elements with ids from `first` on.
  uint32_t GetNbSelection(uint32_t first);
  // Selects every element that could be.
  void SelectAll(TZunDoc* doc);
  // The dialog that writes chosen attributes into every selected element: 1 when applied.
  short EditAll(TZunDoc* doc);
  // Adds to the selection the other parent of each child of a selected element, the elements the
  // selected records name, or the later elements whose records name a selected one (one level).
  void SelectConjoint(TZunDoc* doc);
  void SelectAntecedant(TZunDoc* doc);
  void SelectDependant(TZunDoc* doc);
  // Moves the selection (with its families) to an existing layer; the number moved.
  uint32_t Selection2Calque(TZunDoc* doc, unsigned short layer, unsigned char withFamily);
  // Hides the selection; shows every element.
  void Cacher();
  void AnnulerCacher();
  // Makes the selection (from `first` on; with allIndependent, every independent element) the
  // members of a new group on param's layer; nothing for fewer than two selected.
  void Grouper(ElemParam* param, unsigned char selectGroup, uint32_t first, unsigned char withSnapshot,
               unsigned char allIndependent);
  // Selected groups give way to their members, selected and independent.
  void Degrouper();
  // Kills the joins (types 15, 16, 18) hanging off the selection.
  void EffaceLiaison();

  // ---- duplication, transformation and the copy-and-paste base (BaseDDDuplicate.cpp)
  // Copies the selected families into `target` (this database or another): 0, or -1 with nothing
  // copied when the target cannot take them. Into this database the copies become the selection.
  short Dupliquer(BaseDD* target);
  // A byte copy of element `id` in room at the end of the list, not committed (a moving copy for
  // a tool); the list is left locked. 0, or -1 without room.
  short CreerDupliquer(uint32_t id, ElemBase** copy);
  // Moves the selection by `matrix`; with count n above 1, n - 1 copies, each one step further
  // than the one before, the last of them selected. 0, or -1 when a copy failed.
  short Transformer(TMatrice4& matrix, uint32_t count);
  // ---- projected copies of another database's texts and dimensions (BaseDDDimensions.cpp)
  // The text as seen through the projection, as texts of this database; 0.
  short CreerTexte(Texte* text, Projection* projection);
  // A dimension seen face on in an axonometric view stays a dimension, measured as in the model;
  // any other becomes its lines, arcs and texts. 0, or -1 without room.
  short CreerCotaL(CotationL* dimension, Projection* projection);
  short CreerCotaA(CotationA* dimension, Projection* projection);
  // The copy-and-paste base takes a copy of the selection (emptied first, left empty on failure).
  void Copier();
  void Couper();
  // The copy-and-paste base's elements arrive here as the new selection.
  void Coller(TZunDoc* doc);
  // Actions of DoToAll on the selected elements: the layer (uint32_t) and the drawing membership
  // (DFlag) pointed to.
  static void ActionSetCalque(ElemListe* record, void* layer);
  static void ActionSetDFlag(ElemListe* record, void* membership);

  // ---- document lists (null in a database made without them)
  BddListe* GetAcc3Liste() const { return fAcc3; }
  BddListe* GetHuiListe() const { return fHui; }
  BddListe* GetAcc2Liste() const { return fAcc2; }
  EnvListe* GetListeEnvTrv() const { return fEnvTrv; }
  DListe* GetDrawingListe() const { return fDessins; }
  // The set of drawings shown (the saved-drawings page ticks it).
  DFlag* GetDrawingMembership() { return &fDrawingMembership; }
  CoupeListe* GetCoupeListe() const { return fCoupes; }
  LReglageCalque* GetReglageCalque() const { return fReglageCalque; }
  SCotListe* GetListeStyleCot() const { return fStylesCot; }
  STxtListe* GetListeStyleTxt() const { return fStylesTxt; }
  SHachureListe* GetListeHachure() const { return fHachures; }
  // Replaces the 3D-object library pointer without freeing what it held.
  void SetAcc3BaseListe(BddListe* list) { fAcc3 = list; }
  // Null: 0. Otherwise this database's list becomes a copy of the given one, which is deleted: 1.
  short SetCoupeListe(CoupeListe* list);
  short SetReglageCalque(LReglageCalque* list);
  // The eleven lists, in the order of the file (a missing list is passed as null).
  void DoToAllListe(void (*action)(Liste*, void*), void* argument);
  // Dimension style `index` of `source`, added here (or found by name); its index here, 0 when the
  // source has no such style.
  uint32_t CopyStyleCotationFromBase(BaseDD* source, uint32_t index);
  // Deletes the saved drawings no element belongs to (a library, when it is loaded).
  void CompacteListe();
  short SetFileAutoPersParam(TZunDoc*) { return 0; }
  // Marks the element list modified; 0 also clears every document list's flag.
  void Modified(unsigned char flag) override;
  // The element list's flag, after ORing every document list's flag into it when it is clear.
  bool IsModified();

  // ---- units
  Unite* GetUniteLongeur() const { return fUnite; }
  uint32_t GetUniteLongeurIndex() const { return fUniteIndex; }
  // Entry `index` of the application's unit list (0: the stored index) becomes the document's
  // length unit and the unit of every length value.
  void SetUniteLongeur(uint32_t index);

  // ---- library use counts (dead elements too)
  uint32_t GetNbUseAcc(uint32_t libraryId);
  uint32_t GetNbUseHui(uint32_t libraryId);
  uint32_t GetNbUseAcc2D(uint32_t libraryId);

  // ---- replay of construction records (BaseDDReplay.cpp)
  // Rebuilds element `id` from its construction record: 0 when nothing had to be done or the
  // rebuild succeeded, the kind's code when it failed (the element and its record stay as they
  // were), -1 without memory.
  short ExecuteHistorique(uint32_t id);
  // Every element, kinds that depend on others after them; the OR of the codes. 0 does nothing.
  short ExecuteAllHistorique(unsigned char enabled);
  // The automatic-history switch of the database's document, the argument its edits replay with;
  // a database outside any document answers as a new document's preferences would.
  unsigned char GetAutoHistory() const;
  // The face multifaces among the children of element `id`; the OR of the codes.
  short ExecuteAllEnfantMultiFaceHistorique(uint32_t id);
  // Drops the construction records of the selected elements (EffaceAllHist: of every element),
  // then compacts the list.
  void EffaceHist();
  void EffaceAllHist();
  // The largest element a replay has produced since launch.
  static uint32_t gStatBuf0Max;

  // ---- clean-up (BaseDDCleanUp.cpp)
  // Checks the whole database, repairs what it can (kills, compaction, two replays, recounted
  // uses, reset planes, revived layers) and writes each finding to "CleanUp.txt" in the
  // preferences folder. The operation counter moves on by one.
  void CleanUp();

  // ---- hidden-line passes (hidden/PersProc.cpp)
  // The size pass: every element that takes part adds its family's estimates to the run's; the
  // margins follow. Answers how many take part (0 when the filter lets nothing through).
  uint32_t GetTaillePers(PrmPers& prm);
  // The build pass over the elements that take part, in list order, until the user stops it; an
  // element that lays down more than its estimate records an anomaly and the pass goes on.
  void DoPers(ActionBDD& action);

  // Element `id` (locked), or null for 0, a missing id or one beyond the list.
  ElemBase* ElementAt(uint32_t id);
  // The index of element extents the searches near a point or a line of sight consult (made on
  // first use), or null when they walk every element (SetExtentIndexUsed(false), for comparing;
  // an index already made is kept up to date all the same).
  ExtentIndex* GetExtentIndex();
  void SetExtentIndexUsed(bool used);
  // Damaged files: family ids that name no element of the list become 0.
  void DropDanglingLinks();

  // ---- picking (BaseDDPick.cpp). A query that finds an element leaves the list locked for the
  // caller, who unlocks it after using the element; one that finds nothing unlocks it unless it
  // was locked on entry.
  // The nearest element passing `flags` and `filter` within `radius` (inclusive; ties go to the
  // higher id), or null.
  ElemBase* ChercherUn(XPoint3* point, double radius, uint32_t flags,
                       unsigned char (*filter)(ElemBase*));
  // The nearest and second-nearest segment or circle strictly within `radius`.
  void ChercherDeuxSegCer(XPoint3* point, ElemBase** first, ElemBase** second, double radius,
                          uint32_t flags);
  // The nearest child of `parent` of type code `kind` strictly within `radius`, or null.
  ElemBase* ChercherEnfant(ElemBase* parent, XPoint3* point, uint32_t kind, double radius);
  // The characteristic point nearest `point` as seen in `drawing` (city-block distance in the
  // view's plane, strictly below `radius`): true with its point, element id and point number.
  unsigned char ChercherPt(XPoint3* point, TDessin* drawing, XPoint3* found, uint32_t* id,
                           short* index, double radius);
  // One element's points against the best distance so far; true when one became the best.
  unsigned char TrouvePt(ElemBase* element, XPoint2* point2D, TDessin* drawing, double* best,
                         XPoint3* found, uint32_t* id, short* index);
  // ---- points along the line of sight of a view (BaseDDPoints.cpp). Each answers true and
  // fills the point, the element id and its sub-indices when it found one; `click` is a point of
  // the view's working plane.
  // The point of whatever element the pick sight around `click` meets (walls and slabs by depth,
  // line-like elements by the angle they are seen off the sight, strictly within `radius`).
  unsigned char GetPtOnObj(XPoint3* click, TDessin* drawing, XPoint3* found, uint32_t* id,
                           short* face, short* segment, double radius,
                           unsigned char (*filter)(ElemBase*));
  // Where the line of sight through `click` enters an opening; with `option`, the first opening
  // in id order whose block holds the click's working-plane point. `radius` is unused.
  unsigned char GetPtOnOuv(XPoint3* click, TDessin* drawing, XPoint3* found, uint32_t* id,
                           short* face, short* segment, double radius, unsigned char option);
  // The characteristic point of a selectable opening of an on-screen wall nearest `click` in the
  // view's plane (city-block distance strictly below `radius`).
  unsigned char GetPtOuv(XPoint3* click, TDessin* drawing, XPoint3* found, uint32_t* id,
                         short* index, double radius);
  // Runs a primitive visitor over every element it accepts; 0.
  short Do(ProcAction& visitor);
  // Hides every displayable element that is neither selected nor a family member.
  void Isoler();

  // ---- snapping of a click (BaseDDSnap.cpp)
  // The constrained point a click snaps to under the switches of `snap`: the candidates of the
  // switched-on producers near the click, the one whose resolved position is nearest the click
  // (earliest on a tie). True with `result` filled; false with `result` a free point at the click
  // when snapping is off or nothing was found.
  unsigned char ChercherPntC(TDessin* drawing, XPoint3* click, PntC* result, PrefSnap* snap, double radius,
                             uint32_t flags, unsigned char option, unsigned char (*filter)(ElemBase*));
  // Whether a candidate resolves (status 0) to a point seen within `radius` of the click in the
  // view's plane; that 2D distance goes to `distance`.
  unsigned char PntCIsOK(PntC* candidate, double* distance, XPoint3* click, double radius, TDessin* drawing);

  // ---- drawing (BaseDDTrace.cpp)
  // Draws the database through `drawing`: faces first (pass 2: contours, rooms, multifaces), then
  // lines (pass 1: every other kind and the multifaces again), top-level on-screen elements only,
  // each with its family. After a clip rebuild every element is first tested against the clip.
  // `extraClip` joins the context's clip list for the time of the trace; `flush` forces the last
  // copy to the screen. The user's key stops it. An OpenGL context rebuilds its lists instead.
  void Trace(TDessin* drawing, EqListe* extraClip, unsigned char flush);
  // The context's clip brought up to date, then the whole trace with a forced last copy.
  void TraceBDD(TDessin* drawing);
  // The working box when it is shown; the box of the database always.
  void TraceBoite(TDessin* drawing);
  void TraceEncombrement(TDessin* drawing);
  // Each saved drawing's total of the record sizes of the elements that belong to it.
  void MAJListeElemD();
  // Shows saved drawing `drawing` with layer setting `setting` (every layer active when there is
  // no such setting): membership and layer decide, nothing stays selected, points are hidden.
  void ShowOnlyDrawingAndLayer(uint32_t drawing, uint32_t setting);
  // Hidden top-level elements become shown and the reverse.
  void InverserCacher();
  // Every element takes its layer-visible flag from its layer.
  void CacherParCalque();

  // ---- derived state (BaseDDExtents.cpp)
  // The box of every displayable element that is not a junction face; with `force`, each one
  // recomputes its own extent and is left stale. True when some element gave a box; otherwise the
  // box keeps its previous value.
  bool CalculEncombrement(unsigned char force);
  // The cached box, recomputed when the element list changed since it was last computed; 1.
  short GetEncombrement(XPoint3* min, XPoint3* max);
  // Sets the on-screen flag of every displayable element with a box that the view of `drawing`
  // can show (every one of them without a drawing), clears it on the others.
  void UpdateScreenClipping(TDessin* drawing, unsigned char rescale);
  // Every element of every loaded library database is on screen.
  void SetAccListeVisibleClip();
  // Each layer's total of the record sizes of its elements; 0 when there is no layer list, 1.
  short MAJListeCalque();
  // The loaded database of library entry n (from 1), or null.
  BaseDD* GetAcc3Base(uint32_t n);
  // Ask the user for a library document through the open dialog of the owning document and make
  // it an entry of the 3D object, frame or 2D drawing list (BddListe::SetAccBase): the entry, 0
  // when the list is absent, the user cancels or the document cannot be loaded.
  uint32_t SetAcc3Base();
  uint32_t SetHuiBase();
  uint32_t SetAcc2Base();
  BaseDD* GetHuiBase(uint32_t n);
  BaseDD* GetAcc2Base(uint32_t n);
  // Recomputes the placed 2D drawings that ask for it (kind flag 0x10000000), or all of them.
  void RecalculAcc2(unsigned char all);

  LCalque* GetListeCalque() const { return fCalques; }

  // The on-screen flag, for the visible-extent walk.
  void Action(ElemBase* element);

  // While on, elements that report their displayed colour report this one (a selected family's
  // children are drawn in the selection colour).
  void SetColourOverride(bool on, uint32_t colour) {
    fColourOverride = on;
    fOverrideColour = colour;
  }
  bool HasColourOverride() const { return fColourOverride; }
  uint32_t GetOverrideColour() const { return fOverrideColour; }

  // The placement transform: every element reads its stored points, vectors and lengths through it.
  void SetUseMatrice(unsigned char use) { fUseMatrice = use; }
  unsigned char UseMatrice() const { return fUseMatrice; }
  void SetMatrice(TMatrice4* matrix, XVecteur3* offset);
  void GetMatrice(TMatrice4* matrix, XVecteur3* offset) const;
  void TransformePt(XPoint3* p) const;
  void TransformeVec(XVecteur3* v) const;
  void TransformeLongueur(double* length) const;

  // Builds the element of a stored type code in `place` (room of zun::ElementRoom(type) bytes),
  // attaches it to this database, and reads its record body and construction record. A code not
  // known builds an unreadable group and answers -1.
  // `room`: the bytes at `place`, when more than the kind's usual room.
  short InitElem(void* place, uint32_t type, TZunFile* file, uint32_t room = 0);

  // ---- exports of the output formats into the open file (BaseDDExport.cpp): 0 only when the
  // file was written. Formats this build cannot write answer nonzero after telling the user.
  short WritePICTbmpFile(TZunFile* file, TZunDoc* doc);
  short WritePICTvecFile(TZunFile* file, TZunDoc* doc);
  short WriteMetreFile(TZunFile* file, TZunDoc* doc);
  short WriteHPGL2File(TZunFile* file, TZunDoc* doc);
  short WriteYolvertFile(TZunFile* file, TZunDoc* doc);
  short WriteQd3dFile(TZunFile* file, TZunDoc* doc);

  // ---- native document body
  short WriteZuNFile(TZunFile* file);
  short WriteListes(TZunFile* file);
  short WriteListePref(TZunFile* file);
  // The element chunk: tag, length, count and every element's record.
  short WriteListe(TZunFile* file, uint32_t tag) override;
  short WriteAnnexParam(TZunFile* file);
  void DoNeedDataDiskSpace(int32_t& size);
  void DoNeedDiskListesSpace(int32_t& size);
  void DoNeedDiskSpace(int32_t& size) override;
  void DoNeedDiskSpaceAnnexParam(int32_t& size);
  short ReadZuNFile(TZunFile* file, TZunDoc* doc);
  short ReadListes(TZunFile* file, TZunDoc* doc);
  // The element chunk after its tag. A record that cannot be read keeps its id and its bytes
  // (UnreadableElement) and is written back as it was.
  short ReadListe(TZunFile* file) override;
  // Records the last element chunk read kept without reading them.
  uint32_t GetNbKeptUnread() const { return fNbKeptUnread; }
  short ReadAnnexParam(TZunFile* file) { return ReadAnnexParam7(file); }
  short ReadAnnexParam2(TZunFile* file);
  short ReadAnnexParam3(TZunFile* file);
  short ReadAnnexParam4(TZunFile* file);
  short ReadAnnexParam5(TZunFile* file);
  short ReadAnnexParam6(TZunFile* file);
  short ReadAnnexParam7(TZunFile* file);
  // The document's parameter set, written and read inside the annex block (not owned; null: the
  // block carries an empty set).
  void SetDocumentParams(PreferenceDoc* params) { fDocParams = params; }
  PreferenceDoc* GetDocumentParams() const { return fDocParams; }
  // Brings every list index the parameter set holds (layers, library entries, styles, section
  // set and working environment) into the range of its list; nothing without a set.
  void ForceInListe();
  // Alerts of a read are posted to the document through this hook (none without a document).
  static void (*gPostAlert)(TZunDoc* doc, short alertId);

  // The view state that travels with the file.
  struct AnnexState {
    uint8_t displayFlag = 0;
    uint32_t displayColour = 0;
    uint32_t backgroundColour = 0;
    XPoint3 workBox[2];
    uint8_t workBoxShown = 0;
    ELBDD length1;
    ELBDD length2;
    EReel factor{100.0};
    uint32_t cameraSlot = 0;
    Photo camera;
    XPoint3 planeOrigin;
    XVecteur3 planeNormal{0.0, 0.0, 1.0};
    uint32_t activeTool = 0;
  };
  AnnexState& Annex() { return fAnnex; }
  void SetUniteLongeurIndex(uint32_t index) { fUniteIndex = index; }

  // ---- OpenGL display lists (BaseDDGL.cpp)
  // Draws one frame on the drawing's OpenGL context: 1 when drawn (or skipped while the drawing
  // compiles a tool's feedback), 0 without a context. The extra clip is not used.
  short FlushGL(TDessin* drawing, EqListe* extraClip);
  // Rebuilds stale element lists and compiles the database list; 1, or 0 when the context has no
  // OpenGL context.
  short CreerGL(TDessin* drawing);
  // Emits the calls of the element lists (CreerGL compiles them into the database list). The
  // second argument is not used.
  void CreateGL(TDessin* drawing, EqListe* unused);
  // Compiles the grid list (when it exists) from the grid's nodes and clears the grid's rebuild
  // flag; nothing without an OpenGL context.
  void CreerTrameGL(Trame* grid, TDessin* drawing);
  // Compiles the twelve edges of a box given by its eight corners into the database's box list.
  void TraceBoiteGL(TDessin* drawing, XPoint3 const corners[8]);
  // The last point of the active tool, which every frame's volume holds; null: no tool.
  void SetToolPointGL(XPoint3 const* point) {
    fHasToolPoint = point != nullptr;
    if (point != nullptr) fToolPoint = *point;
  }
  // The database's own lists (0 until made); released with the database, the database list first.
  struct GLLists {
    uint32_t database = 0;
    uint32_t grid = 0;
    uint32_t spare = 0;
    uint32_t box = 0;
    // Compiled by the view while a tool draws its feedback.
    uint32_t tool = 0;
    GLLists() = default;
    GLLists(GLLists const&) = delete;
    GLLists& operator=(GLLists const&) = delete;
    ~GLLists();
  };
  GLLists const& GetGLLists() const { return fGLLists; }
  // The element list's modification count at the last rebuild of the database list.
  uint32_t GetGLStamp() const { return fGLStamp; }
  // The grid list is compiled again at the next frame.
  void SetTrameChangedGL() { fTrameChangedGL = true; }
  bool IsTrameChangedGL() const { return fTrameChangedGL; }

  // Set when an element was added since the display lists were built: the next frame rebuilds.
  bool IsChangedSinceGL() const { return fChangedSinceGL; }
  void SetChangedSinceGL() { fChangedSinceGL = true; }

  // The four scratch blocks (BaseDDBuffers.cpp): allocated and locked once at launch, so that long
  // computations use them as plain memory; one user at a time per block. OpenBuffer answers 0, or
  // the memory code when a block cannot be had (then none is kept: launch must not go on).
  static short OpenBuffer();
  static short CloseBuffer();
  static TMemo* gBuffer0ZoneCalcul;
  static TMemo* gBuffer1ZoneCalcul;
  static TMemo* gBuffer2ZoneCalcul;
  static TMemo* gBuffer3ZoneCalcul;
  static void* gBuffer0Ptr;
  static void* gBuffer1Ptr;
  static void* gBuffer2Ptr;
  static void* gBuffer3Ptr;
  static uint32_t gBuffer0Size;
  static uint32_t gBuffer1Size;
  static uint32_t gBuffer2Size;
  static uint32_t gBuffer3Size;

 private:
  void InitAnnex();
  short ReadAnnexFields(TZunFile* file, int version);
  // The second half of InitElem: attaches the element built for `type` and reads it; `room` is the
  // room it was given.
  short ReadElement(ElemBase* element, uint32_t type, TZunFile* file, uint32_t room);
  short ReadLibraryChunk(TZunFile* file, uint32_t tag, BddListe* list);
  void DeleteLists();
  template <class List>
  List* MakeList(uint32_t tag, short* code);
  // Counts the placed objects of a kind (0 3D objects, 1 frames, 2 2D drawings) using an entry.
  uint32_t CountLibraryUses(int kind, uint32_t libraryId);

  uint32_t fNOFonc = 1;
  std::unique_ptr<ExtentIndex> fExtentIndex;
  bool fExtentIndexUsed = true;
  BddListe* fAcc3 = nullptr;
  BddListe* fHui = nullptr;
  BddListe* fAcc2 = nullptr;
  Liste* fUndo[kUndoSlots] = {nullptr, nullptr, nullptr, nullptr};
  int32_t fNbUndo = 0;
  int32_t fNbRedo = 0;
  unsigned char fUndoEnabled = 0;
  EnvListe* fEnvTrv = nullptr;
  DListe* fDessins = nullptr;
  CoupeListe* fCoupes = nullptr;
  uint32_t fUniteIndex = 1;
  Unite* fUnite = nullptr;
  LReglageCalque* fReglageCalque = nullptr;
  LCalque* fCalques = nullptr;
  SCotListe* fStylesCot = nullptr;
  STxtListe* fStylesTxt = nullptr;
  SHachureListe* fHachures = nullptr;
  unsigned char fHold = 0;
  AnnexState fAnnex;
  DFlag fDrawingMembership;
  PreferenceDoc* fDocParams = nullptr;
  unsigned char fUseMatrice = 0;
  TMatrice4 fMatrice;
  XVecteur3 fOffset;
  bool fColourOverride = false;
  uint32_t fOverrideColour = 0;
  bool fChangedSinceGL = true;
  bool fTrameChangedGL = true;
  uint32_t fGLStamp = 0xFFFFFFFF;
  GLLists fGLLists;
  bool fHasToolPoint = false;
  XPoint3 fToolPoint;
  XPoint3 fBoxMin;
  XPoint3 fBoxMax;
  // The element list's modification count the box was computed at; kBoxUnknown before any.
  static constexpr uint32_t kBoxUnknown = 0xFFFFFFFF;
  uint32_t fBoxStamp = kBoxUnknown;
  uint32_t fNbKeptUnread = 0;
};

// Top-level elements drawn and not drawn by the last trace.
extern uint32_t gDebug130598ObjetsDessines;
extern uint32_t gDebug130598ObjetsNonDessines;

// Visitors of Liste::DoToAll. ActionCompterDrawing adds 1 to counts[k] (a uint32_t array indexed 1
// to 128) for every saved drawing k the element belongs to. ShowAllDrawing shows the element in
// the current drawing; ShowOnlyDrawing only when it belongs to drawing *(uint32_t*)drawing.
void ActionCompterDrawing(ElemListe* element, void* counts);
void ShowAllDrawing(ElemListe* element, void* unused);
void ShowOnlyDrawing(ElemListe* element, void* drawing);

namespace zun {

// Every hidden layer of the base becomes shown and selectable.
void MontreTousCalques(BaseDD& base);

// The room the element of a stored type code needs in the list: its class and the largest
// construction record. A code that is not an element kind gets the room of a group.
uint32_t ElementRoom(uint32_t type);

// Builds the elements of stored type codes one after another in the places a reader gives. Each
// kind is constructed afresh once: every later element of the kind receives a copy of those bytes
// (elements move as bytes in their lists all the time) instead of every constructor of the kind's
// classes running again, so that kinds taking turns (walls and their openings) are built as cheaply
// as a run of one. ElementRoom is remembered the same way.
class ElementBuilder {
 public:
  // The element of `type` built in `place` (at least ElementRoom(type) bytes), neither attached
  // nor read; null, with nothing built, for a code that is no kind.
  ElemBase* Build(void* place, uint32_t type) {
    Kind const* kind = Find(type);
    if (kind == nullptr) return BuildFirst(place, type);
    fDated = kind->dated;
    return Copy(place, *kind);
  }
  // The element of the kind built last built again in `place`, for a reader that has just built
  // one (Build did not answer null).
  ElemBase* BuildAgain(void* place) { return Copy(place, *fLastKind); }
  // Whether the kind built last is read by a dated reader of an older format (BaseDD::ReadElement
  // chooses it) rather than by the kind's own Read.
  bool Dated() const { return fDated; }
  // The bytes Build copied for the element built last.
  std::size_t BuiltSize() const { return fLastKind != nullptr ? fLastKind->fresh.size() : 0; }
  // The bytes Build copies for an element of `type`, of a kind met before and read by its own
  // reader; 0 for a kind not met yet, one read by a dated reader or a code that is no kind.
  std::size_t FreshSize(uint32_t type) {
    Kind const* kind = Find(type);
    return kind != nullptr && !kind->dated ? kind->fresh.size() : 0;
  }
  uint32_t Room(uint32_t type) {
    if (Kind const* kind = Find(type)) return kind->room;
    return ElementRoom(type);
  }

 private:
  struct Kind {
    uint32_t type = 0;
    bool dated = false;
    uint32_t room = 0;
    // Where the element part lies in the bytes.
    std::ptrdiff_t offset = 0;
    // The bytes of an element of the kind as its constructors leave them.
    std::vector<unsigned char> fresh;
  };
  // The element of `kind` in `place`, its bytes as its constructors left them.
  ElemBase* Copy(void* place, Kind const& kind) {
    std::memcpy(place, kind.fresh.data(), kind.fresh.size());
    // The element's first use reads its class pointer back at once: stored again on its own, it
    // is handed to that read from the store, where a wide store of the copy makes it wait.
    std::memcpy(static_cast<unsigned char*>(place) + kind.offset, kind.fresh.data() + kind.offset, sizeof(void*));
    return reinterpret_cast<ElemBase*>(static_cast<unsigned char*>(place) + kind.offset);
  }
  // The kinds met so far, the last one met first: a document mostly repeats one kind or takes a
  // few in turn. There are no more entries than kinds.
  Kind const* Find(uint32_t type) {
    if (fLastKind != nullptr && fLastKind->type == type) return fLastKind;
    for (Kind const& kind : fKinds) {
      if (kind.type == type) {
        fLastKind = &kind;
        return fLastKind;
      }
    }
    return nullptr;
  }
  // The first element of a kind, built by the constructors, and kept as the kind's bytes.
  ElemBase* BuildFirst(void* place, uint32_t type);

  std::vector<Kind> fKinds;
  // Into fKinds, set again whenever it grows.
  Kind const* fLastKind = nullptr;
  bool fDated = false;
};

// What the rebuild of the element display lists carries from element to element.
struct DisplayListUpdate {
  ProcDessin* visitor = nullptr;
  // Set when some element compiled its list.
  bool changed = false;
};

}  // namespace zun

// Actions of DoToAll for the rebuild of the display lists. MAJDisplayList (a
// zun::DisplayListUpdate): an element without a list or with a stale one compiles it.
// MAJDisplayListGreen (the ProcDessin): every element compiles its working-plane list.
void MAJDisplayList(ElemListe* element, void* update);
void MAJDisplayListGreen(ElemListe* element, void* visitor);
