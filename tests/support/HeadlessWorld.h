#pragma once

#include "Latin1CodePage.h"
#include "MemoryFileStore.h"
#include "RecordingShell.h"
#include "TestListPlace.h"
#include "desktop/RecordingDesktop.h"
#include "ui/Unit1.h"
#include "ui/headless/HeadlessBackend.h"

// Everything the main window meets outside itself, as stand-ins on one
// virtual clock.
struct HeadlessWorld {
  FormServices Services() { return {desktop, files, ansi, shell, hot_keys, list_place, &notices}; }

  VirtualClock clock;
  RecordingDesktop desktop{clock};
  MemoryFileStore files;
  Latin1CodePage ansi;
  RecordingShell shell;
  RecordingHotKeys hot_keys;
  TestListPlace list_place;
  NoticeBoard notices;
  HeadlessBackend backend{clock};
};
