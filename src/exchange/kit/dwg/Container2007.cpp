#include "exchange/kit/dwg/Container2007.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

#include "exchange/kit/OdError.h"
#include "exchange/kit/dwg/Compression2004.h"
#include "exchange/kit/dwg/Compression2007.h"
#include "exchange/kit/dwg/ReedSolomon2007.h"

namespace kit::dwg {

namespace {

[[noreturn]] void Damaged(const std::string& what) { throw OdError(ErrorCode::kDamagedFile, what); }

uint64_t Le64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint64_t Le64(const std::string& s, std::size_t at) { return Le64(reinterpret_cast<const uint8_t*>(s.data()) + at); }

std::string Utf16Name(const uint8_t* p, std::size_t bytes) {
  std::string s;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    unsigned const c = p[i] | (p[i + 1] << 8);
    if (c == 0) break;
    s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return s;
}

// The file header's fields used here, by their place in the decoded header.
enum : std::size_t {
  kPagesMapCrcComp = 0x10, kPagesMapCorrection = 0x18, kPagesMapOffset = 0x38, kPagesMapId = 0x40,
  kPagesMapSizeComp = 0x50, kPagesMapSizeUncomp = 0x58, kPagesMapCrcUncomp = 0x80, kSectionsMapCrcUncomp = 0xA8,
  kSectionsMapSizeComp = 0xB0, kSectionsMapId = 0xC0, kSectionsMapSizeUncomp = 0xC8, kSectionsMapCrcComp = 0xD0,
  kSectionsMapCorrection = 0xD8, kFileHeaderSize = 0x110,
};

class Reader {
 public:
  explicit Reader(std::string_view file) : f_(reinterpret_cast<const uint8_t*>(file.data())), n_(file.size()) {}
  Container2004 run();
  std::string header();

