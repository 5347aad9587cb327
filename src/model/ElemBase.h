// The root of every model element. Elements live inside the element list of their database (a
// record list), refer to each other by id only, and may move whenever the list is unlocked.
//
// Family: every element may have a father and a mother. The children of a parent P form one
// chain: it starts at P's first child, and the child after C is C's father-side brother when C's
// father is P, else its mother-side brother when C's mother is P. A child of two parents lies in
// two chains. Every walk over these links stops at a missing id and at most after as many steps
// (or as deep) as the list has elements, so damaged links never loop.
//
// Room: an element's size and maximum size describe the room it owns. In a list that room holds
// the kind's fields and then its construction record; a copy made outside a list owns only its
// class's bytes and so has no room for a record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "database/ExtentIndex.h"
#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/DFlag.h"
#include "model/ElemListe.h"
#include "model/Historique.h"

class BaseDD;
class Attribut;
class CreePersK;
class CreePersM;
class Envelope;
class EqPers;
class ElemParam;
class EqListe;
class Historique;
class Liste;
class PersFac;
class PrmCoupe;
class PrmPers;
class ProcAction;
class ProcDessin;
class Table;
class TDessin;
class TMatrice4;
class TZunDoc;
class TZunFile;
class Viseur;
class XDroite;
class XPlan;

// Flag word of an element. Bits from 0x80000 up belong to the element kinds.
enum : uint32_t {
  kElemSelected = 0x1,
  kElemIndependent = 0x2,
  kElemDead = 0x8,
  kElemNew = 0x10,
  kElemKindShown = 0x20,
  kElemLayerVisible = 0x40,
  kElemNotHidden = 0x80,
  kElemInShownDrawing = 0x100,
  kElemAlive = 0x200,
  kElemOnScreen = 0x400,
  kElemJunctionFace = 0x800,
  kElemExtentStale = 0x1000,
  kElemSimplified = 0x2000,
  kElemHasHistorique = 0x4000,
  kElemSelectable = 0x8000,
  kElemMark1 = 0x10000,
  kElemDisplayListStale = 0x20000,
  kElemGreenListStale = 0x40000,
  kElemMark2 = 0x400000,
  kElemTransparent = 0x800000,
  // Masks tested with Is(): every bit must be set.
  kElemDisplayable = 0x3E0,
  kElemDrawnOnScreen = 0x7E0,
  kElemSelection = 0x83E3,
};

// Type codes stored in files.
enum : uint32_t {
  kTypeBloc = 1,
  kTypePntB = 2,
  kTypeSegment3 = 3,
  kTypeMultiFace151099 = 4,
  kTypeAccessoire3D = 5,
  kTypeOuv = 6,
  kTypeGroupe = 7,
  kTypeCercle = 10,
  kTypeContour170200 = 11,
  kTypeCotation = 12,  // the low byte of every dimension's code
  kTypeTexte240905 = 13,
  kTypeRaccordL = 15,
  kTypeRaccordT = 16,
  kTypeAccessoire2D030300 = 17,
  kTypeRaccord0 = 18,
  kTypeContourPiece190606 = 0x10B,
  kTypeCotationL = 0x10C,
  kTypeCotationA260199 = 0x20C,
  kTypeAction = 0x1000,
  kTypeMultiFace = 0x10000004,
  kTypeContour190606 = 0x1000000B,
  kTypeTexte = 0x1000000D,
  kTypeAccessoire2D040600 = 0x10000011,
  kTypeContourPiece = 0x1000010B,
  kTypeCotationA = 0x1000020C,
  kTypeContour = 0x2000000B,
  kTypeAccessoire2D = 0x20000011,
};

namespace zun {

// Bounds a family walk: at most as deep as the database has elements (at least 1). Single
// threaded, like every walk of the model.
class FamilyDepth {
 public:
  explicit FamilyDepth(BaseDD const* base);
  ~FamilyDepth();
  FamilyDepth(FamilyDepth const&) = delete;
  FamilyDepth& operator=(FamilyDepth const&) = delete;
  // False when the walk is already deeper than the database can be.
  bool Ok() const { return fOk; }

 private:
  BaseDD const* fBase;
  bool fOk;
};

}  // namespace zun

