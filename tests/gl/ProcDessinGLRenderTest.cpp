// The OpenGL drawing visitor on Mesa: pattern textures and stroke texts as they come out in
// pixels. Needs a display (ctest runs this program under xvfb-run); skips without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "drawing/GLMatrix.h"
#include "drawing/ProcDessinGL.h"
#include "drawing/TDessin.h"
#include "platform/gl/OffscreenGL.h"

namespace {

using zun::platform::GL;
using zun::platform::OffscreenGL;

constexpr int32_t kSide = 64;
// The framebuffer shows model x and y from 0 to 40000: one pattern repetition, 8 pixels a texel.
constexpr double kModel = 40000.0;

class ProcDessinGLRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    gl = OffscreenGL::Create(kSide, kSide, &why);
    if (gl == nullptr) GTEST_SKIP() << "no OpenGL: " << why;
    ASSERT_TRUE(gl->MakeCurrent());
    drawing.SetGL(gl.get());
    gl->MatrixMode(GL::Matrix::kProjection);
    zun::GLMatrix const ortho = zun::GLOrtho(0.0, kModel, 0.0, kModel, -1.0, 1.0);
    gl->LoadMatrix(ortho.data());
    gl->MatrixMode(GL::Matrix::kModelView);
    gl->LoadIdentity();
    gl->ClearColor(0.0F, 0.0F, 0.0F, 1.0F);
    gl->Clear(true, true);
  }

  // Red of pixel (x, y) from the lower left.
  int Red(int x, int y) {
    uint8_t rgba[4] = {};
    EXPECT_TRUE(gl->ReadPixel(x, y, rgba));
    return rgba[0];
  }

  std::unique_ptr<OffscreenGL> gl;
  TDessin drawing;
};

TEST_F(ProcDessinGLRenderTest, APatternedQuadrilateralShowsItsPatternFromADisplayList) {
  // Rows from the bottom of the 11th pattern, bricks.
  char const* const bricks[8] = {"....#...", "....#...", "....#...", "########",
                                 "#.......", "#.......", "#.......", "########"};
  XPoint3 const a(0, 0, 0), b(kModel, 0, 0), c(kModel, kModel, 0), d(0, kModel, 0);
  ProcDessinGL visitor(&drawing, ProcAction::kFaces);
  uint32_t const list = gl->GenLists(1);
  ASSERT_NE(list, 0u);
  gl->NewList(list);
  // A white pen: the texels themselves show.
  visitor.ActionPlume(0, 0, 255, 10);
  visitor.ActionNormal(XVecteur3(0, 0, 1));
  visitor.ActionFac4T(a, b, c, d);
  gl->EndList();
  gl->Clear(true, true);
  gl->CallList(list);
  gl->SwapBuffers();
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      SCOPED_TRACE(::testing::Message() << "texel row " << row << " column " << column);
      int const red = Red(column * 8 + 4, row * 8 + 4);
      if (bricks[row][column] == '#') {
        EXPECT_LT(red, 60);
      } else {
        EXPECT_GT(red, 200);
      }
    }
  }

  // Without a pattern the same quadrilateral is plain white.
  gl->Clear(true, true);
  visitor.ActionPlume(0, 0, 255, 0);
  visitor.ActionFac4T(a, b, c, d);
  gl->SwapBuffers();
  int darkest = 255;
  for (int y = 0; y < kSide; y += 3) {
    for (int x = 0; x < kSide; x += 3) darkest = std::min(darkest, Red(x, y));
  }
  EXPECT_GT(darkest, 250);
}

TEST_F(ProcDessinGLRenderTest, AStrokeTextStandsWhereItsFrameSays) {
  ProcDessinGL visitor(&drawing, ProcAction::kLines);
  visitor.ActionPlume(0, 0, 255, 0);
  // An H with capitals 30000 high (48 pixels) from (5000, 5000): 8 pixels from the lower left.
  visitor.ActionTxt(XPoint3(5000, 5000, 0), XVecteur3(0, 30000, 0), XVecteur3(1, 0, 0), 0.0, 0.0, "H");
  gl->SwapBuffers();
  int left = kSide, right = -1, bottom = kSide, top = -1;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (Red(x, y) > 127) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
      }
    }
  }
  // The H's stems stand 4 and 18 of its 22 units from its left side and its bar 11 of its 21
  // units up: a unit is 30000 / 21 model units, 2.29 pixels.
  double const unit = 30000.0 / 21.0 * kSide / kModel;
  double const x0 = 5000.0 * kSide / kModel;
  // Within a pixel and a half: a line leaves out the pixel it ends in.
  EXPECT_NEAR(left, x0 + 4 * unit, 1.5);
  EXPECT_NEAR(right, x0 + 18 * unit, 1.5);
  EXPECT_NEAR(bottom, x0, 1.5);
  EXPECT_NEAR(top, x0 + 21 * unit, 1.5);
  int const bar = static_cast<int>(x0 + 11 * unit);
  int lit = 0;
  for (int x = left; x <= right; ++x) lit += Red(x, bar) > 127 || Red(x, bar + 1) > 127 ? 1 : 0;
  EXPECT_EQ(lit, right - left + 1);
  // Between the stems, away from the bar, nothing.
  EXPECT_LT(Red((left + right) / 2, bar + 8), 128);
  EXPECT_LT(Red((left + right) / 2, bar - 8), 128);
}

}  // namespace
