#pragma once

#include "ui/Backend.h"

#include <exception>
#include <functional>
#include <string>

class TForm;

// The application object: the title, the boxes and the guard every handler
// runs in. One per process, on the user-interface thread.
class TApplication {
 public:
  explicit TApplication(UiBackend& backend) : backend_(backend) {}

  UiBackend& Backend() const { return backend_; }

  // Until a title is set, the program file's name without extension serves.
  void Initialize();

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // Text, no icon, one OK button, the title as caption.
  void MessageBox(const std::string& text);
  // The standard error report: the message with its full-stop rule, the title
  // as caption, an error icon.
  void ShowException(const std::exception& error);

  // Runs a handler; an exception that leaves it goes to the error report and
  // the loop goes on.
  void Dispatch(const std::function<void()>& handler);

  // Realizes the form, runs its creation handler and shows it.
  void CreateForm(TForm& form);
  int Run(TForm& form) { return backend_.Run(form); }

 private:
  UiBackend& backend_;
  std::string title_;
};