class ElemBase : public ElemListe {
 public:
  // Bytes of the ElemBase part on file, the 12-byte header included.
  static constexpr int32_t kDiskSize = 78;

  ElemBase();
  ElemBase(ElemBase const& other);
  // Copies the ElemBase part (not the room) and clears both display lists.
  ElemBase& operator=(ElemBase const& other);
  ~ElemBase() override;

  // Initialisation: database, element parameters (optional), flags of a new element, birth stamp.
  void IElemBase(BaseDD* base, ElemParam* param);
  void SetElemParam(ElemParam* param);
  void GetElemParam(ElemParam* param) const;
  // The look of a result of a hidden-line run given to an element made from it: layer, colour,
  // texture, thickness and brush (of lines, or of faces), and membership of drawing 1 only.
  void SetAttribut(Attribut const& at);
  void SetAttributFac(Attribut const& at);

  // ---- fields
  uint32_t GetIDPere() const { return fIDPere; }
  void SetIDPere(uint32_t id) { fIDPere = id; }
  uint32_t GetIDFrereP() const { return fIDFrereP; }
  void SetIDFrereP(uint32_t id) { fIDFrereP = id; }
  uint32_t GetIDMere() const { return fIDMere; }
  void SetIDMere(uint32_t id) { fIDMere = id; }
  uint32_t GetIDFrereM() const { return fIDFrereM; }
  void SetIDFrereM(uint32_t id) { fIDFrereM = id; }
  uint32_t GetIDFils() const { return fIDFils; }
  void SetIDFils(uint32_t id) { fIDFils = id; }
  uint32_t GetNbUtilisation() const { return fNbUtilisation; }
  void IncNbUtilisation() { ++fNbUtilisation; }
  // A recount of the uses replaces the stored count.
  void SetNbUtilisation(uint32_t n) { fNbUtilisation = n; }
  void DecNbUtilisation();
  bool IsUsedInHistoric() const { return fNbUtilisation != 0; }
  uint32_t GetStoredCalque() const { return fCalque; }
  uint32_t GetNumPlan() const { return fNumPlan; }
  uint32_t GetNaissance() const { return fNaissance; }
  void SetNaissance(uint32_t stamp) { fNaissance = stamp; }
  uint32_t GetDeces() const { return fDeces; }
  int32_t GetReference() const { return fReference; }
  void SetReference(int32_t reference) { fReference = reference; }
  uint32_t GetIndexGL() const { return fIndexGL; }
  void SetIndexGL(uint32_t list) { fIndexGL = list; }
  uint32_t GetIndexGreenGL() const { return fIndexGreenGL; }
  void SetIndexGreenGL(uint32_t list) { fIndexGreenGL = list; }
  BaseDD* GetBase() const { return fBase; }
  void SetBase(BaseDD* base) { fBase = base; }
  DFlag* GetDrawingFlagPtr() { return &fDessins; }
  void SetDrawingFlags(DFlag const& drawings) { fDessins = drawings; }

  // ---- flags
  uint32_t GetFlags() const { return fFlags; }
  bool Is(uint32_t mask) const { return (fFlags & mask) == mask; }
  void FlagON(uint32_t mask) { fFlags |= mask; }
  void FlagOFF(uint32_t mask) { fFlags &= ~mask; }
  void FlagONOFF(uint32_t mask) { fFlags ^= mask; }
  void SetFlag(uint32_t mask, bool on) { on ? FlagON(mask) : FlagOFF(mask); }
  void SetFlags(uint32_t flags) { fFlags = flags; }
  // The extent and both display lists must be rebuilt. The database's extent index hears of it
  // too, when there is one alive. Inline: every element read from a file passes here twice.
  void Modified() {
    FlagON(kElemExtentStale | kElemDisplayListStale | kElemGreenListStale);
    if (ExtentIndex::AnyAlive()) TellExtentIndex();
  }
  bool HasHistorique() const { return Is(kElemHasHistorique); }

