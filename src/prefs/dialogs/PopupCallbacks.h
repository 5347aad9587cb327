// The callbacks of the style pop-ups that the parameter palettes and the element dialogs share.
// Each receives the pop-up that changed (it has stored its value already). The fixed first item
// adds a style; with Option the chosen style opens its own dialog; with Option and Shift it is
// deleted when nothing uses it (after a question), and the parameter record then takes the first
// style of the list.
#pragma once

// Text style pop-ups, on the document's text parameters; then the sample is drawn again.
void ActionAddStyleTexte(void* popup);
// Dimension style pop-ups, on the document's dimension parameters.
void ActionAddStyleCotation(void* popup);
// Hatch style pop-ups, on the document's contour parameters.
void ActionAddHachure(void* popup);
// Shows the sample 'text' of the control's window in the font and face of the current style of
// the document's text parameters.
void DrawTextSample(void* control);
