// The set of saved drawings (1 to 128) an element or a parameter record belongs to, one bit per
// drawing in four 32-bit words. The number 65535 stands for all drawings.
#pragma once

#include <cstdint>

class TZunFile;

class DFlag {
 public:
  static constexpr uint32_t kTous = 65535;
  static constexpr uint32_t kNbDessins = 128;

  DFlag() = default;

  bool IsOn(uint32_t n) const;
  void SetON(uint32_t n);
  void SetOFF(uint32_t n);

  // Four little-endian words, drawings 1-32 first: 16 bytes.
  short Write(TZunFile* file) const;
  short Read(TZunFile* file);
  // The four words from their 16 bytes on file, little-endian whatever the host's order (one load
  // each on ours). Inline: every element read from a file carries a set.
  void Load(const unsigned char* bytes) {
    for (int i = 0; i < 4; ++i) {
      const unsigned char* b = bytes + 4 * i;
      fMots[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
  }
  void DoNeedDiskSpace(int32_t& size) const { size += 16; }

  uint32_t GetWord(int i) const { return fMots[i]; }
  bool operator==(const DFlag& other) const = default;

 protected:
  uint32_t fMots[4] = {1, 0, 0, 0};
};

// The same set widened to 256 drawings, for the readers of older files.
class DFlagDouble : public DFlag {
 public:
  static constexpr uint32_t kNbDessins = 256;

  DFlagDouble() = default;

  bool IsOn(uint32_t n) const;
  void SetON(uint32_t n);
  void SetOFF(uint32_t n);

  uint32_t GetWordHaut(int i) const { return fMotsHaut[i]; }

 private:
  uint32_t fMotsHaut[4] = {0, 0, 0, 0};
};
