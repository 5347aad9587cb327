#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "base/ZunFileFixture.h"
#include "base/EValue.h"
#include "platform/Locale.h"

using zun::test::Bytes;
using zun::test::Le32;
using zun::test::ZunFileFixture;

namespace {

// Sets the user's decimal separator for one test.
struct SeparatorScope {
  explicit SeparatorScope(char separator) { zun::platform::SetDecimalSeparatorForTests(separator); }
  ~SeparatorScope() { zun::platform::SetDecimalSeparatorForTests(0); }
};

std::string Text(EValue& value) {
  char text[EVStr::kBufferSize] = "";
  EXPECT_EQ(value.Get(text), 0);
  return text;
}

bool SetText(EValue& value, const std::string& text) {
  std::string copy = text;
  return value.SetStr(copy.data());
}

// Writes a value and reads it back into a fresh value of its kind; answers the bytes written.
std::string RoundTrip(EValue& written, EValue& read) {
  ZunFileFixture f;
  const std::string bytes = f.Written([&](TZunFile& file) { EXPECT_EQ(written.Write(&file), 0); });
  EXPECT_EQ(f.File().OpenDataFork(kReadPermission), 0);
  EXPECT_EQ(read.Read(&f.File()), 0);
  return bytes;
}

// Reads a value from given stored bytes.
short ReadFrom(EValue& value, const std::string& bytes) {
  ZunFileFixture f;
  EXPECT_EQ(f.OpenOver(bytes), 0);
  return value.Read(&f.File());
}

}  // namespace

// One row per kind: what every kind shares (type code, stored size, limits, round trip, text).
TEST(EValue, EveryKind) {
  struct Kind {
    const char* name;
    std::function<std::unique_ptr<EValue>()> make;
    uint32_t type;
    int32_t size;
    double min, max, epsilon;
    const char* typed;  // typed into the field, with limits [-100, 100] set first
    const char* shown;  // Get afterwards
  };
  const Kind kinds[] = {
      {"EReel", [] { return std::make_unique<EReel>(); }, 1, 24, -HUGE_VAL, HUGE_VAL, 1.0842021724855044e-19,
       "-12.75", "-12.750000"},
      {"ELong", [] { return std::make_unique<ELong>(); }, 2, 12, -2147483648.0, 2147483647.0, 1.0, "-12.75",
       "-12"},
      {"EULong", [] { return std::make_unique<EULong>(); }, 2, 12, 0.0, 4294967295.0, 1.0, "-12.75", "0"},
      {"EShort", [] { return std::make_unique<EShort>(); }, 3, 6, -32768.0, 32767.0, 1.0, "150", "100"},
      {"EUShort", [] { return std::make_unique<EUShort>(); }, 3, 6, 0.0, 65535.0, 1.0, "99.99", "99"},
      {"EVStr", [] { return std::make_unique<EVStr>(); }, 4, 2052, 0.0, 2047.0, 1.0, "texte", "texte"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    auto value = k.make();
    EXPECT_EQ(value->Type(), k.type);
    EXPECT_EQ(value->Min(), k.min);
    EXPECT_EQ(value->Max(), k.max);
    EXPECT_EQ(value->MinAbs(), k.min);
    EXPECT_EQ(value->MaxAbs(), k.max);
    EXPECT_EQ(value->Epsilon(), k.epsilon);
    int32_t size = 0;
    value->DoNeedDiskSpace(size);
    EXPECT_EQ(size, k.size);

    EXPECT_EQ(value->SetLimits(5, 5), -1);
    EXPECT_EQ(value->SetLimits(6, 5), -1);
    EXPECT_EQ(value->SetLimits(NAN, 5), -1);
    EXPECT_EQ(value->Max(), k.max);
    if (k.type != 4) {
      ASSERT_EQ(value->SetLimits(-100, 100), 0);
    }
    SetText(*value, k.typed);
    EXPECT_EQ(Text(*value), k.shown);

    auto read = k.make();
    const std::string bytes = RoundTrip(*value, *read);
    EXPECT_EQ(static_cast<int32_t>(bytes.size()), k.size);
    EXPECT_EQ(Text(*read), k.shown);
    EXPECT_EQ(read->Min(), value->Min());
    EXPECT_EQ(read->Max(), value->Max());

    // A value of another type answers nothing.
    value->SetType(9);
    char text[8] = "same";
    EXPECT_EQ(value->Get(text), kEValueWrongType);
    EXPECT_STREQ(text, "same");
  }
}

TEST(EValue, StoredLayoutsFieldByField) {
  ELong l(-1);
  l.SetLimits(-2, 3);
  EShort s(-1);
  s.SetLimits(-2, 3);
  EUShort us(65535);
  EReel r(1.5);
  r.SetLimits(0, 2);
  ZunFileFixture f;
  const std::string bytes = f.Written([&](TZunFile& file) {
    EXPECT_EQ(l.Write(&file) | s.Write(&file) | us.Write(&file) | r.Write(&file), 0);
  });
  std::string expected = Le32(uint32_t(-1)) + Le32(uint32_t(-2)) + Le32(3);
  expected += Bytes({0xFF, 0xFF, 0xFE, 0xFF, 3, 0});
  expected += Bytes({0xFF, 0xFF, 0, 0, 0xFF, 0xFF});
  expected += Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40});
  EXPECT_EQ(bytes, expected);

  char hello[] = "hello";
  EVStr t(hello);
  t.SetLimits(1, 300);
  const std::string text = f.Written([&](TZunFile& file) { EXPECT_EQ(t.Write(&file), 0); });
  ASSERT_EQ(text.size(), 2052u);
  EXPECT_EQ(text.substr(0, 6), std::string("hello\0", 6));
  EXPECT_EQ(text.substr(6, 2042), std::string(2042, '\0'));
  EXPECT_EQ(text.substr(2048), Bytes({1, 0, 0x2C, 0x01}));
}

