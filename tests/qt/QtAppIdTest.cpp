// The desktop finds the program's entry by the app id its windows carry: the
// entry the package installs must be named after it.
#include "program/qt/ToolkitAppId.h"

#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(QtAppId, TheWindowsCarryTheDesktopEntrysName) {
  const QStringList entries = QDir(VARDELIN_PACKAGING).entryList({"*.desktop"}, QDir::Files);
  ASSERT_EQ(entries.size(), 1) << "the package's one desktop entry";
  const QString before = QGuiApplication::desktopFileName();
  SetToolkitAppId();
  EXPECT_EQ((QGuiApplication::desktopFileName() + ".desktop").toStdString(),
            entries.front().toStdString());
  QGuiApplication::setDesktopFileName(before);
}

}  // namespace
