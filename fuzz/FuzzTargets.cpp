#include "FuzzTargets.h"
#include "LayerFileTargets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/document/TZunDoc.h"
#include "app/system/ClassicNames.h"
#include "app/system/TextStyleFile.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/objects/Accessoire.h"
#include "base/TZunFile.h"
#include "model/ElemBase.h"
#include "model/Liste.h"
#include "model/StyleTexte.h"
#include "exchange/TFileText.h"
#include "exchange/TextPointFile.h"
#include "exchange/ImportRun.h"
#include "exchange/legacy/LegacyImport.h"
#include "exchange/legacy/LegacyLibrary.h"
#include "exchange/legacy/OldMacLoader.h"
#include "platform/MacFile.h"
#include "exchange/kit/DxfReader.h"
#include "exchange/kit/Dump.h"
#include "exchange/kit/DxfWriter.h"
#include "exchange/kit/dwg/BitStream.h"
#include "exchange/kit/dwg/Compression2004.h"
#include "exchange/kit/dwg/Container2004.h"
#include "exchange/kit/dwg/Compression2007.h"
#include "exchange/kit/dwg/Container2007.h"
#include "exchange/kit/dwg/ReedSolomon2007.h"
#include "exchange/kit/dwg/Streams2007.h"
#include "exchange/kit/dwg/DwgReader.h"
#include "exchange/kit/dwg/Versions.h"
#include "exchange/kit/OdError.h"
#include "base/FileNames.h"
#include "base/FourCC.h"
#include "hidden/InitPers.h"
#include "platform/AppleDouble.h"
#include "platform/Locale.h"
#include "platform/Pdf.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Image.h"
#include "prefs/PrefFile.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"

namespace zun::fuzz {

namespace {

std::string gScratch;
PreferenceApp* gFuzzPref = nullptr;

void RemoveScratch() {
  std::error_code ignored;
  if (!gScratch.empty()) std::filesystem::remove_all(gScratch, ignored);
}

// The input as the file "input.zun" of the scratch folder; its path.
std::string InputFile(const uint8_t* data, std::size_t size) {
  std::string const path = gScratch + "/input.zun";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  return path;
}

// Aborts when a reader broke a promise: the fuzzer keeps the input as a finding.
void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "zun fuzz: %s\n", what);
    std::abort();
  }
}

// ---------------------------------------------------------------- native document

void DocumentPath(const std::string& path) {
  TZunDoc doc;
  if (doc.ITZunDoc() != 0) return;
  doc.Open(path);
}

void Document(const uint8_t* data, std::size_t size) { DocumentPath(InputFile(data, size)); }

// ---------------------------------------------------------------- contour and room records

// The input: one element record (the 12-byte header, then the body) whose type code is taken as
// one of the five contour and room codes. A record that reads must write back to bytes that read
// and write the same, and must measure, label and draw in bounded time.
void ContourRecordPath(const std::string& path) {
  static constexpr uint32_t kCodes[] = {11, 0x1000000b, 0x2000000b, 267, 0x1000010b};
  BaseDD base;
  if (base.IBaseDD(nullptr, 0, 1) != 0) return;
  auto readOne = [&](const std::string& from, ElemBase** read) -> short {
    TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
    file.Specify(from);
    if (file.OpenDataFork(kReadPermission) != 0) return -1;
    uint32_t header[3] = {0, 0, 0};
    short code = 0;
    for (uint32_t& field : header) code |= file.Read(&field);
    if (code != 0) {
      file.CloseDataFork();
      return code;
    }
    uint32_t type = kCodes[header[0] % 5];
    for (uint32_t known : kCodes) {
      if (header[0] == known) type = known;
    }
    // As the chunk reader gives it: twice the stored memory size, bounded.
    uint32_t const room = std::max<uint32_t>(zun::ElementRoom(type), std::min<uint32_t>(header[2], 1u << 20) * 2);
    void* place = base.GetNouveau(room);
    if (place == nullptr) {
      file.CloseDataFork();
      return -1;
    }
    code = base.InitElem(place, type, &file, room);
    file.CloseDataFork();
    *read = static_cast<ElemBase*>(place);
    return code;
  };
  ElemBase* element = nullptr;
  if (readOne(path, &element) != 0) return;
  auto* contour = static_cast<Contour*>(element);
  auto writeOne = [&](ElemBase* e, const std::string& to) {
    TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
    file.Specify(to);
    file.DeleteFile();
    file.CreateFile();
    if (file.OpenDataFork(kReadWritePermission) != 0) std::abort();
    short const code = e->Write(&file);
    e->WriteHistoriques(&file);
    file.CloseDataFork();
    Require(code == 0, "a contour that read does not write");
    return ReadBytes(to);
  };
  std::string const first = gScratch + "/contour-1.bin";
  std::string const written = writeOne(contour, first);
  base.Unlock();
  ElemBase* again = nullptr;
  Require(readOne(first, &again) == 0, "a written contour does not read");
  Require(writeOne(again, gScratch + "/contour-2.bin") == written, "a contour changed through a round trip");
  contour = static_cast<Contour*>(again);
  contour->GetSurface();
  contour->GetPerimetrePiece();
  XPoint3 p(1, 2, 3);
  contour->DistPtElem(&p);
  if (contour->GetType() == kTypeContourPiece) {
    char label[256] = "";
    static_cast<ContourPiece*>(contour)->GenererTexte(label);
    Require(std::strlen(label) < 256, "a room label overran its text");
  }
  // Drawn filled with the first built-in style, whatever the record's own.
  contour->SetBrosse(1);
  contour->FlagON(kElemDrawnOnScreen | Contour::kRempli);
  contour->CalculEncombrement();
  TDessin d;
  contour->Trace(&d);
  base.Unlock();
}

