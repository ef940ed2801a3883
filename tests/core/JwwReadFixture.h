// SPDX-License-Identifier: MIT
// Shared by the JWW reader tests: a temporary folder, a document, and reading
// built bytes through a real file.
#pragma once

#include "document/Document.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/RecordWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane {

class JwwReadTest : public ::testing::Test {
protected:
    // Writes `bytes` as drawing.jww and reads it into `doc`.
    bool read(const std::vector<uint8_t>& bytes, const JwwReadOptions& options = {}) {
        path = dir.write("drawing.jww", bytes);
        return ReadJwwFile(doc, path, options);
    }

    testing::TempDir dir;
    std::filesystem::path path;
    JwwDocument doc;
};

// A record's bytes as a version-7.00 ANSI file holds them, for comparing
// records field by field in one assertion.
template <class Entity> std::vector<uint8_t> RecordBytes(const Entity& e) {
    testing::ByteWriter out;
    testing::WriteRecord(out, testing::RecordFormat{700, testing::StringMode::Ansi}, e);
    return out.take();
}

// A byte string from its values, e.g. Bytes({0x90, 0x7D}) for the CP932 "図".
inline std::string Bytes(std::initializer_list<uint8_t> values) {
    return std::string(values.begin(), values.end());
}

} // namespace torvane
