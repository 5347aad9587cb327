#include "drawing/ProcDessinGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing/GLMatrix.h"
#include "drawing/TDessin.h"
#include "platform/gl/RecordingGL.h"

namespace {

using zun::platform::RecordingGL;

class ProcDessinGLTest : public ::testing::Test {
 protected:
  void SetUp() override { drawing.SetGL(&gl); }

  // The vertices of the first block that opens with `begin`.
  std::vector<XPoint3> Block(std::string const& begin) const {
    std::vector<XPoint3> vertices;
    bool inside = false;
    for (auto const& call : gl.Calls()) {
      if (call.op == begin) {
        inside = true;
      } else if (inside && call.op == "End") {
        break;
      } else if (inside && call.op == "Vertex") {
        vertices.emplace_back(call.args[0], call.args[1], call.args[2]);
      }
    }
    return vertices;
  }
  int Count(std::string const& op) const {
    int n = 0;
    for (auto const& call : gl.Calls()) n += call.op == op ? 1 : 0;
    return n;
  }
  std::vector<double> Last(std::string const& op) const {
    for (auto it = gl.Calls().rbegin(); it != gl.Calls().rend(); ++it) {
      if (it->op == op) return it->args;
    }
    return {};
  }
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    for (auto const& call : gl.Calls()) ops.push_back(call.op);
    return ops;
  }
  // The (s, t) pairs given before the vertices of the first block of quadrilaterals.
  std::vector<std::pair<double, double>> TexCoords() const {
    std::vector<std::pair<double, double>> st;
    for (auto const& call : gl.Calls()) {
      if (call.op == "TexCoord") st.emplace_back(call.args[0], call.args[1]);
      if (call.op == "End" && !st.empty()) break;
    }
    return st;
  }
  // The last texture loaded, as rows from the bottom: '#' dark texels, '.' light ones.
  std::vector<std::string> Texture() const {
    std::vector<double> const args = Last("TexImageMipmaps");
    if (args.size() != 2 + 8 * 8 * 4 || args[0] != 8 || args[1] != 8) return {};
    std::vector<std::string> rows(8, std::string(8, '?'));
    for (int k = 0; k < 64; ++k) {
      double const* texel = &args[2 + 4 * k];
      EXPECT_EQ(texel[0], texel[1]);
      EXPECT_EQ(texel[0], texel[2]);
      EXPECT_EQ(texel[3], 127);
      rows[k / 8][k % 8] = texel[0] == 17 ? '#' : texel[0] == 238 ? '.' : '?';
    }
    return rows;
  }
  // The vertices of every line strip, each taken through the last matrix multiplied in.
  std::vector<std::vector<XPoint3>> Strips() const {
    std::vector<double> const args = Last("MultMatrix");
    zun::GLMatrix m = zun::GLIdentity();
    if (args.size() == 16) std::copy(args.begin(), args.end(), m.begin());
    std::vector<std::vector<XPoint3>> strips;
    bool inside = false;
    for (auto const& call : gl.Calls()) {
      if (call.op == "Begin LineStrip") {
        inside = true;
        strips.emplace_back();
      } else if (call.op == "End") {
        inside = false;
      } else if (inside && call.op == "Vertex") {
        auto const q = zun::GLTransform(m, XPoint3(call.args[0], call.args[1], call.args[2]));
        strips.back().emplace_back(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
      }
    }
    return strips;
  }

  RecordingGL gl;
  TDessin drawing;
};

TEST_F(ProcDessinGLTest, ACircleIsAClosedStripOfThirtySevenVertices) {
  ProcDessinGL visitor(&drawing, ProcAction::kTracing);
  visitor.ActionCer(XPoint3(100, 0, 5), XPoint3(-100, 0, 5), XPoint3(0, 100, 5));
  std::vector<XPoint3> const strip = Block("Begin LineStrip");
  ASSERT_EQ(strip.size(), 37u);
  EXPECT_NEAR((strip.front() - strip.back()).Norme(), 0.0, 1e-6);
  for (XPoint3 const& p : strip) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, 1e-6);
    EXPECT_NEAR(p.z, 5.0, 1e-9);
  }
  // The stipple restarts before the strip: an empty block of lines.
  EXPECT_TRUE(Block("Begin Lines").empty());
  EXPECT_EQ(Count("Begin Lines"), 1);
}

