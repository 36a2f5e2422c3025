#pragma once

#include <span>
#include <string>
#include <vector>

// Whole files, as the list file needs them. Failures throw AppError with the
// list file's messages, quoting the full path and the system's own text.
class FileStore {
 public:
  virtual ~FileStore() = default;

  // The path as the system expands it.
  virtual std::string FullPath(const std::string& path) = 0;

  // Reads the whole file, letting others read it meanwhile but not write it.
  // Throws "Cannot open file ...".
  virtual std::vector<unsigned char> ReadWhole(const std::string& path) = 0;

  // Writes the bytes to a new file beside the old one, held unshared, and puts
  // it in the old one's place only once every byte is written: a failure
  // leaves the old file as it was and no new file behind. A read-only or busy
  // file is not replaced. The new file keeps what the old one's owner set
  // (its mode or attributes), and a path that is a symbolic link saves into
  // the file at its end, the link staying as it was. Throws "Cannot create
  // file ..." or "Stream write error".
  virtual void ReplaceWhole(const std::string& path, std::span<const unsigned char> bytes) = 0;
};
