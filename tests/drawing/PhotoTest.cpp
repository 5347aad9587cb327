/*
 * Checks a stored camera from its bytes to the picture it gives. The record is written, read back
 * and measured first, then turned into a 2D projection and into OpenGL view and projection
 * matrices. The central check projects the same points by both routes and expects the same pixel,
 * with the helpers below converting each route's result to pixels from the bottom left. The
 * remaining tests cover cameras that cannot aim, which must survive a read and write unchanged but
 * build nothing, and the near and far depths, which are recovered from the matrices themselves.
 */
#include "drawing/Photo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "base/TZunFile.h"
#include "drawing/GLMatrix.h"
#include "drawing/Projection.h"
#include "geometry/GeometryTestSupport.h"
#include "geometry/XPlan.h"
#include "platform/gl/RecordingGL.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"

namespace {

using zun::GLMatrix;
using zun::test::LeBytes;
using zun::test::Near2;
using zun::test::Near3;
using zun::test::RecordFile;

// Takes the observer first, whereas the Photo constructor takes the target first; the call swaps
// them. Mixing up the two orders still compiles, since both are XPoint3, and turns the sight
// round.
Photo Camera(XPoint3 observer, XPoint3 target, int32_t numerator = 1, int32_t denominator = 5000,
             XPoint2 origin = XPoint2()) {
  return Photo(target, observer, numerator, denominator, origin);
}

// The default axonometric camera: from above, south-east of the target.
Photo DefaultAxo() { return Camera(XPoint3(1000000, -1000000, 1100000), XPoint3(0, 0, 100000)); }

// Where OpenGL puts p on a width x height area with these matrices: pixels from the left and from
// the bottom.
XPoint2 GLPixel(GLMatrix const& projection, GLMatrix const& view, XPoint3 const& p, int32_t width, int32_t height) {
  // The view matrix is applied first, then the projection. Dividing by the fourth component gives
  // -1 to 1 across the area, so 0 on a width of 640 becomes pixel 320.
  auto const clip = zun::GLTransform(zun::GLMultiply(projection, view), p);
  return XPoint2((clip[0] / clip[3] + 1.0) / 2.0 * width, (clip[1] / clip[3] + 1.0) / 2.0 * height);
}

// Where the 2D view puts the projected point q: the camera's origin at the centre, y up.
XPoint2 ViewPixel(Photo const& photo, XPoint2 const& q, int32_t width, int32_t height) {
  // The cast keeps 1 / 100 from becoming 0 in integer division. At that scale a point 1000 units
  // right of the origin lands 10 pixels right of the centre.
  double const sc = static_cast<double>(photo.fNumer) / photo.fDenom;
  return XPoint2((q.x - photo.fOrigine.x) * sc + width / 2.0, (q.y - photo.fOrigine.y) * sc + height / 2.0);
}

// Near and far of an orthographic or perspective matrix.
void DepthRange(GLMatrix const& m, bool perspective, double& zNear, double& zFar) {
  // Solves the standard OpenGL matrices for their depths, so the flag must match the matrix. With
  // near 10 and far 30 a perspective holds m[10] = -2 and m[14] = -30, giving -30 / -3 = 10 and
  // -30 / -1 = 30.
  if (perspective) {
    zNear = m[14] / (m[10] - 1.0);
    zFar = m[14] / (m[10] + 1.0);
  } else {
    // For the same depths an orthographic matrix holds m[10] = -0.1 and m[14] = -2: span 20 and
    // sum 40, hence 10 and 30.
    double const span = -2.0 / m[10];
    double const sum = -m[14] * span;
    zNear = (sum - span) / 2.0;
    zFar = (sum + span) / 2.0;
  }
}

TEST(PhotoTest, DefaultCameraIsStoredInSeventyTwoBytesInFieldOrder) {
  Photo const photo;
  // Two points of three doubles take 48 bytes, the two integers 8 and the origin 16, which makes
  // 72.
  LeBytes const expected = LeBytes().P3(0, 0, 0).P3(0, 0, 0).I32(1).I32(5000).D(0).D(0);
  ASSERT_EQ(expected.Size(), 72u);

  RecordFile file;
  EXPECT_EQ(file.Write([&](TZunFile& f) { return photo.Write(&f); }), expected.Str());

  // The size is added to what the caller already counted, 10 + 72, and does not replace it.
  int32_t size = 10;
  photo.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 82);
}

