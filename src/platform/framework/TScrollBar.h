// A framework scroll bar: a range, a value, an arrow step and a page step. The user's arrows, page
// clicks and thumb drags set the value and then call Update, where the program's class acts on
// it; values the program sets call nothing. The Qt widget sits behind.
#pragma once

#include <cstdint>
#include <memory>

class QWidget;

class TScrollBar {
 public:
  TScrollBar(uint32_t identifier, bool vertical);
  virtual ~TScrollBar();
  TScrollBar(const TScrollBar&) = delete;
  TScrollBar& operator=(const TScrollBar&) = delete;

  uint32_t GetIdentifier() const { return fIdentifier; }
  bool IsVertical() const { return fVertical; }
  // The widget that shows the bar; a window lays it out.
  QWidget* GetWidget() const;

  void SetRange(int32_t minimum, int32_t maximum);
  int32_t GetMinimum() const;
  int32_t GetMaximum() const;
  // Clamped into the range.
  void SetValue(int32_t value);
  int32_t GetValue() const;
  void SetSteps(int32_t arrowStep, int32_t pageStep);
  int32_t GetArrowStep() const;
  int32_t GetPageStep() const;

  // The user moved the bar; the new value is in place.
  virtual void Update() {}

  struct Impl;

 private:
  uint32_t fIdentifier;
  bool fVertical;
  std::unique_ptr<Impl> fImpl;
};
