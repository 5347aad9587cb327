#include "database/BaseDD.h"

#include <new>

#include "app/system/SystemUtils.h"
#include "database/TZunFile.h"
#include "elements/blocks/Action.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/objects/Accessoire.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "geometry/FourCC.h"
#include "model/ElemBase.h"
#include "model/ElemRelation.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/LCalque.h"

BaseDD::BaseDD() { I_BaseDD(); }

BaseDD::~BaseDD() { delete fCalques; }

void BaseDD::I_BaseDD() {
  fNOFonc = 1;
  fUndoEnabled = 0;
  fHold = 0;
  fCalques = nullptr;
  fUseMatrice = 0;
  fMatrice.Identite();
  fOffset.Init();
  fColourOverride = false;
  fOverrideColour = 0;
  fChangedSinceGL = true;
}

short BaseDD::IBaseDD(void* owner, unsigned char withUndo, unsigned char withDocumentLists) {
  short code = IListe(zun::FourCC("BDD "), owner, 1000);
  fNOFonc = 1;
  fUndoEnabled = withUndo;
  if (withDocumentLists) {
    fUseMatrice = 0;
    fMatrice.Identite();
    fCalques = new (std::nothrow) LCalque;
    if (fCalques != nullptr) {
      code |= fCalques->IListe(zun::FourCC("CALQ"), this, 10);
      fCalques->AddECalque(GetZunMessage(401));
      fCalques->AddECalque(GetZunMessage(402));
    }
  }
  Modified(0);
  return code;
}

short BaseDD::ReserveData() {
  if (fHold == 1) return 0;
  // The undo ring keeps whole copies of the element list; a database without one cannot.
  return -1;
}

short BaseDD::AjouterElement(ElemBase* element, unsigned char withSnapshot, unsigned char holdSnapshots) {
  short code = 0;
  if (withSnapshot == 1) {
    code = ReserveData();
    fHold = holdSnapshots;
  }
  // One more lock than the commit releases: the caller's element stays where it is.
  void* room = OffsetToElemListePtr(GetTailleData());
  TEST_STOP(room != element);
  uint32_t const id = AjouterNouveau();
  if (id == 0) return -1;
  fChangedSinceGL = true;
  if (withSnapshot == 1) {
    element->SetNaissance(fNOFonc);
    ++fNOFonc;
  } else {
    element->SetNaissance(fNOFonc - 1);
  }
  Historique* record = nullptr;
  if (element->GetHistorique(&record) == 0) {
    for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
      PntC* point = nullptr;
      record->GetPntCPtr(&point, k);
      for (uint32_t named : {point->GetId1(), point->GetId2()}) {
        if (ElemBase* used = ElementAt(named)) used->IncNbUtilisation();
      }
    }
  }
  return code;
}

ElemBase* BaseDD::ElementAt(uint32_t id) {
  if (id == 0 || id > GetNbElem()) return nullptr;
  return static_cast<ElemBase*>(GetElement(id));
}

void BaseDD::DropDanglingLinks() {
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    if (ElemBase* element = ElementAt(i)) element->DropLinksBeyond(count);
  }
  if (!wasLocked) Unlock();
}

// ---------------------------------------------------------------- placement

void BaseDD::SetMatrice(TMatrice4* matrix, XVecteur3* offset) {
  fMatrice = *matrix;
  if (offset != nullptr) fOffset = *offset;
}

void BaseDD::GetMatrice(TMatrice4* matrix, XVecteur3* offset) const {
  *matrix = fMatrice;
  if (offset != nullptr) *offset = fOffset;
}

void BaseDD::TransformePt(XPoint3* p) const {
  if (fUseMatrice) fMatrice.Transforme(p, 1);
}

void BaseDD::TransformeVec(XVecteur3* v) const {
  if (!fUseMatrice) return;
  XPoint3 ends[2] = {XPoint3(), XPoint3(v->x, v->y, v->z)};
  fMatrice.Transforme(ends, 2);
  *v = ends[1] - ends[0];
}

void BaseDD::TransformeLongueur(double* length) const {
  if (!fUseMatrice) return;
  XVecteur3 v(*length, 0.0, 0.0);
  TransformeVec(&v);
  double const norm = v.Norme();
  *length = *length > 0.0 ? norm : -norm;
}

// ---------------------------------------------------------------- element reader

