// The database's OpenGL display lists: every element keeps compiled lists of its drawing, the
// database compiles one list that calls them, and a frame sets up the camera and the light and
// calls the database's lists.
#include <algorithm>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "geometry/PointFunctions.h"
#include "model/ElemBase.h"
#include "model/ProcDessin.h"
#include "platform/gl/GL.h"
#include "prefs/OpenGLParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"

using zun::platform::GL;

namespace {

// Far enough for any model; a tool point beyond it would overflow the camera's volume.
constexpr double kToolPointLimit = 1e20;

// Only elements with no parent of either kind, and not a junction's face, call their lists: each
// one's list draws its family.
bool IsDrawnTopLevel(ElemBase const& element) {
  return element.Is(kElemDisplayable) && element.IsTopLevel();
}

// Compiles list `name` (a new one when 0) with what `emit` draws; the name, 0 when none could be had.
template <class Emit>
uint32_t CompileList(GL& gl, uint32_t name, Emit&& emit) {
  if (name == 0) name = gl.GenLists(1);
  if (name == 0) return 0;
  gl.NewList(name);
  emit();
  gl.EndList();
  return name;
}

// The element's list (or its working-plane list) compiled again through the visitor. With direct
// drawing on, or without a context, the element draws straight through the visitor instead.
void RebuildElementList(ElemBase& element, ProcDessin* visitor, bool green) {
  TDessin* drawing = visitor != nullptr ? visitor->GetDessin() : nullptr;
  GL* gl = drawing != nullptr ? drawing->GetGL() : nullptr;
  auto trace = [&] { green ? element.TraceGreenGL(visitor) : element.TraceGL(visitor); };
  if (gl == nullptr || drawing->fDirectDrawing) {
    trace();
    return;
  }
  uint32_t const list = CompileList(*gl, green ? element.GetIndexGreenGL() : element.GetIndexGL(), trace);
  green ? element.SetIndexGreenGL(list) : element.SetIndexGL(list);
}

// Light 0 and the material from the document's light settings, for the drawing's current camera:
// the diffuse and specular parts grow with the scale, the linear attenuation shrinks with it.
void ApplyLighting(GL& gl, OpenGLParam const& param, TDessin const& drawing) {
  Photo photo;
  drawing.GetCurrentPhoto(&photo);
  // A camera without a scale leaves the light unscaled.
  double const scale = photo.fDenom != 0 ? 2.0 * photo.fNumer / photo.fDenom : 1.0;
  GL::Light light;
  light.position[0] = static_cast<float>(param.lumiereX.Get());
  light.position[1] = static_cast<float>(param.lumiereY.Get());
  light.position[2] = static_cast<float>(param.lumiereZ.Get());
  light.position[3] = param.lumiereInfini != 0 ? 0.0F : 1.0F;
  light.ambient = static_cast<float>(param.ambiante.Get());
  light.diffuse = static_cast<float>(param.diffuse.Get() * scale);
  light.specular = static_cast<float>(param.speculaire.Get() * scale);
  light.shininess = static_cast<float>(param.brillance.Get());
  light.constantAttenuation = static_cast<float>(param.attenuationConstante.Get());
  light.linearAttenuation = static_cast<float>(param.attenuationLineaire.Get() / scale / 100000.0);
  gl.SetLight(light);
  gl.SetPolygonMode(GL::PolygonMode::kFill);
  gl.Enable(GL::Cap::kLight0);
  gl.Enable(GL::Cap::kLighting);
  gl.Enable(GL::Cap::kColorMaterial);
  gl.Enable(GL::Cap::kLineSmooth);
}

XPoint3 ClampToolPoint(XPoint3 const& p) {
  return {std::clamp(p.x, -kToolPointLimit, kToolPointLimit), std::clamp(p.y, -kToolPointLimit, kToolPointLimit),
          std::clamp(p.z, -kToolPointLimit, kToolPointLimit)};
}

}  // namespace