  // ---- family (the database's list is locked by these and left locked)
  ElemBase* GetFirstEnfant() const;
  ElemBase* GetNextEnfant(ElemBase const* child) const;
  ElemBase* GetFirstEnfant(uint32_t type) const;
  ElemBase* GetNextEnfant(ElemBase const* child, uint32_t type) const;
  uint32_t GetLastEnfantID() const;
  // Calls visit(element) on this element and then, recursively, on its family; a visit that
  // answers false leaves that element's children out. The walk goes at most as deep as the list
  // has elements.
  template <class Visit>
  void ForEachInFamille(Visit&& visit) const {
    zun::FamilyDepth depth(fBase);
    if (!visit(const_cast<ElemBase&>(*this)) || !depth.Ok()) return;
    ForEachEnfant([&](ElemBase* child) {
      child->ForEachInFamille(visit);
      return true;
    });
  }
  // Calls visit(child) for each child in chain order while it answers true; the chain is followed
  // for at most as many steps as the list has elements.
  template <class Visit>
  void ForEachEnfant(Visit&& visit) const {
    uint32_t steps = LimiteChaine();
    for (ElemBase* child = GetFirstEnfant(); child != nullptr && steps-- > 0; child = GetNextEnfant(child)) {
      if (!visit(child)) return;
    }
  }
  ElemBase* GetPere() const;
  ElemBase* GetMere() const;
  uint32_t GetNbElemFamille() const;
  uint32_t GetTailleFamille() const;
  short ModifierFamille(TMatrice4* m, unsigned char mode);
  void TuerFamille(uint32_t stamp);
  void SetCalqueFamille(uint32_t layer);
  void SetDrawingFlagFamille(uint16_t drawing, unsigned char on);
  // Relinks, in id order, every living element of the database whose father or mother this is.
  void MiseAJourFamille(unsigned char otherParentsToo);

  // ---- layer and drawings
  void SetCalque(uint32_t layer);
  // The same with the layer's state (ECalque::GetState) that the caller has just read from the
  // layer record: not read again. An element with a father, whose layer is its father's, reads it.
  void SetCalque(uint32_t layer, short state);
  void UpdateCalque();
  DFlag GetDrawingFlag() const;
  void SetDrawingFlag(uint16_t drawing, unsigned char on);

  // ---- drawing
  void TraceUneFamille(TDessin* d);
  void EffaceUneFamille(TDessin* d);
  void EffaceFamille(TDessin* d);
  void TraceGreenGL(ProcDessin* pd);
  // The line through the two ends of segment n.
  void GetSeg(XDroite& line, uint32_t n) const;

  // ---- construction record
  // 1 when the element has no record (out untouched beyond the position), 0 when it has one.
  // A record must lie inside the element's room and within the limits of a record; anything else
  // is not used as one. Inline: the saving walks ask it several times of every element.
  short GetHistorique(Historique** out) {
    Historique* place = GetHistoriquePos();
    *out = place;
    if (!HasHistorique()) return 1;
    uint32_t const room = RoomFrom(place);
    bool const sound = place != nullptr && room >= sizeof(Historique) && place->IsWithinLimits() &&
                       place->GetTaille() <= room;
    return sound ? short{0} : UnsoundHistorique();
  }
  short GetHistorique(Historique const** out) const {
    Historique* place = nullptr;
    short const code = const_cast<ElemBase*>(this)->GetHistorique(&place);
    *out = place;
    return code;
  }
  short GetNewHistorique(Historique** out, uint32_t tool, uint32_t n, uint32_t p);
  uint32_t GetTailleHistorique() const;
  short DecNbUtilisationPntC();
  // Turns every constrained point of later elements that names this one into a free point.
  void EffaceUtilisation();

  // ---- file record
  // The element's record and its construction record. Inline: the saving walk calls it for every
  // element.
  short WriteElemBase(TZunFile* file) {
    short code = Write(file);
    // Most elements have no construction record: the flag answers without a call.
    if (HasHistorique()) code |= WriteHistoriques(file);
    return code;
  }
  void DoNeedDiskSpaceHistoriques(int32_t& size) const;
  short WriteHistoriques(TZunFile* file);
  short ReadHistoriques(TZunFile* file);
  // The same for a reader that has just asked GetHistoriquePos and holds its answer, `place`.
  short ReadHistoriques(TZunFile* file, Historique* place);

  // ---- listing
  void PrintElem(FILE* out);

