#include "exchange/TFileText.h"

#include <cstdint>

#include "base/FourCC.h"

namespace zun {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The cleaning runs in place: every output byte replaces at least one input byte already read,
// so the output position never passes the input position.
class LineCleaner {
 public:
  LineCleaner(char* text, uint32_t length) : fText(text), fLength(length) {}

  uint32_t Run(uint32_t& cleanedLength) {
    while (fIn < fLength) {
      const char c = fText[fIn];
      if (IsBlank(c)) {
        Blank();
        while (fIn < fLength && IsBlank(fText[fIn])) ++fIn;
      } else if (IsLineEnd(c)) {
        LineEnd();
      } else if (c == '/' && fIn + 1 < fLength && fText[fIn + 1] == '/') {
        Blank();
        fIn += 2;
        SkipLineComment();
      } else if (c == '/' && fIn + 1 < fLength && fText[fIn + 1] == '*') {
        Blank();
        fIn += 2;
        SkipBlockComment();
      } else {
        fText[fOut++] = c;
        ++fIn;
      }
    }
    fText[fOut++] = '\0';
    cleanedLength = fOut;
    return fLineEnds;
  }

 private:
  bool At(uint32_t i, char c) const { return i < fLength && fText[i] == c; }

  // One blank, unless the line is empty so far or already ends with one.
  void Blank() {
    if (fOut > 0 && fText[fOut - 1] != ' ' && fText[fOut - 1] != '\0') fText[fOut++] = ' ';
  }

  // At a CR or LF: ends the line (a trailing blank becomes its terminator); an LF right after
  // belongs to the same line end.
  void LineEnd() {
    if (fOut == 0 || fText[fOut - 1] != ' ') {
      fText[fOut++] = '\0';
    } else {
      fText[fOut - 1] = '\0';
    }
    ++fLineEnds;
    ++fIn;
    if (At(fIn, '\n')) ++fIn;
  }

  // Skips to the character that ends the line, left for the main loop to handle as a line end:
  // the LF of a CR LF pair, a CR alone, or an LF with no CR on either side. Nothing is written
  // during the skip, so the character before the current one is still the file's. A comment that
  // ends the text takes the blanks before it along, as a line end would.
  void SkipLineComment() {
    for (; fIn < fLength; ++fIn) {
      const char c = fText[fIn];
      const bool afterCr = fText[fIn - 1] == '\r';
      if (c == '\n' && afterCr) return;
      if (c == '\r' && !At(fIn + 1, '\n')) return;
      if (c == '\n' && !afterCr && !At(fIn + 1, '\r')) return;
    }
    if (fOut > 0 && fText[fOut - 1] == ' ') --fOut;
  }

  // Skips to the "*/" (or the end of the text), keeping the line ends inside so that the lines
  // after the comment keep their numbers.
  void SkipBlockComment() {
    while (fIn < fLength) {
      if (fText[fIn] == '*' && At(fIn + 1, '/')) {
        fIn += 2;
        return;
      }
      if (IsLineEnd(fText[fIn])) {
        LineEnd();
      } else {
        ++fIn;
      }
    }
  }

  char* fText;
  uint32_t fLength;
  uint32_t fIn = 0;
  uint32_t fOut = 0;
  uint32_t fLineEnds = 0;
};

}  // namespace

uint32_t CleanTextLines(char* text, uint32_t length, uint32_t& cleanedLength) {
  return LineCleaner(text, length).Run(cleanedLength);
}

}  // namespace zun

TFileText::TFileText() : TZunFile(zun::FourCC("TEXT"), zun::FourCC("CWIE")) {}

TFileText::~TFileText() { ReleaseText(); }

void TFileText::ReleaseText() {
  fText.UnlockAll();
  fText.Free();
  fLines.UnlockAll();
  fLines.Free();
  fTextAddress = nullptr;
  fLineStarts = nullptr;
  fNbLine = 0;
}

short TFileText::ITFileText() {
  ReleaseText();

  if (short err = OpenDataFork(kReadPermission)) return err;
  int32_t length = 0;
  short err = GetDataLength(length);
  if (err == 0) err = fText.Init(static_cast<uint32_t>(length) + 1);
  void* address = nullptr;
  if (err == 0) err = fText.Lock(&address);
  if (err == 0) {
    int32_t count = length;
    err = Read(address, &count);
    if (err == 0 && count != length) err = kEofErr;
  }
  const short closed = CloseDataFork();
  if (err == 0) err = closed;
  if (err != 0) {
    ReleaseText();
    return err;
  }

  char* text = static_cast<char*>(address);
  text[length] = '\0';
  uint32_t cleaned = 0;
  const uint32_t lineEnds = zun::CleanTextLines(text, static_cast<uint32_t>(length), cleaned);
  const uint64_t lineCount = uint64_t{lineEnds} + 1;

  fText.Unlock();
  err = fText.Resize(cleaned);
  if (err == 0) err = fText.Lock(&address);
  void* starts = nullptr;
  if (err == 0) {
    err = lineCount * sizeof(uint32_t) > UINT32_MAX
              ? short{kMemoOutOfMemory}
              : fLines.Init(static_cast<uint32_t>(lineCount * sizeof(uint32_t)));
  }
  if (err == 0) err = fLines.Lock(&starts);
  if (err != 0) {
    ReleaseText();
    return err;
  }
  fTextAddress = static_cast<char*>(address);
  fLineStarts = static_cast<uint32_t*>(starts);

  // Each line starts after the terminator of the one before. A NUL byte of the file itself cuts
  // its line short; the walk stays inside the text, whose final NUL ends every later line.
  uint32_t position = 0;
  for (uint64_t i = 0; i < lineCount; ++i) {
    fLineStarts[i] = position;
    while (position + 1 < cleaned && fTextAddress[position] != '\0') ++position;
    if (position + 1 < cleaned) ++position;
  }
  fNbLine = static_cast<uint32_t>(lineCount);
  return 0;
}

const char* TFileText::Line(uint32_t n) const {
  if (n == 0 || n > fNbLine) return "";
  return fTextAddress + fLineStarts[n - 1];
}