void MAJDisplayList(ElemListe* record, void* update) {
  auto* element = static_cast<ElemBase*>(record);
  auto* state = static_cast<zun::DisplayListUpdate*>(update);
  if (element->GetIndexGL() != 0 && !element->Is(kElemDisplayListStale)) return;
  RebuildElementList(*element, state->visitor, false);
  state->changed = true;
}

void MAJDisplayListGreen(ElemListe* record, void* visitor) {
  RebuildElementList(*static_cast<ElemBase*>(record), static_cast<ProcDessin*>(visitor), true);
}

BaseDD::GLLists::~GLLists() {
  zun::platform::ReleaseDisplayList(database);
  zun::platform::ReleaseDisplayList(grid);
  zun::platform::ReleaseDisplayList(spare);
  zun::platform::ReleaseDisplayList(box);
  zun::platform::ReleaseDisplayList(tool);
}

short BaseDD::CreerGL(TDessin* drawing) {
  GL* gl = drawing != nullptr ? drawing->GetGL() : nullptr;
  if (gl == nullptr) return 0;
  if (GL::Current() != gl && !gl->MakeCurrent()) return 0;
  uint16_t rgb[3] = {0, 0, 0};
  drawing->AdaptRgb(fAnnex.backgroundColour, rgb);
  gl->ClearColor(rgb[0] / 65535.0F, rgb[1] / 65535.0F, rgb[2] / 65535.0F, 1.0F);
  gl->Enable(GL::Cap::kDepthTest);
  fGLStamp = ModifiedCount();

  ProcDessin* visitor = drawing->GetProcDessin();
  zun::DisplayListUpdate update;
  update.visitor = visitor;
  DoToAll(MAJDisplayList, &update);
  DoToAll(MAJDisplayListGreen, visitor);
  drawing->fRebuildAllGL = 0;

  fGLLists.database = CompileList(*gl, fGLLists.database, [&] { CreateGL(drawing, nullptr); });
  fChangedSinceGL = false;
  return 1;
}

void BaseDD::CreateGL(TDessin* drawing, EqListe*) {
  GL* gl = drawing != nullptr ? drawing->GetGL() : nullptr;
  if (gl == nullptr) return;
  short const clip = drawing->GetTypeClip();
  if (clip == 2) {
    // Keeps the half-space on the side opposite the working plane's normal.
    XPoint3 origin;
    XVecteur3 normal;
    drawing->GetPlanTravail(origin, normal);
    double const equation[4] = {-normal.x, -normal.y, -normal.z,
                                normal.x * origin.x + normal.y * origin.y + normal.z * origin.z};
    gl->ClipPlane0(equation);
    gl->Enable(GL::Cap::kClipPlane0);
  }
  drawing->InitPrmPers();
  gl->LineWidth(1.0F);
  gl->Disable(GL::Cap::kLineStipple);

  gDebug130598ObjetsDessines = 0;
  gDebug130598ObjetsNonDessines = 0;
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  if (clip != 3) {
    for (uint32_t id = 1; id <= count; ++id) {
      ElemBase* element = ElementAt(id);
      if (element == nullptr || !IsDrawnTopLevel(*element)) {
        ++gDebug130598ObjetsNonDessines;
        continue;
      }
      ++gDebug130598ObjetsDessines;
      if (element->GetIndexGL() != 0) gl->CallList(element->GetIndexGL());
    }
  }
  if (clip == 2) gl->Disable(GL::Cap::kClipPlane0);
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* element = ElementAt(id);
    if (element == nullptr || !IsDrawnTopLevel(*element)) continue;
    if (element->GetIndexGreenGL() != 0) gl->CallList(element->GetIndexGreenGL());
  }
  if (!wasLocked) Unlock();
}

