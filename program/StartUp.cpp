#include "program/StartUp.h"

#include "base/ErrorTexts.h"
#include "ui/Application.h"
#include "ui/SkyStyle.h"
#include "ui/UiTexts.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

void ApplyStartStyle(TApplication& app, std::string_view style_name) {
  UiBackend& backend = app.Backend();
  for (const auto& resource : backend.StyleResources()) {
    if (SameNameIgnoringCase(resource.name, style_name)) {
      app.Dispatch([&] { backend.ApplyStyle(DecodeStyle(style_name, resource.bytes)); });
      return;
    }
  }
  backend.ShowBox({.caption = std::string(ui_texts::kStyleDialogCaption),
                   .text = FormatText(ui_texts::kStyleNotFound, style_name),
                   .icon = BoxIcon::Error,
                   .button = std::string(ui_texts::kStyleDialogButton)});
}

int StartProgram(UiBackend& backend, FormServices services,
                 const std::function<void(TForm1&)>& made) {
  TApplication app(backend);
  app.Initialize();
  ApplyStartStyle(app, kStartStyle);
  app.SetTitle(kApplicationTitle);
  TForm1 form(app, services);
  app.CreateForm(form);
  if (made) {
    made(form);
  }
  return app.Run(form);
}
