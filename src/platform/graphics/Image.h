// A picture of 32-bit pixels that plays the part of a drawing port: the window's backing picture,
// the off-screen buffer and the cursor overlay are each one. Pixels are 0xAARRGGBB words, rows top
// to bottom, so the device's own raster routines write them directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zun::platform {

class Image {
 public:
  // An opaque picture starts white; a transparent one (the overlay) starts clear.
  Image();
  Image(int width, int height, bool opaque = true);
  ~Image();
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool IsNull() const;
  int Width() const;
  int Height() const;
  bool IsOpaque() const;
  // Row y's pixels (Width() words); null outside the picture.
  uint32_t* Row(int y);
  const uint32_t* Row(int y) const;
  // 0 outside the picture.
  uint32_t Pixel(int x, int y) const;
  void Fill(uint32_t argb);
  // Copies the rectangle [left, right) x [top, bottom) of source to the same place here; the part
  // outside either picture is left out.
  void CopyRect(const Image& source, int left, int top, int right, int bottom);
  // A copy of the rectangle scaled to width x height (smooth), as a new opaque picture.
  Image Scaled(int left, int top, int right, int bottom, int width, int height) const;

  bool SavePng(const std::string& path) const;
  // JPEG bytes of the picture; quality 0 (lowest) to 100. Empty on failure.
  std::string EncodeJpeg(int quality) const;
  // The picture held in PNG or JPEG bytes; a null picture when they hold none.
  static Image Decode(const std::string& bytes);

  struct Impl;
  Impl* GetImpl() const { return fImpl.get(); }

 private:
  std::unique_ptr<Impl> fImpl;
};

}  // namespace zun::platform