 private:
  std::string systemPage(uint64_t address, uint64_t comp, uint64_t uncomp, uint64_t correction, uint64_t crcComp,
                         uint64_t crcUncomp, const char* what);
  const uint8_t* f_;
  std::size_t n_;
  std::size_t budget_ = 0;
  std::map<int64_t, std::pair<uint64_t, uint64_t>> pages_;  // id: address, size
  Container2004 out_;
};

std::string Reader::header() {
  if (n_ < 0x80 + 3 * ReedSolomon::kBlock) Damaged("the file header is cut short");
  uint8_t data[3 * 239];
  RsResult const r = DecodeInterleaved(SystemCode2007(), f_ + 0x80, 3, data);
  if (r.failed) Damaged("the file header is damaged past correction");
  int32_t const comprLen = static_cast<int32_t>(data[0x18] | (data[0x19] << 8) | (data[0x1A] << 16) |
                                                (static_cast<uint32_t>(data[0x1B]) << 24));
  std::size_t const room = sizeof data - 0x20;
  std::string h;
  if (comprLen < 0) {
    // Stored as it is.
    uint64_t const len = static_cast<uint64_t>(-static_cast<int64_t>(comprLen));
    if (len > room) Damaged("the file header's data runs past its blocks");
    h.assign(reinterpret_cast<const char*>(data + 0x20), len);
  } else {
    if (static_cast<std::size_t>(comprLen) > room) Damaged("the file header's data runs past its blocks");
    h = Decompress2007(data + 0x20, static_cast<std::size_t>(comprLen), kFileHeaderSize);
  }
  if (h.size() < kFileHeaderSize) Damaged("the file header holds " + std::to_string(h.size()) + " bytes");
  return h;
}

// A system page: its compressed size rounded up to 8 bytes, repeated `correction` times, in
// blocks of 239 data bytes.
std::string Reader::systemPage(uint64_t address, uint64_t comp, uint64_t uncomp, uint64_t correction,
                               uint64_t crcComp, uint64_t crcUncomp, const char* what) {
  std::string const name(what);
  if (comp == 0 || uncomp == 0 || correction == 0) Damaged("the " + name + " is empty");
  if (comp > n_ || uncomp > budget_ || correction > n_) Damaged("the " + name + " claims more than the file holds");
  uint64_t const plain = ((comp + 7) & ~uint64_t{7}) * correction;
  uint64_t const blocks = (plain + 238) / 239;
  if (address < 0x100 || address > n_ || blocks > (n_ - std::min<uint64_t>(n_, address + kPageBase2007)) / 255)
    Damaged("the " + name + " lies past the end of the file");
  std::string data(static_cast<std::size_t>(blocks * 239), '\0');
  RsResult const r = DecodeInterleaved(SystemCode2007(), f_ + address + kPageBase2007, static_cast<std::size_t>(blocks),
                                       reinterpret_cast<uint8_t*>(data.data()));
  if (r.failed) Damaged("the " + name + " is damaged past correction");
  std::string out;
  if (comp < uncomp) out = Decompress2007(reinterpret_cast<const uint8_t*>(data.data()), static_cast<std::size_t>(comp),
                                          static_cast<std::size_t>(uncomp));
  else out = data.substr(0, static_cast<std::size_t>(uncomp));
  if (out.size() != uncomp) Damaged("the " + name + " expands to " + std::to_string(out.size()) + " of its " + std::to_string(uncomp) + " bytes");
  // Zero: written by a build that left the CRCs out.
  if ((crcComp != 0 && Crc64_2007(std::string_view(data).substr(0, static_cast<std::size_t>(comp))) != crcComp) ||
      (crcUncomp != 0 && Crc64_2007(out) != crcUncomp))
    Damaged("the " + name + "'s CRC does not match");
  budget_ -= static_cast<std::size_t>(uncomp);
  return out;
}

Container2004 Reader::run() {
  if (n_ < 0x480) Damaged("the file is cut short");
  out_.codePage = static_cast<uint16_t>(f_[0x13] | (f_[0x14] << 8));
  budget_ = n_ * kMaxExpansion2004;
  std::string const h = header();
  // The page map: pairs of size and number (negative for a gap), the pages in file order.
  std::string const map = systemPage(Le64(h, kPagesMapOffset) + 0x100, Le64(h, kPagesMapSizeComp),
                                     Le64(h, kPagesMapSizeUncomp), Le64(h, kPagesMapCorrection),
                                     Le64(h, kPagesMapCrcComp), Le64(h, kPagesMapCrcUncomp), "page map");
  uint64_t address = 0x100;
  for (std::size_t i = 0; i + 16 <= map.size(); i += 16) {
    uint64_t const size = Le64(map, i);
    int64_t const id = static_cast<int64_t>(Le64(map, i + 8));
    if (id > 0 && !pages_.count(id)) pages_[id] = {address, size};
    if (size > n_) break;  // the pages after it would all lie outside the file
    address += size;
  }
  auto const sm = pages_.find(static_cast<int64_t>(Le64(h, kSectionsMapId)));
  if (sm == pages_.end()) Damaged("the section map is not in the page map");
  std::string const smap = systemPage(sm->second.first, Le64(h, kSectionsMapSizeComp), Le64(h, kSectionsMapSizeUncomp),
                                      Le64(h, kSectionsMapCorrection), Le64(h, kSectionsMapCrcComp),
                                      Le64(h, kSectionsMapCrcUncomp), "section map");
  const auto* s = reinterpret_cast<const uint8_t*>(smap.data());
  std::size_t i = 0;
  std::set<int64_t> read;
  while (smap.size() - i >= 64) {
    uint64_t const size = Le64(s + i), nameBytes = Le64(s + i + 32), encoding = Le64(s + i + 48),
                   pageCount = Le64(s + i + 56);
    i += 64;
    if (nameBytes > smap.size() - i) Damaged("the section map is cut short");
    std::string const name = Utf16Name(s + i, static_cast<std::size_t>(nameBytes));
    i += static_cast<std::size_t>(nameBytes);
    if (pageCount > (smap.size() - i) / 56) Damaged("section " + name + " gives " + std::to_string(pageCount) + " pages");
    std::size_t const pagesAt = i;
    i += static_cast<std::size_t>(pageCount) * 56;
    if (name.empty() || pageCount == 0) continue;
    if (size > budget_) {
      out_.lost.push_back("section " + name + ": " + std::to_string(size) + " bytes, more than the file can hold");
      continue;
    }
    std::string data(static_cast<std::size_t>(size), '\0');
    budget_ -= static_cast<std::size_t>(size);
    std::set<std::pair<uint64_t, uint64_t>> filled;
    for (uint64_t k = 0; k < pageCount; ++k) {
      const uint8_t* p = s + pagesAt + k * 56;
      uint64_t const start = Le64(p), id = Le64(p + 16), uncomp = Le64(p + 24), comp = Le64(p + 32),
                     checksum = Le64(p + 40);
      std::string const which = "page " + std::to_string(static_cast<int64_t>(id)) + " of " + name;
      try {
        auto const loc = pages_.find(static_cast<int64_t>(id));
        if (loc == pages_.end()) Damaged("not in the page map");
        if (!read.insert(loc->first).second) Damaged("named twice in the section map");
        if (start > size || uncomp > size - start) Damaged("lies past the section's " + std::to_string(size) + " bytes");
        if (comp > n_) Damaged("claims more than the file holds");
        uint64_t const at = loc->second.first + kPageBase2007;
        std::string page;
        if (encoding == 4) {
          uint64_t const blocks = (((comp + 7) & ~uint64_t{7}) + 250) / 251;
          if (at > n_ || blocks > (n_ - at) / 255) Damaged("runs past the end of the file");
          std::string plain(static_cast<std::size_t>(blocks * 251), '\0');
          RsResult const r = DecodeInterleaved(DataCode2007(), f_ + at, static_cast<std::size_t>(blocks),
                                               reinterpret_cast<uint8_t*>(plain.data()));
          if (r.failed) Damaged("damaged past correction (" + std::to_string(r.failed) + " of its " + std::to_string(blocks) + " blocks)");
          plain.resize(static_cast<std::size_t>(comp));
          page = comp < uncomp ? Decompress2007(plain, static_cast<std::size_t>(uncomp)) : plain;
        } else if (encoding == 1) {
          if (at > n_ || comp > n_ - at) Damaged("runs past the end of the file");
          page.assign(reinterpret_cast<const char*>(f_ + at), static_cast<std::size_t>(comp));
          if (comp < uncomp) page = Decompress2007(page, static_cast<std::size_t>(uncomp));
        } else {
          Damaged("coded in an unknown way (" + std::to_string(encoding) + ")");
        }
        std::size_t const len = std::min<std::size_t>(page.size(), static_cast<std::size_t>(uncomp));
        // Zero: written by a build that left the checksums out.
        if (checksum != 0 && PageChecksum2007(std::string_view(page).substr(0, len)) != checksum)
          Damaged("its checksum does not match");
        auto const next = filled.lower_bound({start, 0});
        if ((next != filled.end() && next->first < start + len) ||
            (next != filled.begin() && std::prev(next)->second > start))
          Damaged("overlaps another page of the section");
        filled.insert({start, start + len});
        std::memcpy(data.data() + start, page.data(), len);
      } catch (const OdError& e) {
        out_.lost.push_back(which + ": " + e.what());
      }
    }
    out_.sections[name] = std::move(data);
  }
  return std::move(out_);
}

}  // namespace

Container2004 ReadContainer2007(std::string_view file) { return Reader(file).run(); }

namespace {

// The order both the page checksum and the CRC take the bytes in.
std::string Ordered2007(std::string_view data) {
  std::string order(data.size(), '\0');
  std::size_t i = 0;
  for (; data.size() - i >= 8; i += 8)
    for (std::size_t k = 0; k < 8; k += 2) order[i + k] = data[i + 6 - k], order[i + k + 1] = data[i + 7 - k];
  if (data.size() - i >= 4) {
    order[i] = data[i + 2], order[i + 1] = data[i + 3], order[i + 2] = data[i], order[i + 3] = data[i + 1];
    i += 4;
  }
  for (; i < data.size(); ++i) order[i] = data[i];
  return order;
}

uint32_t Lcg(uint32_t x) { return x * 0x343FDu + 0x269EC3u; }

}  // namespace

uint32_t PageChecksum2007(std::string_view data) {
  return Checksum2004(Lcg(static_cast<uint32_t>(data.size())), Ordered2007(data));
}

uint64_t Crc64_2007(std::string_view data) {
  static const std::array<uint64_t, 256> table = [] {
    std::array<uint64_t, 256> t{};
    for (uint64_t i = 0; i < 256; ++i) {
      uint64_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0x95AC9329AC4BC9B5ull ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t const low = Lcg(static_cast<uint32_t>(data.size()));
  uint64_t crc = ~((static_cast<uint64_t>(Lcg(low)) << 32) | low);
  for (char ch : Ordered2007(data)) crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc;
}

uint64_t HeaderCrc2007(std::string_view header) {
  std::string data = Ordered2007(header.substr(0, std::min<std::size_t>(header.size(), kFileHeaderSize - 8)));
  data.append(8, '\0');
  uint64_t crc = 0x686A5C74BB328BE4ull;
  for (char ch : data) {
    crc ^= static_cast<uint64_t>(static_cast<uint8_t>(ch)) << 56;
    for (int k = 0; k < 8; ++k) crc = (crc >> 63) ? (crc << 1) ^ 0x42F0E1EBA9EA3693ull : crc << 1;
  }
  return crc;
}

std::string FileHeader2007(std::string_view file) { return Reader(file).header(); }

}  // namespace kit::dwg

namespace kit::dwg {

namespace {

void Put64(std::string& s, std::size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
void Append64(std::string& s, uint64_t v) {
  std::size_t const at = s.size();
  s.resize(at + 8);
  Put64(s, at, v);
}

// A system page: the data stored as it is, rounded up to 8 bytes, once, in blocks of 239.
std::string SystemPageBytes(const std::string& data) {
  std::string plain = data;
  plain.resize((plain.size() + 7) & ~std::size_t{7}, '\0');
  std::size_t const blocks = (plain.size() + 238) / 239;
  std::string raw = EncodeInterleaved(SystemCode2007(), plain, blocks);
  raw.resize((raw.size() + 7) & ~std::size_t{7}, '\0');
  return raw;
}

}  // namespace

std::string WriteContainer2007(const std::vector<Section2004>& sections, bool compress, uint16_t codePage) {
  constexpr std::size_t kMaxPage = 0x7400;
  struct Page {
    int64_t id;
    std::string bytes;  // as it stands in the file
  };
  struct PageRef {
    uint64_t offset, size, id, uncomp, comp, checksum;
  };
  std::vector<Page> pages;
  std::string smap;
  int64_t nextId = 3;  // 1 and 2: the page map and the section map
  for (const Section2004& s : sections) {
    std::vector<PageRef> refs;
    for (std::size_t at = 0; at < s.data.size(); at += kMaxPage) {
      std::string const part = s.data.substr(at, kMaxPage);
      std::string stored = compress ? Compress2007(part) : part;
      if (stored.size() >= part.size()) stored = part;
      std::string plain = stored;
      std::size_t const padded = (plain.size() + 7) & ~std::size_t{7};
      std::size_t const blocks = (padded + 250) / 251;
      plain.resize(blocks * 251, '\0');
      std::string raw = EncodeInterleaved(DataCode2007(), plain, blocks);
      raw.resize((raw.size() + 7) & ~std::size_t{7}, '\0');
      int64_t const id = nextId++;
      refs.push_back({at, raw.size(), static_cast<uint64_t>(id), part.size(), stored.size(), PageChecksum2007(part)});
      pages.push_back({id, std::move(raw)});
    }
    std::u16string name;
    for (char c : s.name) name.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    name.push_back(0);
    Append64(smap, s.data.size());
    Append64(smap, kMaxPage);
    Append64(smap, 0);  // not encrypted
    Append64(smap, 0);
    Append64(smap, name.size() * 2);
    Append64(smap, 0);
    Append64(smap, 4);  // Reed-Solomon coded
    Append64(smap, refs.size());
    for (char16_t c : name) smap.push_back(static_cast<char>(c & 0xFF)), smap.push_back(static_cast<char>(c >> 8));
    for (const PageRef& r : refs) {
      Append64(smap, r.offset);
      Append64(smap, r.size);
      Append64(smap, r.id);
      Append64(smap, r.uncomp);
      Append64(smap, r.comp);
      Append64(smap, r.checksum);
      Append64(smap, 0);  // the page's CRC, left out
    }
  }
  // The closing entry with no name and no pages.
  for (uint64_t v : std::initializer_list<uint64_t>{0, kMaxPage, 0, 0, 0, 0, 4, 0}) Append64(smap, v);
  constexpr int64_t kPageMapId = 1, kSectionMapId = 2;
  std::string const smapBytes = SystemPageBytes(smap);
  // The page map lists every page in file order: itself, the data pages, the section map.
  std::size_t const entries = pages.size() + 2;
  std::string pmap;
  std::size_t const pmapSize = SystemPageBytes(std::string(entries * 16, '\0')).size();
  Append64(pmap, pmapSize);
  Append64(pmap, kPageMapId);
  for (const Page& p : pages) {
    Append64(pmap, p.bytes.size());
    Append64(pmap, static_cast<uint64_t>(p.id));
  }
  Append64(pmap, smapBytes.size());
  Append64(pmap, kSectionMapId);
  std::string const pmapBytes = SystemPageBytes(pmap);

  std::string file(0x480, '\0');
  std::memcpy(file.data(), "AC1021", 6);
  file[0x0B] = 0x1F;  // maintenance release and zero-page marks as a writer of 2007 gives them
  file[0x0C] = 0x03;
  file[0x13] = static_cast<char>(codePage & 0xFF);
  file[0x14] = static_cast<char>(codePage >> 8);
  file += pmapBytes;
  for (const Page& p : pages) file += p.bytes;
  file += smapBytes;

  std::string h(0x110, '\0');
  Put64(h, 0x00, 0x70);
  Put64(h, 0x08, file.size());
  Put64(h, kPagesMapCorrection, 1);
  Put64(h, kPagesMapOffset, 0);
  Put64(h, kPagesMapId, kPageMapId);
  Put64(h, kPagesMapSizeComp, pmap.size());
  Put64(h, kPagesMapSizeUncomp, pmap.size());
  Put64(h, 0x60, entries);
  Put64(h, 0x68, static_cast<uint64_t>(nextId - 1));
  Put64(h, 0x70, 0x20);
  Put64(h, 0x78, 0x40);
  Put64(h, 0x88, 0xF800);
  Put64(h, 0x90, 4);
  Put64(h, 0x98, 1);
  Put64(h, 0xA0, sections.size() + 1);
  Put64(h, kSectionsMapSizeComp, smap.size());
  Put64(h, kSectionsMapId, kSectionMapId);
  Put64(h, kSectionsMapSizeUncomp, smap.size());
  Put64(h, kSectionsMapCorrection, 1);
  // The maps are stored as they are: their CRCs as stored and as expanded are the same.
  for (std::size_t at : {kPagesMapCrcComp, kPagesMapCrcUncomp}) Put64(h, at, Crc64_2007(pmap));
  for (std::size_t at : {kSectionsMapCrcComp, kSectionsMapCrcUncomp}) Put64(h, at, Crc64_2007(smap));
  Put64(h, 0xE8, 0x60100);
  Put64(h, kFileHeaderSize - 8, HeaderCrc2007(h));
  std::string coded(3 * 239, '\0');
  int32_t const stored = -static_cast<int32_t>(h.size());  // stored as it is
  for (int i = 0; i < 4; ++i) coded[0x18 + i] = static_cast<char>(static_cast<uint32_t>(stored) >> (8 * i));
  std::memcpy(coded.data() + 0x20, h.data(), h.size());
  std::string const raw = EncodeInterleaved(SystemCode2007(), coded, 3);
  std::memcpy(file.data() + 0x80, raw.data(), raw.size());
  return file;
}

}  // namespace kit::dwg
