// Names of files outside the document protocol: the classic ':' form stored in documents and its
// conversion to and from file paths, and the record of the last opened document.
#pragma once

#include <string>

namespace zun {

// Classic names hold at most this many characters.
inline constexpr std::size_t kClassicNameMax = 255;

// `absolute` relative to the folder of the classic file name `reference`: ":Lib:Door" below that
// folder, one more leading ':' per folder up beside it (":::Docs:Plan"); `absolute` unchanged when
// the two share nothing.
std::string GetRelatifNameFromAbsoluteName(const std::string& absolute, const std::string& reference);
// The classic name of `relative` taken from `folder` (a classic folder name ending with ':'): every
// leading ':' after the first goes one folder up; a name without a leading ':' is taken inside
// the folder. Empty when the result would not fit in a classic name or climbs above the volume.
std::string GetAbsoluteNameFromRelatifName(const std::string& relative, const std::string& folder);

// The file path of a classic name, converted component by component: an absolute name's first
// component is the first folder under the root; a relative name is taken from `folder` (a file
// path). A '/' inside a component becomes ':'. Empty (refused) for an empty, "." or ".."
// component, a name longer than a classic name, or a relative name without a folder. Nothing is
// created.
std::string ClassicNameToPath(const std::string& classic, const std::string& folder = {});
// The classic name of an absolute file path (a ':' inside a component becomes '/'); empty when
// the path is not absolute, has an empty, "." or ".." component or does not fit.
std::string PathToClassicName(const std::string& path);

// "LastOpen.prf" in the preferences folder: the last document read, as a file path.
// Writes the record anew; false when the file cannot be written or the path holds a control
// character (it would break the record's line).
bool SaveLastOpen(const std::string& path);
// 0 with the path when the record can be read and names an existing file, else 1 and an empty path.
int GetLastOpen(std::string& path);
inline constexpr const char* kLastOpenName = "LastOpen.prf";

}  // namespace zun
