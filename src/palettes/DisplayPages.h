// The display, grid, snap, work-box and element-parameter pages of the first document preference
// window. Each Bind function binds a page built from its template to the document's parameter set;
// the callbacks are the pages' controls'.
#pragma once

#include <cstdint>
#include <string>

class BaseDD;
class ElemBase;
class TDialogView;
class TZunDoc;

// The counts of the display page: per row, elements shown full, shown simplified, hidden.
struct DisplayCounts {
  static constexpr int kRows = 12;
  uint32_t n[kRows][3] = {};
};

// The kind code each row's buttons give (matched by its low byte), rows 1 to 12.
uint32_t DisplayRowKind(int row);
// The row an element of type `type` is counted in (1 to 12), 0 for a type no row counts.
int DisplayCountRow(uint32_t type);
// Counts one element into its row's column.
void ActionCountElem(ElemBase* element, DisplayCounts* table);
// Counts every element of the database.
void CountDisplay(BaseDD* base, DisplayCounts& table);
// A row's count text: full + simplified + hidden = all, whatever the counts.
std::string DisplayCountText(uint32_t full, uint32_t simplified, uint32_t hidden);

// Binders of the pages (commands 32100, 32101, 32102, 32103, 32110).
void BindPrefAffichage(TZunDoc* doc, TDialogView* page);
void BindPrefGrid(TZunDoc* doc, TDialogView* page);
void BindPrefSnap(TZunDoc* doc, TDialogView* page);
void BindElemParam(TZunDoc* doc, TDialogView* page);
void BindPrefSpecial(TZunDoc* doc, TDialogView* page);

// Callbacks.
void ActionPrefAffichage2(void* control);
void ActionButtonAffichage(void* button);
void ActionForceCouleur(void* control);
void ActionModifGrid(void* control);
void ActionSelectFile(void* control);
void ActionBoiteVal(void* control);
void ActionBoiteVisible(void* control);
