#include "platform/Resources.h"

#include "platform/MacRoman.h"

#include <QFile>
#include <QString>

#include <cstdlib>

namespace zun::platform {

// Format of a list (UTF-8): one entry per line, "<number><TAB><text>", numbers ascending from 1; lines
// starting with '#' are comments. Numbers not listed read as empty lines. "\r" in a text stands
// for the carriage return that separates lines of a message.
std::vector<std::string> LoadStringList(int id) {
  std::vector<std::string> lines;
  QFile file(QStringLiteral(":/strings/%1.txt").arg(id));
  if (!file.open(QIODevice::ReadOnly)) return lines;
  while (!file.atEnd()) {
    QByteArray raw = file.readLine();
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    if (raw.isEmpty() || raw.startsWith('#')) continue;
    int tab = raw.indexOf('\t');
    if (tab <= 0) continue;
    bool ok = false;
    int number = raw.left(tab).toInt(&ok);
    if (!ok || number < 1 || number > 32767) continue;
    // Lists are authored in UTF-8; the program's own texts are Mac Roman.
    std::string text = Utf8ToMacRoman(raw.mid(tab + 1).replace("\\r", "\r").toStdString());
    if (static_cast<std::size_t>(number) > lines.size()) lines.resize(static_cast<std::size_t>(number));
    lines[static_cast<std::size_t>(number) - 1] = std::move(text);
  }
  return lines;
}

std::string LoadResource(const char type[4], int id) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    char const c = type[i];
    bool const plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  QFile file(QStringLiteral(":/rsrc/%1_%2.bin").arg(QString::fromLatin1(name.c_str())).arg(id));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray const bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string LoadNamedResource(const std::string& type, const std::string& name) {
  QString const t = QString::fromStdString(type);
  QFile file(QStringLiteral(":/%1/%2.%1").arg(t, QString::fromStdString(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray const bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace zun::platform
