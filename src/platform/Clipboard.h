// The system clipboard's plain-text and picture flavours. Without a GUI application (tools driven in tests
// without one) the text stays in the program, so what was put can still be read back.
#pragma once

#include <string>

namespace zun::platform {

class Image;

// Empties the clipboard and puts `text` (bytes of the program's 8-bit text) as plain text.
void PutClipboardText(const std::string& text);
// The clipboard's plain text, as 8-bit text; empty when it holds none.
std::string GetClipboardText();

// Empties the clipboard and puts a copy of `picture` as an image (other programs receive it as PNG).
// A null picture leaves the clipboard as it is.
void PutClipboardImage(const Image& picture);
// The clipboard's image; a null picture when it holds none.
Image GetClipboardImage();

}  // namespace zun::platform
