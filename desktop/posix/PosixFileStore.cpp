#include "desktop/posix/PosixFileStore.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return fd_; }
  // Closes now; false when closing reported an error (a write that failed late).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The new file, removed again unless it took the old one's place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) {
      ::unlink(path_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

[[noreturn]] void CannotCreate(const std::string& path, int code) {
  throw AppError(FormatText(error_texts::kCannotCreateFile, path, PosixErrorText(code)));
}

[[noreturn]] void WriteFailed() {
  throw AppError(std::string(error_texts::kStreamWriteError));
}

bool WriteAll(int fd, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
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

// A new file with a hidden name beside the target, so the rename stays on one
// filesystem. Made with 0666 and nothing else: the kernel applies the umask
// (or the folder's default ACL), as for any new file, and the process umask
// is never touched, since other threads may be making files meanwhile.
int CreateBeside(const std::filesystem::path& target, std::string& made) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(1, '.');
    name.append(target.filename().string()).push_back('.');
    for (int i = 0; i < 6; ++i) {
      name += kLetters[random() % (sizeof kLetters - 1)];
    }
    made = (target.parent_path() / name).string();
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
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
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || S_ISDIR(status.st_mode)) {
    const int code = file.Get() < 0 ? errno : (S_ISDIR(status.st_mode) ? EISDIR : errno);
    throw AppError(FormatText(error_texts::kCannotOpenFile, full, PosixErrorText(code)));
  }
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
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
  std::string made;
  UniqueFd file(CreateBeside(target, made));
  if (file.Get() < 0) {
    CannotCreate(full, errno);
  }
  TemporaryFile temporary(made);
  if (exists) {
    // The owner only where the system allows it (root saving a user's list);
    // then the mode, which a change of owner may have cut.
    (void)!::fchown(file.Get(), status.st_uid, status.st_gid);
    ::fchmod(file.Get(), status.st_mode & 07777);
  }
  if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 || !file.Close()) {
    WriteFailed();
  }
  if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
    CannotCreate(full, errno);
  }
  temporary.Keep();
  // The rename itself reaches the disk with the folder.
  const UniqueFd folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) {
    ::fsync(folder.Get());
  }
}
