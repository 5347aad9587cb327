// OpenGL on Mesa for real. These tests need a display (ctest runs them under xvfb-run) and skip
// without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "platform/gl/OffscreenGL.h"

namespace {

using zun::platform::GL;
using zun::platform::OffscreenGL;

// Draws through a real 64 by 64 OpenGL context and reads pixels back to check display lists and
// database frames. Each test makes its own context first, and is skipped with the reason when that
// fails. Both tests follow a list from its creation until its name is no longer valid.
class OffscreenGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    gl = OffscreenGL::Create(64, 64, &why);
    if (gl == nullptr) GTEST_SKIP() << "no OpenGL: " << why;
    ASSERT_TRUE(gl->MakeCurrent());
  }

  std::unique_ptr<OffscreenGL> gl;
};

TEST_F(OffscreenGLTest, ACompiledListDrawsWhenCalled) {
  uint32_t const list = gl->GenLists(1);
  ASSERT_NE(list, 0u);
  gl->NewList(list);
  gl->Color(0xFFFF, 0, 0);
  gl->LineWidth(4.0F);
  // With identity matrices y = 0.01 lands at 32.3 in an image 64 pixels high. The line is 4 pixels
  // wide, so it covers row 32, read below, and stays clear of row 5.
  double const a[3] = {-1.0, 0.01, 0.0};
  double const b[3] = {1.0, 0.01, 0.0};
  gl->Line(a, b);
  gl->EndList();
  EXPECT_TRUE(gl->IsList(list));

  gl->MatrixMode(GL::Matrix::kProjection);
  gl->LoadIdentity();
  gl->MatrixMode(GL::Matrix::kModelView);
  gl->LoadIdentity();
  gl->ClearColor(0.0F, 0.0F, 1.0F, 1.0F);
  gl->Clear(true, true);
  // Compiling drew nothing.
  uint8_t pixel[4] = {};
  ASSERT_TRUE(gl->ReadPixel(10, 32, pixel));
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[2], 255);

  gl->CallList(list);
  gl->SwapBuffers();
  ASSERT_TRUE(gl->ReadPixel(10, 32, pixel));
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[2], 0);
  ASSERT_TRUE(gl->ReadPixel(10, 5, pixel));
  EXPECT_EQ(pixel[2], 255);
  // Columns run from 0 to 63, so reading column 64 is refused.
  EXPECT_FALSE(gl->ReadPixel(64, 0, pixel));

  gl->DeleteLists(list, 1);
  EXPECT_FALSE(gl->IsList(list));
}

TEST_F(OffscreenGLTest, ADatabaseFrameClearsToItsBackgroundAndItsListsGoWithIt) {
  TDessin drawing;
  drawing.SetGL(gl.get());
  drawing.SetGLWidthHeight(64, 64);
  BaseDD::GLLists const* lists = nullptr;
  uint32_t database = 0;
  {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    // Colour index 255 is white on the recording drawing context.
    base.Annex().backgroundColour = 255;
    // The first frame clears before its rebuild sets the background: the second shows it.
    ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
    ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
    lists = &base.GetGLLists();
    // Copied by value because lists comes from base, which is destroyed at the end of this block,
    // before the last check uses the name.
    database = lists->database;
    EXPECT_TRUE(gl->IsList(database));
    EXPECT_TRUE(gl->IsList(lists->box));
    uint8_t pixel[4] = {};
    ASSERT_TRUE(gl->ReadPixel(32, 32, pixel));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 255);
  }
  EXPECT_FALSE(gl->IsList(database));
}

}  // namespace
