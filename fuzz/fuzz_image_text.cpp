// SPDX-License-Identifier: MIT
// Image-text rewriting of any content under every reencodeImages/imageFormat pair.
#include "adjust/ImageText.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view content(reinterpret_cast<const char*>(data), size);
    for (int32_t reencode : {0, 1})
        for (int32_t imageFormat = -1; imageFormat <= 6; ++imageFormat)
            torvane::RewriteImageText(content, reencode, imageFormat);
    torvane::ImageNameFromSuffix(content);
    return 0;
}
