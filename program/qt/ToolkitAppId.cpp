#include "program/qt/ToolkitAppId.h"

#include "desktop/ProgramAppId.h"

#include <QGuiApplication>

void SetToolkitAppId() {
  // Otherwise the toolkit names the windows after the executable, and the
  // desktop, finding no entry of that name, shows them with a generic icon
  // and apart from the launcher that started them.
  QGuiApplication::setDesktopFileName(kProgramAppId);
}
