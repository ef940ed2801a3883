// The image binding's decoder on any bytes.
#include "FuzzInput.h"
#include "images/ImageLibrary.h"

#include <Magick++.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    torvane::fuzz::MemoryFile input(data, size);
    torvane::LoadsAsBitmap(input.path());
    Magick::Image image;
    torvane::DecodeImageFile(input.path(), image);
    return 0;
}
