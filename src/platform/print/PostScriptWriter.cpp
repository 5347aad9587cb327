#include "platform/print/PostScriptWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cmath>
#include <cstdio>

namespace zun::platform {

namespace {

// Printer files are a few lines of text; anything larger is not one of ours.
constexpr qint64 kMaxPrinterFile = 1 << 20;

std::string Points(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", std::lround(std::ceil(v)));
  return text;
}

}  // namespace

PostScriptWriter::PostScriptWriter(double width, double height)
    : fWidth(width > 0 ? width : 1.0), fHeight(height > 0 ? height : 1.0) {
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
  char flip[64];
  std::snprintf(flip, sizeof flip, "0 %.4f translate 1 -1 scale\n", fHeight);
  // The device's y runs down the page from its top edge.
  fText += "%%Page: " + n + " " + n + "\nsave\n" + flip;
  fInPage = true;
}

void PostScriptWriter::EndPage() {
  if (!fInPage) return;
  fText += "\nrestore\nshowpage\n";
  fInPage = false;
}

void PostScriptWriter::PicComment(short kind, const char* data, std::size_t length) {
  if (kind != kPostScriptText || data == nullptr || length == 0) return;
  if (!fInPage) BeginPage();
  fText.append(data, length);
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
