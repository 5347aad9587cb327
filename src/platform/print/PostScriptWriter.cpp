#include "platform/print/PostScriptWriter.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics/Image.h"

namespace zun::platform {

namespace {

// Printer files are a few lines of text; anything larger is not one of ours.
constexpr qint64 kMaxPrinterFile = 1 << 20;

std::string Points(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", std::lround(std::ceil(v)));
  return text;
}

// The bytes in ASCII base-85, ended by its end mark, in lines of at most 75 characters.
std::string Ascii85(QByteArray const& bytes) {
  std::string out;
  out.reserve(static_cast<std::size_t>(bytes.size()) * 5 / 4 + bytes.size() / 60 + 8);
  int column = 0;
  auto put = [&](char c) {
    out += c;
    if (++column == 75) {
      out += '\n';
      column = 0;
    }
  };
  qsizetype const n = bytes.size();
  for (qsizetype at = 0; at < n; at += 4) {
    qsizetype const take = std::min<qsizetype>(4, n - at);
    uint32_t word = 0;
    for (qsizetype i = 0; i < 4; ++i) {
      word = word << 8 | (i < take ? static_cast<uint8_t>(bytes[at + i]) : 0u);
    }
    if (word == 0 && take == 4) {
      put('z');
      continue;
    }
    char digits[5];
    for (int i = 4; i >= 0; --i) {
      digits[i] = static_cast<char>('!' + word % 85);
      word /= 85;
    }
    for (qsizetype i = 0; i <= take; ++i) put(digits[i]);
  }
  out += "~>\n";
  return out;
}

// The part of the picture that is not white, as a PostScript image in the device's units; empty
// when all of it is white.
std::string PictureOf(Image const& picture) {
  int const w = picture.Width();
  int const h = picture.Height();
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    uint32_t const* row = picture.Row(y);
    for (int x = 0; x < w; ++x) {
      if ((row[x] & 0xFFFFFFu) == 0xFFFFFFu) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left) return {};
  int const cw = right - left + 1;
  int const ch = bottom - top + 1;
  QByteArray rgb;
  rgb.reserve(static_cast<qsizetype>(cw) * ch * 3);
  for (int y = top; y <= bottom; ++y) {
    uint32_t const* row = picture.Row(y);
    for (int x = left; x <= right; ++x) {
      rgb.append(static_cast<char>(row[x] >> 16 & 0xFF));
      rgb.append(static_cast<char>(row[x] >> 8 & 0xFF));
      rgb.append(static_cast<char>(row[x] & 0xFF));
    }
  }
  // A zlib stream after Qt's four bytes of length: what the Flate filter reads.
  QByteArray const packed = qCompress(rgb, 9).mid(4);
  char head[256];
  // The rows run down the page as the device's y does: the unit square maps onto them as it stands.
  std::snprintf(head, sizeof head,
                "gsave %d %d translate %d %d scale\n%d %d 8 [%d 0 0 %d 0 0] currentfile /ASCII85Decode filter "
                "/FlateDecode filter false 3 colorimage\n",
                left, top, cw, ch, cw, ch, cw, ch);
  return head + Ascii85(packed) + "grestore\n";
}

}  // namespace

PostScriptWriter::PostScriptWriter(double width, double height, double unitsPerPoint)
    : fWidth(width > 0 ? width : 1.0),
      fHeight(height > 0 ? height : 1.0),
      fUnits(unitsPerPoint > 0 && std::isfinite(unitsPerPoint) ? unitsPerPoint : 1.0) {
  std::string const w = Points(fWidth);
  std::string const h = Points(fHeight);
  fText = "%!PS-Adobe-3.0\n%%Creator: ZuN\n%%BoundingBox: 0 0 " + w + " " + h +
          "\n%%Pages: (atend)\n%%EndComments\n%%BeginSetup\n<< /PageSize [" + w + " " + h +
          "] >> setpagedevice\n%%EndSetup\n";
}

void PostScriptWriter::BeginPage() {
  if (fInPage) EndPage();
  ++fPages;
  std::string const n = std::to_string(fPages);
  char flip[128];
  std::snprintf(flip, sizeof flip, "0 %.4f translate 1 -1 scale\n", fHeight);
  // The device's y runs down the page from its top edge.
  fText += "%%Page: " + n + " " + n + "\nsave\n" + flip;
  if (fUnits != 1.0) {
    std::snprintf(flip, sizeof flip, "%.6f %.6f scale\n", 1.0 / fUnits, 1.0 / fUnits);
    fText += flip;
  }
  fPage.clear();
  fInPage = true;
}

void PostScriptWriter::EndPage(Image const* fills) {
  if (!fInPage) return;
  if (fills != nullptr && !fills->IsNull()) fText += PictureOf(*fills);
  fText += fPage;
  fPage.clear();
  fText += "\nrestore\nshowpage\n";
  fInPage = false;
}

void PostScriptWriter::PicComment(short kind, const char* data, std::size_t length) {
  if (kind != kPostScriptText || data == nullptr || length == 0) return;
  if (!fInPage) BeginPage();
  fPage.append(data, length);
}

std::string PostScriptWriter::Finish() {
  EndPage();
  return fText + "%%Trailer\n%%Pages: " + std::to_string(fPages) + "\n%%EOF\n";
}

bool WritePostScriptFile(const std::string& path, const std::string& text) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool LoadPrinterFile(const std::string& name, std::string* bytes) {
  if (bytes == nullptr) return false;
  bytes->clear();
  // Only a plain name inside the program's own data: never a path of the user's.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
    return false;
  }
  QFile file(QStringLiteral(":/ps/") + QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray const read = file.read(kMaxPrinterFile);
  bytes->assign(read.constData(), static_cast<std::size_t>(read.size()));
  return true;
}

}  // namespace zun::platform
