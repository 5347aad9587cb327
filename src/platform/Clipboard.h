// The system clipboard's plain-text flavour. Without a GUI application (tools driven in tests
// without one) the text stays in the program, so what was put can still be read back.
#pragma once

#include <string>

namespace zun::platform {

// Empties the clipboard and puts `text` (bytes of the program's 8-bit text) as plain text.
void PutClipboardText(const std::string& text);
// The clipboard's plain text, as 8-bit text; empty when it holds none.
std::string GetClipboardText();

}  // namespace zun::platform
