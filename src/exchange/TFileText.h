// A text file read whole into memory and handed out line by line, with comments ("//" to the end
// of the line, "/*" to "*/") removed and runs of blanks collapsed, so that line readers such as
// the grid's point file and the text point import only see the data. Line numbers stay those of
// the file: a comment that spans lines still leaves its (empty) lines.
//
// It is also an ordinary text file that callers may write to through TZunFile.
#pragma once

#include <cstdint>

#include "base/TZunFile.h"
#include "base/TMemo.h"

class TFileText : public TZunFile {
 public:
  TFileText();
  ~TFileText() override;

  // Reads the file the reader was pointed at (Specify) and builds its lines; opens and closes the
  // data fork itself. 0, or the first failing code (open, length, memory, read), in which case
  // the reader holds no lines.
  short ITFileText();

  // The number of lines: line ends + 1, so an empty file has one empty line. Not limited to 16
  // bits: a longer file keeps all its lines.
  uint32_t GetNbLine() const { return fNbLine; }
  // Line n (1-based) without its line end; an empty text for 0 or n above the count. Valid until
  // the next ITFileText or the reader's deletion.
  const char* Line(uint32_t n) const;

 private:
  void ReleaseText();

  TMemo fText;
  TMemo fLines;  // offsets of the line starts in fText, one uint32_t per line
  char* fTextAddress = nullptr;
  uint32_t* fLineStarts = nullptr;
  uint32_t fNbLine = 0;
};

namespace zun {
// The in-place cleaning of a text of `length` bytes followed by room for one more byte: comments
// and superfluous blanks removed, every line ended by a NUL, a final NUL after the last line.
// Answers the number of line ends; `cleanedLength` becomes the cleaned length, final NUL included.
uint32_t CleanTextLines(char* text, uint32_t length, uint32_t& cleanedLength);
}  // namespace zun