TEST(EValue, IntegerTextIsClampedThenTruncated) {
  EShort s;
  ASSERT_EQ(s.SetLimits(0, 10), 0);
  struct Step {
    const char* text;
    int16_t value;
    bool changed;
  };
  const Step steps[] = {
      {"12.7", 10, true}, {"-3", 0, true},  {"7.9", 7, true},  {"  7", 7, false},
      {"abc", 7, false},  {"", 7, false},   {"nan", 7, false}, {"-nan", 7, false},
      {"inf", 10, true},  {"2,9", 2, true},  // integers read no decimal comma
  };
  for (const Step& st : steps) {
    EXPECT_EQ(SetText(s, st.text), st.changed) << st.text;
    EXPECT_EQ(static_cast<int16_t>(s), st.value) << st.text;
  }

  // Beyond the type's range the value saturates instead of wrapping.
  ELong l;
  EULong ul;
  EXPECT_TRUE(SetText(l, "-1e20"));
  EXPECT_EQ(static_cast<int32_t>(l), INT32_MIN);
  EXPECT_TRUE(SetText(ul, "1e20"));
  EXPECT_EQ(static_cast<uint32_t>(ul), 4294967295u);
  EXPECT_EQ(Text(ul), "4294967295");
  EXPECT_TRUE(SetText(ul, "3000000000"));
  EXPECT_EQ(Text(ul), "3000000000");
}

TEST(EValue, RealTextIsStoredUnclampedButSetClamps) {
  EReel r;
  ASSERT_EQ(r.SetLimits(0, 10), 0);
  EXPECT_TRUE(SetText(r, "12.5"));
  EXPECT_EQ(r.Get(), 12.5);
  EXPECT_FALSE(SetText(r, "12.5"));
  EXPECT_FALSE(SetText(r, "not a number"));
  EXPECT_FALSE(SetText(r, "nan"));
  EXPECT_EQ(r.Get(), 12.5);
  r.Set(12.5);
  EXPECT_EQ(r.Get(), 10.0);
  r.Set(-1);
  EXPECT_EQ(r.Get(), 0.0);

  // Huge values show in a form that reads back instead of a cut text.
  EReel big(1e300);
  const std::string text = Text(big);
  EXPECT_LT(text.size(), 256u);
  EReel back;
  EXPECT_TRUE(SetText(back, text));
  EXPECT_EQ(back.Get(), 1e300);
}

