// Loads arbitrary bytes as a click list file and checks that saving what was
// loaded, in the encoding it was loaded in, loads back to the same list.

#include "Latin1CodePage.h"
#include "base/AppError.h"
#include "click/ListFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace {

// Nothing the decoder hands out is lossy on the way back, so no input is
// excused from the round trip:
// - CR, LF and NUL end lines or the text, so no entry can hold one, and the CR LF
//   the encoder appends cuts the text at exactly the same places;
// - a lone UTF-16 surrogate or an odd last byte is already replaced or dropped
//   by the decoder, and the U+FFFD it leaves encodes and decodes as itself;
// - after the UTF-8 mark only valid UTF-8 gets through, and cutting at ASCII
//   bytes keeps every entry valid;
// - the Latin-1 stand-in maps every byte to its own character and back; a real
//   code page with a default character could lose text, but not this one;
// - a file without a mark never starts with one, and the marks hold no CR, LF or
//   NUL, so the re-encoded ANSI file starts with the same bytes and is not
//   mistaken for a marked one.
// If one of these stops holding, the fuzzer should say so rather than be told
// to look away.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "FuzzListFile: %s\n", what);
  __builtin_trap();
}

bool HasBreakOrNul(const std::string& entry) {
  return entry.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Latin1CodePage ansi;
  DecodedList first;
  try {
    first = DecodeListFile(std::span<const unsigned char>(data, size), ansi);
  } catch (const AppError&) {
    return 0;
  }
  for (const auto& entry : first.entries) {
    if (HasBreakOrNul(entry)) {
      Fail("an entry holds a line break or a NUL");
    }
  }

  const auto saved = EncodeListFile(first.entries, first.encoding, ansi);
  // Our own output must load: an AppError here is a failed round trip, so it
  // is not caught.
  const DecodedList second = DecodeListFile(saved, ansi);
  if (second.encoding != first.encoding) {
    Fail("the saved file loads in another encoding");
  }
  if (second.entries != first.entries) {
    Fail("the saved file loads other entries");
  }
  return 0;
}
