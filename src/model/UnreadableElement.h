// The place of an element record this build cannot read: a kind it does not have yet, an older
// layout of a kind, or a record its kind's reader refused part way. The record's bytes are kept
// inside the element's own room, so they move with the list, go into undo copies and duplicates
// whole, and are written back unchanged until a build that knows the kind reads them.
//
// It is a dead group that nothing draws, picks, measures, exports, moves or revives, and that no
// compaction removes. When the record was long enough, its common element part (layer, family
// links, use count, stamps, drawings) is read into the element, so that compaction corrects its
// links like any other's; what follows that part is kept as it was. Ids inside the kept bytes
// (a construction record's points, a kind's own references) stay as they were read.
#pragma once

#include <cstdint>

#include "model/Groupe.h"

class UnreadableElement : public Groupe {
 public:
  UnreadableElement() { SetRoom(BytesOffset()); }
  UnreadableElement(UnreadableElement const&) = delete;
  UnreadableElement& operator=(UnreadableElement const&) = delete;

  // The room a record of `available` bytes after its 12-byte header needs.
  static constexpr uint32_t RoomFor(uint32_t available) { return BytesOffset() + available; }

  // Reads the record after its 12-byte header (type code, length, memory size already read) from
  // the file's position: the common element part when `length` covers it, then every byte up to
  // the record's end that the file holds, at most `available`. The element's room must hold
  // RoomFor(available). The element is left dead, without a construction record. The file's code.
  short Keep(TZunFile* file, uint32_t type, uint32_t length, uint32_t memorySize, uint32_t available);

  uint32_t GetStoredType() const { return fStoredType; }
  uint32_t GetNbKeptBytes() const { return fNbBytes; }

  char* GetName(char* name) override { return zun::CopyName(name, "Illisible"); }
  bool EstEffacable() override { return false; }
  short Read(TZunFile*) override { return -1; }
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;

  short DoExplosion(ProcAction&) const override { return 0; }
  short DoExplosionFamille(ProcAction&) const override { return 0; }
  short DoExplosionGreenFamille(ProcDessin&) const override { return 0; }
  short DoTrace(ProcDessin&) const override { return 0; }
  short DoTraceFamille(ProcDessin&) const override { return 0; }
  short DoExplosionGreen(ProcDessin&) const override { return 0; }
  short DoTraceGreenFamille(ProcDessin&) const override { return 0; }
  unsigned char TraceFamille(TDessin*) override { return 1; }
  unsigned char Trace(TDessin*) override { return 1; }
  void TraceEncombrement(TDessin*) override {}
  void TraceGL(ProcDessin*) override {}
  short CalculEncombrement() const override { return 0; }
  short GetEncombrement(XPoint3*, XPoint3*) const override { return 0; }
  bool EstVide() const override { return true; }
  short ModifierElem(TMatrice4*, unsigned char) override { return 0; }
  double DistPtElem(XPoint3*) override { return 2147483647.0; }
  bool IsIn(EqListe*) override { return false; }
  Historique* GetHistoriquePos() override { return nullptr; }
  short ExecuteHistos() override { return 0; }
  void Tuer(uint32_t) override {}
  void Ressuciter() override {}
  void CreeObjCoupe(PrmPers&) const override {}
  void CreeFaceCoupeSeule(PrmPers&, int32_t) const override {}
  uint32_t GetTailleFaceCoupe(PrmPers&) const override { return 0; }

 private:
  // Bytes of the common element part on file after the 12-byte header.
  static constexpr uint32_t kCommonPart = ElemBase::kDiskSize - 12;
  // The kept bytes start here in the element's room; addresses into them are made when used,
  // never kept, as the room moves with its list.
  static constexpr uint32_t BytesOffset() { return zun::AlignRecordSize(sizeof(UnreadableElement)); }

  unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this) + BytesOffset(); }

  uint32_t fStoredType = 0;
  uint32_t fStoredMemorySize = 0;
  uint32_t fStoredFlags = 0;
  uint32_t fNbBytes = 0;
  // The common element part was read into the element; the kept bytes follow it on file.
  bool fCommonRead = false;
};