TEST(PhotoTest, CameraReadsBackFromItsBytes) {
  XPoint3 target(1.5, -2, 3), observer(100000, 200000, 160000);
  XPoint2 origin(-7.25, 8);
  Photo const written(target, observer, 3, 20000, origin);
  LeBytes const bytes = LeBytes().P3(1.5, -2, 3).P3(100000, 200000, 160000).I32(3).I32(20000).D(-7.25).D(8);

  RecordFile file;
  EXPECT_EQ(file.Write([&](TZunFile& f) { return written.Write(&f); }), bytes.Str());

  Photo read;
  EXPECT_EQ(file.ReadFrom(bytes.Str(), [&](TZunFile& f) { return read.Read(&f); }), 0);
  EXPECT_EQ(read, written);
}

TEST(PhotoTest, TruncatedCameraReportsEndOfFile) {
  // The bytes stop after the numerator, 52 of the 72. The read must report the failure, yet the
  // fields already read keep their values.
  LeBytes const bytes = LeBytes().P3(1, 2, 3).P3(4, 5, 6).I32(3);
  RecordFile file;
  Photo read;
  EXPECT_NE(file.ReadFrom(bytes.Str(), [&](TZunFile& f) { return read.Read(&f); }), 0);
  EXPECT_EQ(read.fCible, XPoint3(1, 2, 3));
  EXPECT_EQ(read.fNumer, 3);
}

TEST(PhotoTest, EachViewKindBuildsItsProjection) {
  Photo const photo = DefaultAxo();
  XPlan const working(XPoint3(0, 0, 250), XVecteur3(0, 0, 1));
  // The projection type expected for kinds 0 to 7; -1 marks a kind that yields no projection.
  int32_t const expected[8] = {10, 6, 3, 6, 6, 6, 6, -1};
  // Serves as the reference: the other kinds of type 6 must project a point exactly as kind 1
  // does.
  std::unique_ptr<Projection> axo(photo.InitProjection(1, working));
  ASSERT_NE(axo, nullptr);
  for (uint32_t kind = 0; kind < 8; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<Projection> projection(photo.InitProjection(kind, working));
    if (expected[kind] < 0) {
      EXPECT_EQ(projection, nullptr);
      continue;
    }
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->GetType(), expected[kind]);
    XPoint3 origin;
    XVecteur3 normal;
    projection->GetPlanTravail(origin, normal);
    EXPECT_TRUE(Near3(origin, XPoint3(0, 0, 250)));
    EXPECT_TRUE(normal.EstParallele(XVecteur3(0, 0, 1)));
    if (expected[kind] == 6) {
      EXPECT_TRUE(Near2(projection->Projette(XPoint3(10, 20, 30)), axo->Projette(XPoint3(10, 20, 30))));
    }
  }
  // The plan ignores the record's points.
  std::unique_ptr<Projection> plan(Photo().InitProjection(0, working));
  // A default camera has its observer on its target, so it has no sight direction, and the plan
  // must still be built.
  ASSERT_NE(plan, nullptr);
  EXPECT_TRUE(Near2(plan->Projette(XPoint3(10, 20, 30)), XPoint2(10, 20)));
}

