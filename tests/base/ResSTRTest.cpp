#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/SystemUtils.h"
#include "prefs/MessageArguments.h"
#include "base/ResSTR.h"

namespace {

// The printf conversions of a format, one letter per argument (d, u, f, s), or "!" followed by
// the offending text for a conversion that no message may use (lengths, '*', %n, ...).
std::string ConversionKinds(const char* format) {
  std::string kinds;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    const char* start = p;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    switch (*p) {
      case 'd':
      case 'i':
        kinds += 'd';
        break;
      case 'u':
        kinds += 'u';
        break;
      case 'f':
      case 'g':
      case 'e':
        kinds += 'f';
        break;
      case 's':
        kinds += 's';
        break;
      default:
        return "!" + std::string(start);
    }
    if (*p == '\0') break;
  }
  return kinds;
}

std::string Line(const ResSTR& table, unsigned short n) {
  char text[256];
  table.Line(n, text);
  return text;
}

}  // namespace

TEST(ResSTR, LinesOfTheTwoTables) {
  const ResSTR& messages = ResSTR::Messages();
  ASSERT_GT(messages.GetNbMax(), 400);
  EXPECT_EQ(messages.GetId(), 1999);
  EXPECT_EQ(Line(messages, 0), "");
  EXPECT_EQ(Line(messages, 184), "Construction history on");
  EXPECT_EQ(Line(messages, static_cast<unsigned short>(messages.GetNbMax() + 1)), "Undefined Message");
  EXPECT_EQ(Line(messages, 65535), "Undefined Message");
  EXPECT_STREQ(GetZunMessage(185), "Construction history off");

  ResSTR missing(1234);
  EXPECT_EQ(missing.GetNbMax(), 0);
  EXPECT_EQ(Line(missing, 1), "Undefined Message");
}

// Every message's conversions agree with the arguments its callers pass; so do the fixed fields
// that some messages fill.
TEST(ResSTR, MessageFormatsAgreeWithTheirArguments) {
  const ResSTR& messages = ResSTR::Messages();
  for (int n = 1; n <= messages.GetNbMax(); ++n) {
    std::string text = Line(messages, static_cast<unsigned short>(n));
    EXPECT_EQ(ConversionKinds(text.c_str()), zun::MessageArgumentKinds(static_cast<short>(n)))
        << "message " << n << ": " << text;
  }
  for (const zun::MessageArguments& entry : zun::kMessageArguments) {
    EXPECT_NE(Line(messages, static_cast<unsigned short>(entry.number)), "") << entry.number;
  }
  // Names of saved drawings, layers and environments, and dimension texts: 32-byte fields.
  for (short n : {13, 15, 16, 17, 18, 232, 236, 401, 402, 404}) {
    char name[64];
    std::snprintf(name, sizeof name, Line(messages, static_cast<unsigned short>(n)).c_str(), 128);
    EXPECT_LT(std::strlen(name), 32u) << "message " << n;
  }
  // First items of the list pop-ups.
  for (short n : {204, 205, 294, 295, 403, 405, 422}) {
    EXPECT_LT(Line(messages, static_cast<unsigned short>(n)).size(), 30u) << "message " << n;
  }
  // Prompts are shown through "%s": none may hold a conversion.
  const ResSTR& prompts = ResSTR::Prompts();
  for (int n = 1; n <= prompts.GetNbMax(); ++n) {
    std::string text = Line(prompts, static_cast<unsigned short>(n));
    EXPECT_EQ(ConversionKinds(text.c_str()), "") << "prompt " << n << ": " << text;
  }
}


// Every prompt line holds a command number, a step and a text, as the tools look them up.
TEST(ResSTR, PromptLinesNameTheirCommandAndStep) {
  const ResSTR& prompts = ResSTR::Prompts();
  ASSERT_GT(prompts.GetNbMax(), 0);
  for (int n = 1; n <= prompts.GetNbMax(); ++n) {
    const std::string text = Line(prompts, static_cast<unsigned short>(n));
    unsigned command = 0;
    int step = -1;
    int textStart = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%u : %d : %n", &command, &step, &textStart), 2) << text;
    EXPECT_GT(command, 0u) << text;
    EXPECT_GE(step, 0) << text;
    EXPECT_GT(text.size(), static_cast<std::size_t>(textStart)) << text;
  }
  EXPECT_EQ(GetZunNbFoncMessage(), prompts.GetNbMax());
}
