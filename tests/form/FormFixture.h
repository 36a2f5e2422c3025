#pragma once

#include "Latin1CodePage.h"
#include "MemoryFileStore.h"
#include "RecordingShell.h"
#include "desktop/RecordingDesktop.h"
#include "ui/Application.h"
#include "ui/Unit1.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>

// The main window on the headless backend with the recording desktop, both on
// one virtual clock, created as the start sequence creates it.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Initialize();
    app.SetTitle("Vardelin");
    form = std::make_unique<TForm1>(app, FormServices{desktop, files, ansi, shell, hot_keys});
    app.CreateForm(*form);
  }

  VirtualClock clock;
  RecordingDesktop desktop{clock};
  MemoryFileStore files;
  Latin1CodePage ansi;
  RecordingShell shell;
  RecordingHotKeys hot_keys;
  HeadlessBackend backend{clock};
  TApplication app{backend};
  std::unique_ptr<TForm1> form;
};
