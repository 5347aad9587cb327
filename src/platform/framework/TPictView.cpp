#include "platform/framework/TPictView.h"

#include <algorithm>
#include <memory>

TPictView::TPictView() : TDialogView(DialogViewKind::kPicker) { SetEnable(false); }

void TPictView::SetPicture(zun::platform::Image picture) {
  fPicture = std::move(picture);
  Changed();
}

bool TPictView::DrawFace(zun::platform::Image& face) {
  face.Fill(0xFFFFFFFFu);
  if (fPicture.IsNull() || fPicture.Width() < 1 || fPicture.Height() < 1) return true;
  double const k = std::min(static_cast<double>(face.Width()) / fPicture.Width(),
                            static_cast<double>(face.Height()) / fPicture.Height());
  int const w = std::max(1, static_cast<int>(fPicture.Width() * k));
  int const h = std::max(1, static_cast<int>(fPicture.Height() * k));
  zun::platform::Image const scaled = fPicture.Scaled(0, 0, fPicture.Width(), fPicture.Height(), w, h);
  int const left = (face.Width() - w) / 2;
  int const top = (face.Height() - h) / 2;
  for (int y = 0; y < h; ++y) {
    uint32_t* const row = face.Row(top + y);
    const uint32_t* const from = scaled.Row(y);
    if (row == nullptr || from == nullptr) continue;
    for (int x = 0; x < w; ++x) {
      if (left + x >= 0 && left + x < face.Width()) row[left + x] = from[x] | 0xFF000000u;
    }
  }
  return true;
}

namespace zun::framework {

void RegisterPictView() {
  RegisterDialogClass(kSigPictView, [] { return std::unique_ptr<TDialogView>(new TPictView); });
}

}  // namespace zun::framework
