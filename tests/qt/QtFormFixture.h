#pragma once

#include "HeadlessWorld.h"
#include "program/StartUp.h"
#include "ui/Application.h"
#include "ui/qt/QtBackend.h"

#include <memory>

// The main window on the Qt backend, made as the start sequence makes it
// (with its style, or with none), with the recording desktop and the other
// stand-ins around it.
struct QtFormFixture {
  enum class Style { None, Start };

  explicit QtFormFixture(Style style = Style::None) {
    app.Initialize();
    if (style == Style::Start) {
      ApplyStartStyle(app, kStartStyle);
    }
    form = std::make_unique<TForm1>(app, world.Services());
    app.CreateForm(*form);
  }

  template <typename Widget>
  Widget* WidgetOf(const TControl& control) const {
    return qobject_cast<Widget*>(backend.WidgetOf(control));
  }

  HeadlessWorld world;
  QtBackend backend;
  TApplication app{backend};
  std::unique_ptr<TForm1> form;
};
