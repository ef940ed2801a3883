// SPDX-License-Identifier: MIT
// The image binding's decoder and the structural bitmap check on any bytes.
#include "FuzzInput.h"
#include "images/BitmapCheck.h"
#include "images/ImageLibrary.h"

#include <Magick++.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    torvane::fuzz::MemoryFile input(data, size);
    torvane::LoadsAsBitmap(input.path());
    torvane::IsCompleteBitmap({data, size});
    Magick::Image image;
    torvane::DecodeImageFile(input.path(), image);
    return 0;
}