  // ---- clone table
  static Table* gCloneTable;
  bool IsClnMarquer() const;
  // Copying selected families, here or into another database (ElemClone.cpp).
  static short AtLaunch();
  static short AtExit();
  static short InitCloneTable();
  static void EmptyCloneTable();
  static void UnlockCloneTable();
  static void DeleteCloneTable();
  static uint32_t ClnAjouter();
  static uint32_t GetNewPntCID(uint32_t id);
  void ClnMarquerFamille();
  void ClnVerifier(unsigned char sameBase);
  short Cln(BaseDD* destination, unsigned char mode);
  short CleanUpHistorique(Historique* record, BaseDD* source);
  void ClnMajParent();
  void ClnMajFrere();
  void ClnMajGrandFrere(uint32_t parent);

  // ---- damaged files
  // Family ids beyond `count` (the size of the list) become 0.
  void DropLinksBeyond(uint32_t count);

  // ===== the virtual interface (slots of ElemListe come first)
  void CorrigeID(Table* map) override;
  short EClone(Liste* destination) override;
  bool EstEffacable() override;
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;

  virtual void GetVElemParam(ElemParam* param);
  virtual uint32_t GetCouleur(unsigned char stored) const;
  virtual uint32_t GetCouleurFac() const;
  virtual uint32_t GetCouleurSeg() const;
  virtual void SetCouleur(uint32_t colour);
  virtual int32_t GetEpaisseur() const;
  virtual int32_t GetTexture() const;
  virtual uint32_t GetBrosse() const;
  virtual uint32_t GetPattern() const;
  virtual void SetBrosse(uint32_t brush);
  virtual void SetTexture(uint32_t texture);
  virtual void SetEpaisseur(uint32_t width);
  virtual short DoExplosion(ProcAction& pa) const;
  virtual short DoExplosionFamille(ProcAction& pa) const;
  virtual short DoExplosionGreenFamille(ProcDessin& pd) const;
  virtual short DoTrace(ProcDessin& pd) const;
  virtual short DoTraceFamille(ProcDessin& pd) const;
  virtual short DoExplosionGreen(ProcDessin& pd) const;
  virtual short DoTraceGreenFamille(ProcDessin& pd) const;
  virtual unsigned char CoupeGreen(TDessin* d);
  virtual unsigned char TraceFamille(TDessin* d);
  virtual unsigned char Trace(TDessin* d);
  virtual void TraceEncombrement(TDessin* d);
  virtual void TraceGL(ProcDessin* pd);
  virtual short CalculEncombrement() const;
  virtual short GetEncombrement(XPoint3* min, XPoint3* max) const;
  virtual short GetCentreRayonEncombrement(XPoint3* centre, double* size);
  virtual bool EstVide() const;
  virtual short ModifierElem(TMatrice4* m, unsigned char mode);
  virtual double DistPtElem(XPoint3* p);
  // Where the construction record starts, right after the kind's own fields; null: no room.
  virtual Historique* GetHistoriquePos();
  virtual short ChangeTaille();
  virtual short ExecuteHistos();
  virtual short ExecuteHisto(Historique* h);
  virtual short GetPt(XPoint3* p, uint32_t i) const;
  virtual short CoinProche(XPoint3* p);
  virtual int32_t SegProche(XPoint3* p, TDessin* d);
  virtual int32_t FaceProche(XPoint3* p, TDessin* d, uint32_t mode);
  virtual XPoint3* PointProche(XPoint3* p);
  virtual XVecteur3 VecteurNormal(XVecteur3 v, XPoint3* p);
  virtual void GetPlan(XPlan& plane, uint32_t face) const;
  virtual short IsPlan() const;
  virtual uint32_t GetNbSegment() const;
  virtual void GetSegment(uint32_t i, XPoint3& a, XPoint3& b) const;
  virtual uint32_t GetCalque() const;
  virtual void Tuer(uint32_t stamp);
  virtual void Ressuciter();
  virtual bool IsIn(EqListe* masks);
  virtual void EffaceHistorique(uint32_t size);
  virtual void EffaceHist(uint32_t stamp);
  virtual void MakeCln(ElemBase* room);
  virtual bool ClnAutorisationPere();
  virtual bool ClnAutorisationMere();
  virtual void MajListeAnnexe(BaseDD* source);
  virtual XVecteur3 GetNormal(uint32_t i) const;
  virtual void GetOrigine(XPoint3* p) const;

