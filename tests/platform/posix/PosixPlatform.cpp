#include "Platform.h"

#include "desktop/posix/IconvCodePage.h"
#include "desktop/posix/PosixFileStore.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::unique_ptr<FileStore> MakeFileStore() {
  return std::make_unique<PosixFileStore>();
}
std::unique_ptr<AnsiCodePage> MakeAnsiCodePage() {
  return std::make_unique<IconvCodePage>("CP1252");
}
std::string NotFoundText() {
  return PosixErrorText(ENOENT);
}
std::string AccessDeniedText() {
  return PosixErrorText(EACCES);
}

// Natively the disk is "full" through the file size limit: a write past it
// fails with EFBIG, as one on a full disk fails with ENOSPC.
FullDisk::FullDisk() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vardelin-full-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return;
  }
  std::ofstream(pattern + "/set.dat", std::ios::binary) << "old\r\n";
  folder_ = pattern + "/";
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  saved_limit_ = static_cast<long>(limit.rlim_cur);
  limit.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
  if (!folder_) {
    return;
  }
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(saved_limit_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::error_code ignored;
  std::filesystem::remove_all(*folder_, ignored);
}
