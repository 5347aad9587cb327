/*
 * Narrows searches near a point or along a line to the ids whose stored extents could answer. Each
 * query first runs Sync, which either takes the changed ids out of the tree or rebuilds it;
 * WalkTree then descends the nodes, the leaf step repeats the test on the element's own extent,
 * and Finish adds the ids kept outside the tree. An id marked in fOut is skipped in the leaves and
 * supplied by fExtra instead, so the two must be set together. The registry carries change notices
 * from a database to its index, for as long as the index lives.
 */
#include "database/ExtentIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "model/ElemBase.h"

int ExtentIndex::gAlive = 0;

namespace {

// A range of up to 8 ids stays one leaf; 9 ids are split into 4 and 5.
constexpr uint32_t kLeafSize = 8;
constexpr double kInf = std::numeric_limits<double>::infinity();

// The indexes alive, each with the database it serves. The model is single threaded.
std::vector<std::pair<BaseDD const*, ExtentIndex*>>& Registry() {
  static std::vector<std::pair<BaseDD const*, ExtentIndex*>> registry;
  return registry;
}

bool Finite(double const* v, int n) {
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(v[k])) return false;
  }
  return true;
}

double MaxAbs(double const* v, int n) {
  double m = 0.0;
  for (int k = 0; k < n; ++k) m = std::max(m, std::fabs(v[k]));
  return m;
}

void Widen(double lo[3], double hi[3], double const a[3], double const b[3]) {
  // Starting from the inverted box (lo at +infinity, hi at -infinity), the first call gives
  // exactly a to b, so callers need no special case for an empty box.
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(lo[k], a[k]);
    hi[k] = std::max(hi[k], b[k]);
  }
}

bool Holds(double const lo[3], double const hi[3], double const p[3], double slack) {
  for (int k = 0; k < 3; ++k) {
    if (p[k] < lo[k] - slack || p[k] > hi[k] + slack) return false;
  }
  return true;
}

// Whether the line through p along the unit vector u meets the box grown by `slack`.
bool LineMeets(double const lo[3], double const hi[3], double const p[3], double const u[3], double slack) {
  // Each axis gives the interval of t where p + t*u lies between its two planes, and the line
  // meets the box when the three intervals overlap. Both ends start infinite because the line runs
  // both ways from p. With x from 0 to 1, p.x = -1 and u.x = 1, the x interval is 1 to 2.
  double tmin = -kInf;
  double tmax = kInf;
  for (int k = 0; k < 3; ++k) {
    double const a = lo[k] - slack;
    double const b = hi[k] + slack;
    // Parallel to this pair of planes, the division below would give infinities, or NaN for p on a
    // plane, so position alone decides.
    if (u[k] == 0.0) {
      if (p[k] < a || p[k] > b) return false;
      continue;
    }
    double t1 = (a - p[k]) / u[k];
    double t2 = (b - p[k]) / u[k];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

// Visits the leaves of the tree whose nodes `meets` accepts, giving `leaf` each position of
// the leaf's range of ids.
template <class Nodes, class Meets, class Leaf>
void WalkTree(Nodes const& nodes, std::vector<uint32_t>& stack, Meets&& meets, Leaf&& leaf) {
  if (nodes.empty()) return;
  // The caller lends its stack to reuse the capacity. TakeOut uses the same fStack, which works
  // because Sync has finished before a walk starts.
  stack.clear();
  stack.push_back(0);
  while (!stack.empty()) {
    auto const& node = nodes[stack.back()];
    stack.pop_back();
    // Dropping a node drops its whole subtree, which loses nothing as long as a node's box
    // encloses every extent below it.
    if (!meets(node.lo, node.hi)) continue;
    if (node.count == 0) {
      stack.push_back(node.left);
      stack.push_back(node.right);
      continue;
    }
    for (uint32_t i = node.first; i < node.first + node.count; ++i) leaf(i);
  }
}

// Kinds whose extent follows records outside their own database (the placed library objects):
// a change there says nothing to this index, so they are measured at every search.
bool ExtentFollowsElsewhere(uint32_t type) {
  return type == kTypeAccessoire3D || type == kTypeAccessoire2D030300 || type == kTypeAccessoire2D040600 ||
         type == kTypeAccessoire2D;
}

}  // namespace

ExtentIndex::ExtentIndex(BaseDD* base) : fBase(base) {
  // The registry keeps the raw address, so an index must stay where it was constructed; copying is
  // deleted for that reason too.
  Registry().emplace_back(base, this);
  ++gAlive;
}

ExtentIndex::~ExtentIndex() {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if (it->second == this) {
      registry.erase(it);
      break;
    }
  }
  --gAlive;
}