void ContourRecord(const uint8_t* data, std::size_t size) { ContourRecordPath(InputFile(data, size)); }

// ---------------------------------------------------------------- library list (after its tag)

void LibraryListPath(const std::string& path) {
  zun::ResetLibraryCounts();
  BddListe list;
  list.IListe(FourCC("ACC3"), nullptr, 10);
  TZunFile file(FourCC("ZF01"), FourCC("ZUN1"));
  file.Specify(path);
  if (file.OpenDataFork(kReadPermission) != 0) return;
  list.ReadListe(&file);
  file.CloseDataFork();
  // What was read can be written again.
  char name[zun::kNameBufferSize];
  for (uint32_t n = 1; n <= list.GetNbElem(); ++n) list.GetElement(n)->GetName(name);
  list.Unlock();
}

void LibraryList(const uint8_t* data, std::size_t size) { LibraryListPath(InputFile(data, size)); }

// ---------------------------------------------------------------- preferences

template <typename Reader>
void ReadThrough(const std::string& path, Reader read) {
  TZunFile file(kPrefFileType, kPrefCreator);
  file.Specify(path);
  if (file.OpenDataFork(kReadPermission) != 0) return;
  read(&file);
  file.CloseDataFork();
}

void AppPrefsPath(const std::string& path) {
  PreferenceApp prefs;
  if (prefs.InitPreference() != 0) return;
  ReadThrough(path, [&](TZunFile* file) { return prefs.Read(file); });
}

void AppPrefs(const uint8_t* data, std::size_t size) { AppPrefsPath(InputFile(data, size)); }

void DocPrefsPath(const std::string& path) {
  PreferenceDoc prefs;
  if (prefs.InitPreference(nullptr) != 0) return;
  ReadThrough(path, [&](TZunFile* file) { return prefs.Read(file); });
}

void DocPrefs(const uint8_t* data, std::size_t size) { DocPrefsPath(InputFile(data, size)); }

// ---------------------------------------------------------------- sidecar

void Sidecar(const uint8_t* data, std::size_t size) {
  std::string_view const bytes(reinterpret_cast<const char*>(data), size);
  zun::platform::AppleDouble sidecar;
  if (!sidecar.Decode(bytes)) return;
  // What was read writes back to a sidecar that reads the same.
  zun::platform::AppleDouble again;
  Require(again.Decode(sidecar.Encode()), "a decoded sidecar does not decode after encoding");
  Require(again.hasFinderInfo == sidecar.hasFinderInfo && again.fileType == sidecar.fileType &&
              again.creator == sidecar.creator && again.hasResourceFork == sidecar.hasResourceFork,
          "a sidecar's Finder information changed through a round trip");
  if (sidecar.hasResourceFork) {
    for (const zun::platform::Resource& resource : sidecar.resources.All()) {
      const zun::platform::Resource* back = again.resources.Get(resource.type, resource.id);
      Require(back != nullptr && back->data == sidecar.resources.Get(resource.type, resource.id)->data,
              "a resource changed through a round trip");
    }
  }
}