TEST(PhotoTest, ACameraThatCannotAimIsReadBackButBuildsNothing) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  struct Case {
    char const* what;
    Photo photo;
    // Whether kind 0 still works. It needs no sight, so coincident points do not matter to it, but
    // a value that is not finite or a scale that is not positive rules it out too, even in a point
    // the plan does not use.
    bool planOk;
  };
  Case const cases[] = {
      {"observer on the target", Camera(XPoint3(5, 5, 5), XPoint3(5, 5, 5)), true},
      {"NaN observer", Camera(XPoint3(nan, 0, 1000), XPoint3()), false},
      {"infinite target", Camera(XPoint3(0, 0, 1000), XPoint3(0, inf, 0)), false},
      {"NaN origin", Camera(XPoint3(0, 0, 1000), XPoint3(), 1, 50, XPoint2(nan, 0)), false},
      {"zero denominator", Camera(XPoint3(0, 0, 1000), XPoint3(), 1, 0), false},
      {"zero numerator", Camera(XPoint3(0, 0, 1000), XPoint3(), 0, 50), false},
      {"negative denominator", Camera(XPoint3(0, 0, 1000), XPoint3(), 1, -50), false},
  };
  XPlan const working(XPoint3(), XVecteur3(0, 0, 1));
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Kept as read, so that it is written back unchanged.
    RecordFile file;
    std::string const bytes = file.Write([&](TZunFile& f) { return c.photo.Write(&f); });
    Photo read;
    EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return read.Read(&f); }), 0);
    // Compared as bytes because a NaN is not equal to itself, so comparing the fields could fail
    // on a perfect copy.
    EXPECT_EQ(file.Write([&](TZunFile& f) { return read.Write(&f); }), bytes);

    for (uint32_t kind : {1u, 2u}) {
      EXPECT_FALSE(read.EstValide(kind));
      // The unique_ptr takes over the returned pointer, so a projection built by mistake is still
      // deleted.
      EXPECT_EQ(std::unique_ptr<Projection>(read.InitProjection(kind, working)), nullptr);
      zun::platform::RecordingGL gl;
      EXPECT_FALSE(read.GL_MatrixView(kind, gl));
      EXPECT_FALSE(read.GL_MatrixProjection(kind, 800, 600, XPoint3(-1, -1, -1), XPoint3(1, 1, 1), gl));
      // A refused camera must leave the OpenGL state alone: both calls return false before sending
      // anything.
      EXPECT_TRUE(gl.Calls().empty());
    }
    EXPECT_EQ(read.EstValide(0), c.planOk);
    EXPECT_EQ(std::unique_ptr<Projection>(read.InitProjection(0, working)) != nullptr, c.planOk);
  }
}

TEST(PhotoTest, PlanMatricesLookDownOnTheOrigin) {
  Photo const photo;
  GLMatrix view{};
  ASSERT_TRUE(photo.MatriceVue(0, view));
  // The view matrix carries twice the camera's scale, and the projection spans twice the area,
  // 1600 for a width of 800, so the factors cancel. A point 1000 units right gives 0.4, then 0.4 /
  // 1600 of the full width, which is 0.2 pixel, as 1000 / 5000 should.
  double const s = 2.0 / 5000.0;
  // Stored by columns, with the translation in elements 12 to 14. The plan's eye stands 100000
  // units up, which the scale turns into -40.
  GLMatrix const expected = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, -100000 * s, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(view[i], expected[i], 1e-15) << i;

  // Width 801 is halved as an integer: the same volume as 800.
  GLMatrix odd{}, even{};
  ASSERT_TRUE(photo.MatriceProjection(0, 801, 600, XPoint3(-1, -1, -1), XPoint3(1, 1, 1), odd));
  ASSERT_TRUE(photo.MatriceProjection(0, 800, 600, XPoint3(-1, -1, -1), XPoint3(1, 1, 1), even));
  EXPECT_EQ(odd, even);
  EXPECT_DOUBLE_EQ(odd[0], 2.0 / 1600.0);
  EXPECT_DOUBLE_EQ(odd[5], 2.0 / 1200.0);

  zun::platform::RecordingGL gl;
  ASSERT_TRUE(photo.GL_MatrixView(0, gl));
  ASSERT_EQ(gl.Calls().size(), 1u);
  EXPECT_EQ(gl.Calls()[0].op, "LoadMatrix");
  // The matrix sent to OpenGL is the very one MatriceVue computes, in the same element order.
  EXPECT_EQ(gl.Calls()[0].args, std::vector<double>(view.begin(), view.end()));
}

