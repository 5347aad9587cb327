// The hidden-line engine's inner loop: every result segment is cut by every plane of the masks,
// its cut record merged plane after plane. Segments per second for 10 and 100 planes, with the
// planes all clipping (one visible interval at most) and mixing clips and faces (many intervals,
// records spilling into the surplus table); the surplus table's use on a large random run; and
// face merges per second, typical (a few planes of a mask) and worst (many crossing planes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "geometry/CodeVoir.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"

namespace {

struct Scene {
  std::vector<XPoint3> ends;  // two per segment
  std::vector<XPlan> planes;
  std::vector<CodeVoir> modes;  // the answer that wins at each plane
};

Scene MakeScene(int segments, int planes, bool mixed, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(-100000.0, 100000.0);
  std::bernoulli_distribution coin(0.5);
  Scene s;
  for (int i = 0; i < 2 * segments; ++i) s.ends.emplace_back(coord(rng), coord(rng), coord(rng));
  for (int k = 0; k < planes; ++k) {
    s.planes.emplace_back(XPoint3(coord(rng), coord(rng), coord(rng)), XVecteur3(coord(rng), coord(rng), coord(rng)));
    s.modes.push_back(mixed && coin(rng) ? zun::kVisible : zun::kHidden);
  }
  return s;
}

// Segments running along x behind posts: each post is a mask of two planes across x that hides
// the slab between them (hidden only behind both planes). Every post a segment passes behind
// cuts a piece out of it: the case that fills the surplus table.
Scene MakePosts(int segments, int posts, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(-100000.0, 100000.0);
  std::uniform_real_distribution<double> tilt(-0.05, 0.05);
  Scene s;
  for (int i = 0; i < segments; ++i) {
    double const y = coord(rng);
    double const z = coord(rng);
    s.ends.emplace_back(-100000.0, y, z);
    s.ends.emplace_back(100000.0, y + coord(rng) * 0.01, z);
  }
  for (int k = 0; k < posts; ++k) {
    double const x = coord(rng);
    s.planes.emplace_back(XPoint3(x, 0, 0), XVecteur3(-1.0, tilt(rng), tilt(rng)));
    s.planes.emplace_back(XPoint3(x + 500.0, 0, 0), XVecteur3(1.0, tilt(rng), tilt(rng)));
  }
  return s;
}

// A zone for the segment surplus table that outlives the benchmark's records.
struct Surplus {
  explicit Surplus(int32_t slots) : zone(CoupSegM::Taille(slots) / sizeof(int64_t) + 1) {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(zone.data()), static_cast<uint32_t>(zone.size() * sizeof(int64_t)));
  }
  ~Surplus() { CoupSeg::InitSurplu(nullptr, 0); }
  std::vector<int64_t> zone;
};

void CutAll(Scene const& s, benchmark::State& state) {
  int64_t visibleRuns = 0;
  size_t const n = s.ends.size() / 2;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      CoupSeg r;
      r.Init(zun::kVisible);
      for (size_t k = 0; k < s.planes.size(); ++k) {
        CoupSeg one;
        one.InitCoup(s.ends[2 * i], s.ends[2 * i + 1], s.planes[k]);
        r.AjouterPA(one, s.modes[k]);
      }
      visibleRuns += r.GetNbSousSegment();
    }
  }
  benchmark::DoNotOptimize(visibleRuns);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_CutSegmentsClip(benchmark::State& state) {
  Surplus surplus(1000);
  Scene const s = MakeScene(1000, static_cast<int>(state.range(0)), false, 8);
  CutAll(s, state);
}
BENCHMARK(BM_CutSegmentsClip)->Arg(10)->Arg(100);

void BM_CutSegmentsMixed(benchmark::State& state) {
  Surplus surplus(1000);
  Scene const s = MakeScene(1000, static_cast<int>(state.range(0)), true, 8);
  CutAll(s, state);
}
BENCHMARK(BM_CutSegmentsMixed)->Arg(10)->Arg(100);

