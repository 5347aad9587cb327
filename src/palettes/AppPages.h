// The application preference pages of 'PRFA': the general settings and colours, the library
// folders, the DWG/DXF exchange and the import of older files, all bound to the application
// preferences.
#pragma once

#include <string>
#include <vector>

class TDialogView;

void BindPrefCoul(TDialogView* page);
void BindPrefLib(TDialogView* page);
void BindPrefDWGDXF(TDialogView* page);
void BindPrefImport(TDialogView* page);

// The background colour reaches the front document at once.
void ActionBGColor(void* control);

// The fonts the import page offers, in menu order: DejaVu Sans and Liberation Serif first when
// installed, then every other installed family.
std::vector<std::string> ImportFontMenu();
