#include "Platform.h"

#include "desktop/win32/Win32AnsiCodePage.h"
#include "desktop/win32/Win32FileStore.h"

#include <windows.h>

#include <cstdlib>

std::unique_ptr<FileStore> MakeFileStore() {
  return std::make_unique<Win32FileStore>();
}
std::unique_ptr<AnsiCodePage> MakeAnsiCodePage() {
  return std::make_unique<Win32AnsiCodePage>();
}
std::string NotFoundText() {
  return Win32ErrorText(ERROR_FILE_NOT_FOUND);
}
std::string AccessDeniedText() {
  return Win32ErrorText(ERROR_ACCESS_DENIED);
}

// Under Wine the full disk is a tiny tmpfs that run-with-full-disk.sh mounted
// and filled, named by VARDELIN_FULL_DIR.
FullDisk::FullDisk() {
  if (const char* folder = std::getenv("VARDELIN_FULL_DIR"); folder != nullptr && *folder != '\0') {
    folder_ = std::string(folder) + "\\";
  }
}

FullDisk::~FullDisk() = default;
