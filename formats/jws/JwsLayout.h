// SPDX-License-Identifier: MIT
// Fixed layout of the 452-byte header that begins every JWS figure.
#pragma once

#include "document/JwsDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvane::jws {

inline constexpr std::string_view kSignature = "JwsData";
static_assert(kSignature.size() == kJwsSignatureSize);

// Bytes between the signature and the version; ignored when reading.
inline constexpr size_t kFillerSize = 193;
inline constexpr uint8_t kFillerByte = 0x2E;

inline constexpr uint64_t kVersionOffset = kJwsSignatureSize + kFillerSize;
inline constexpr uint64_t kHeaderSize = 452; // where the entity count begins

// The figure reader holds class names in 200 bytes; a longer name ends the read.
inline constexpr size_t kMaxClassNameLength = 200;

} // namespace torvane::jws