TEST_F(ProcDessinGLTest, AnArcRunsFromItsStartToItsEndInEqualSteps) {
  ProcDessinGL visitor(&drawing, ProcAction::kTracing);
  // A quarter circle: nine steps of 10 degrees, ten vertices.
  visitor.ActionArc(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XPoint3(70.710678118654752, 70.710678118654752, 0));
  std::vector<XPoint3> const strip = Block("Begin LineStrip");
  ASSERT_EQ(strip.size(), 10u);
  EXPECT_NEAR((strip.front() - XPoint3(100, 0, 0)).Norme(), 0.0, 1e-6);
  EXPECT_NEAR((strip.back() - XPoint3(0, 100, 0)).Norme(), 0.0, 1e-6);
  // Aligned points make no arc: the chord.
  gl.ClearCalls();
  visitor.ActionArc(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(5, 0, 0));
  EXPECT_EQ(Block("Begin Lines").size(), 2u);
  EXPECT_EQ(Count("Begin LineStrip"), 0);
}

TEST_F(ProcDessinGLTest, BlackPensAreLightGreyUnlessLinesOnly) {
  struct Case {
    uint32_t colour;
    double shaded;
    double linesOnly;
  };
  // The recording context's colour k is the grey k * 257.
  for (Case const c : {Case{0, 61439, 0}, Case{10, 2570, 2570}, Case{255, 65535, 65535}}) {
    SCOPED_TRACE(c.colour);
    ProcDessinGL shaded(&drawing, ProcAction::kTracing);
    ProcDessinGLS linesOnly(&drawing, ProcAction::kTracing);
    shaded.ActionPlume(14, 2, c.colour, 0);
    EXPECT_EQ(Last("Color"), std::vector<double>({c.shaded, c.shaded, c.shaded}));
    EXPECT_EQ(Last("LineWidth"), std::vector<double>({3.0}));
    EXPECT_EQ(Last("LineStipple"), std::vector<double>({3.0, 0x0002}));
    EXPECT_EQ(Count("MaterialDiffuseBack"), 0);
    linesOnly.ActionPlume(14, 2, c.colour, 0);
    EXPECT_EQ(Last("Color"), std::vector<double>({c.linesOnly, c.linesOnly, c.linesOnly}));
    EXPECT_EQ(Last("MaterialDiffuseBack"), std::vector<double>({c.linesOnly, c.linesOnly, c.linesOnly, 0.5}));
    gl.ClearCalls();
  }
}

TEST_F(ProcDessinGLTest, StippleTable) {
  uint16_t const expected[16] = {0xFFFF, 0x00FF, 0x0F0F, 0x3FF9, 0x3FC9, 0x00FF, 0x5FFF, 0x57FF,
                                 0x55FF, 0x5FBF, 0x57DF, 0x55EF, 0x77FF, 0x777F, 0x0002, 0xC000};
  for (uint32_t style = 0; style < 16; ++style) EXPECT_EQ(ProcDessinGL::GetGLTexture(style), expected[style]) << style;
  EXPECT_EQ(ProcDessinGL::GetGLTexture(16), 0);
}

TEST_F(ProcDessinGLTest, FacetsAreDrawnOnlyByTheShadedVisitor) {
  XPoint3 const a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0);
  ProcDessinGL shaded(&drawing, ProcAction::kTracing);
  shaded.ActionNormal(XVecteur3(0, 0, 1));
  shaded.ActionFac3(a, b, c);
  shaded.ActionFac4(a, b, c, d);
  EXPECT_EQ(Last("Normal"), std::vector<double>({0, 0, 1}));
  EXPECT_EQ(Block("Begin Triangles").size(), 3u);
  EXPECT_EQ(Block("Begin Quads").size(), 4u);
  EXPECT_TRUE(shaded.GreenFirst());

  gl.ClearCalls();
  ProcDessinGLS linesOnly(&drawing, ProcAction::kTracing);
  linesOnly.ActionFac3(a, b, c);
  linesOnly.ActionFac4(a, b, c, d);
  EXPECT_TRUE(gl.Calls().empty());
  linesOnly.ActionFac4T(a, b, c, d);
  EXPECT_EQ(Block("Begin Quads").size(), 4u);
  linesOnly.ActionPnt(a);
  linesOnly.ActionSeg(a, b);
  EXPECT_EQ(Block("Begin Points").size(), 1u);
  EXPECT_EQ(Block("Begin Lines").size(), 2u);
}

