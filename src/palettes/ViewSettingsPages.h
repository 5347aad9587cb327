// The perspective, print and OpenGL pages of the first document preference window and the
// sections page of the second. The Bind functions bind a page built from its template to the
// document's records; the callbacks are the pages' controls' (and the projection palette's
// planes pop-up's).
#pragma once

#include <memory>

class TDialogView;
class TZunDoc;

void BindPrefPerspective(TZunDoc* doc, TDialogView* page);
void BindPrint(TZunDoc* doc, TDialogView* page);
void BindOpenGL(TZunDoc* doc, TDialogView* page);
void BindPrefPersSection(TZunDoc* doc, TDialogView* page);

// Lets the user choose a native document and reads it into a new document without a window.
// Null when the choice is cancelled or is no native document, and when the document could not be
// read, after telling the user why.
std::unique_ptr<TZunDoc> SelectOtherZunDoc();

void ActionHeliodon(void* control);
void ActionPersPrefSeg(void* box);
void ActionPersPrefFace(void* box);
void ActionModifOmbre(void* popup);
void ActionAutoCenter2(void* box);
void ActionAutoRedraw(void* control);
void ActionTrierListeCoupe(void* control);
void ActionListeCoupe(void* control);
void ActionImportPrefPersSection(void* button);
void ActiveHardWare(void* box);
void ActionPalPersUpdate(void* popup);
