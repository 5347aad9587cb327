#include "exchange/ExportTables.h"

#include <cstdio>
#include <cstring>

#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "exchange/ImportRun.h"
#include "exchange/kit/Database.h"
#include "model/ElemListe.h"
#include "model/LCalque.h"
#include "model/StyleTexte.h"
#include "platform/Resources.h"
#include "platform/UniString.h"

namespace zun::exchange {

namespace {

// The colour-table resource of the drawing colour indices.
constexpr short kOdColourTable = 9;

struct LinetypeName {
  const char* record;
  const char* referenced;
  double patternLength;
};

// By line style 1 to 15. Style 3 has its own record but its entities reference style 6's.
constexpr LinetypeName kLinetypes[15] = {
    {"HIDDEN", "HIDDEN", 0.1875},
    {"HIDDEN2", "HIDDEN2", 0.0937},
    {"kMIXTE", "ACAD_ISO10W100", 0.6},
    {"PHANTOM", "PHANTOM", 0.7},
    {"HIDDENX2", "HIDDENX2", 0.4},
    {"ACAD_ISO10W100", "ACAD_ISO10W100", 0.88},
    {"ACAD_ISO12W100", "ACAD_ISO12W100", 0.96},
    {"ACAD_ISO14W100", "ACAD_ISO14W100", 1.04},
    {"ACAD_ISO11W100", "ACAD_ISO11W100", 1.63},
    {"ACAD_ISO13W100", "ACAD_ISO13W100", 1.71},
    {"ACAD_ISO15W100", "ACAD_ISO15W100", 1.79},
    {"ACAD_ISO08W100", "ACAD_ISO08W100", 1.1},
    {"ACAD_ISO09W100", "ACAD_ISO09W100", 1.4},
    {"ACAD_ISO07W100", "ACAD_ISO07W100", 0.8},
    {"ACAD_ISO02W100", "ACAD_ISO02W100", 0.8},
};

std::string NameOf(ElemListe* record) {
  char buffer[zun::kNameBufferSize] = {};
  record->GetName(buffer);
  return buffer;
}

bool HasOdColourTable() {
  static const bool has = !zun::platform::LoadResource("clut", kOdColourTable).empty();
  return has;
}

}  // namespace

LinetypeRow LinetypeOfStyle(uint32_t style) {
  if (style < 1 || style > 15) return {nullptr, 0};
  return {kLinetypes[style - 1].record, kLinetypes[style - 1].patternLength};
}

const char* LineNameOfStyle(uint32_t style) {
  if (style < 1 || style > 15) return "CONTINUOUS";
  return kLinetypes[style - 1].referenced;
}

void addLinetype(kit::Database& db, const char* name, const char* comments, double patternLength,
                 const float* dashes, int count) {
  kit::LinetypeRecord* record = db.addLinetype(name);
  record->description = comments;
  double total = 0;
  for (int i = 0; i < count; ++i) total += dashes[i];
  record->patternLength = patternLength;
  record->dashes.clear();
  if (total <= 0) return;
  for (int i = 0; i < count; ++i) {
    double const length = dashes[i] * patternLength / total;
    // The formats count dashes positive and spaces negative.
    record->dashes.push_back(i % 2 == 0 ? length : -length);
  }
}

void ZunToOdLinetype(kit::Database& db) {
  for (uint32_t style = 1; style <= 15; ++style) {
    zun::drawing::LineDash const dash = zun::drawing::GetLineDash(static_cast<int32_t>(style));
    LinetypeRow const row = LinetypeOfStyle(style);
    addLinetype(db, row.record, kLinetypeComments, row.patternLength, dash.lengths, dash.count);
  }
}

void CorrigePourOd(std::string& name) {
  for (char& c : name) {
    auto const u = static_cast<unsigned char>(c);
    switch (c) {
      case '[': c = 'A'; break;
      case ']': c = 'B'; break;
      case ',': c = 'C'; break;
      case '/': c = 'D'; break;
      case '<': case '>': case '\\': case '"': case ':': case ';': case '?': case '*': case '|': case '=':
      case '`':
        c = '_';
        break;
      default:
        if (u < 0x20 || u == 0x7F) c = '_';
        break;
    }
  }
}

std::string OdSymbolName(const char* systemText) {
  std::string name = CUniString_AC::FromMacRoman(systemText != nullptr ? systemText : "").Utf8();
  CorrigePourOd(name);
  return name;
}

kit::LayerRecord* ZunToOdLayer(kit::Database& db, uint32_t n) {
  LCalque* layers = gNewZunBDD != nullptr ? gNewZunBDD->GetListeCalque() : nullptr;
  if (layers == nullptr || n == 0 || n > layers->GetNbElem()) return nullptr;
  bool const wasLocked = layers->IsLocked();
  ElemListe* layer = layers->GetElement(n);
  if (layer == nullptr) {
    if (!wasLocked) layers->Unlock();
    return nullptr;
  }
  std::string name = NameOf(layer);
  if (name.empty()) {
    char number[16];
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(n));
    layer->SetName(number);
    name = number;
  }
  if (!wasLocked) layers->Unlock();
  std::string const corrected = OdSymbolName(name.c_str());
  if (kit::LayerRecord* existing = db.layers().find(corrected)) return existing;
  kit::LayerRecord* record = db.addLayer(corrected);
  record->color = kit::Color::FromIndex(7);
  record->linetype = "CONTINUOUS";
  return record;
}

kit::TextStyleRecord* ZunToOdTextStyle(kit::Database& db, uint32_t n) {
  STxtListe* styles = gNewZunBDD != nullptr ? gNewZunBDD->GetListeStyleTxt() : nullptr;
  if (styles == nullptr || n == 0 || n > styles->GetNbElem()) return nullptr;
  bool const wasLocked = styles->IsLocked();
  auto* style = static_cast<StyleTexte*>(styles->GetElement(n));
  if (style == nullptr) {
    if (!wasLocked) styles->Unlock();
    return nullptr;
  }
  double const height = style->GetHauteurTexte() * gZunToAcadUnits;
  std::string const font = CUniString_AC::FromMacRoman(style->GetPoliceName('M')).Utf8();
  std::string const name = OdSymbolName(NameOf(style).c_str());
  if (!wasLocked) styles->Unlock();
  if (kit::TextStyleRecord* existing = db.textStyles().find(name)) return existing;
  kit::TextStyleRecord* record = db.addTextStyle(name);
  record->flags &= ~1;  // not a shape file
  record->textSize = height;
  record->widthFactor = 1.0;
  record->lastHeight = height;
  record->oblique = 0;
  record->fileName = "txt";
  if (!font.empty()) record->typeface = font;
  return record;
}

int16_t ZunToOdColor(uint32_t colour) {
  if (!HasOdColourTable()) return 1;
  RGBColor rgb;
  HVIndex2Color(colour, &rgb);
  uint8_t const index = HVColor2Index(&rgb, kOdColourTable);
  // Index 0 means "by block", never a colour of its own: its entry is black, and black, like
  // white, is the foreground colour 7.
  return index == 0 ? int16_t{7} : static_cast<int16_t>(index);
}

}  // namespace zun::exchange
