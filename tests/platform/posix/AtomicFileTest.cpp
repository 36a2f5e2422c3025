#include "TestFolder.h"
#include "desktop/posix/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

std::span<const unsigned char> Bytes(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Two copies of the program saving the same file at once: each writes a file
// of its own, so neither renames the other's half-written one into place or
// finds its own gone. The two texts differ in length, so a file made of both
// shows; a reader meanwhile sees one of them whole every time.
TEST(AtomicFile, WritersAtOnceEachReplaceTheFileWhole) {
  const std::filesystem::path folder = FreshTestFolder("atomic");
  const std::filesystem::path target = folder / "list";
  const std::string texts[] = {std::string(48 * 1024, 'a'), std::string(80 * 1024, 'b')};
  ASSERT_EQ(ReplaceFileWhole(target.string(), Bytes(texts[0]), 0666), std::nullopt);

  constexpr int kWrites = 300;
  std::atomic<int> failures{0};
  std::atomic<bool> writing{true};
  std::vector<std::thread> writers;
  for (const std::string& text : texts) {
    writers.emplace_back([&target, &text, &failures] {
      for (int i = 0; i < kWrites; ++i) {
        if (const auto failure = ReplaceFileWhole(target.string(), Bytes(text), 0666)) {
          ADD_FAILURE() << failure->path << ": " << std::strerror(failure->code);
          ++failures;
        }
      }
    });
  }
  int torn = 0;
  std::thread reader([&] {
    while (writing) {
      const std::string read = ReadText(target);
      torn += read != texts[0] && read != texts[1];
    }
  });
  for (std::thread& writer : writers) {
    writer.join();
  }
  writing = false;
  reader.join();

  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0) << "reads that were neither text whole";
  const std::string last = ReadText(target);
  EXPECT_TRUE(last == texts[0] || last == texts[1]) << last.size() << " bytes";
  EXPECT_EQ(Names(folder), std::vector<std::string>{"list"}) << "a new file left beside it";
}

// A failed replace says which step failed, leaves the target as it was and no
// new file beside it.
TEST(AtomicFile, AFailureLeavesTheTargetAndNoNewFile) {
  const std::filesystem::path folder = FreshTestFolder("atomic");
  std::filesystem::create_directories(folder / "a folder" / "not empty");
  const struct {
    const char* what;
    std::filesystem::path target;
    AtomicWriteFailure::Step step;
    int code;
  } rows[] = {
      {"no such folder", folder / "missing" / "list", AtomicWriteFailure::Step::Create, ENOENT},
      {"a folder in the way", folder / "a folder", AtomicWriteFailure::Step::Rename, EISDIR},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const auto failure = ReplaceFileWhole(row.target.string(), Bytes("new"), 0666);
    ASSERT_NE(failure, std::nullopt);
    EXPECT_EQ(failure->step, row.step);
    EXPECT_EQ(failure->code, row.code) << std::strerror(failure->code);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a folder" / "not empty"));
  EXPECT_EQ(Names(folder), std::vector<std::string>{"a folder"});
}

// The mode asked for, less the umask, and what `prepare` sets before the
// bytes: a file that only its user may read is never readable by others, not
// even while it is written.
TEST(AtomicFile, TheNewFileHasTheModeAskedForBeforeItHoldsAnything) {
  const std::filesystem::path folder = FreshTestFolder("atomic");
  const std::filesystem::path target = folder / "token";
  struct stat prepared {};
  ASSERT_EQ(ReplaceFileWhole(target.string(), Bytes("secret"), 0600,
                             [&prepared](int fd) { ::fstat(fd, &prepared); }),
            std::nullopt);
  EXPECT_EQ(prepared.st_size, 0) << "prepared before the bytes";
  EXPECT_EQ(prepared.st_mode & 077, 0u);
  struct stat written {};
  ASSERT_EQ(::stat(target.c_str(), &written), 0);
  EXPECT_EQ(written.st_mode & 077, 0u);
  EXPECT_EQ(ReadText(target), "secret");
}

// A file that replaces another is given the old one's mode by `prepare`.
// Until then it is its user's alone, whatever the umask: someone else who
// opened it meanwhile would keep reading all that goes in after. Without
// `prepare` it is made with the mode asked for, as any new file.
TEST(AtomicFile, UntilPrepareSetsItsModeTheNewFileIsItsUsersAlone) {
  struct UmaskGuard {
    mode_t saved = ::umask(0);
    ~UmaskGuard() { ::umask(saved); }
  } const no_umask;
  const std::filesystem::path target = FreshTestFolder("atomic") / "list";
  const struct {
    const char* what;
    std::optional<mode_t> prepared;  // the mode `prepare` sets, when given
    mode_t mode;                     // the file's in the end
  } rows[] = {
      {"old mode 0600", 0600, 0600},
      {"old mode 0644", 0644, 0644},
      {"no prepare", std::nullopt, 0666},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<mode_t> made;
    std::function<void(int)> prepare;
    if (row.prepared) {
      prepare = [&made, mode = *row.prepared](int fd) {
        struct stat status {};
        ::fstat(fd, &status);
        made = status.st_mode & 07777;
        ::fchmod(fd, mode);
      };
    }
    ASSERT_EQ(ReplaceFileWhole(target.string(), Bytes("list"), 0666, prepare), std::nullopt);
    if (row.prepared) {
      ASSERT_TRUE(made.has_value());
      EXPECT_EQ(*made & 077, 0u) << "made with " << std::oct << *made;
    }
    struct stat written {};
    ASSERT_EQ(::stat(target.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, row.mode) << std::oct << (written.st_mode & 07777);
  }
}

}  // namespace
