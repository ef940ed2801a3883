// SPDX-License-Identifier: MIT
// Byte buffers that are filled before they are read, so zeroing them first
// would only cost time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace torvane {

inline std::unique_ptr<uint8_t[]> MakeUninitializedBuffer(size_t size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<uint8_t[]>(size);
#else
    // Libraries without make_unique_for_overwrite (the browser build's):
    // default-initialised bytes, as that function gives.
    return std::unique_ptr<uint8_t[]>(new uint8_t[size]);
#endif
}

} // namespace torvane
