// The element database of one document: a record list whose records are elements, with the
// operation counter that stamps them, the layer list they are drawn on, a colour override used
// while a selected family is drawn, and the placement transform through which a library's
// elements report their points where the object that shows them stands.
#pragma once

#include <cstdint>

#include "geometry/TMatrice4.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Liste.h"

class ElemBase;
class LCalque;
class TZunFile;

class BaseDD : public Liste {
 public:
  BaseDD();
  ~BaseDD() override;

  void I_BaseDD();
  // The element list with tag 'BDD ' and 1,000 bytes; with document lists, the layer list with
  // its two layers. The OR of the set-up codes.
  short IBaseDD(void* owner, unsigned char withUndo, unsigned char withDocumentLists);

  // Room for an element of `size` bytes at the end of the list, locked; null without memory.
  void* GetNouveau(uint32_t size) { return Liste::GetNouveau(size); }
  // Commits the element built in the room GetNouveau gave: its id, its birth stamp, the uses of
  // the elements its construction record names. The snapshot's code (0 when none was asked), -1
  // when no id could be given. The list is left locked, so the element's address stays good.
  short AjouterElement(ElemBase* element, unsigned char withSnapshot, unsigned char holdSnapshots);
  // The snapshot taken before a change; -1 in a database without undo ring.
  short ReserveData();

  uint32_t GetNOFonc() const { return fNOFonc; }

  // Element `id` (locked), or null for 0, a missing id or one beyond the list.
  ElemBase* ElementAt(uint32_t id);
  // Damaged files: family ids that name no element of the list become 0.
  void DropDanglingLinks();

  LCalque* GetListeCalque() const { return fCalques; }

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
  short InitElem(void* place, uint32_t type, TZunFile* file);

  // Set when an element was added since the display lists were built.
  bool IsChangedSinceGL() const { return fChangedSinceGL; }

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
  uint32_t fNOFonc = 1;
  unsigned char fUndoEnabled = 0;
  unsigned char fHold = 0;
  LCalque* fCalques = nullptr;
  unsigned char fUseMatrice = 0;
  TMatrice4 fMatrice;
  XVecteur3 fOffset;
  bool fColourOverride = false;
  uint32_t fOverrideColour = 0;
  bool fChangedSinceGL = true;
};

namespace zun {

// The room the element of a stored type code needs in the list: its class and the largest
// construction record. 0 for a code that is not an element kind.
uint32_t ElementRoom(uint32_t type);

}  // namespace zun
