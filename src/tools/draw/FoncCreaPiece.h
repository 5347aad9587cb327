// The room tool: a closed room contour through clicked vertices (1607, 1617 hatched) or found
// around a clicked point among the walls (1608, 1618 hatched), whose area and volume go to the
// clipboard; the next click places its label, a text that follows the room's measures.
// Repetitive: after the label the tool starts over.
#pragma once

#include <cstdint>

#include "tools/draw/FoncCrContour.h"

class ContourPiece;
class Historique;

class FoncCreaPiece : public FoncCrContour {
 public:
  static constexpr short kCmdPiece = 1607;
  static constexpr short kCmdPieceAuto = 1608;
  static constexpr short kCmdPieceHachure = 1617;
  static constexpr short kCmdPieceAutoHachure = 1618;
  // The most outline points the room finder gives.
  static constexpr uint32_t kMaxPointsAuto = 100;
  // The label's record: the text's own tool number and sizes.
  static constexpr uint32_t kNumEtiquette = 1607;

  explicit FoncCreaPiece(short command);

  short IFonction(TZunDoc* document, uint32_t command) override;
  void Reticule(XPoint3& current) override;
  short Do() override;

  // The room through the vertices, in new room of the database, not added (the list locked);
  // null (unlocked) when it cannot be made.
  ElemBase* CalculNewContour() override;
  // The room found around the first vertex, the second bounding the search; null, with
  // TropDePoints() set, when its outline has more points than a room takes.
  ElemBase* CalculNewContourPieceAuto(XVecteur3& normal);
  bool TropDePoints() const { return fTropDePoints; }
  // Shown when the room found has too many outline points.
  static constexpr short kMsgPieceTropDePoints = 467;
  // The label of room `room` at `position` in the plane of `normal`, without its text, not added
  // (the list locked); null (unlocked) when it cannot be made.
  static ElemBase* CalculNewTexte(TZunDoc* doc, XVecteur3 normal, PntC position, uint32_t room);
  // The label text of room `room` and its normal facing up; false when there is no such room.
  static bool EtiquettePiece(BaseDD* base, uint32_t room, char* label, XVecteur3& normal);

  uint32_t GetIdPiece() const { return idPiece; }

 private:
  bool Automatique() const;
  // A new closed room in new room of the database (the list locked), with room for `points`
  // outline points, hatched or not, and its record of `nPoints` points and 3 parameters in
  // `record`; null (unlocked when the record fails) when it cannot be made.
  ContourPiece* NouvellePiece(uint32_t points, uint32_t nPoints, bool hatched, Historique*& record);
  // The room's label text and its normal facing up; false when the room is gone.
  bool Etiquette(char* label, XVecteur3& normal);
  // Back to the first state.
  void Recommencer();

  uint32_t idPiece = 0;
  bool fTropDePoints = false;
};