void BaseDD::CreerTrameGL(Trame* grid, TDessin* drawing) {
  GL* gl = drawing != nullptr ? drawing->GetGL() : nullptr;
  if (gl == nullptr) return;
  if (fGLLists.grid != 0 && grid != nullptr) {
    ProcDessin* visitor = drawing->GetProcDessin();
    CompileList(*gl, fGLLists.grid, [&] {
      if (visitor != nullptr) grid->DoExplosion(*visitor);
    });
  }
  fTrameChangedGL = false;
}

void BaseDD::TraceBoiteGL(TDessin* drawing, XPoint3 const corners[8]) {
  GL* gl = drawing != nullptr ? drawing->GetGL() : nullptr;
  if (gl == nullptr || corners == nullptr) return;
  // The four edges of the first face, of the opposite face, then the four joining them.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  ProcDessin* visitor = drawing->GetProcDessin();
  fGLLists.box = CompileList(*gl, fGLLists.box, [&] {
    if (visitor == nullptr) return;
    for (auto const& edge : kEdges) visitor->ActionSeg(corners[edge[0]], corners[edge[1]]);
  });
}

short BaseDD::FlushGL(TDessin* drawing, EqListe*) {
  if (drawing == nullptr) return 0;
  if (drawing->fCompilingFeedback) return 1;
  GL* gl = drawing->GetGL();
  if (gl == nullptr || !gl->MakeCurrent()) return 0;

  for (uint32_t* list : {&fGLLists.grid, &fGLLists.spare, &fGLLists.box, &fGLLists.tool}) {
    if (*list == 0) *list = CompileList(*gl, 0, [] {});
  }

  int32_t width = 0;
  int32_t height = 0;
  drawing->GetGLWidthHeight(width, height);
  XPoint3 min;
  XPoint3 max;
  GetEncombrement(&min, &max);
  if (min == max) {
    // A single point is what a stale cache looks like: ask every element again.
    CalculEncombrement(1);
    min = fBoxMin;
    max = fBoxMax;
  }
  XVecteur3 const diagonal = max - min;
  min -= diagonal;
  max += diagonal;
  if (fHasToolPoint) {
    XPoint3 const tool = ClampToolPoint(fToolPoint);
    min = MinLasso(min, tool);
    max = MaxLasso(max, tool);
  }
  uint32_t const slot = drawing->GetIndexPhoto();
  gl->MatrixMode(GL::Matrix::kModelView);
  drawing->GL_MatrixView(slot);
  gl->MatrixMode(GL::Matrix::kProjection);
  drawing->GL_MatrixProjection(slot, width, height, min, max);
  gl->MatrixMode(GL::Matrix::kModelView);

  if (drawing->fRenderMode == 1) {
    gl->SetPolygonMode(GL::PolygonMode::kLine);
    gl->Disable(GL::Cap::kLight0);
    gl->Disable(GL::Cap::kLighting);
    gl->Disable(GL::Cap::kColorMaterial);
    gl->Disable(GL::Cap::kLineStipple);
  } else if (fDocParams != nullptr && fDocParams->fOpenGLParam != nullptr) {
    ApplyLighting(*gl, *fDocParams->fOpenGLParam, *drawing);
  }
  gl->Enable(GL::Cap::kDepthTest);
  gl->Disable(GL::Cap::kPolygonSmooth);
  gl->Clear(true, true);

  Trame* grid = fDocParams != nullptr ? fDocParams->fTrame : nullptr;
  if (fChangedSinceGL) CreerGL(drawing);
  if (fTrameChangedGL) CreerTrameGL(grid, drawing);

  if (fGLLists.grid != 0 && grid != nullptr && grid->affiche != 0) gl->CallList(fGLLists.grid);
  if (fGLLists.tool != 0) gl->CallList(fGLLists.tool);
  if (fGLLists.box != 0 && fAnnex.workBoxShown != 0) gl->CallList(fGLLists.box);
  if (fGLLists.database != 0) gl->CallList(fGLLists.database);
  drawing->SwapBuffers();
  return 1;
}