// OpenGL must show a camera as the 2D view of the same camera does, vertical sights included.
TEST(PhotoTest, OpenGLPlacesPointsWhereTheTwoDimensionalViewDoes) {
  struct Case {
    char const* what;
    uint32_t kind;
    Photo photo;
  };
  // The two vertical sights run along z, where the z axis cannot serve as the up direction of the
  // picture, so they test how the camera picks another one.
  Case const cases[] = {
      {"plan", 0, Camera(XPoint3(3, 4, 5), XPoint3(1, 1, 1), 1, 100, XPoint2(1000, -500))},
      {"default axonometric", 1, DefaultAxo()},
      {"from straight above", 1, Camera(XPoint3(0, 0, 500000), XPoint3(), 1, 200)},
      {"from straight below", 4, Camera(XPoint3(100, 200, -500000), XPoint3(100, 200, 0), 1, 200)},
      {"elevation, shifted", 5, Camera(XPoint3(0, -80000, 1000), XPoint3(0, 0, 1000), 3, 1000, XPoint2(400, 90))},
      {"conic", 2, Camera(XPoint3(20000, -30000, 1600), XPoint3(0, 0, 1000), 1, 50, XPoint2(-300, 200))},
  };
  int32_t const width = 640, height = 480;
  XPoint3 const min(-5000, -4000, 0), max(6000, 3000, 3000);
  XPlan const working;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    GLMatrix view{}, projection{};
    ASSERT_TRUE(c.photo.MatriceVue(c.kind, view));
    ASSERT_TRUE(c.photo.MatriceProjection(c.kind, width, height, min, max, projection));
    std::unique_ptr<Projection> proj(c.photo.InitProjection(c.kind, working));
    ASSERT_NE(proj, nullptr);
    // All five points lie in or on the box from min to max, which is what allows the depth check
    // below to demand that none is cut off.
    for (XPoint3 const& p : {min, max, XPoint3(-5000, 3000, 1500), XPoint3(6000, -4000, 3000), XPoint3(10, 20, 0)}) {
      EXPECT_TRUE(Near2(GLPixel(projection, view, p, width, height), ViewPixel(c.photo, proj->Projette(p), width, height),
                        1e-6));
      // Inside the depth range.
      auto const clip = zun::GLTransform(zun::GLMultiply(projection, view), p);
      // OpenGL keeps depths from -1 to 1 after the division; a strict bound shows that even the
      // box's corners have some margin.
      EXPECT_LT(std::fabs(clip[2] / clip[3]), 1.0);
    }
  }
}

TEST(PhotoTest, DepthRangeIsMeasuredFromTheEyeAlongTheSight) {
  // An observer ten kilometres out at a fine scale: the nearest corner is 9,999,000 units away.
  Photo const photo = Camera(XPoint3(0, -10000000, 0), XPoint3(), 7, 3);
  // The sight runs along +y, so only the y range sets the depths: -1000 is 9,999,000 units from
  // the eye and 2000 is 10,002,000.
  XPoint3 const min(-1000, -1000, -1000), max(1000, 2000, 1000);
  GLMatrix m{};
  ASSERT_TRUE(photo.MatriceProjection(1, 800, 600, min, max, m));
  double zNear = 0, zFar = 0;
  DepthRange(m, false, zNear, zFar);
  double const sc = 7.0 / 3.0;
  // Depths are in the view's doubled scale, widened by one at each end: 2 * 9,999,000 * 7 / 3 - 1
  // = 46,661,999 for near and 46,676,001 for far.
  EXPECT_NEAR(zNear, 2.0 * 9999000.0 * sc - 1.0, 1e-4);
  EXPECT_NEAR(zFar, 2.0 * 10002000.0 * sc + 1.0, 1e-4);

  // A box wholly behind the eye: a negative near, which a perspective raises to 10.
  Photo const conic = Camera(XPoint3(0, 0, 1000), XPoint3(0, 0, 0), 1, 1);
  // The eye is at z 1000 looking down, so the box's top at z 3000 lies 2000 units behind it. An
  // orthographic volume may start behind the eye; a perspective needs a positive near.
  ASSERT_TRUE(conic.MatriceProjection(1, 800, 600, XPoint3(-10, -10, 2000), XPoint3(10, 10, 3000), m));
  DepthRange(m, false, zNear, zFar);
  EXPECT_LT(zNear, 0.0);
  ASSERT_TRUE(conic.MatriceProjection(2, 800, 600, XPoint3(-10, -10, 2000), XPoint3(10, 10, 3000), m));
  DepthRange(m, true, zNear, zFar);
  EXPECT_NEAR(zNear, 10.0, 1e-9);
  // An empty area has no volume.
  EXPECT_FALSE(conic.MatriceProjection(2, 0, 600, XPoint3(), XPoint3(1, 1, 1), m));
}

}  // namespace
