// Decoded pictures are read as 32-bit pixel rows whatever the file's own pixel format.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Image.h"

using zun::platform::Image;

TEST(ImageDecode, AGreyPictureReadsAsThirtyTwoBitRows) {
  // A 3 x 2 PNG of 8-bit grey: 0 255 128 / 255 0 255.
  std::string const png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08\x00"
      "\x00\x00\x00\xb8\x1f\x39\xc6\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\x60\xf8\xdf\xc0\xf0\x9f\xe1\x3f"
      "\x00\x0c\x7e\x03\x7e\x09\x06\xb2\xb8\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      73);
  Image const picture = Image::Decode(png);
  ASSERT_FALSE(picture.IsNull());
  ASSERT_EQ(picture.Width(), 3);
  ASSERT_EQ(picture.Height(), 2);
  uint32_t const expected[2][3] = {{0xFF000000u, 0xFFFFFFFFu, 0xFF808080u}, {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(picture.Row(y)[x], expected[y][x]) << x << "," << y;
      EXPECT_EQ(picture.Pixel(x, y), expected[y][x]) << x << "," << y;
    }
  }
  EXPECT_TRUE(Image::Decode("not a picture").IsNull());
}