TEST(EValue, DecimalSeparatorOfTheUser) {
  {
    SeparatorScope comma(',');
    EReel r;
    char typed[] = "1,5";
    EXPECT_TRUE(r.SetStr(typed));
    EXPECT_EQ(r.Get(), 1.5);
    EXPECT_STREQ(typed, "1,5");
    EXPECT_EQ(Text(r), "1,500000");
    // A point typed anyway is read, and the text comes back with the user's separator.
    char pointed[] = "2.25";
    EXPECT_TRUE(r.SetStr(pointed));
    EXPECT_EQ(r.Get(), 2.25);
    EXPECT_STREQ(pointed, "2,25");
    char both[] = "3.5 and 4.5";
    Point2Virgule(both);
    EXPECT_STREQ(both, "3,5 and 4,5");
    Virgule2Point(both);
    EXPECT_STREQ(both, "3.5 and 4.5");
  }
  {
    SeparatorScope point('.');
    EReel r(1.5);
    EXPECT_EQ(Text(r), "1.500000");
    char typed[] = "1.5";
    EXPECT_FALSE(r.SetStr(typed));
    char comma[] = "7,5";
    Virgule2Point(comma);
    EXPECT_STREQ(comma, "7,5");
  }
}

TEST(EValue, LimitsAndTheirFlags) {
  ELong l(500);
  EXPECT_EQ(l.SetLimits(-1e12, 10), 0);
  EXPECT_EQ(l.Min(), -2147483648.0);
  EXPECT_EQ(l.Max(), 10.0);
  EXPECT_EQ(l.GetFlags() & (kEValueMinLimited | kEValueMaxLimited), uint32_t(kEValueMinLimited));
  EXPECT_EQ(static_cast<int32_t>(l), 500);  // not re-clamped; a typed read clears the flags
  EXPECT_EQ(l.GetFlags(), uint32_t(kEValueLong));

  EShort s;
  EXPECT_EQ(s.SetLimits(-5.9, 1e6), 0);
  EXPECT_EQ(s.Min(), -5.0);  // truncated towards zero
  EXPECT_EQ(s.Max(), 32767.0);
  EXPECT_EQ(s.GetFlags() & kEValueMaxLimited, uint32_t(kEValueMaxLimited));

  // Limits entirely outside the type's range saturate instead of wrapping.
  EUShort us;
  EXPECT_EQ(us.SetLimits(-9e9, -8e9), 0);
  EXPECT_LE(us.Min(), us.Max());
}

TEST(EValue, TypedReadsCheckTheType) {
  EReel r(2.5);
  r.SetType(kEValueLong);
  EXPECT_EQ(static_cast<double>(r), 0.0);
  EXPECT_TRUE(r.GetFlags() & kEValueWrongType);
  r.SetType(kEValueReel);
  r.SetFlg(kEValueWrongType);
  EXPECT_EQ(static_cast<double>(r), 2.5);
  EXPECT_EQ(r.GetFlags(), uint32_t(kEValueReel));

  ELong l(7);
  EULong copy;
  copy.SetType(kEValueShort);
  EXPECT_EQ(static_cast<uint32_t>(copy), 0u);
  ELong other;
  other = l;
  EXPECT_EQ(static_cast<int32_t>(other), 7);
  // Same code for signed and unsigned 32-bit.
  EXPECT_EQ(EULong().Type(), ELong().Type());
}

