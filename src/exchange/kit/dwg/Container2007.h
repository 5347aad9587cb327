// The paged container of DWG 2007: the file header and the system pages (page map, section map)
// Reed-Solomon coded with 16 parity bytes a block, the data pages with 4, every page interleaved,
// compressed in the 2007 way. Reading corrects what the codes correct; a data page that cannot be
// corrected (or read) is left as zeros and named among the pages lost, the other pages are still
// read. A file header, page map or section map that cannot be corrected refuses the file (OdError).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/kit/dwg/Container2004.h"

namespace kit::dwg {

// The sections by name, the pages lost and the code page, as for a 2004 file.
Container2004 ReadContainer2007(std::string_view file);

// A 2007 file holding the sections in the order given, each cut into pages of 0x7400 bytes (or
// one page for the small ones), compressed when `compress`, with both page maps and the section
// map, the file header and its copy.
std::string WriteContainer2007(const std::vector<Section2004>& sections, bool compress, uint16_t codePage = 30);

// Where a page's address points: pages are numbered from 0x100, which stands at 0x480.
inline constexpr uint64_t kPageBase2007 = 0x380;

// The checksum a section map gives each data page, over the page's data as it stands before
// compression: the paged files' checksum seeded from the data's length through the usual linear
// congruential step, the data taken in groups of eight bytes whose four 16-bit halves come last
// first (a remainder of four or more bytes likewise as two), the rest as it stands.
uint32_t PageChecksum2007(std::string_view data);

// The CRC-64 the file header gives the page map and the section map, each as stored and as
// expanded: reflected, of polynomial 0xAD93D23594C935A9, over the data in the checksum's order,
// from the complement of two linear congruential steps from the length (the second the high half).
uint64_t Crc64_2007(std::string_view data);

// The CRC-64 a file header (0x110 bytes, its last 8 the CRC's place, taken as zeros) stores at its
// end: of polynomial 0x42F0E1EBA9EA3693 not reflected, over the header in the checksum's order,
// from the state every sample drawing's header gives (how that state follows from the header's
// length is not known; the header's length does not change).
uint64_t HeaderCrc2007(std::string_view header);

// The decoded file header (0x110 bytes) of a 2007 file, for tests and tools.
std::string FileHeader2007(std::string_view file);

}  // namespace kit::dwg