TEST_F(ProcDessinGLTest, APensPatternTexturesQuadrilateralsUntilAPenWithoutOne) {
  // Patterns of the list counted from 0. Rows from the bottom; the pattern's own rows run from
  // the top with the leftmost texel in the high bit (bricks: ff 80 80 80 ff 08 08 08).
  std::vector<std::string> const bricks = {"....#...", "....#...", "....#...", "########",
                                           "#.......", "#.......", "#.......", "########"};
  std::vector<std::string> const empty(8, "........");
  struct Step {
    uint32_t pattern;
    std::vector<std::string> texture;  // none: untextured
  };
  // Back to the bricks after no pattern: the texture must be built again.
  Step const steps[] = {{10, bricks}, {12, empty}, {0, {}}, {10, bricks}};
  XPoint3 const a(0, 0, 0), b(40000, 0, 0), c(40000, 20000, 0), d(0, 20000, 0);
  ProcDessinGL visitor(&drawing, ProcAction::kFaces);
  for (Step const& step : steps) {
    SCOPED_TRACE(step.pattern);
    visitor.ActionPlume(0, 0, 255, step.pattern);
    gl.ClearCalls();
    visitor.ActionFac4T(a, b, c, d);
    EXPECT_EQ(Block("Begin Quads").size(), 4u);
    if (step.texture.empty()) {
      EXPECT_EQ(Count("TexImageMipmaps"), 0);
      EXPECT_EQ(Count("Enable Texture2D"), 0);
      continue;
    }
    EXPECT_EQ(Texture(), step.texture);
    // Texturing only around the quadrilateral.
    std::vector<std::string> const ops = Ops();
    auto const at = [&ops](char const* op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
    EXPECT_LT(at("TexImageMipmaps"), at("Enable Texture2D"));
    EXPECT_LT(at("Enable Texture2D"), at("Begin Quads"));
    EXPECT_EQ(ops.back(), "Disable Texture2D");
  }
  // The lines-only visitor keeps no pattern: its quadrilaterals stay plain.
  ProcDessinGLS linesOnly(&drawing, ProcAction::kLines);
  linesOnly.ActionPlume(0, 0, 255, 10);
  gl.ClearCalls();
  linesOnly.ActionFac4T(a, b, c, d);
  EXPECT_EQ(Block("Begin Quads").size(), 4u);
  EXPECT_EQ(Count("Enable Texture2D"), 0);
}

TEST_F(ProcDessinGLTest, TheTextureLiesInThePlaneOfTheLastNormal) {
  ProcDessinGL visitor(&drawing, ProcAction::kFaces);
  visitor.ActionPlume(0, 0, 255, 8);
  struct Case {
    char const* what;
    XVecteur3 normal;  // zero: no new normal before the facet
    XPoint3 p[4];
    bool newFrame;
  };
  XVecteur3 const none;
  Case const cases[] = {
      {"horizontal", XVecteur3(0, 0, 1),
       {XPoint3(0, 0, 0), XPoint3(40000, 0, 0), XPoint3(40000, 20000, 0), XPoint3(0, 20000, 0)}, true},
      {"the same frame again", none,
       {XPoint3(0, 0, 50), XPoint3(40000, 0, 50), XPoint3(40000, 20000, 50), XPoint3(0, 20000, 50)}, false},
      {"a wall facing +x", XVecteur3(1, 0, 0),
       {XPoint3(7, 0, 0), XPoint3(7, 40000, 0), XPoint3(7, 40000, 20000), XPoint3(7, 0, 20000)}, true},
      {"a roof slope", XVecteur3(0, -1, 1),
       {XPoint3(0, 0, 0), XPoint3(30000, 0, 0), XPoint3(30000, 5000, 5000), XPoint3(0, 5000, 5000)}, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.normal.EstVide()) visitor.ActionNormal(c.normal);
    gl.ClearCalls();
    visitor.ActionFac4T(c.p[0], c.p[1], c.p[2], c.p[3]);
    // The texture state is set with each new frame only.
    EXPECT_EQ(Count("UnpackAlignment"), c.newFrame ? 1 : 0);
    EXPECT_EQ(Count("TextureRepeatLinear"), c.newFrame ? 1 : 0);
    EXPECT_EQ(Count("TextureModulate"), c.newFrame ? 1 : 0);
    if (c.newFrame) {
      EXPECT_EQ(Last("UnpackAlignment"), std::vector<double>({1}));
    }
    auto const st = TexCoords();
    ASSERT_EQ(st.size(), 4u);
    // Laid flat in the facet's plane, one repetition every 40000 units: texture distances are the
    // model distances / 40000, and the first corner, on the texture origin's plane, is at (0, 0)
    // except on the slope, where only distances tell.
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) {
        double const texture = std::hypot(st[i].first - st[j].first, st[i].second - st[j].second);
        EXPECT_NEAR(texture * 40000.0, (c.p[i] - c.p[j]).Norme(), 1e-6) << i << " " << j;
      }
    }
    if (std::string(c.what) != "a roof slope") {
      EXPECT_NEAR(std::abs(st[0].first) + std::abs(st[0].second), 0.0, 1e-12);
      EXPECT_NEAR(std::abs(st[2].first) + std::abs(st[2].second), 1.5, 1e-12);
    }
  }
}

