// The arguments each numbered message is formatted with, as its callers pass them: one letter per
// printf conversion, in order: d a signed 32-bit integer, u an unsigned 32-bit integer, f a double,
// s a text. A message not listed takes none. The table in resources/strings/1999.txt must agree
// (a test checks every line against this list).
#pragma once

namespace zun {

struct MessageArguments {
  short number;
  const char* kinds;
};

inline constexpr MessageArguments kMessageArguments[] = {
    {13, "d"},              // name of the first saved drawing: its number
    {26, "s"},              // library entry question: the entry's full name
    {148, "ffs"},           // perspective memory: needed and free megabytes, problem text
    {160, "ds"},            // command feedback: command number, prompt text
    {161, "d"},             // command not handled: its number
    {162, "uuuu"},          // elements, list size, selected elements, selection size
    {165, "uusssss"},       // perspective: elements taken, elements of the base, five durations
    {232, "d"},             // name of a new layer: its number
    {236, "d"},             // name of a new saved drawing: its number
    {327, "dd"},            // walls cut, walls tried
    {328, "d"},             // walls cut
    {330, "uuuuuuuuuuuu"},  // counts of the twelve element kinds
    {453, "s"},             // an older object library opened: its file name
    {454, "ss"},            // document that could not be saved: its file name, the cause (455 to 459)
    {459, "d"},             // cause of a failed save: the system's error code
    {470, "s"},             // document that cannot be opened: its file name
    {471, "s"},
    {472, "s"},
    {473, "s"},
    {474, "s"},
    {475, "sd"},            // file name, system error code
    {478, "s"},             // a file that could not be written: its name
    {490, "ss"},            // drawing refused: its file name, the reason
    {491, "sus"},           // drawing imported in part: file name, entities that came in, log's place
    {492, "uuuss"},         // import summary: entities imported, not imported, their kinds, cuts, log's place
    {494, "s"},             // native save refused under a drawing's name: the name
    {497, "s"},             // a file that holds no layer list: its name
    {498, "s"},             // a file that holds no layer settings: its name
    {499, "ss"},            // PostScript not sent to the printer: its queue, the print system's words
    {501, "s"},             // a document whose layers could not be read: its file name
};

// The conversions of message n, "" for a message without arguments.
constexpr const char* MessageArgumentKinds(short n) {
  for (const MessageArguments& entry : kMessageArguments) {
    if (entry.number == n) return entry.kinds;
  }
  return "";
}

}  // namespace zun
