#include "ui/Application.h"

#include "base/ErrorReportText.h"
#include "ui/Form.h"

void TApplication::Initialize() {
  backend_.Initialize();
  const std::string exe = backend_.ExePath();
  std::string name = exe.substr(exe.find_last_of("\\/") + 1);  // npos + 1 is 0
  if (const auto dot = name.rfind('.'); dot != std::string::npos) {
    name.resize(dot);
  }
  title_ = name;
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  backend_.SetTitle(title_);
}

void TApplication::MessageBox(const std::string& text) {
  backend_.ShowBox({.caption = title_, .text = text, .icon = BoxIcon::None, .button = {}});
}

void TApplication::ShowException(const std::exception& error) {
  backend_.ShowBox({.caption = title_,
                    .text = ErrorReportText(error.what()),
                    .icon = BoxIcon::Error,
                    .button = {}});
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TApplication::CreateForm(TForm& form) {
  backend_.Realize(form);
  Dispatch([&form] { form.FormCreate(); });
  backend_.Show(form);
}
