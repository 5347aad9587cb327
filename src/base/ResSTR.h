// A numbered string list of the application's resources.
#pragma once

#include <string>
#include <vector>

class ResSTR {
 public:
  explicit ResSTR(short id);

  // Copies line n into `dst` (256 bytes, texts cut to 255 characters): an empty text for 0,
  // "Undefined Message" when n is beyond the count.
  void Line(unsigned short n, char* dst) const;
  short GetNbMax() const { return static_cast<short>(fLines.size()); }
  short GetId() const { return fId; }

  // The program's two tables: messages (1999) and tool prompts (2000), loaded on first use.
  static const ResSTR& Messages();
  static const ResSTR& Prompts();

 private:
  short fId;
  std::vector<std::string> fLines;
};
