// A picture shown in a dialog or a palette: drawn to fit its frame, keeping its proportions, on
// white. The views whose class is 'pict' in a template are of this class.
#pragma once

#include "platform/framework/TDialogView.h"
#include "platform/graphics/Image.h"

class TPictView : public TDialogView {
 public:
  TPictView();
  void SetPicture(zun::platform::Image picture);
  const zun::platform::Image& GetPicture() const { return fPicture; }
  bool DrawFace(zun::platform::Image& face) override;

 private:
  zun::platform::Image fPicture;
};

namespace zun::framework {

inline constexpr uint32_t kSigPictView = 0x70696374;  // 'pict'
void RegisterPictView();

}  // namespace zun::framework
