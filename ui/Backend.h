#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TForm;
class TTimer;
struct StylePalette;

enum class BoxIcon { None, Error };

// A message box: modal for the main window only; timers and posted messages
// go on while it is open, and boxes may nest.
struct MessageBoxRequest {
  std::string caption;
  std::string text;
  BoxIcon icon = BoxIcon::None;
  // The one button's label; empty for the system's "OK".
  std::string button;
  friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

struct NamedResource {
  std::string name;
  std::vector<unsigned char> bytes;
};

// What a toolkit provides to the control layer.
class UiBackend {
 public:
  virtual ~UiBackend() = default;

  // Per-thread set-up the program needs before anything else (COM on Windows).
  virtual void Initialize() = 0;
  virtual std::string ExePath() = 0;
  virtual std::vector<NamedResource> StyleResources() = 0;
  virtual std::vector<unsigned char> BannerPicture() = 0;
  virtual void ApplyStyle(const StylePalette& palette) = 0;
  virtual void SetTitle(const std::string& title) = 0;

  // Makes the native window of a form and its controls, not yet shown.
  virtual void Realize(TForm& form) = 0;
  virtual void Show(TForm& form) = 0;
  // Destroys the form's window; FormDestroy runs on the way.
  virtual void Close(TForm& form) = 0;
  // Runs until the main form is closed; returns the exit code.
  virtual int Run(TForm& form) = 0;

  // Starts the count from now; false when the system refuses a timer.
  virtual bool StartTimer(TTimer& timer) = 0;
  virtual void StopTimer(TTimer& timer) = 0;

  virtual void ShowBox(const MessageBoxRequest& box) = 0;
};
