// A document as the tool and command tests need it: made and initialised, with a recording drawing
// context in place of its view and a message line that keeps every text written on it.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "drawing/TDessin.h"
#include "platform/framework/MessageLine.h"

namespace zun::test {

class RecordingLine : public zun::framework::MessageLine {
 public:
  void Show(const char* text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

// Message n of the message table formatted with its arguments, as the message line shows it.
inline std::string FormatMessage(short n, ...) {
  char format[256];
  std::snprintf(format, sizeof format, "%s", GetZunMessage(n));
  char text[256];
  va_list args;
  va_start(args, n);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// `Doc` is TZunDoc or a test's subclass of it.
template <typename Doc = TZunDoc>
struct DocumentWithView {
  Doc doc;
  TDessin drawing;
  RecordingLine line;
  short initCode = 0;

  DocumentWithView() {
    initCode = doc.ITZunDoc();
    doc.SetDessin(&drawing);
    doc.SetMessageLine(&line);
  }
  // The drawing and the line go before the document (members end in reverse order): the document
  // must not reach them from its own destructor.
  ~DocumentWithView() {
    doc.SetMessageLine(nullptr);
    doc.SetDessin(nullptr);
  }
};

}  // namespace zun::test