// Only the id is recorded here; extents are read again at a rebuild, so a notice stays cheap while
// an element is being edited.
void ExtentIndex::NoteChanged(BaseDD const* base, uint32_t id) {
  if (base == nullptr) return;
  for (auto& [owner, index] : Registry()) {
    if (owner != base) continue;
    // A burst of changes larger than the list (a whole file read, a replay of everything) is
    // cheaper to index again than to follow one by one.
    if (index->fPending.size() > index->fCount + 1024u) {
      // With fCount at 5000, a notice that finds 6025 ids pending drops the list, and the next
      // Sync rebuilds. Repeated ids count too, since nothing removes them.
      index->fPendingOverflow = true;
      index->fPending.clear();
    }
    if (!index->fPendingOverflow) index->fPending.push_back(id);
  }
}

// False sends the id to fExtra. True with neither box nor ball keeps it out of the tree, so no
// leaf hands it out.
bool ExtentIndex::Read(uint32_t id, Entry& entry) {
  entry = Entry{};
  ElemBase* element = fBase->ElementAt(id);
  if (element == nullptr) return true;  // no record: no search ever takes it
  uint32_t const type = element->GetType();
  if (ExtentFollowsElsewhere(type)) return false;
  bool const segCer = type == kTypeSegment3 || type == kTypeCercle;
  // The exact class is compared: a class derived from Segment3 does not count as plain, and goes
  // to fSegCerUnboxed if its type is segment or circle.
  bool const plainSegment = typeid(*element) == typeid(Segment3);
  entry.segCerUnboxed = segCer && !plainSegment;

  XPoint3 min, max;
  entry.hasBox = element->GetEncombrement(&min, &max) != 0;
  if (entry.hasBox) {
    entry.boxLo[0] = min.x, entry.boxLo[1] = min.y, entry.boxLo[2] = min.z;
    entry.boxHi[0] = max.x, entry.boxHi[1] = max.y, entry.boxHi[2] = max.z;
  }
  // The virtual calls above may have moved the list's records: the element is looked up again.
  element = fBase->ElementAt(id);
  if (plainSegment) {
    // The two-nearest search measures a segment from the stretch between its ends.
    auto const* segment = static_cast<Segment3 const*>(element);
    XPoint3 const a = segment->GetPt1();
    XPoint3 const b = segment->GetPt2();
    double const lo[3] = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    double const hi[3] = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    if (!entry.hasBox) {
      std::copy(lo, lo + 3, entry.boxLo);
      std::copy(hi, hi + 3, entry.boxHi);
      entry.hasBox = true;
    } else {
      Widen(entry.boxLo, entry.boxHi, lo, hi);
    }
  }
  XPoint3 centre;
  double size = 0.0;
  entry.hasBall = element->GetCentreRayonEncombrement(&centre, &size) != 0;
  if (entry.hasBall) {
    entry.centre[0] = centre.x, entry.centre[1] = centre.y, entry.centre[2] = centre.z;
    entry.size = size;
  }
  // One NaN or infinity would spoil the bounds of the enclosing nodes and, through fMagnitude, the
  // slack of every query.
  if (entry.hasBox && !(Finite(entry.boxLo, 3) && Finite(entry.boxHi, 3))) return false;
  if (entry.hasBall && !(Finite(entry.centre, 3) && std::isfinite(entry.size))) return false;
  return true;
}

