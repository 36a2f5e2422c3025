#pragma once

#include "HeadlessWorld.h"
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <memory>

// The main window on the headless backend with the recording desktop, both on
// one virtual clock, created as the start sequence creates it.
class FormTest : public ::testing::Test, protected HeadlessWorld {
 protected:
  void SetUp() override {
    app.Initialize();
    app.SetTitle("Vardelin");
    form = std::make_unique<TForm1>(app, Services());
    app.CreateForm(*form);
  }

  TApplication app{backend};
  std::unique_ptr<TForm1> form;
};
