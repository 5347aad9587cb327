#include "drawing/ProcDessinGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

}  // namespace
