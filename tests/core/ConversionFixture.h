// SPDX-License-Identifier: MIT
// Folders and documents for tests that convert real files: a source and a
// destination folder, the settings that point at the destination, the two
// documents and the status messages the conversion reported.
#pragma once

#include "conversion/Conversion.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace torvane::testing {

class ConversionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = dir_.makeFolder("src");
        destination_ = dir_.makeFolder("dst");
        settings_.destinationFolder = destination_.string() + "/";
    }

    // A job over the fixture's settings and documents that records the status.
    ConversionJob job(decltype(ConversionJob::reencodeImage) reencodeImage = nullptr) {
        return {settings_,
                jww_,
                [this](const messages::Message& m) { status_.push_back(m); },
                std::move(reencodeImage),
                jws_,
                nullptr};
    }

    std::filesystem::path writeSource(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::path path = source_ / name;
        WriteFile(path, bytes);
        return path;
    }

    std::vector<std::string> destinationNames() const { return SortedFileNames(destination_); }

    TempDir dir_;
    std::filesystem::path source_, destination_;
    Settings settings_;
    JwwDocument jww_;
    JwsDocument jws_;
    std::vector<messages::Message> status_;
};

} // namespace torvane::testing
