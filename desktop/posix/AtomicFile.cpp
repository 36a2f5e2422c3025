#include "desktop/posix/AtomicFile.h"

#include "desktop/posix/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace {

// The new file, removed again unless it took the target's place.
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

// A new file with a hidden name beside the target, so the rename stays on one
// filesystem, and a name no other writer has: O_EXCL makes it ours alone, and
// a name taken already is drawn again. `mode` goes through the umask (or the
// folder's default ACL) as for any new file; the process umask is never
// touched, since other threads may be making files meanwhile.
UniqueFd CreateBeside(const std::filesystem::path& target, mode_t mode, std::string& made) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(1, '.');
    name.append(target.filename().string()).push_back('.');
    for (int i = 0; i < 6; ++i) {
      name += kLetters[random() % (sizeof kLetters - 1)];
    }
    made = (target.parent_path() / name).string();
    UniqueFd fd(::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return UniqueFd();
}

bool WriteAll(int fd, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      if (written == 0) {
        errno = EIO;
      }
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<AtomicWriteFailure> ReplaceFileWhole(const std::string& target,
                                                   std::span<const unsigned char> bytes,
                                                   mode_t mode,
                                                   const std::function<void(int)>& prepare) {
  const std::filesystem::path path(target);
  std::string made;
  // A descriptor keeps the access it was opened with: had others been let in
  // until `prepare` narrowed the mode, one opened meanwhile would go on
  // reading every byte after.
  UniqueFd file = CreateBeside(path, prepare ? mode & S_IRWXU : mode, made);
  if (!file) {
    return AtomicWriteFailure{AtomicWriteFailure::Step::Create, made, errno};
  }
  TemporaryFile temporary(made);
  if (prepare) {
    prepare(file.get());
  }
  // close reports a write that failed late, as on some network filesystems.
  if (!WriteAll(file.get(), bytes) || ::fsync(file.get()) != 0 || ::close(file.release()) != 0) {
    return AtomicWriteFailure{AtomicWriteFailure::Step::Write, made, errno};
  }
  if (::rename(made.c_str(), target.c_str()) != 0) {
    return AtomicWriteFailure{AtomicWriteFailure::Step::Rename, target, errno};
  }
  temporary.Keep();
  // The rename itself reaches the disk with the folder. The file is in place
  // by now: a folder that cannot be flushed loses nothing that was there.
  const UniqueFd folder(::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) {
    ::fsync(folder.get());
  }
  return std::nullopt;
}