TEST(EValue, TextLengthRules) {
  EVStr t;
  ASSERT_EQ(t.SetLimits(3, 5), 0);
  struct Step {
    const char* text;
    const char* stored;
    bool changed;
  };
  const Step steps[] = {
      {"ab", "000", true}, {"abcdefg", "abcde", true}, {"abcd", "abcd", true}, {"abcd", "abcd", false}};
  for (const Step& st : steps) {
    EXPECT_EQ(SetText(t, st.text), st.changed) << st.text;
    EXPECT_STREQ(static_cast<char*>(t), st.stored) << st.text;
  }
  // Its own text given back.
  EXPECT_FALSE(t.SetStr(t));

  EVStr::gTrashChar = 0;
  t[-1] = 'X';
  t[6] = 'Y';
  EXPECT_STREQ(static_cast<char*>(t), "abcd");
  EXPECT_EQ(&t[-1], &EVStr::gTrashChar);
  EXPECT_EQ(&t[static_cast<int>(t.Max()) + 1], &EVStr::gTrashChar);
  EXPECT_EQ(&t[5], static_cast<char*>(t) + 5);
  EVStr::gTrashChar = 0;

  const std::string longText(3000, 'z');
  EVStr full;
  EXPECT_TRUE(SetText(full, longText));
  EXPECT_EQ(std::strlen(full), 2047u);

  CUniString_AC unicode("caf\xC3\xA9");
  EVStr fromUnicode;
  EXPECT_TRUE(fromUnicode.SetUniStr(&unicode));
  EXPECT_STREQ(static_cast<char*>(fromUnicode), "caf\x8E");  // Mac Roman
}

TEST(EValue, DamagedStoredValuesStaySafe) {
  // A text with no terminator in its 2048 bytes and lengths beyond the buffer.
  EVStr t;
  std::string bytes = std::string(2048, 'q') + Bytes({0x10, 0x27, 0x88, 0x13});  // 10000, 5000
  EXPECT_EQ(ReadFrom(t, bytes), 0);
  EXPECT_EQ(t.Min(), 0.0);
  EXPECT_EQ(t.Max(), 2047.0);
  EXPECT_EQ(std::strlen(t), 2047u);
  EXPECT_EQ(&t[5000], &EVStr::gTrashChar);

  // Lengths in order but the text longer than the maximum.
  EVStr cut;
  bytes = std::string(100, 'q') + std::string(1948, '\0') + Bytes({2, 0, 10, 0});
  EXPECT_EQ(ReadFrom(cut, bytes), 0);
  EXPECT_EQ(cut.Min(), 2.0);
  EXPECT_EQ(cut.Max(), 10.0);
  EXPECT_EQ(std::strlen(cut), 10u);

  // A cut record: the code says so and the text is still terminated.
  EVStr shortRecord;
  EXPECT_EQ(ReadFrom(shortRecord, std::string(40, 'q')), kEofErr);
  EXPECT_LE(std::strlen(shortRecord), 2047u);

  // Inverted or NaN limits give way to the kind's own; the value read stays.
  auto dbl = [](double d) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &d, 8);
    return out;
  };
  EReel r;
  EXPECT_EQ(ReadFrom(r, dbl(4.0) + dbl(10.0) + dbl(1.0)), 0);
  EXPECT_EQ(r.Get(), 4.0);
  EXPECT_EQ(r.Min(), -HUGE_VAL);
  EXPECT_EQ(r.Max(), HUGE_VAL);
  EXPECT_EQ(ReadFrom(r, dbl(4.0) + dbl(NAN) + dbl(1.0)), 0);
  EXPECT_EQ(r.Min(), -HUGE_VAL);
  // Ordered limits from a file are kept even when the value lies outside them.
  EXPECT_EQ(ReadFrom(r, dbl(40.0) + dbl(0.0) + dbl(10.0)), 0);
  EXPECT_EQ(r.Get(), 40.0);
  EXPECT_EQ(r.Max(), 10.0);

  EShort s;
  EXPECT_EQ(ReadFrom(s, Bytes({7, 0, 10, 0, 2, 0})), 0);
  EXPECT_EQ(static_cast<int16_t>(s), 7);
  EXPECT_EQ(s.Min(), -32768.0);
  EXPECT_EQ(s.Max(), 32767.0);
}