void ExtentIndex::Rebuild() {
  fCount = fBase->GetNbElem();
  fStamp = fBase->StorageStamp();
  // Ids start at 1, so the arrays take one more slot and are indexed by id directly.
  fEntries.assign(fCount + 1, Entry{});
  fOut.assign(fCount + 1, 0);
  fExtra.clear();
  fSegCerUnboxed.clear();
  fOrder.clear();
  fNodes.clear();
  fPending.clear();
  fPendingOverflow = false;
  fMagnitude = 0.0;
  for (uint32_t id = 1; id <= fCount; ++id) {
    Entry& entry = fEntries[id];
    if (!Read(id, entry)) {
      fOut[id] = 1;
      fExtra.push_back(id);
      continue;
    }
    if (entry.segCerUnboxed) fSegCerUnboxed.push_back(id);
    if (entry.hasBox) fMagnitude = std::max({fMagnitude, MaxAbs(entry.boxLo, 3), MaxAbs(entry.boxHi, 3)});
    // No coordinate of the ball's box can exceed this sum in magnitude, so Slack scales with the
    // largest numbers in the tree.
    if (entry.hasBall) fMagnitude = std::max(fMagnitude, MaxAbs(entry.centre, 3) + std::fabs(entry.size));
    if (entry.hasBox || entry.hasBall) fOrder.push_back(id);
  }
  if (!fOrder.empty()) {
    // A starting capacity only: 100 ids reserve 26 nodes, while halving down to leaves of 6 or 7
    // ids makes 31.
    fNodes.reserve(2 * (fOrder.size() / kLeafSize + 1));
    BuildNode(0, static_cast<uint32_t>(fOrder.size()));
  }
  fBuilt = true;
}

