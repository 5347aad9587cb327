// The construction record of an element: the tool that made it, the constrained points the user
// gave (each a stored position plus the rule that recomputes it from other elements), and up to
// eight numeric parameters. It lives at the end of its element's own record, in the element's
// room in the list, and names other elements by id only.
//
// In memory: a 16-byte head (the three counts and a spare word that keeps the points aligned),
// then the points, then the parameters. On file: 12 + 68 n + 8 p bytes.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class BaseDD;
class TMatrice4;
class TZunFile;

// The rule of a constrained point.
enum PntCType : int16_t {
  ePntCUndefined = -1,
  ePntCFree = 0,           // the stored position
  ePntCOnElement = 1,      // the stored position, taken on the first element
  eVecteur = 2,            // no position: the stored vector
  ePntCIntersection = 3,   // crossing of the first and second elements
  ePntCVertex = 4,         // characteristic point (first sub-index) of the first element
  ePntCNearest = 5,        // point of the first element nearest the stored position
  ePntCSegmentPlane = 7,   // segment (first sub-index) of the first element across the stored plane
  ePntCFacePlane = 8,      // face (first sub-index) of the first element meets the stored plane
  ePntCNearestVertex = 12  // characteristic point of the first element nearest the stored position
};

class PntC {
 public:
  static constexpr int32_t kDiskSize = 68;
  enum : uint16_t { kProject = 1, kProjectVertically = 2 };

  PntC() = default;
  // The point from its kDiskSize bytes in file order: every byte of it defined.
  explicit PntC(const unsigned char* bytes) { Load(bytes); }

  // A free point at p; options and vector unchanged.
  void Init(XPoint3* p);
  // A vector point.
  void Init(XVecteur3* v);
  void Init(PntCType type, XPoint3* p, uint32_t id1, int32_t sub1, uint32_t id2, int32_t sub2, XVecteur3* v,
            unsigned char project, unsigned char vertical);

  PntCType GetType() const { return static_cast<PntCType>(fType); }
  uint16_t GetOptions() const { return fOptions; }
  uint32_t GetId1() const { return fId1; }
  uint32_t GetId2() const { return fId2; }
  int32_t GetMod1() const { return fMod1; }
  int32_t GetMod2() const { return fMod2; }
  void SetId1(uint32_t id) { fId1 = id; }
  void SetId2(uint32_t id) { fId2 = id; }
  XPoint3 const& GetStoredPoint() const { return fPoint; }
  bool IsVecteur() const { return fType == eVecteur; }
  bool IsDefined() const;
  short GetVec(XVecteur3* v) const {
    *v = fVecteur;
    return 0;
  }
  // Replaces the stored position of a point that is neither a vector nor undefined.
  void SetPt(XPoint3* p);
  // A free point at the stored position, without ties to any element.
  void ForceALaVole();

  // The position by the point's rule against the database; the rule's status (0 success). A
  // named element that is missing leaves the stored position.
  short GetPt(XPoint3* out, BaseDD* base) const;
  void Modifier(TMatrice4* m);

  short Write(TZunFile* file) const;
  short Read(TZunFile* file);
  // The fields from their kDiskSize bytes in file order, which the caller holds.
  void Load(const unsigned char* bytes);
  // Stores the point's fields in file order in a record being gathered (zun::FileRecord or
  // zun::SpanRecord), for a writer that puts several points in one transfer.
  template <class Record>
  void PutFields(Record& record) const {
    record.Put(fType);
    record.Put(fOptions);
    record.Put(fPoint);
    record.Put(fVecteur);
    record.Put(fId1);
    record.Put(fMod1);
    record.Put(fId2);
    record.Put(fMod2);
  }

 private:
  int16_t fType = ePntCUndefined;
  uint16_t fOptions = 0;
  // Up to the position's boundary: a field rather than padding, so that a point made from its
  // bytes on file, in a room that held anything, leaves no byte of it as it was.
  uint32_t fReserve = 0;
  XPoint3 fPoint;
  XVecteur3 fVecteur;
  uint32_t fId1 = 0;
  uint32_t fId2 = 0;
  int32_t fMod1 = 0;
  int32_t fMod2 = 0;
};

