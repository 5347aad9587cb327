// A camera's OpenGL render and its 2D wire frame must show the same thing. Needs a display (ctest
// runs this program under xvfb-run); skips without one.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <memory>
#include <string>

#include "drawing/Photo.h"
#include "drawing/Projection.h"
#include "geometry/XPlan.h"
#include "platform/gl/OffscreenGL.h"

namespace {

using zun::platform::GL;
using zun::platform::OffscreenGL;

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 180;

// Pixels from the top-left, inclusive.
struct Bounds {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  void Add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  bool Empty() const { return right < 0; }
};

// A box away from the target, so that a view turned or mirrored about the target moves it.
constexpr double kMin[3] = {1000, 500, 0};
constexpr double kMax[3] = {4000, 2000, 2500};

XPoint3 Corner(int k) {
  return XPoint3((k & 1) != 0 ? kMax[0] : kMin[0], (k & 2) != 0 ? kMax[1] : kMin[1],
                 (k & 4) != 0 ? kMax[2] : kMin[2]);
}

// The twelve edges: pairs of corners differing in one coordinate.
template <class Fn>
void ForEachEdge(Fn&& fn) {
  for (int a = 0; a < 8; ++a) {
    for (int bit : {1, 2, 4}) {
      if ((a & bit) == 0) fn(Corner(a), Corner(a | bit));
    }
  }
}

Bounds TwoDimensional(Photo const& photo, uint32_t kind) {
  std::unique_ptr<Projection> projection(photo.InitProjection(kind, XPlan(XPoint3(), XVecteur3(0, 0, 1))));
  EXPECT_NE(projection, nullptr);
  double const sc = static_cast<double>(photo.fNumer) / photo.fDenom;
  auto device = [&](XPoint3 const& p) {
    XPoint2 const q = projection->Projette(p);
    return QPointF((q.x - photo.fOrigine.x) * sc + kWidth / 2.0, kHeight / 2.0 - (q.y - photo.fOrigine.y) * sc);
  };
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setPen(QColor(Qt::white));
    ForEachEdge([&](XPoint3 const& a, XPoint3 const& b) { painter.drawLine(device(a), device(b)); });
  }
  Bounds bounds;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (qRed(image.pixel(x, y)) > 127) bounds.Add(x, y);
    }
  }
  return bounds;
}

Bounds OpenGL(OffscreenGL& gl, Photo const& photo, uint32_t kind) {
  gl.MatrixMode(GL::Matrix::kProjection);
  EXPECT_TRUE(photo.GL_MatrixProjection(kind, kWidth, kHeight, Corner(0), Corner(7), gl));
  gl.MatrixMode(GL::Matrix::kModelView);
  EXPECT_TRUE(photo.GL_MatrixView(kind, gl));
  gl.ClearColor(0.0F, 0.0F, 0.0F, 1.0F);
  gl.Clear(true, true);
  gl.Color(0xFFFF, 0xFFFF, 0xFFFF);
  gl.LineWidth(1.0F);
  ForEachEdge([&](XPoint3 const& a, XPoint3 const& b) {
    double const pa[3] = {a.x, a.y, a.z};
    double const pb[3] = {b.x, b.y, b.z};
    gl.Line(pa, pb);
  });
  gl.SwapBuffers();
  Bounds bounds;
  uint8_t rgba[4] = {};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (gl.ReadPixel(x, y, rgba) && rgba[0] > 127) bounds.Add(x, kHeight - 1 - y);
    }
  }
  return bounds;
}

TEST(ProjectionGLTest, OpenGLAndTheTwoDimensionalWireFrameHaveTheSameSilhouette) {
  std::string why;
  std::unique_ptr<OffscreenGL> gl = OffscreenGL::Create(kWidth, kHeight, &why);
  if (gl == nullptr) GTEST_SKIP() << "no OpenGL: " << why;
  ASSERT_TRUE(gl->MakeCurrent());

  struct Case {
    char const* what;
    uint32_t kind;
    XPoint3 observer;
    XPoint3 target;
  };
  Case const cases[] = {
      {"default axonometric camera", 1, XPoint3(1000000, -1000000, 1100000), XPoint3(0, 0, 100000)},
      {"straight above", 1, XPoint3(0, 0, 500000), XPoint3()},
      {"straight below", 3, XPoint3(0, 0, -500000), XPoint3()},
      {"plan", 0, XPoint3(), XPoint3()},
      {"conic", 2, XPoint3(20000, -30000, 1600), XPoint3(2500, 1250, 1250)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    XPoint3 target = c.target, observer = c.observer;
    XPoint2 origin;
    Photo photo(target, observer, 1, 50, origin);
    // The view centred a little off the box's middle, so that a view mirrored about its centre
    // would move the box.
    std::unique_ptr<Projection> projection(photo.InitProjection(c.kind, XPlan(XPoint3(), XVecteur3(0, 0, 1))));
    ASSERT_NE(projection, nullptr);
    XPoint2 const middle = projection->Projette(XPoint3(2500, 1250, 1250));
    photo.fOrigine = XPoint2(middle.x + 600, middle.y + 400);
    Bounds const flat = TwoDimensional(photo, c.kind);
    Bounds const shaded = OpenGL(*gl, photo, c.kind);
    ASSERT_FALSE(flat.Empty());
    ASSERT_FALSE(shaded.Empty());
    // Neither fills the area: the box is wholly in view.
    EXPECT_GT(flat.left, 0);
    EXPECT_LT(flat.right, kWidth - 1);
    EXPECT_GT(flat.top, 0);
    EXPECT_LT(flat.bottom, kHeight - 1);
    EXPECT_NEAR(shaded.left, flat.left, 1);
    EXPECT_NEAR(shaded.right, flat.right, 1);
    EXPECT_NEAR(shaded.top, flat.top, 1);
    EXPECT_NEAR(shaded.bottom, flat.bottom, 1);
  }
}

}  // namespace