  // ---- hidden-line hooks, in slot order
  virtual bool IsChefDeFamille() const;
  virtual CodeVoir VisibleGlobal(EqListe& masks);
  virtual CodeVoir ExactVisibleGlobal(EqListe& masks);
  virtual int32_t InterBip(XPoint3& a, XPoint3& b, double* t, int32_t n);
  virtual int32_t InterBipSO(XPoint3& a, XPoint3& b, double* t, int32_t n);
  virtual int32_t InterDroite(XPoint3& a, XPoint3& b, double* t, int32_t n);
  virtual int32_t InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, int32_t n, PrmCoupe& cut);
  virtual int32_t InterBip2(XDroite& line, double* t, int32_t n);
  virtual int32_t InterDroite2(XDroite& line, double* t, int32_t n);
  virtual bool IsInSight(Viseur& sight);
  virtual XPoint3 GetPointProche(Viseur& sight);
  virtual double DistanceOeil(Viseur& sight);
  virtual double DistanceLat(Viseur& sight);
  virtual void MAJTailles(PrmPers& prm);
  virtual void MAJTaillesC(PrmPers& prm);
  virtual uint32_t GetTailleSeg() const;
  virtual uint32_t GetTailleFac() const;
  virtual uint32_t GetTailleCer() const;
  virtual uint32_t GetTaillePnt() const;
  virtual uint32_t GetTailleObj(PrmPers& prm);
  virtual uint32_t GetTailleObjCoupe(PrmPers& prm);
  virtual uint32_t GetTailleVolume() const;
  virtual uint32_t GetTailleMasque() const;
  virtual uint32_t GetTailleMasqueCoupe(PrmPers& prm) const;
  virtual void CreeSeg(PrmPers& prm) const;
  virtual void CreeFac(PrmPers& prm) const;
  virtual void CreeCer(PrmPers& prm) const;
  virtual void CreePnt(PrmPers& prm) const;
  virtual void CreeObj(PrmPers& prm) const;
  virtual void CreeObjOrient(PrmPers& prm);
  virtual void CreeVolume(PrmPers& prm) const;
  virtual void CreeMasque(PrmPers& prm) const;
  virtual void CreeMasqueGlobal(PrmPers& prm) const;
  virtual void CreeObjMasque(PrmPers& prm);
  virtual void CreeObjMasqueCoupe(PrmPers& prm);
  virtual bool IsMasqueCoupe(PrmPers& prm);
  virtual void CreeMasqueCoupe(PrmPers& prm) const;
  virtual void CreeMasqueSansCoupe(PrmPers& prm) const;
  virtual void CreeMasqueInterCoupe(PrmPers& prm, int32_t domain) const;
  virtual bool IsObjCoupe(PrmPers& prm) const;
  virtual void CreeObjCoupe(PrmPers& prm) const;
  virtual void CreeObjSansCoupe(PrmPers& prm) const;
  virtual void CreeFaceCoupe(PrmPers& prm, int32_t plane) const;
  virtual void CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const;
  virtual void CoupeFace(PersFac& face) const;
  // The bytes the section faces of the drawn planes crossing the element lay down (the faces and
  // their outlines), counted once whatever the number of domains; 0 outside a section run.
  virtual uint32_t GetTailleFaceCoupe(PrmPers& prm) const;
  // The bytes of one section face and its outline, as the run's filter asks.
  static uint32_t TailleUneFaceCoupe(PrmPers& prm);
  // The most outline pieces one section face gives.
  static constexpr uint32_t kSegContourCoupe = 32;
  virtual void CreeObjInterCoupe(PrmPers& prm, int32_t domain) const;
  virtual void FCreeObj(PrmPers& prm, unsigned char all) const;
  virtual void FCreeObjMasque(PrmPers& prm, EqPers* clip, unsigned char all);
  virtual void FCreeObjMasqueCoupe(PrmPers& prm, EqPers* clip, unsigned char all);
  virtual void FCreeObjCoupe(PrmPers& prm) const;

  // ---- taking part in a hidden-line run (PrsElem.cpp)
  // The element starts a family walk of a run: not empty, not deleted, all six display flags,
  // neither father nor mother; with `all` false only a selected, independent and selectable one;
  // an extent; and, with a clip mask, an extent the clip does not hide wholly. The first failing
  // test decides.
  bool IsGoodForPers(EqPers* clip, unsigned char all) const;
  // The same without the selection, extent and clip tests.
  bool IsGoodForPers() const;
  // A child takes part in its family's walk: the first form without the parent test.
  bool IsChildForPers(EqPers* clip, unsigned char all) const;
  // Transparent elements give objects but neither volumes nor masks.
  bool IsTransparent() const { return Is(kElemTransparent); }
  // The envelope of the extent (empty without one), and of the element with all its descendants.
  Envelope GetVolume() const;
  void FGetEncombrement(Envelope& out) const;
  // The mask of the family's envelope; a fixed '__PA' answer in the run's mask list.
  void FCreeMasqueGlobal(PrmPers& prm) const;
  void CreeMasqueGlobalSimple(PrmPers& prm);
  // Family sums of the estimates (the element and every descendant, a head adding its
  // container's header); they saturate rather than wrap.
  uint32_t FGetTailleVolume() const;
  uint32_t FGetTailleMasque() const;
  uint32_t FGetTailleMasqueCoupe(PrmPers& prm) const;
  uint32_t FGetTailleObj(PrmPers& prm);
  uint32_t FGetTailleObjCoupe(PrmPers& prm);
  // Adds the family's estimates, each plus a tenth, to the run.
  void FMAJTaillesC(PrmPers& prm);
  // The element's drawing attribute in a run (with the run's fixed segment colour), or plain.
  Attribut GetAttributPers(PrmPers& prm) const;
  Attribut GetAttributPers() const;

  // ---- family walks of a run (PrsElem.cpp; the functors in hidden/PersProc): the head and its
  // children built into one sub-run, a lone element straight into the run
  void FCreeVolume(PrmPers& prm) const;
  void FCreeMasque(PrmPers& prm) const;
  void FCreeMasqueCoupe(PrmPers& prm) const;
  void FCreeMasqueSansCoupe(PrmPers& prm);
  void FCreeMasqueInterCoupe(PrmPers& prm, int32_t domain);
  void FCreeObjOrient(PrmPers& prm);
  void FCreeObjSansCoupe(PrmPers& prm);
  void FCreeObjInterCoupe(PrmPers& prm, int32_t domain);
  void FCreeFaceCoupe(PrmPers& prm, int32_t plane);
  void DoFamilleP(PrmPers& run, CreePersM& f);
  void DoFamillePK(PrmPers& run, CreePersK& f) const;

  // The element has a descendant that is not an opening.
  bool IsParent() const;
  // The head of a family a view draws: no parent of either kind, and not the face a junction
  // added to its wall (drawn with the wall).
  bool IsTopLevel() const { return GetIDPere() == 0 && GetIDMere() == 0 && !Is(kElemJunctionFace); }
  // The line tests over the element and its family: the element's own crossings, then each
  // child's, at most n positions in all; the count written.
  int32_t FInterBip(XPoint3& a, XPoint3& b, double* t, int32_t n);
  int32_t FInterBipSO(XPoint3& a, XPoint3& b, double* t, int32_t n);
  int32_t FInterDroite(XPoint3& a, XPoint3& b, double* t, int32_t n);
  int32_t FInterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, int32_t n, PrmCoupe& cut);

 protected:
  // Bytes of the common fields on file, after the record's 12-byte head.
  static constexpr int32_t kFieldsSize = kDiskSize - 12;
  // The record's 12-byte head, and the flag word stored among the common fields.
  struct RecordHead {
    uint32_t type;
    uint32_t length;
    uint32_t memorySize;
    uint32_t flags;
  };
  // The head of this element's record: its kind, its length after the length word, its size in
  // memory, and its flags, promising a construction record only when one is written after it.
  // Inline (model/ElemRecord.h): every element a save writes asks for it.
  inline RecordHead HeadOfRecord();
  // A kind's record goes out, and comes in, in one transfer for the head, the common fields and
  // the fields of the kind's own classes, instead of one per class (model/ElemRecord.h defines
  // these). WriteRecord stores the head, the common fields with head.flags as the flag word, then
  // the `Own` bytes `put(record)` stores; TakeCommonFields loads the common fields from the start
  // of a kind's field set (zun::FileFields), the kind taking its own after them.
  template <int32_t Own, class Put>
  short WriteRecord(TZunFile* file, RecordHead const& head, Put&& put);
  template <class Fields>
  void TakeCommonFields(Fields& fields);
  // The record's 12-byte header with these values, then the ElemBase fields with `flags` as the
  // flag word: the OR of the codes.
  short WriteHeaderAndFields(TZunFile* file, uint32_t type, uint32_t length, uint32_t memorySize,
                             uint32_t flags);
  // The record position of a kind whose own fields take `fixedSize` bytes.
  Historique* HistoriqueApres(std::size_t fixedSize) {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + fixedSize);
  }
  // Records this element's own room as `size` bytes (constructors of the kinds).
  void SetRoom(uint32_t size) {
    SetTailleMax(size);
    SetTaille(size);
  }
  // Leaves the chain of `parent`, replacing this element in it by its brother on that side.
  void QuitteChaine(uint32_t parent, bool fatherSide);
  // The element a family id names in this element's database; null for 0, a missing element or
  // an id beyond the list.
  ElemBase* Lien(uint32_t id) const;
  // Room from the record's start to the end of this element's room; 0 without a record place.
  uint32_t PlaceHistorique();
  // The same for a record place already asked for.
  uint32_t RoomFrom(Historique const* place) const {
    if (place == nullptr) return 0;
    auto const offset = static_cast<uint32_t>(reinterpret_cast<unsigned char const*>(place) -
                                              reinterpret_cast<unsigned char const*>(this));
    return GetTailleMax() > offset ? GetTailleMax() - offset : 0;
  }
  // What a record flagged but not sound answers, out of line: a stop in tests, then 1.
  static short UnsoundHistorique();
  // The longest chain a walk follows: the number of elements of the database.
  uint32_t LimiteChaine() const;
  // Of the characteristic points `first` to `last` (GetPt), the number of the one nearest p and
  // nearer than `limit`; ties keep the earlier; 0 when none is.
  short NearestPointNumber(XPoint3 const& p, short first, short last, double limit) const;

 private:
  // The visibility and selectability flags of a layer in that state.
  void ApplyLayerState(short state);
  void TellExtentIndex();
  // HeadOfRecord for an element flagged with a construction record.
  RecordHead HeadWithHistorique();
  template <class Visitor, class Own, class Child>
  short FamilyWalk(Visitor& visitor, Own own, Child child) const;
  // The value the father answers, for a child; the element's own otherwise.
  template <class Value, class Ask>
  Value ViaPere(Value own, Ask ask) const;

  uint32_t fIDPere = 0;
  uint32_t fIDFrereP = 0;
  uint32_t fIDMere = 0;
  uint32_t fIDFrereM = 0;
  uint32_t fIDFils = 0;
  uint32_t fNbUtilisation = 0;
  uint16_t fReserve = 0;
  uint16_t fCalque = 0;
  uint32_t fNumPlan = 0;
  uint32_t fFlags = 0;
  uint32_t fNaissance = 0;
  uint32_t fDeces = 0;
  unsigned char fOption1 = 0;
  unsigned char fOption2 = 0;
  int32_t fReference = 0;
  uint32_t fIndexGL = 0;
  uint32_t fIndexGreenGL = 0;
  BaseDD* fBase = nullptr;
  DFlag fDessins;
};

namespace zun {

// Copies an element kind's name with its terminating zero into the caller's buffer.
inline char* CopyName(char* buffer, char const* name) {
  std::strcpy(buffer, name);
  return buffer;
}

// The pen colour of selected elements: the application preferences' selection colour, standard
// colour 4 before the preferences exist.
uint32_t SelectionColour();
// The pen colour of sections by the working plane: the preferences' working-plane colour, standard
// colour 2 before the preferences exist.
uint32_t CutColour();


}  // namespace zun