class Historique {
 public:
  static constexpr uint32_t kMaxPntC = 100;
  static constexpr uint32_t kMaxFonction = 32768;
  static constexpr uint32_t kMaxParam = 8;
  static constexpr int32_t kDiskHeadSize = 12;

  // Bytes of the head in memory.
  static constexpr uint32_t kTailleTete = 16;
  // Bytes a record of n points and p parameters takes in memory.
  static constexpr uint32_t Taille(uint32_t n, uint32_t p) {
    return static_cast<uint32_t>(kTailleTete + n * sizeof(PntC) + p * sizeof(double));
  }
  static constexpr uint32_t kTailleMax =
      static_cast<uint32_t>(kTailleTete + kMaxPntC * sizeof(PntC) + kMaxParam * sizeof(double));
  // Bytes it takes on file.
  static constexpr int64_t TailleDisque(uint32_t n, uint32_t p) {
    return kDiskHeadSize + int64_t{PntC::kDiskSize} * n + 8 * int64_t{p};
  }

  // Records live inside elements: they are laid out, never constructed on their own.
  Historique() = delete;

  // Stores the tool number and both counts, every point undefined and every parameter 0.
  void Init(uint32_t tool, uint32_t n, uint32_t p);
  uint32_t GetTaille() const { return Taille(fNbPntC, fNbParam); }
  uint32_t GetNumFonction() const { return fNumFonction; }
  void SetNumFonction(uint32_t tool) { fNumFonction = tool; }
  uint32_t GetNbPntC() const { return fNbPntC; }
  uint32_t GetNbParam() const { return fNbParam; }
  // Within the limits of a record (at most 100 points, tool 32768, 8 parameters).
  bool IsWithinLimits() const {
    return fNbPntC <= kMaxPntC && fNumFonction <= kMaxFonction && fNbParam <= kMaxParam;
  }

  // Point k (1 to n): -1 for 0 and beyond n.
  short GetPntCPtr(PntC** out, uint32_t k);
  short SetPntC(PntC const& point, uint32_t k);
  // Parameter k (1 to p): -1 for 0 and beyond p.
  short GetParam(double* out, uint32_t k) const;
  short SetParam(double value, uint32_t k);
  // Point k resolved against the database, and its vector: -1 out of range, else the point's result.
  short GetPt(XPoint3* out, uint32_t k, BaseDD* base) const;
  short GetVec(XVecteur3* out, uint32_t k) const;
  // Transforms every point; 0 when there is none.
  short Modifier(TMatrice4* m);

  void DoNeedDiskSpace(int32_t& size) const;
  short Write(TZunFile* file) const;
  // Reads a record into room of `room` bytes: counts beyond the limits, or a record larger than
  // the room, are refused (-1) before anything is written past the head.
  short Read(TZunFile* file, uint32_t room);

 private:
  // The head alone; the points and parameters are the caller's to fill.
  void SetHead(uint32_t tool, uint32_t n, uint32_t p) {
    fNumFonction = tool;
    fNbPntC = n;
    fNbParam = p;
    fSpare = 0;
  }
  PntC* Points() { return reinterpret_cast<PntC*>(this + 1); }
  PntC const* Points() const { return reinterpret_cast<PntC const*>(this + 1); }
  double* Params() { return reinterpret_cast<double*>(Points() + fNbPntC); }
  double const* Params() const { return reinterpret_cast<double const*>(Points() + fNbPntC); }

  uint32_t fNbPntC;
  uint32_t fNumFonction;
  uint32_t fNbParam;
  uint32_t fSpare;  // keeps the points on an 8-byte boundary
};

static_assert(sizeof(Historique) == Historique::kTailleTete);
// Stored memory sizes on file count points of 72 bytes.
static_assert(sizeof(PntC) == 72);
