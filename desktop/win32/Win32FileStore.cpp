#include "desktop/win32/Win32FileStore.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "desktop/win32/WideText.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace {

// Read-only never gets this far: such a file is not replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

struct FileCloser {
  void operator()(HANDLE file) const {
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
    }
  }
};
using UniqueFile = std::unique_ptr<void, FileCloser>;

UniqueFile Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// The new file, deleted again unless it took the old one's place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) {
      DeleteFileW(path_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::wstring& Path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::wstring path_;
};

[[noreturn]] void CannotCreate(const std::string& path, DWORD code) {
  throw AppError(FormatText(error_texts::kCannotCreateFile, path, Win32ErrorText(code)));
}

bool WriteAll(HANDLE file, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

}  // namespace

std::string Win32ErrorText(std::uint32_t code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
  if (length == 0) {
    return "System Error.  Code: " + std::to_string(code);
  }
  return TrimSystemText(Narrow(std::wstring_view(text, length)));
}

std::string Win32FileStore::FullPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) {
    return path;
  }
  full.resize(length);
  return Narrow(full);
}

std::vector<unsigned char> Win32FileStore::ReadWhole(const std::string& path) {
  const std::string full = FullPath(path);
  const UniqueFile file = Open(Widen(full), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  auto fail = [&full](DWORD code) {
    return AppError(FormatText(error_texts::kCannotOpenFile, full, Win32ErrorText(code)));
  };
  if (!file) {
    throw fail(GetLastError());
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    throw fail(GetLastError());
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr)) {
      throw fail(GetLastError());
    }
    if (got == 0) {
      break;
    }
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

void Win32FileStore::ReplaceWhole(const std::string& path, std::span<const unsigned char> bytes) {
  const std::string full = FullPath(path);
  const std::wstring target = Widen(full);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      CannotCreate(full, ERROR_ACCESS_DENIED);
    }
    // Opened as the old save opened it: a file in use or one the user may not
    // write fails here, before anything is written.
    if (!Open(target, GENERIC_WRITE, 0, OPEN_EXISTING)) {
      CannotCreate(full, GetLastError());
    }
  }

  const std::wstring folder = target.substr(0, target.find_last_of(L"\\/") + 1);
  wchar_t name[MAX_PATH + 16] = {};
  if (GetTempFileNameW(folder.c_str(), L"set", 0, name) == 0) {
    CannotCreate(full, GetLastError());
  }
  TemporaryFile temporary(name);
  {
    const UniqueFile file =
        Open(temporary.Path(), GENERIC_WRITE, 0, TRUNCATE_EXISTING, FILE_FLAG_WRITE_THROUGH);
    if (!file) {
      CannotCreate(full, GetLastError());
    }
    if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) {
      throw AppError(std::string(error_texts::kStreamWriteError));
    }
  }
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // What the user set on the old file goes over to the new one. Not being
    // able to is no reason to lose the list, so the result is not examined.
    const DWORD kept = attributes & kKeptAttributes;
    SetFileAttributesW(temporary.Path().c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
  }
  if (!MoveFileExW(temporary.Path().c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    CannotCreate(full, GetLastError());
  }
  temporary.Keep();
}