// 20,000 records kept alive together, each behind 40 random posts, in a table of 5,000 slots:
// how far the table fills, how many records found no slot, and the longest record it held.
void BM_SurplusLargeRandom(benchmark::State& state) {
  Surplus surplus(5000);
  int constexpr kRecords = 20000;
  Scene const s = MakePosts(kRecords, 40, 114);
  std::vector<CoupSeg> records(kRecords);
  for (auto _ : state) {
    CoupSeg::RAZSurplu();
    CoupSeg::GetSurplu()->RAZStatistique();
    for (int i = 0; i < kRecords; ++i) {
      CoupSeg& r = records[static_cast<size_t>(i)];
      r.Init();  // the previous run's slots were all released at once
      r.Init(zun::kVisible);
      for (size_t k = 0; k + 1 < s.planes.size(); k += 2) {
        CoupSeg post;
        post.InitCoup(s.ends[2 * i], s.ends[2 * i + 1], s.planes[k]);
        CoupSeg other;
        other.InitCoup(s.ends[2 * i], s.ends[2 * i + 1], s.planes[k + 1]);
        post.AjouterPA(other, zun::kVisible);
        r.AjouterPA(post, zun::kHidden);
      }
    }
  }
  CoupSegM const* table = CoupSeg::GetSurplu();
  int spilled = 0;
  int64_t pieces = 0;
  for (CoupSeg const& r : records) {
    spilled += r.GetEtat() == zun::kInSurplus ? 1 : 0;
    pieces += r.GetNbSousSegment();
  }
  state.counters["records"] = kRecords;
  state.counters["in_surplus"] = spilled;
  state.counters["visible_pieces"] = static_cast<double>(pieces);
  state.counters["slots_used_max"] = table->GetHautMax();
  state.counters["slot_requests"] = table->GetNbDemandes();
  state.counters["no_slot"] = table->GetNbEchecs();
  state.counters["largest_record"] = table->GetPlusGrand();
  state.SetItemsProcessed(state.iterations() * kRecords);
  for (CoupSeg& r : records) r.Init();  // the table goes away before the records
}
BENCHMARK(BM_SurplusLargeRandom)->Unit(benchmark::kMillisecond);

// The face surplus tables in a zone of 2,000,000 bytes, as start-up gives them.
struct SurplusFaces {
  SurplusFaces() : zone(2000000 / sizeof(int64_t)) {
    CoupFac::InitSurplu(reinterpret_cast<char*>(zone.data()), static_cast<uint32_t>(zone.size() * sizeof(int64_t)));
  }
  ~SurplusFaces() { CoupFac::InitSurplu(nullptr, 0); }
  std::vector<int64_t> zone;
};

// Faces of 1000 x 1000 cut by planes across them; each plane's cut is merged into the face's
// record, alternately hidden winning, visible winning and by parity. Items are merges.
void MergeFaces(int planesPerFace, benchmark::State& state) {
  SurplusFaces surplus;
  std::mt19937 rng(115);
  std::uniform_real_distribution<double> coord(-200.0, 1200.0);
  int constexpr kFaces = 50;
  std::vector<XPoint3> faces;
  std::vector<XPlan> planes;
  for (int f = 0; f < kFaces; ++f) {
    double const z = coord(rng);
    faces.insert(faces.end(), {XPoint3(0, 0, z), XPoint3(1000, 0, z), XPoint3(0, 1000, z), XPoint3(1000, 1000, z)});
    for (int k = 0; k < planesPerFace; ++k) {
      XPlan plane;
      plane.Init(XPoint3(coord(rng), coord(rng), z), XPoint3(coord(rng), coord(rng), z), XVecteur3(0, 0, 1));
      planes.push_back(plane);
    }
  }
  int64_t values = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFaces; ++f) {
      CoupFac r;
      r.Init(zun::kVisible);
      for (int k = 0; k < planesPerFace; ++k) {
        CoupFac one;
        one.InitCoup(&faces[4 * static_cast<size_t>(f)], planes[static_cast<size_t>(f * planesPerFace + k)]);
        switch (k % 3) {
          case 0: r.AjouterPA(one, zun::kHidden); break;
          case 1: r.AjouterPA(one, zun::kVisible); break;
          default: r.AjouterConcave(one); break;
        }
      }
      values += r.GetNbCoupure();
    }
  }
  benchmark::DoNotOptimize(values);
  state.counters["values_per_face"] = static_cast<double>(values) / static_cast<double>(state.iterations() * kFaces);
  state.SetItemsProcessed(state.iterations() * kFaces * planesPerFace);
}

void BM_FaceMergesTypical(benchmark::State& state) { MergeFaces(6, state); }
BENCHMARK(BM_FaceMergesTypical);

void BM_FaceMergesWorst(benchmark::State& state) { MergeFaces(static_cast<int>(state.range(0)), state); }
BENCHMARK(BM_FaceMergesWorst)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
