// The extents of a database's elements in a bounding-volume tree, so that the searches near a
// point or along a line of sight measure only the elements that could answer instead of all of
// them.
//
// The index answers supersets: a search still runs its own exact tests, in id order, on the ids it
// is handed, so it answers exactly what a walk over every element answers. Only boxes built from
// the elements' own virtual extent operations are kept; nothing is assumed of an element's kind.
//
// It keeps itself up to date without a walk over the list: an element whose geometry changes says
// so (ElemBase::Modified), and it is handed to every search, measured, until the next rebuild;
// so are ids added since the build and the parents of both (a parent's extent may enclose its
// children). A list that was emptied, compacted or exchanged with an undo copy is indexed anew.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class BaseDD;

class ExtentIndex {
 public:
  explicit ExtentIndex(BaseDD* base);
  ~ExtentIndex();
  ExtentIndex(ExtentIndex const&) = delete;
  ExtentIndex& operator=(ExtentIndex const&) = delete;

  // Ids, ascending, of every element whose extent box grown by `reach` may hold `p`.
  void NearPoint(XPoint3 const& p, double reach, std::vector<uint32_t>& ids);
  // The same, together with every segment or circle whose distance the box of its extent does
  // not bound (any kind but the plain segment, whose distance is to the stretch between its ends).
  void NearPointSegCer(XPoint3 const& p, double reach, std::vector<uint32_t>& ids);
  // Ids, ascending, of every element whose extent sphere (centre and size) may come within
  // `reach` of the line through `p` along `direction`.
  void NearLine(XPoint3 const& p, XVecteur3 const& direction, double reach, std::vector<uint32_t>& ids);

  // Element `id` of `base` changed its geometry; nothing happens when `base` has no index. The
  // base pointer is only compared, never followed: a stale one is harmless.
  static void NoteChanged(BaseDD const* base, uint32_t id);
  // Whether any index is alive (the test Modified makes before anything else).
  static bool AnyAlive() { return gAlive != 0; }

 private:
  struct Entry {
    double boxLo[3], boxHi[3];
    double centre[3], size;
    bool hasBox, hasBall, segCerUnboxed;
  };
  struct Node {
    double lo[3], hi[3];
    uint32_t first, count;  // a leaf's range of fOrder; count 0: an inner node
    uint32_t left, right;
  };

  // Brings the index up to date with the list; every query starts with it.
  void Sync();
  void Rebuild();
  // Reads element `id`'s extents into its entry; false when they cannot be trusted in a tree.
  bool Read(uint32_t id, Entry& entry);
  // Element `id` and its parents are measured by every search until the next rebuild.
  void TakeOut(uint32_t id);
  uint32_t BuildNode(uint32_t first, uint32_t count);
  // The slack a query allows around the boxes: `reach` and a billionth of the magnitudes involved.
  double Slack(XPoint3 const& p, double reach) const;
  // Adds the measured-anyway ids, sorts and drops repeats.
  void Finish(std::vector<uint32_t>& ids) const;

  BaseDD* fBase;
  bool fBuilt = false;
  uint32_t fCount = 0;
  uint32_t fStamp = 0;
  std::vector<Entry> fEntries;      // by id; entry 0 unused
  std::vector<unsigned char> fOut;  // by id: 1 when measured anyway
  std::vector<uint32_t> fOrder;     // ids in the tree, leaf by leaf
  std::vector<Node> fNodes;         // node 0 is the root
  std::vector<uint32_t> fExtra;     // ids measured anyway
  std::vector<uint32_t> fSegCerUnboxed;
  std::vector<uint32_t> fPending;   // changes noted since the last query
  bool fPendingOverflow = false;
  double fMagnitude = 0.0;
  std::vector<uint32_t> fStack;

  static int gAlive;
};

// The ids a search visits, ascending: those its database's extent index could not rule out, or,
// without an index, every id of the list.
class SearchIds {
 public:
  explicit SearchIds(uint32_t count) : fCount(count) {}
  // The list the index fills; from then on the search visits only what it holds.
  std::vector<uint32_t>& FromIndex() {
    fIndexed = true;
    return fIds;
  }
  uint32_t Size() const { return fIndexed ? static_cast<uint32_t>(fIds.size()) : fCount; }
  uint32_t operator[](uint32_t k) const { return fIndexed ? fIds[k] : k + 1; }

 private:
  uint32_t fCount;
  bool fIndexed = false;
  std::vector<uint32_t> fIds;
};
