#pragma once

#include "ui/Backend.h"
#include "ui/Control.h"
#include "ui/SkyStyle.h"
#include "ui/qt/GroupFrame.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;

// The control layer on Qt 6 Widgets: every control a widget at the same place
// and size as on Windows, scaled by the screen's DPI / 96.
class QtBackend : public QObject, public UiBackend {
 public:
  QtBackend();
  ~QtBackend() override;

  void Initialize() override {}
  std::string ExePath() override;
  std::vector<NamedResource> StyleResources() override;
  std::vector<unsigned char> BannerPicture() override;
  void ApplyStyle(const StylePalette& palette) override;
  void SetTitle(const std::string& title) override { title_ = title; }
  void Realize(TForm& form) override;
  void Show(TForm& form) override;
  void Close(TForm& form) override;
  int Run(TForm& form) override;
  bool StartTimer(TTimer& timer) override;
  void StopTimer(TTimer& timer) override;
  void ShowBox(const MessageBoxRequest& box) override;

  // A global hot key came in; handled as a message to the form.
  void DeliverHotKey(std::uint16_t id);
  // Reads input that waits outside Qt's own queue (the X hot keys) before any
  // timer ticks, so that, as on Windows, a key pressed during a tick is handled
  // before the next tick starts. A tick whose timer the input restarted or
  // stopped, or that already came while the input was handled (inside a box
  // it opened), is dropped.
  void SetInputDrain(std::function<void()> drain) { drain_ = std::move(drain); }

  QWidget* FormWidget() const { return form_widget_; }
  QWidget* WidgetOf(const TControl& control) const;
  double Scale() const { return scale_; }
  int Scaled(int pixels) const;

  // Called by the form's widget as it closes.
  void FormClosing();

 private:
  QWidget* Create(TControl& control, QWidget* parent);
  void CreateChildren(TControl& parent, QWidget* parent_widget);

  // A timer's native one, and a count of what happened to it (starts, stops
  // and ticks): a tick that finds the count moved since its timer fired is
  // stale.
  struct TimerSlot {
    QTimer* native = nullptr;
    std::uint64_t events = 0;
  };
  void Fired(TTimer& timer, TimerSlot& slot);

  TForm* form_ = nullptr;
  QPointer<QWidget> form_widget_;
  std::map<const TControl*, QWidget*> widgets_;
  std::map<TTimer*, TimerSlot> timers_;
  std::string title_;
  std::function<void()> drain_;
  double scale_ = 1.0;
  int text_height_ = 12;
  std::optional<EtchColours> frame_colours_;
  bool closed_ = false;
};
