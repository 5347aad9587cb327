// The element filters tools hand to the picking queries of BaseDD: zero accepts the element,
// nonzero rejects it. A null filter accepts every element.
#pragma once

class ElemBase;

using ElemFilter = unsigned char (*)(ElemBase*);

unsigned char BlocSeul(ElemBase* element);
unsigned char ContourSeul(ElemBase* element);
unsigned char ContourPieceSeul(ElemBase* element);
unsigned char Acc2DSeul(ElemBase* element);
unsigned char CercleSeul(ElemBase* element);
unsigned char SegmentSeul(ElemBase* element);
unsigned char SegmentBlocCercle(ElemBase* element);
unsigned char SegmentOuCercle(ElemBase* element);
unsigned char ElementAvecPlan(ElemBase* element);
unsigned char UneCotation(ElemBase* element);
unsigned char UneCotationL(ElemBase* element);
// 3D library objects that are not door or window frames.
unsigned char Acc3DSeul(ElemBase* element);
// Openings always; anything else only when drawn on screen and not a child.
unsigned char Visible(ElemBase* element);
