#include "desktop/posix/PosixFileStore.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "desktop/posix/AtomicFile.h"
#include "desktop/posix/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

[[noreturn]] void CannotCreate(const std::string& path, int code) {
  throw AppError(FormatText(error_texts::kCannotCreateFile, path, PosixErrorText(code)));
}

[[noreturn]] void WriteFailed() {
  throw AppError(std::string(error_texts::kStreamWriteError));
}

// The file a save writes: the path itself, or the file at the end of its chain
// of symbolic links, which need not exist yet. Replacing the link would leave
// the file it names with the old list.
std::string FinalTarget(const std::string& full) {
  namespace fs = std::filesystem;
  fs::path path(full);
  // As many links as the kernel follows in one path (Linux's MAXSYMLINKS).
  for (int hops = 0; hops <= 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
      return path.string();
    }
    const fs::path to = fs::read_symlink(path, error);
    if (error) {
      CannotCreate(full, error.value());
    }
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  CannotCreate(full, ELOOP);
}

}  // namespace

std::string PosixErrorText(int code) {
  return TrimSystemText(std::strerror(code));
}

std::string PosixFileStore::FullPath(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

std::vector<unsigned char> PosixFileStore::ReadWhole(const std::string& path) {
  const std::string full = FullPath(path);
  const UniqueFd file(::open(full.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
    const int code = !file ? errno : (S_ISDIR(status.st_mode) ? EISDIR : errno);
    throw AppError(FormatText(error_texts::kCannotOpenFile, full, PosixErrorText(code)));
  }
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      throw AppError(FormatText(error_texts::kCannotOpenFile, full, PosixErrorText(errno)));
    }
    if (got == 0) {
      return bytes;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

void PosixFileStore::ReplaceWhole(const std::string& path, std::span<const unsigned char> bytes) {
  const std::string full = FullPath(path);
  const std::filesystem::path target(FinalTarget(full));
  struct stat status {};
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists) {
    // rename would replace a read-only file, and root may write to one anyway.
    if ((status.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      CannotCreate(full, EACCES);
    }
    if (S_ISDIR(status.st_mode)) {
      CannotCreate(full, EISDIR);
    }
  }
  // The new file is made with 0666 less the umask, as any new file is; one
  // that replaces a file is made the user's alone, then takes the old one's
  // owner where the system allows it (root saving a user's list), then its
  // mode, which a change of owner may have cut.
  const auto like_the_old = [&status](int fd) {
    (void)!::fchown(fd, status.st_uid, status.st_gid);
    ::fchmod(fd, status.st_mode & 07777);
  };
  const std::optional<AtomicWriteFailure> failure = ReplaceFileWhole(
      target.string(), bytes, 0666, exists ? std::function<void(int)>(like_the_old) : nullptr);
  if (!failure) {
    return;
  }
  if (failure->step == AtomicWriteFailure::Step::Write) {
    WriteFailed();
  }
  CannotCreate(full, failure->code);
}
