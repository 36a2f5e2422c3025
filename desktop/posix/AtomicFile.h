#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

// Where replacing a file failed, and the system's error code.
struct AtomicWriteFailure {
  enum class Step { Create, Write, Rename };
  Step step;
  // The new file for Create and Write, the target for Rename.
  std::string path;
  int code;
};

// Replaces the file `target` by one holding `bytes`, whole or not at all, also
// across a crash: a new file with a name of its own beside the target (so
// writers at once never share one), flushed to the disk, renamed over the
// target, and the folder flushed so that the rename is kept as well. The new
// file is made with `mode` less the umask. `prepare`, when given, sets its
// final owner and mode before the bytes go in; until then the file is made
// with the user's bits of `mode` alone, so nobody else can open it before its
// mode says they may. On a failure the target stays as it was and no new file
// is left.
std::optional<AtomicWriteFailure> ReplaceFileWhole(const std::string& target,
                                                   std::span<const unsigned char> bytes,
                                                   mode_t mode,
                                                   const std::function<void(int)>& prepare = {});