uint32_t ExtentIndex::BuildNode(uint32_t first, uint32_t count) {
  // Box and ball share one bound because the same tree serves NearPoint, which tests boxes, and
  // NearLine, which tests balls.
  auto bound = [this](uint32_t id, double lo[3], double hi[3]) {
    Entry const& e = fEntries[id];
    for (int k = 0; k < 3; ++k) lo[k] = kInf, hi[k] = -kInf;
    if (e.hasBox) Widen(lo, hi, e.boxLo, e.boxHi);
    if (e.hasBall) {
      double const a[3] = {e.centre[0] - e.size, e.centre[1] - e.size, e.centre[2] - e.size};
      double const b[3] = {e.centre[0] + e.size, e.centre[1] + e.size, e.centre[2] + e.size};
      Widen(lo, hi, a, b);
    }
  };
  uint32_t const at = static_cast<uint32_t>(fNodes.size());
  // The slot is claimed before the children, which puts the root at 0. The children may reallocate
  // fNodes, so the node is filled in a local copy and stored by index at the end.
  fNodes.push_back(Node{});
  Node node{};
  double centreLo[3] = {kInf, kInf, kInf};
  double centreHi[3] = {-kInf, -kInf, -kInf};
  for (int k = 0; k < 3; ++k) node.lo[k] = kInf, node.hi[k] = -kInf;
  for (uint32_t i = first; i < first + count; ++i) {
    double lo[3], hi[3];
    bound(fOrder[i], lo, hi);
    Widen(node.lo, node.hi, lo, hi);
    double const c[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
    Widen(centreLo, centreHi, c, c);
  }
  if (count <= kLeafSize) {
    node.first = first;
    node.count = count;
    fNodes[at] = node;
    return at;
  }
  int axis = 0;
  // Splitting along the axis where the centres spread most keeps the two halves' boxes apart.
  for (int k = 1; k < 3; ++k) {
    if (centreHi[k] - centreLo[k] > centreHi[axis] - centreLo[axis]) axis = k;
  }
  uint32_t const half = count / 2;
  auto centreOf = [&](uint32_t id) {
    double lo[3], hi[3];
    bound(id, lo, hi);
    // Twice the centre, which sorts the same way.
    return lo[axis] + hi[axis];
  };
  // Only the partition around the middle is needed, not a full sort. Cutting by count leaves both
  // halves non-empty even when all centres coincide, so the recursion ends.
  std::nth_element(fOrder.begin() + first, fOrder.begin() + first + half, fOrder.begin() + first + count,
                   [&](uint32_t a, uint32_t b) { return centreOf(a) < centreOf(b); });
  node.count = 0;
  node.left = BuildNode(first, half);
  node.right = BuildNode(first + half, count - half);
  fNodes[at] = node;
  return at;
}

void ExtentIndex::TakeOut(uint32_t id) {
  fStack.clear();
  fStack.push_back(id);
  while (!fStack.empty()) {
    uint32_t const i = fStack.back();
    fStack.pop_back();
    // Id 0 stands for no parent, and the fOut test ends the climb at ids already out, so parents
    // shared by several children are handled once.
    if (i == 0 || i > fCount || fOut[i] != 0) continue;
    fOut[i] = 1;
    fExtra.push_back(i);
    if (ElemBase* element = fBase->ElementAt(i)) {
      fStack.push_back(element->GetIDPere());
      fStack.push_back(element->GetIDMere());
    }
  }
}

void ExtentIndex::Sync() {
  uint32_t const count = fBase->GetNbElem();
  // After a new stamp or a shrunken list an id may name another record, so nothing stored by id
  // can be kept.
  if (!fBuilt || fPendingOverflow || fBase->StorageStamp() != fStamp || count < fCount) {
    Rebuild();
    return;
  }
  if (count > fCount) {
    uint32_t const before = fCount;
    fEntries.resize(count + 1, Entry{});
    fOut.resize(count + 1, 0);
    // Must be raised before TakeOut, which ignores ids above fCount.
    fCount = count;
    for (uint32_t id = before + 1; id <= count; ++id) TakeOut(id);
  }
  for (uint32_t id : fPending) TakeOut(id);
  fPending.clear();
  // Every extra id is measured by each search, so past this point a rebuild pays. With fCount at
  // 3200 the limit is 612.
  if (fExtra.size() > 512u + fCount / 32u) Rebuild();
}

double ExtentIndex::Slack(XPoint3 const& p, double reach) const {
  double const at[3] = {p.x, p.y, p.z};
  // The relative part absorbs rounding: with fMagnitude and the point both at 1e6 and reach 0, it
  // is 0.002. The last term keeps the slack above zero when all the others are 0.
  return reach + 1e-9 * (fMagnitude + MaxAbs(at, 3) + std::fabs(reach)) + 1e-300;
}

void ExtentIndex::Finish(std::vector<uint32_t>& ids) const {
  ids.insert(ids.end(), fExtra.begin(), fExtra.end());
  // Leaves give ids in tree order, while searches expect them ascending.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void ExtentIndex::NearPoint(XPoint3 const& p, double reach, std::vector<uint32_t>& ids) {
  Sync();
  ids.clear();
  double const at[3] = {p.x, p.y, p.z};
  // Comparisons with an answer the arithmetic cannot give rule nothing out.
  if (!std::isfinite(reach) || !Finite(at, 3)) {
    // Already ascending and complete, extras included, so Finish is not needed.
    for (uint32_t id = 1; id <= fCount; ++id) ids.push_back(id);
    return;
  }
  double const slack = Slack(p, reach);
  WalkTree(
      fNodes, fStack, [&](double const* lo, double const* hi) { return Holds(lo, hi, at, slack); },
      [&](uint32_t i) {
        uint32_t const id = fOrder[i];
        Entry const& e = fEntries[id];
        // The node's box covers several elements and their balls, so the element's own box is
        // tested too.
        if (fOut[id] == 0 && e.hasBox && Holds(e.boxLo, e.boxHi, at, slack)) ids.push_back(id);
      });
  Finish(ids);
}

void ExtentIndex::NearPointSegCer(XPoint3 const& p, double reach, std::vector<uint32_t>& ids) {
  NearPoint(p, reach, ids);
  if (fSegCerUnboxed.empty()) return;
  // The list dates from the last rebuild; ids added or changed since then arrive through fExtra,
  // and the overlap is removed below.
  ids.insert(ids.end(), fSegCerUnboxed.begin(), fSegCerUnboxed.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void ExtentIndex::NearLine(XPoint3 const& p, XVecteur3 const& direction, double reach,
                           std::vector<uint32_t>& ids) {
  Sync();
  ids.clear();
  double const at[3] = {p.x, p.y, p.z};
  double const n = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // Written as !(n > 0.0) so that a NaN length is caught along with a zero one.
  if (!std::isfinite(reach) || !Finite(at, 3) || !(n > 0.0) || !std::isfinite(n)) {
    for (uint32_t id = 1; id <= fCount; ++id) ids.push_back(id);
    return;
  }
  double const u[3] = {direction.x / n, direction.y / n, direction.z / n};
  double const slack = Slack(p, reach);
  WalkTree(
      fNodes, fStack, [&](double const* lo, double const* hi) { return LineMeets(lo, hi, at, u, slack); },
      [&](uint32_t i) {
        uint32_t const id = fOrder[i];
        Entry const& e = fEntries[id];
        if (fOut[id] != 0 || !e.hasBall) return;
        // The ball is tested by its enclosing box, so a line that only clips a corner still yields
        // the id; the search's exact test rejects it.
        double const lo[3] = {e.centre[0] - e.size, e.centre[1] - e.size, e.centre[2] - e.size};
        double const hi[3] = {e.centre[0] + e.size, e.centre[1] + e.size, e.centre[2] + e.size};
        if (LineMeets(lo, hi, at, u, slack)) ids.push_back(id);
      });
  Finish(ids);
}
