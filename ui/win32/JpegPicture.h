#pragma once

#include "ui/win32/Win32Handles.h"

#include <span>

struct DecodedPicture {
  UniqueBitmap bitmap;
  int width = 0;
  int height = 0;
};

// Decodes JPEG bytes with the Windows Imaging Component into a 32-bit DIB
// section. COM must be initialised. Empty when the bytes do not decode.
DecodedPicture DecodeJpeg(std::span<const unsigned char> jpeg);
