#include "LayerFileTargets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTargets.h"
#include "database/BaseDD.h"
#include "exchange/TFileText.h"
#include "model/LCalque.h"
#include "palettes/LayerFiles.h"

namespace zun::fuzz {

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "zun fuzz: %s\n", what);
    std::abort();
  }
}

constexpr const char* kNames[] = {"Structure", "Partitions", "Furniture", "Level 1", "Consultant"};

// A database with its document lists and five layers in the three states.
struct FiveLayers {
  BaseDD base;
  FiveLayers() {
    base.IBaseDD(nullptr, 0, 1);
    LCalque& layers = *base.GetListeCalque();
    for (uint32_t k = 1; k <= 5; ++k) {
      if (k > layers.GetNbElem()) layers.AddECalque("");
      auto* layer = static_cast<ECalque*>(layers.GetElement(k));
      layer->SetName(kNames[k - 1]);
      layer->SetState(static_cast<short>(1 + k % 3));
      layers.Unlock();
    }
  }
  LCalque& Layers() { return *base.GetListeCalque(); }
};

zun::LayerListRead ReadText(std::string bytes, LCalque& layers, bool add) {
  std::FILE* in = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "r");
  if (in == nullptr) return {};
  zun::LayerListRead const read = zun::ReadLayerList(in, layers, add);
  std::fclose(in);
  return read;
}

// The settings' states, one string of stored states per setting.
std::vector<std::vector<short>> States(LReglageCalque& settings) {
  std::vector<std::vector<short>> all;
  for (uint32_t id = 1; id <= settings.GetNbElem(); ++id) {
    auto* setting = static_cast<EReglageCalque*>(settings.GetElement(id));
    std::vector<short> states;
    for (uint32_t k = 1; k <= setting->GetNbCalques(); ++k) states.push_back(*setting->GetCalquePos(k));
    all.push_back(states);
  }
  settings.Unlock();
  return all;
}

int32_t ReadSetupFile(const std::string& bytes, FiveLayers& doc) {
  std::string const path = ScratchFolder() + "/layer-setup.txt";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
  std::fclose(out);
  TFileText reader;
  reader.Specify(path);
  if (reader.ITFileText() != 0) return -2;
  int32_t const read = zun::ReadLayerSetup(reader, doc.base.GetListeCalque(), *doc.base.GetReglageCalque());
  Require(read < 0 || static_cast<uint32_t>(read) <= reader.GetNbLine(), "more settings than lines");
  return read;
}

}  // namespace

// The bytes as a layer list replacing and added to five layers: never more layers than lines of
// four bytes, and what was read writes a list that reads back to the same layers.
void LayerList(const uint8_t* data, std::size_t size) {
  std::string const bytes(reinterpret_cast<const char*>(data), size);
  for (bool add : {false, true}) {
    FiveLayers doc;
    zun::LayerListRead const read = ReadText(bytes, doc.Layers(), add);
    Require(read.layerLines <= size / 4 + 1, "more layers than the input holds");
    Require(read.made <= read.layerLines && doc.Layers().GetNbElem() == 5 + read.made, "layers the lines did not make");
    Require(!doc.Layers().IsLocked(), "the layer list left locked");
    std::string const written = zun::LayerListText(doc.Layers(), "session");
    FiveLayers again;
    zun::LayerListRead const reread = ReadText(written, again.Layers(), false);
    Require(reread.layerLines == doc.Layers().GetNbElem(), "a written list that does not read whole");
    Require(zun::LayerListText(again.Layers(), "session") == written, "a list that reads back to other layers");
  }
}

// The bytes as a layer-setting file replacing and added to a document's settings: no setting
// holds more layers than the document, and the settings read write a file that reads back to
// the same states.
void LayerSetup(const uint8_t* data, std::size_t size) {
  std::string const bytes(reinterpret_cast<const char*>(data), size);
  FiveLayers doc;
  int32_t const read = ReadSetupFile(bytes, doc);
  if (read <= 0) {
    Require(doc.base.GetReglageCalque()->GetNbElem() == 0, "settings from a file that holds none");
    return;
  }
  std::vector<std::vector<short>> const states = States(*doc.base.GetReglageCalque());
  Require(states.size() == static_cast<std::size_t>(read), "settings the reader did not count");
  for (const auto& one : states) Require(!one.empty() && one.size() <= 5, "a setting of more layers than the document");
  std::string const written = zun::LayerSetupText(*doc.base.GetReglageCalque(), "date");
  FiveLayers again;
  Require(ReadSetupFile(written, again) == read, "written settings that do not read back");
  Require(States(*again.base.GetReglageCalque()) == states, "settings that read back to other states");
}

std::vector<std::string> LayerListSeeds() {
  FiveLayers doc;
  std::vector<std::string> seeds = {zun::LayerListText(doc.Layers(), "seed")};
  seeds.push_back("LAY: 1 0x3 Short\n\tLAYERS[]: 2\t02\tOctal\r\n\tLAYERS[]: 3\t0x4\tSkipped\n//" + std::string(300, 'c') +
                  "\n\tLAYERS[]: 4\t1\t" + std::string(300, 'n') + "\nFIN\n\tLAYERS[]: 5\t1\tAfter\n");
  return seeds;
}

std::vector<std::string> LayerSetupSeeds() {
  FiveLayers doc;
  LReglageCalque& settings = *doc.base.GetReglageCalque();
  for (const char* name : {"Ground", "Top floor", "", "A//B"}) {
    uint32_t const room = EReglageCalque::TailleAvec(5);
    auto* setting = new (settings.GetNouveau(room)) EReglageCalque;
    setting->SetTailleMax(room);
    setting->IEReglageCalque(name, &doc.Layers());
    settings.AjouterNouveau();
    settings.Unlock();
  }
  return {zun::LayerSetupText(settings, "seed"),
          "LAYERSETUP\n/* a\nblock */ Mixed 2x0-3\nTop floor\t12\nAlone\n" + std::string(40, 'n') + " 3333333\n//THE END"};
}

}  // namespace zun::fuzz