namespace {

// Builds the element class of a stored type code in `place`; null for a code that is no kind.
ElemBase* Construire(void* place, uint32_t type) {
  switch (type) {
    case kTypeBloc:
      return new (place) Bloc;
    case kTypePntB:
      return new (place) PntB;
    case kTypeSegment3:
      return new (place) Segment3;
    case kTypeMultiFace151099:
    case kTypeMultiFace:
      return new (place) MultiFace;
    case kTypeAccessoire3D:
      return new (place) Accessoire3D;
    case kTypeOuv:
      return new (place) Ouv;
    case kTypeGroupe:
      return new (place) Groupe;
    case kTypeCercle:
      return new (place) Cercle;
    case kTypeContour170200:
    case kTypeContour190606:
    case kTypeContour:
      return new (place) Contour;
    case kTypeTexte240905:
    case kTypeTexte:
      return new (place) Texte;
    case kTypeRaccordL:
      return new (place) RaccordL;
    case kTypeRaccordT:
      return new (place) RaccordT;
    case kTypeRaccord0:
      return new (place) Raccord0;
    case kTypeAccessoire2D030300:
    case kTypeAccessoire2D040600:
    case kTypeAccessoire2D:
      return new (place) Accessoire2D;
    case kTypeContourPiece190606:
    case kTypeContourPiece:
      return new (place) ContourPiece;
    case kTypeCotationL:
      return new (place) CotationL;
    case kTypeCotationA260199:
    case kTypeCotationA:
      return new (place) CotationA;
    case kTypeAction:
      return new (place) Action;
    default:
      return nullptr;
  }
}

// The stored codes of older formats: their records are read by the kinds' dated readers.
bool IsOlderFormat(uint32_t type) {
  switch (type) {
    case kTypeMultiFace151099:
    case kTypeContour170200:
    case kTypeContour190606:
    case kTypeTexte240905:
    case kTypeAccessoire2D030300:
    case kTypeAccessoire2D040600:
    case kTypeContourPiece190606:
    case kTypeCotationA260199:
      return true;
    default:
      return false;
  }
}

template <class Kind>
constexpr uint32_t RoomOf() {
  return zun::AlignRecordSize(static_cast<uint32_t>(sizeof(Kind)) + Historique::kTailleMax);
}

}  // namespace

uint32_t zun::ElementRoom(uint32_t type) {
  switch (type) {
    case kTypeBloc:
      return RoomOf<Bloc>();
    case kTypePntB:
      return RoomOf<PntB>();
    case kTypeSegment3:
      return RoomOf<Segment3>();
    case kTypeMultiFace151099:
    case kTypeMultiFace:
      return RoomOf<MultiFace>();
    case kTypeAccessoire3D:
      return RoomOf<Accessoire3D>();
    case kTypeOuv:
      return RoomOf<Ouv>();
    case kTypeCercle:
      return RoomOf<Cercle>();
    case kTypeContour170200:
    case kTypeContour190606:
    case kTypeContour:
      return RoomOf<Contour>();
    case kTypeTexte240905:
    case kTypeTexte:
      return RoomOf<Texte>();
    case kTypeRaccordL:
      return RoomOf<RaccordL>();
    case kTypeRaccordT:
      return RoomOf<RaccordT>();
    case kTypeRaccord0:
      return RoomOf<Raccord0>();
    case kTypeAccessoire2D030300:
    case kTypeAccessoire2D040600:
    case kTypeAccessoire2D:
      return RoomOf<Accessoire2D>();
    case kTypeContourPiece190606:
    case kTypeContourPiece:
      return RoomOf<ContourPiece>();
    case kTypeCotationL:
      return RoomOf<CotationL>();
    case kTypeCotationA260199:
    case kTypeCotationA:
      return RoomOf<CotationA>();
    case kTypeAction:
      return RoomOf<Action>();
    default:
      // An unknown code still gets its place, as an unreadable group.
      return RoomOf<Groupe>();
  }
}

short BaseDD::InitElem(void* place, uint32_t type, TZunFile* file) {
  ElemBase* element = Construire(place, type);
  if (element == nullptr) {
    element = new (place) Groupe;
    element->SetBase(this);
    return -1;
  }
  element->SetTailleMax(zun::ElementRoom(type));
  element->SetBase(this);
  // The dated formats of older versions are read only by their kinds' own readers.
  short code = IsOlderFormat(type) ? short{-1} : element->Read(file);
  if (code == 0) code = element->ReadHistoriques(file);
  return code;
}