void SidecarPath(const std::string& path) {
  zun::platform::AppleDouble sidecar;
  // The sidecar of a data file is "._name": read the given file as the sidecar of its name less
  // the prefix when it has one, else decode its bytes.
  std::filesystem::path const p(path);
  std::string const name = p.filename().string();
  if (name.rfind("._", 0) == 0) {
    zun::platform::ReadAppleDouble((p.parent_path() / name.substr(2)).string(), sidecar);
    return;
  }
  std::string const bytes = ReadBytes(path);
  Sidecar(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// ---------------------------------------------------------------- text file and grid points

void TextFilePath(const std::string& path) {
  TFileText reader;
  reader.Specify(path);
  if (reader.ITFileText() != 0) return;
  std::size_t total = 0;
  for (uint32_t n = 0; n <= reader.GetNbLine() + 1; ++n) total += std::strlen(reader.Line(n));
  Require(total <= static_cast<std::size_t>(std::filesystem::file_size(path)), "lines longer than the file");
}

void TextFile(const uint8_t* data, std::size_t size) { TextFilePath(InputFile(data, size)); }

void GridPointsPath(const std::string& path) {
  Trame grid;
  grid.nomFichier = path;
  grid.LoadPointFile();
}

void GridPoints(const uint8_t* data, std::size_t size) { GridPointsPath(InputFile(data, size)); }

// The text point file: its points become point elements of a new database, never more of them
// than the file has lines, and one undo takes them all away.
void PointFilePath(const std::string& path) {
  TFileText reader;
  reader.Specify(path);
  if (reader.ITFileText() != 0) return;
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  uint32_t const added = zun::exchange::AddTextPoints(base, nullptr, reader);
  Require(added <= reader.GetNbLine() && base.GetNbElem() == added, "points the file does not hold");
  if (added != 0) {
    base.Undo(nullptr);
    Require(base.GetNbElem() == 0, "an import undone in more than one step");
  }
}

void PointFile(const uint8_t* data, std::size_t size) { PointFilePath(InputFile(data, size)); }

// ---------------------------------------------------------------- one element record

// The input: one element record as the element chunk holds it (type code, length, memory size,
// then the kind's fields), read into room bounded by the input's size. A record its reader
// accepts is laid out, picked and written again.
void ElementRecordPath(const std::string& path) {
  TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
  file.Specify(path);
  if (file.OpenDataFork(kReadPermission) != 0) return;
  int32_t length = 0;
  file.GetDataLength(length);
  uint32_t header[3] = {0, 0, 0};
  short code = 0;
  for (uint32_t& field : header) code |= file.Read(&field);
  if (code == 0) {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    uint64_t const asked = std::min<uint64_t>(2 * uint64_t{header[2]}, 2 * uint64_t(std::max(length, 0)) + 4096);
    auto const room = static_cast<uint32_t>(
        std::min<uint64_t>(std::max<uint64_t>(zun::ElementRoom(header[0]), asked), Liste::kTailleMaxElement));
    if (void* place = base.GetNouveau(room)) {
      auto* element = static_cast<ElemBase*>(place);
      if (base.InitElem(place, header[0], &file, room) == 0) {
        XPoint3 min, max, p(1.0, 2.0, 3.0);
        element->GetEncombrement(&min, &max);
        element->DistPtElem(&p);
        element->CoinProche(&p);
        element->PointProche(&p);
        TZunFile out(FourCC("TEST"), FourCC("ZUN1"));
        out.Specify(gScratch + "/output.zun");
        out.DeleteFile();
        out.CreateFile();
        Require(out.OpenDataFork(kReadWritePermission) == 0, "the output could not be opened");
        Require(element->Write(&out) == 0, "a record that was read could not be written");
        out.CloseDataFork();
      }
      element->~ElemBase();
    }
    base.Unlock();
  }
  file.CloseDataFork();
}

void ElementRecord(const uint8_t* data, std::size_t size) { ElementRecordPath(InputFile(data, size)); }

// ---------------------------------------------------------------- typed file against a model

// The input: a 16-bit script length, the script, then the file's bytes. Each script step reads a
// value or a block, moves the mark or asks for it; every answer is checked against what a plain
// array of the file's bytes says it must be.
void TypedFile(const uint8_t* data, std::size_t size) {
  if (size < 2) return;
  std::size_t const scriptLength = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
  const uint8_t* script = data + 2;
  std::string_view const content(reinterpret_cast<const char*>(script + scriptLength), size - 2 - scriptLength);
  std::string const path = InputFile(reinterpret_cast<const uint8_t*>(content.data()), content.size());
  TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
  file.Specify(path);
  if (file.OpenDataFork(kReadPermission) != 0) std::abort();
  int64_t position = 0;
  int64_t const length = static_cast<int64_t>(content.size());
  std::size_t at = 0;
  auto next = [&]() -> uint32_t { return at < scriptLength ? script[at++] : 0; };
  // Reads n bytes through `read` and checks the code, the bytes and the new position.
  auto check = [&](std::size_t n, short code, const unsigned char* got) {
    if (position + static_cast<int64_t>(n) > length) {
      Require(code == kEofErr, "a read past the end did not answer end of file");
      position = length;
    } else {
      Require(code == 0, "a read inside the file failed");
      Require(n == 0 || std::memcmp(got, content.data() + position, n) == 0, "a read gave other bytes than the file's");
      position += static_cast<int64_t>(n);
    }
  };
  while (at < scriptLength) {
    uint32_t const op = next();
    switch (op % 8) {
      case 0: {
        uint32_t v = 0;
        short const code = file.Read(&v);
        unsigned char bytes[4];
        for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(v >> (8 * k));
        check(4, code, bytes);
        break;
      }
      case 1: {
        uint16_t v = 0;
        short const code = file.Read(&v);
        unsigned char bytes[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        check(2, code, bytes);
        break;
      }
      case 2: {
        unsigned char v = 0;
        check(1, file.Read(&v), &v);
        break;
      }
      case 3: {
        double v = 0;
        short const code = file.Read(&v);
        uint64_t raw = 0;
        std::memcpy(&raw, &v, 8);
        unsigned char bytes[8];
        for (int k = 0; k < 8; ++k) bytes[k] = static_cast<unsigned char>(raw >> (8 * k));
        check(8, code, bytes);
        break;
      }
      case 4: {
        // A block of up to 128 KiB: larger than the buffer.
        int32_t count = static_cast<int32_t>((next() << 9) | next());
        std::vector<unsigned char> block(static_cast<std::size_t>(count));
        int32_t const wanted = count;
        short const code = file.Read(block.data(), &count);
        int64_t const before = position;
        check(static_cast<std::size_t>(wanted), code, block.data());
        Require(count == position - before, "a block read miscounted its bytes");
        break;
      }
      case 5:
      case 6: {
        uint32_t offsetBits = next() | next() << 8 | next() << 16 | next() << 24;
        // Small moves are far more telling than random 32-bit ones.
        auto offset = static_cast<int32_t>(op % 8 == 5 ? static_cast<int32_t>(static_cast<int8_t>(offsetBits)) * 37
                                                      : static_cast<int32_t>(offsetBits));
        short const mode = static_cast<short>(next() % 5);
        short const code = file.SetDataMark(offset, mode);
        int64_t target = -1;
        if (mode == kFromStart) target = offset;
        if (mode == kFromEnd) target = length + offset;
        if (mode == kFromMark) target = position + offset;
        if (mode != kFromStart && mode != kFromEnd && mode != kFromMark) {
          Require(code == kParamErr, "a seek of unknown mode did not fail");
        } else if (target < 0 || (mode == kFromMark && target > INT32_MAX)) {
          Require(code == kPosErr, "a seek before the start or beyond any file did not fail");
        } else if (target > length) {
          Require(code == kEofErr, "a seek past the end did not say so");
          position = length;
        } else {
          Require(code == 0, "a seek inside the file failed");
          position = target;
        }
        break;
      }
      default: {
        int32_t mark = -1;
        Require(file.GetDataMark(mark) == 0, "the mark could not be had");
        break;
      }
    }
    int32_t mark = -1;
    Require(file.GetDataMark(mark) == 0 && mark == position, "the file's mark differs from the model's");
  }
  file.CloseDataFork();
}

// ---------------------------------------------------------------- engine memory size (preferences)

void EngineMemory(const uint8_t* data, std::size_t size) {
  std::FILE* out = fopenInPrefDir(kFichierMemoirePers, "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  uint32_t const bytes = MemoireLibrePers();
  Require(bytes >= (1u << 20) && bytes <= (kMemoireLibrePersMaxMo << 20), "an engine partition out of range");
}

// ---------------------------------------------------------------- DXF drawings (ASCII and binary)

// A drawing the kit accepts keeps its promises: model space first in the block table, every
// entity reachable by its own handle, and no more entities than the bytes could hold.
// What every drawing the kit reads holds, whatever its bytes: model space first, every entity
// found by its handle, no more entities than the bytes could hold.
void RequireSoundDrawing(const kit::Database& db, std::size_t size) {
  Require(!db.blocks().records().empty() && db.blocks().records()[0]->isModelSpace(),
          "model space is not the first block record");
  std::size_t entities = 0;
  for (const auto& block : db.blocks().records()) {
    for (const auto& e : block->entities) {
      ++entities;
      Require(e->handle != 0 && db.object(e->handle) == e.get(), "an entity is not found by its handle");
    }
  }
  Require(entities <= size / 2, "more entities than the bytes could hold");
}

void Dxf(const uint8_t* data, std::size_t size) {
  std::unique_ptr<kit::Database> db;
  try {
    db = kit::ReadDxf(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const kit::OdError&) {
    return;
  }
  RequireSoundDrawing(*db, size);
  Require(kit::DumpDatabase(*db).size() > 0, "an empty dump");
  // What was read writes as R2000 DXF that reads back with every entity the writer keeps.
  std::size_t written = 0;
  for (const auto& e : db->modelSpace()->entities) written += kit::IsWrittenEntity(*db, *e);
  auto back = kit::ReadDxf(kit::WriteDxfString(*db, "AC1015"));
  Require(kit::ModelSpaceCount(*back) == written, "a written drawing reads back with other entities");
}

// ---------------------------------------------------------------- DWG drawings (R13 to 2000)

// The version table answers for any first bytes; the codec, driven by the input, reads codes until
// the bits run out and then raises, never reading past them; the reader (with and without its CRC
// checks, so that mutated objects are reached) keeps the promises the DXF reader keeps.
void Dwg(const uint8_t* data, std::size_t size) {
  std::string_view const bytes(reinterpret_cast<const char*>(data), size);
  if (const kit::dwg::VersionInfo* v = kit::dwg::FindVersion(bytes.substr(0, 8)))
    Require(kit::dwg::LooksLikeDwg(bytes.substr(0, 8)) || std::string_view(v->code).size() < 6,
            "a known release that does not look like a DWG");
  {
    kit::dwg::BitReader r(data, size);
    try {
      for (int guard = 0; guard < 100000; ++guard) {
        std::size_t const before = r.position();
        switch (r.RC() % 12) {
          case 0: r.BS(); break;
          case 1: r.BL(); break;
          case 2: r.BD(); break;
          case 3: r.DD(1.5); break;
          case 4: r.MC(); break;
          case 5: r.MS(); break;
          case 6: r.H(); break;
          case 7: r.TV(); break;
          case 8: r.BE(); break;
          case 9: r.BLL(); break;
          case 10: r.B3(); break;
          default: r.UMC(); break;
        }
        Require(r.position() > before && r.position() <= r.size(), "a code read nothing or past the end");
      }
    } catch (const kit::OdError&) {
    }
  }
  for (bool crcs : {true, false}) {
    std::unique_ptr<kit::Database> db;
    try {
      db = kit::dwg::ReadDwg(bytes, crcs);
    } catch (const kit::OdError&) {
      continue;
    }
    RequireSoundDrawing(*db, size);
    for (const auto& o : db->objects()) Require(o->owner != o->handle, "an object owns itself");
    Require(kit::DumpDatabase(*db).size() > 0, "an empty dump");
  }
}

// ---------------------------------------------------------------- DWG 2004 paged container

// The input as a compressed stream (expanding within its capacity, or raising), through both
// compressors and back unchanged, and as a paged file: its container (with and without checksum
// checks) gives sections within the bound of the file's size, and the drawing reads or raises.
void DwgR2004(const uint8_t* data, std::size_t size) {
  std::string_view const bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t capacity : {std::size_t{0x7400}, size * 4 + 16}) {
    try {
      std::string const out = kit::dwg::Decompress2004(data, size, capacity);
      Require(out.size() <= capacity, "a stream expanded past its capacity");
    } catch (const kit::OdError&) {
    }
  }
  std::string const plain(bytes.substr(0, 1 << 16));
  for (bool real : {false, true}) {
    std::string const z = real ? kit::dwg::Compress2004(plain) : kit::dwg::CompressLiteral2004(plain);
    std::string const back = kit::dwg::Decompress2004(z, std::max<std::size_t>(plain.size(), 4));
    Require(back.substr(0, plain.size()) == plain, "a compressed stream does not expand to its data");
    auto const c = kit::dwg::ReadContainer2004(kit::dwg::WriteContainer2004("AC1018", {{"AcDb:Input", plain}}, real));
    Require(c.lost.empty() && c.find("AcDb:Input") && *c.find("AcDb:Input") == plain,
            "a written container does not read back");
  }
  if (size < 6 || bytes.substr(0, 6) != "AC1018") return;
  for (bool checks : {true, false}) {
    try {
      kit::dwg::Container2004 const c = kit::dwg::ReadContainer2004(bytes, checks);
      std::size_t total = 0;
      for (const auto& [name, section] : c.sections) total += section.size();
      Require(total <= size * kit::dwg::kMaxExpansion2004, "sections larger than the file's bound");
    } catch (const kit::OdError&) {
    }
    try {
      auto const db = kit::dwg::ReadDwg(bytes, checks);
      Require(!db->blocks().records().empty() && db->blocks().records()[0]->isModelSpace(),
              "model space is not the first block record");
    } catch (const kit::OdError&) {
    }
  }
}

// ---------------------------------------------------------------- DWG 2007

// The input as Reed-Solomon pages of both codes (every block corrected, reported or left), as a
// 2007 compressed stream (within its capacity, or raising) and through both compressors and back,
// as an object's data with its string stream read to its end, and as a 2007 file: its container
// within the bound of the file's size, and the drawing read or raising.
void DwgR2007(const uint8_t* data, std::size_t size) {
  std::string_view const bytes(reinterpret_cast<const char*>(data), size);
  for (const kit::dwg::ReedSolomon* code : {&kit::dwg::SystemCode2007(), &kit::dwg::DataCode2007()}) {
    std::size_t const blocks = std::min<std::size_t>(size / 255, 64);
    std::string out(blocks * code->dataBytes(), '\0');
    auto const r = kit::dwg::DecodeInterleaved(*code, data, blocks, reinterpret_cast<uint8_t*>(out.data()));
    Require(r.failed <= blocks && r.corrected <= blocks * code->parity() / 2, "more corrected than the code can");
  }
  for (std::size_t capacity : {std::size_t{0x110}, size * 4 + 16}) {
    try {
      std::string const out = kit::dwg::Decompress2007(data, size, capacity);
      Require(out.size() <= capacity, "a stream expanded past its capacity");
    } catch (const kit::OdError&) {
    }
  }
  std::string const plain(bytes.substr(0, 1 << 16));
  for (bool real : {false, true}) {
    std::string const z = real ? kit::dwg::Compress2007(plain) : kit::dwg::CompressLiteral2007(plain);
    Require(kit::dwg::Decompress2007(z, plain.size()) == plain, "a compressed stream does not expand to its data");
  }
  if (size >= 2) {
    for (std::size_t end : {size * 8, size * 4, std::size_t{40}}) {
      try {
        auto s = kit::dwg::FindStrings2007(data, size, std::min(end, size * 8), kit::dwg::Release::kR2007);
        Require(s.start <= size * 8, "texts found outside the data");
        for (int i = 0; i < 10000 && s.strings.bitsLeft() > 0; ++i) s.strings.TU();
      } catch (const kit::OdError&) {
      }
    }
  }
  if (size < 6 || bytes.substr(0, 6) != "AC1021") return;
  try {
    kit::dwg::Container2004 const c = kit::dwg::ReadContainer2007(bytes);
    std::size_t total = 0;
    for (const auto& [name, section] : c.sections) total += section.size();
    Require(total <= size * kit::dwg::kMaxExpansion2004, "sections larger than the file's bound");
  } catch (const kit::OdError&) {
  }
  for (bool checks : {true, false}) {
    try {
      auto const db = kit::dwg::ReadDwg(bytes, checks);
      Require(!db->blocks().records().empty() && db->blocks().records()[0]->isModelSpace(),
              "model space is not the first block record");
    } catch (const kit::OdError&) {
    }
  }
}

// ---------------------------------------------------------------- DXF import into a new document

class FuzzImportHost : public zun::exchange::ImportHost {
 public:
  FuzzImportHost() { base.IBaseDD(nullptr, 0, 1); }
  TZunDoc* Document() override { return nullptr; }
  BaseDD* Database() override { return &base; }
  void PostFitAll() override { ++fitAll; }
  BaseDD base;
  int fitAll = 0;
};

// Any bytes open as a document does it: the run answers 0, ends its conversion, asks for one
// fit-all, and its report agrees with what came in (a refused file brings nothing).
void DxfImport(const uint8_t* data, std::size_t size) {
  std::string const from = InputFile(data, size);
  std::string const path = gScratch + "/input.dxf";
  std::error_code ignored;
  std::filesystem::rename(from, path, ignored);
  FuzzImportHost host;
  zun::exchange::ImportReport report;
  Require(zun::exchange::ODRead(host, path, &report) == 0, "the import answered other than 0");
  Require(host.fitAll == 1, "the import did not ask for one fit-all");
  Require(gNewZunBDD == nullptr && gMatAcadActive == 0, "the conversion state outlived the import");
  Require(!report.refused || (host.base.GetNbElem() == 0 && !report.reason.empty()),
          "a refused drawing brought elements in, or no reason");
  Require(report.imported <= report.entities && report.imported + report.NotImportedCount() == report.entities,
          "the report's counts disagree");
}

// The same for bytes in a file named as a DWG drawing.
void DwgImport(const uint8_t* data, std::size_t size) {
  std::string const from = InputFile(data, size);
  std::string const path = gScratch + "/input.dwg";
  std::error_code ignored;
  std::filesystem::rename(from, path, ignored);
  FuzzImportHost host;
  Require(zun::exchange::ODRead(host, path) == 0, "the import answered other than 0");
  Require(host.fitAll == 1, "the import did not ask for one fit-all");
  Require(gNewZunBDD == nullptr && gMatAcadActive == 0, "the conversion state outlived the import");
}


// ---------------------------------------------------------------- older Macintosh files

// Every entity the reader made owns points inside what it loaded.
void CheckEntities(KnowLoader& loader) {
  uint32_t unused = 0;
  std::vector<XPoint3> points;
  for (TCanonique* e = loader.GetFirst(unused); e != nullptr; e = loader.GetNext()) {
    points.resize(e->nbPt);
    Require(loader.GetPt(e, 0, points.data(), e->nbPt) == 0, "an entity's points lie outside the load");
    Require(e->layer >= 1 && e->layer <= 256, "an entity's layer outside 1 to 256");
  }
}

// The bytes as the data fork of an older file, read by `Loader` and imported into a database.
template <class Loader, short (Loader::*Init)(const zun::platform::MacFile*)>
void ImportOlder(const uint8_t* data, std::size_t size) {
  zun::platform::MacFile file;
  file.data.assign(reinterpret_cast<const char*>(data), size);
  {
    Loader loader;
    if ((loader.*Init)(&file) != 0) return;
    loader.QuickCheck();
    if (loader.ReadInfo() == 0) {
      loader.LoadCanonic(nullptr);
      CheckEntities(loader);
    }
  }
  Loader loader;
  if ((loader.*Init)(&file) != 0) return;
  zun::exchange::ResetImportLog();
  FuzzImportHost host;
  zun::exchange::ImportCanonic(host, &loader, "input", 0, 0);
  Require(gNewZunBDD == nullptr, "the conversion state outlived the import");
}

void Legacy2D(const uint8_t* data, std::size_t size) { ImportOlder<Old2DMacLoader, &Old2DMacLoader::IOld2DMacLoader>(data, size); }
void Legacy3D(const uint8_t* data, std::size_t size) { ImportOlder<Old3DMacLoader, &Old3DMacLoader::IOld3DMacLoader>(data, size); }

// The bytes as a library's resource fork: every object's drawing converts into a 2D drawing that
// reads whole, and its name into a file name that stays in its folder.
void ConvertResource(const std::string& resource) {
  std::string drawing;
  if (zun::exchange::WriteOutFromACC1(resource, drawing) != 0) return;
  zun::platform::MacFile file;
  file.data = drawing;
  Old2DMacLoader loader;
  Require(loader.IOld2DMacLoader(&file) == 0 && loader.ReadInfo() == 0, "a converted drawing's header is refused");
  Require(loader.LoadCanonic(nullptr) == 0, "a converted drawing does not read whole");
}

void LegacyLibrary(const uint8_t* data, std::size_t size) {
  std::string const bytes(reinterpret_cast<const char*>(data), size);
  ConvertResource(bytes);
  std::string frame;
  for (short n = 0; n < 4; ++n) zun::exchange::WriteOutFromHUI1(bytes, n, frame);
  zun::platform::ResourceFork fork;
  if (!fork.Decode(bytes)) return;
  for (const zun::platform::Resource& r : fork.All()) {
    std::string const name = zun::exchange::SafeFileName(r.name);
    Require(name.find('/') == std::string::npos && name != "." && name != ".." && (name.empty() || name[0] != '.'),
            "a resource name gave a file name outside its folder");
    Require(name.find('\0') == std::string::npos, "a file name with a NUL");
    if (r.type == FourCC("ACC1")) ConvertResource(r.data);
  }
}

// The bytes as a MacBinary file: its forks lie inside it, and a drawing or model in it reads.
void MacBinaryFile(const uint8_t* data, std::size_t size) {
  std::string_view const bytes(reinterpret_cast<const char*>(data), size);
  zun::platform::MacFile file;
  if (zun::platform::DecodeMacBinary(bytes, file) != zun::platform::MacBinaryError::kNone) {
    Require(file.data.empty() && !file.hasResourceFork, "a refused MacBinary file kept a fork");
    return;
  }
  Require(file.name.size() >= 1 && file.name.size() <= 63, "a MacBinary name outside 1 to 63 bytes");
  Require(file.data.size() + 128 <= size, "a data fork longer than the file");
  if (file.fileType == FourCC("ZSKD")) {
    Old2DMacLoader loader;
    if (loader.IOld2DMacLoader(&file) == 0 && loader.ReadInfo() == 0) loader.LoadCanonic(nullptr);
  }
}

// ---------------------------------------------------------------- last document opened

// The input as the record of the last document read, in the preferences folder. A name it gives
// is a whole path of an existing file: what the open dialog starts from.
void LastOpen(const uint8_t* data, std::size_t size) {
  std::FILE* out = fopenInPrefDir(zun::kLastOpenName, "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  std::string path = "unchanged";
  if (zun::GetLastOpen(path) != 0) {
    Require(path.empty(), "a record that does not read gave a name");
    return;
  }
  struct stat info {};
  Require(!path.empty() && path[0] == '/' && path.find('\0') == std::string::npos, "a name that is not a whole path");
  Require(::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode), "a name of no existing file");
}

// ---------------------------------------------------------------- text-style file

// The input read into a document's list of built-in styles: at most one style more per Name line
// (a Name line takes at least four bytes), and the list written back whole.
void TextStyles(const uint8_t* data, std::size_t size) {
  STxtListe list;
  if (list.IListe(zun::FourCC("TEXT"), nullptr, 10) != 0) return;
  zun::AddBuiltInTextStyles(&list);
  uint32_t const before = list.GetNbElem();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* in = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "r");
  if (in == nullptr) return;
  uint32_t const names = zun::ReadTextStyles(in, list);
  std::fclose(in);
  Require(names <= size / 4 + 1, "more names than the input holds");
  Require(list.GetNbElem() <= std::max(before, names), "more styles than names");
  std::FILE* out = std::tmpfile();
  if (out == nullptr) return;
  Require(zun::WriteTextStyles(out, list, "session"), "the styles read could not be written back");
  std::fclose(out);
}

// ---------------------------------------------------------------- placed 2D drawing

// The input: one placed drawing's record after its 12-byte header (type code, length, memory
// size), its embedded drawing inside. Any other type code is read as the current generation. A
// record that was read must write back as the same bytes twice over, its length field agreeing.
void PlacedDrawingPath(const std::string& path) {
  TZunFile file(FourCC("TEST"), FourCC("ZUN1"));
  file.Specify(path);
  if (file.OpenDataFork(kReadPermission) != 0) return;
  uint32_t header[3] = {0, 0, 0};
  short code = 0;
  for (uint32_t& field : header) code |= file.Read(&field);
  if (code == 0) {
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    uint32_t type = header[0];
    if (type != kTypeAccessoire2D030300 && type != kTypeAccessoire2D040600) type = kTypeAccessoire2D;
    uint32_t const room = zun::ElementRoom(type);
    if (void* place = base.GetNouveau(room)) {
      auto* read = static_cast<ElemBase*>(place);
      // The element's kind is known only once the reader has built it there.
      auto* element = base.InitElem(place, type, &file, room) == 0 ? dynamic_cast<Accessoire2D*>(read) : nullptr;
      if (element != nullptr) {
        XPoint3 min, max, p(1.0, 2.0, 3.0);
        element->GetEncombrement(&min, &max);
        element->DistPtElem(&p);
        element->CoinProche(&p);
        element->FitToClip();
        std::string written[2];
        for (std::string& bytes : written) {
          TZunFile out(FourCC("TEST"), FourCC("ZUN1"));
          std::string const name = gScratch + "/output.zun";
          out.Specify(name);
          out.DeleteFile();
          out.CreateFile();
          Require(out.OpenDataFork(kReadWritePermission) == 0, "the output could not be opened");
          Require(element->WriteElemBase(&out) == 0, "a placed drawing that was read could not be written");
          out.CloseDataFork();
          bytes = ReadBytes(name);
        }
        Require(written[0] == written[1], "a placed drawing wrote other bytes the second time");
        Require(written[0].size() >= 12, "a placed drawing's record shorter than its header");
        uint32_t length = 0;
        for (int k = 3; k >= 0; --k) length = length << 8 | static_cast<unsigned char>(written[0][4 + k]);
        Require(uint64_t{length} + 8 == written[0].size(), "a placed drawing's length disagrees with its bytes");
      }
      read->~ElemBase();
    }
    base.Unlock();
  }
  file.CloseDataFork();
}

void PlacedDrawing(const uint8_t* data, std::size_t size) { PlacedDrawingPath(InputFile(data, size)); }

// ---------------------------------------------------------------- PDF

// The bytes are the PDF library's to read; ours are the page count it gives and what we do with it.
void PdfPath(const std::string& path) {
  int32_t const pages = zun::platform::PdfPageCount(path);
  Require(pages >= -1, "a page count below -1");
  // The boxes of the first pages, as a placed page measures itself by one or the other.
  std::unique_ptr<zun::platform::PdfDocument> const document = zun::platform::PdfDocument::Open(path);
  if (document == nullptr) return;
  for (int32_t page = 1; page <= std::min(document->PageCount(), int32_t{8}); ++page) {
    for (bool media : {false, true}) {
      double w = 0, h = 0;
      if (document->PageBox(page, media, &w, &h)) Require(w >= 0 && h >= 0, "a page box of negative size");
    }
  }
}

void Pdf(const uint8_t* data, std::size_t size) { PdfPath(InputFile(data, size)); }

// The bytes as a placed page that a plan draws: the first and the last page, by their crop box and
// their media box, turned, clipped and multiplied, drawn on a small port as a drawing context does
// on screen (the vector road: the raster road draws no page).
void PdfPagePath(const std::string& path) {
  if (!zun::platform::EnsureFontSystem()) return;
  InitDessinSystem();
  unsigned char const road = gUseQuartz;
  for (int k = 0; k < 4; ++k) {
    zun::platform::Image port(48, 32);
    port.Fill(0xFFFFFFFFu);
    TDessin d;
    gUseQuartz = 1;
    d.ITDessinDevice(nullptr, 0, 0);
    d.SetDrawingMode(0);
    d.GetDrawPort(&port, 0);
    d.SetDrawArea(port.Width(), port.Height());
    XPoint2 centre(0, 0);
    d.SetScale(&centre, 1, 1, 0);
    d.BeginDrawing(0);
    TDessin::PagePdfPlacee placed;
    placed.path = path;
    placed.page = k < 2 ? 0 : -1;
    placed.factor = 2.54 / 72.0 / 4.0;
    placed.orientation = k * 0.5;
    placed.flags = (k & 2) != 0 ? TDessin::kPagePdfMedia | TDessin::kPagePdfMultiplie : 0;
    placed.clipped = k >= 2;
    for (int i = 0; i < 4; ++i) placed.clip[i] = XPoint3((i & 1) != 0 ? 20 : -20, (i & 2) != 0 ? 10 : -10, 0);
    d.DrawPagePdf(placed);
    d.EndDrawing(nullptr);
  }
  gUseQuartz = road;
}

void PdfPage(const uint8_t* data, std::size_t size) { PdfPagePath(InputFile(data, size)); }

const std::vector<Target> kTargets = {
    {"document", Document, DocumentPath},
    {"library-list", LibraryList, LibraryListPath},
    {"app-prefs", AppPrefs, AppPrefsPath},
    {"doc-prefs", DocPrefs, DocPrefsPath},
    {"sidecar", Sidecar, SidecarPath},
    {"text-file", TextFile, TextFilePath},
    {"grid-points", GridPoints, GridPointsPath},
    {"typed-file", TypedFile, nullptr},
    {"element-record", ElementRecord, ElementRecordPath},
    {"contour-record", ContourRecord, ContourRecordPath},
    {"engine-memory", EngineMemory, nullptr},
    {"dxf", Dxf, nullptr},
    {"dxf-import", DxfImport, nullptr},
    {"dwg", Dwg, nullptr},
    {"dwg-import", DwgImport, nullptr},
    {"dwg-r2004", DwgR2004, nullptr},
    {"dwg-r2007", DwgR2007, nullptr},
    {"last-open", LastOpen, nullptr},
    {"pdf", Pdf, PdfPath},
    {"pdf-page", PdfPage, PdfPagePath},
    {"point-file", PointFile, PointFilePath},
    {"text-styles", TextStyles, nullptr},
    {"placed-drawing", PlacedDrawing, PlacedDrawingPath},
    {"legacy-2d", Legacy2D, nullptr},
    {"legacy-3d", Legacy3D, nullptr},
    {"legacy-library", LegacyLibrary, nullptr},
    {"macbinary", MacBinaryFile, nullptr},
    {"layer-list", LayerList, nullptr},
    {"layer-setup", LayerSetup, nullptr},
};

}  // namespace

const std::vector<Target>& Targets() { return kTargets; }

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    std::fclose(in);
  }
  return bytes;
}

const Target* FindTarget(const std::string& name) {
  for (const Target& target : kTargets) {
    if (name == target.name) return &target;
  }
  return nullptr;
}

void Prepare() {
  if (!gScratch.empty()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp";
  if (tmp == nullptr && ::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  std::string pattern = base + "/zun-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  gScratch = pattern;
  std::atexit(RemoveScratch);
  // Preferences in the scratch folder; the per-user data folder (the journal of opens) is made
  // impossible to create, so that a long run does not grow a journal line per input.
  setenv("XDG_CONFIG_HOME", (gScratch + "/config").c_str(), 1);
  std::string const blocker = gScratch + "/no-data";
  if (std::FILE* f = std::fopen(blocker.c_str(), "wb")) std::fclose(f);
  setenv("XDG_DATA_HOME", (blocker + "/data").c_str(), 1);
  zun::platform::PinNumericLocale();
  ElemBddListe::gAppFolder = gScratch;
  if (gPref == nullptr) {
    gFuzzPref = new PreferenceApp;
    gFuzzPref->InitPreference();
    gPref = gFuzzPref;
  }
}

const std::string& ScratchFolder() { return gScratch; }

}  // namespace zun::fuzz