TEST_F(ProcDessinGLTest, TextIsStrokedWithCapitalsAsHighAsTheHeightVector) {
  ProcDessinGL visitor(&drawing, ProcAction::kLines);
  // Standing upright along +x: the base line 2 long (only its direction counts), capitals 250 high.
  XPoint3 const origin(1000, 2000, 300);
  XVecteur3 const width(2, 0, 0), height(0, 0, 250);
  visitor.ActionTxt(origin, height, width, 0.0, 0.0, "H");
  std::vector<std::string> const ops = Ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front(), "PushMatrix");
  EXPECT_EQ(ops[1], "MultMatrix");
  EXPECT_EQ(ops.back(), "PopMatrix");
  // Two stems and a bar, in the vertical plane y = 2000, from the base line to the capital height.
  auto const strips = Strips();
  ASSERT_EQ(strips.size(), 3u);
  double bottom = 1e9, top = -1e9, left = 1e9;
  for (auto const& strip : strips) {
    for (XPoint3 const& p : strip) {
      EXPECT_NEAR(p.y, 2000.0, 1e-9);
      bottom = std::min(bottom, p.z);
      top = std::max(top, p.z);
      left = std::min(left, p.x);
    }
  }
  EXPECT_NEAR(bottom, 300.0, 1e-9);
  EXPECT_NEAR(top, 550.0, 1e-9);
  EXPECT_GE(left, 1000.0);
  // The frame: x along the base line, y up the height, z out of the text, scaled so that 119.05
  // units are the height vector's length.
  std::vector<double> const args = Last("MultMatrix");
  ASSERT_EQ(args.size(), 16u);
  zun::GLMatrix m;
  std::copy(args.begin(), args.end(), m.begin());
  struct Image {
    XPoint3 font;
    XPoint3 model;
  };
  for (Image const& i : {Image{XPoint3(0, 0, 0), origin}, Image{XPoint3(119.05, 0, 0), XPoint3(1250, 2000, 300)},
                         Image{XPoint3(0, 119.05, 0), XPoint3(1000, 2000, 550)},
                         Image{XPoint3(0, 0, 119.05), XPoint3(1000, 1750, 300)}}) {
    auto const q = zun::GLTransform(m, i.font);
    EXPECT_NEAR(q[3], 1.0, 1e-12);
    EXPECT_NEAR((XPoint3(q[0], q[1], q[2]) - i.model).Norme(), 0.0, 1e-9) << i.font.x << i.font.y << i.font.z;
  }
}

TEST_F(ProcDessinGLTest, TextStripsPerCharacterAndTextsThatDrawNothing) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    char const* text;
    XVecteur3 height;
    XVecteur3 width;
    int strips;  // -1: no call at all
  };
  XVecteur3 const up(0, 100, 0), along(1, 0, 0);
  Case const cases[] = {
      {"H", up, along, 3},
      {"HI", up, along, 4},
      // Characters the font lacks take no room and draw nothing; t is a stem and a bar.
      {"\xE9t\xE9", up, along, 2},
      {"", up, along, 0},
      {"H", XVecteur3(), along, -1},
      {"H", up, XVecteur3(), -1},
      {"H", XVecteur3(0, nan, 0), along, -1},
      {nullptr, up, along, -1},
  };
  ProcDessinGL visitor(&drawing, ProcAction::kLines);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "null" : c.text);
    gl.ClearCalls();
    visitor.ActionTxt(XPoint3(), c.height, c.width, 0.0, 0.0, c.text);
    if (c.strips < 0) {
      EXPECT_TRUE(gl.Calls().empty());
      continue;
    }
    EXPECT_EQ(Count("Begin LineStrip"), c.strips);
    EXPECT_EQ(Count("PushMatrix"), 1);
    EXPECT_EQ(Count("PopMatrix"), 1);
  }
  // The second character follows the first along the base line, with no overlap.
  gl.ClearCalls();
  visitor.ActionTxt(XPoint3(), up, along, 0.0, 0.0, "II");
  auto const strips = Strips();
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_GT(strips[1][0].x, strips[0][0].x);
  EXPECT_NEAR(strips[1][0].y, strips[0][0].y, 1e-9);
}

}  // namespace
