#include "platform/framework/Environment.h"

#include <gtest/gtest.h>

namespace {

using namespace zun::framework;

class EnvironmentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    gUseOpenGL = 1;
    SetOpenGLProbe(nullptr);
    SetHasOpenGL(false);
  }
};

TEST_F(EnvironmentTest, OpenGLIsProbedOnceAtTheFirstQuestionAndTheAnswerKept) {
  struct Case {
    char const* what;
    bool probeAnswers;
    bool expected;
  };
  for (Case const c : {Case{"available", true, true}, Case{"not available", false, false}}) {
    SCOPED_TRACE(c.what);
    int asked = 0;
    bool answer = c.probeAnswers;
    SetOpenGLProbe([&] {
      ++asked;
      return answer;
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(HasOpenGL(), c.expected);
    // The machine's answer is not asked again, even if it would change.
    answer = !answer;
    EXPECT_EQ(HasOpenGL(), c.expected);
    EXPECT_EQ(asked, 1);
  }
  // Without a probe there is no OpenGL.
  SetOpenGLProbe(nullptr);
  EXPECT_FALSE(HasOpenGL());
}

TEST_F(EnvironmentTest, OpenGLSwitchedOffIsNeverProbed) {
  int asked = 0;
  SetOpenGLProbe([&] {
    ++asked;
    return true;
  });
  gUseOpenGL = 0;
  EXPECT_FALSE(HasOpenGL());
  EXPECT_EQ(asked, 0);
  gUseOpenGL = 1;
  EXPECT_TRUE(HasOpenGL());
  EXPECT_EQ(asked, 1);
}

}  // namespace
