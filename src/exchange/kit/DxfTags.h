// The group-code / value pairs of a DXF file, ASCII or binary (found by its sentinel), read from
// bytes in memory. Never reads past the end: a value cut by the end of the bytes ends the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kit {

struct DxfTag {
  int code = -1;
  std::string_view raw;  // the text of an ASCII value or a binary string; the bytes of a chunk
  double real = 0;       // binary numbers
  int64_t integer = 0;
  bool typed = false;    // a binary number: real / integer hold it
  // The bytes that may be read from raw.data() on, at least raw.size(): the reader's tags lie in
  // the file's bytes, whose rest a number's parse may load whole; 0 for a tag made by hand.
  std::size_t room = 0;

  double asReal() const;
  int64_t asInt() const;
  uint64_t asHandle() const;  // 0 when the text is no hexadecimal handle
  // The text with the spaces around it removed (names of sections and records).
  std::string_view trimmed() const;
  bool is(int c, std::string_view value) const;
};

enum class ValueType { kString, kReal, kInt16, kInt32, kInt64, kBool, kBinary };
ValueType TypeOfCode(int code);

class DxfTagReader {
 public:
  explicit DxfTagReader(std::string_view bytes);
  bool isBinary() const { return binary_; }
  // The next tag; false at the end of the bytes or where they stop making tags. Inline: the
  // readers ask for every tag of a drawing.
  bool next(DxfTag& tag) {
    if (pending_) {
      pending_ = false;
      tag = held_;
      return held_.code >= 0;
    }
    // Read straight into the caller's tag: a copy out of a tag of the reader's own, read back
    // right after its fields were stored one by one, waits on those stores at every tag.
    bool const ok = binary_ ? nextBinary(tag) : nextAscii(tag);
    if (!ok) tag.code = -1;
    return ok;
  }
  // Gives back `tag`, the one the last call gave, to be read again by the next call.
  void unget(const DxfTag& tag) {
    held_ = tag;
    pending_ = true;
  }
  // Where the reader stands, for warnings: a line for ASCII, a byte offset for binary.
  std::size_t where() const { return binary_ ? pos_ : line_; }
  std::size_t bytesLeft() const { return bytes_.size() - pos_; }
  // A bad code line was met and skipped (ASCII), or the stream was cut (both).
  bool damaged() const { return damaged_; }

 private:
  bool nextAscii(DxfTag& tag);
  bool nextBinary(DxfTag& tag);
  bool line(std::string_view& out);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 0;
  bool binary_ = false;
  bool shortCodes_ = false;  // binary files before R13 write one-byte group codes
  bool pending_ = false;
  bool damaged_ = false;
  DxfTag held_;  // the tag given back
};

}  // namespace kit
