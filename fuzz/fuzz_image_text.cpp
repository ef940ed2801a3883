// Image-text rewriting of any content under every ICONV/ITYPE pair.
#include "adjust/ImageText.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view content(reinterpret_cast<const char*>(data), size);
    for (int32_t iconv : {0, 1})
        for (int32_t itype = -1; itype <= 6; ++itype)
            torvane::RewriteImageText(content, iconv, itype);
    torvane::ImageNameFromSuffix(content);
    return 0;
}
