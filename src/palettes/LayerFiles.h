// The layer text files: the layer list (one line per layer with its number, state and name, read
// back into the document's layers in order, replacing or after them) and the layer settings (one
// line per named setting with one state character per layer). Offices carry both from one project
// to the next. Text is the program's 8-bit text (Mac Roman) on file, lines end with a line feed.
//
// The readers take outside bytes: a line is read in pieces of a bounded size and the rest of a
// longer line is not taken for a line of its own; every count is bounded by what the line holds,
// so work and memory follow the size of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class LCalque;
class LReglageCalque;
class TFileText;
class TZuNCalqueList;
class TZunDoc;

namespace zun {

// Longest piece of a line the layer list reader takes at once.
inline constexpr int kLayerLinePiece = 253;
// Longest layer and setting name (the name field of the lists).
inline constexpr int kLayerNameMax = 31;
// The most layers a list read from a file makes, and the most states a setting read holds: what
// the grid's rows and the document file's reader of settings take.
inline constexpr uint32_t kLayerFileMaxLayers = 32000;

// The layer list file: the session line with `session`, the comment lines, one line per layer,
// then "FIN". Names are written with their control characters made blanks, so that no name can
// end its line or start one of its own.
std::string LayerListText(LCalque& layers, const char* session);

// What a read of a layer list did.
struct LayerListRead {
  uint32_t layerLines = 0;  // layer lines whose name and state were taken
  uint32_t made = 0;        // layers added at the end of the list for them
};

// Reads the layer lines of the stream into the list, from layer 1 (or after the last layer with
// `add`), until the stream's end or a line starting with "FIN". A layer line whose state is not 1,
// 2 or 3 is skipped without using up a number; names are cut to 31 characters. Replacing leaves
// the layers beyond those of the file as they were.
LayerListRead ReadLayerList(std::FILE* file, LCalque& layers, bool add);

// Gives layer n (from 1) the name and state, making it at the end of the list when the list has
// fewer layers (then n must be the count + 1); a deleted layer comes back. False when no layer
// could be made.
bool SetLayerAt(LCalque& layers, uint32_t n, const char* name, short state);

// The layer-setting file: "LAYERSETUP", the date line with `date`, the comment line, one line per
// setting (its name, a tab, one character per layer), then "//THE END" without a line end. A
// layer that a setting holds unlisted is written with its state; one deleted as '0', which the
// reader passes over, so that every following character keeps its layer's place. Names cannot
// open a comment of the reader: "//" and "/*" are written with a blank between their characters.
std::string LayerSetupText(LReglageCalque& settings, const char* date);

// Reads the settings of a text file already read (its first line must be "LAYERSETUP") into
// `into`: for each line, the name before the last blank and one state character per layer after
// it. A setting holds as many layers as the line has characters, at most the document's layer
// count and kLayerFileMaxLayers; a layer without '1', '2' or '3' takes its current state. Answers
// the number of settings read; -1 for a file that is not a layer-setting file.
int32_t ReadLayerSetup(const TFileText& reader, LCalque* layers, LReglageCalque& into);

// Whether the file at `path` is a native document (drawing or layout), by its first word.
bool IsNativeDocumentFile(const std::string& path);

}  // namespace zun

// The layer page's exchange of the layer list: 'writ' writes the document's layers to a file
// chosen in the save dialog; 'read' reads one chosen in the open dialog into them, added after
// them with `add`, else replacing them in order; a native document chosen there gives its layers
// instead. A file that holds no layer list, or a document that cannot be read, changes nothing
// and is said in one alert. The list view (which may be null) gets the rows of the layers made.
// Any other operation, a document without layers or a cancelled dialog does nothing.
void LayersImportExportText(TZunDoc* doc, uint32_t operation, TZuNCalqueList* listView, unsigned char add);

namespace zun {
// Messages of the readers' refusals (the file's name is their argument).
inline constexpr short kMsgNoLayerList = 497;
inline constexpr short kMsgNoLayerSetup = 498;
inline constexpr short kMsgLayersNotRead = 501;
}  // namespace zun
