// SPDX-License-Identifier: MIT
// The JWC signature test and the JWC/JWK header probes that feed the memo
// column of the file list.
#include "formats/legacy/JwcProbe.h"
#include "formats/legacy/JwkProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// A header of `size` bytes: the given first bytes, the two memo fields at
// offsets 40 and 72, and 'x' everywhere else.
std::vector<uint8_t> Header(size_t size, std::string_view start, std::string_view first,
                            std::string_view second) {
    // The buffer is at least 104 bytes so both memo copies fit even for small sizes. resize then
    // cuts it to `size`, which can drop the memo fields or the whole header.
    std::vector<uint8_t> bytes(std::max<size_t>(size, 104), 'x');
    std::memcpy(bytes.data(), start.data(), start.size());
    std::memcpy(bytes.data() + 40, first.data(), first.size());
    std::memcpy(bytes.data() + 72, second.data(), second.size());
    bytes.resize(size);
    return bytes;
}

// Pads or cuts `text` to exactly one memo field, as the probe returns it with the header's fill
// bytes.
std::string Field(std::string_view text, char fill) {
    std::string field(text);
    field.resize(kLegacyMemoFieldSize, fill);
    return field;
}

class LegacyProbeTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(LegacyProbeTest, JwcSignatureMustMatchByteForByte) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool isJwc;
    };
    const std::vector<uint8_t> signature(kJwcSignature.begin(), kJwcSignature.end());
    std::vector<uint8_t> upper = signature;
    // Upper-casing changes the letters of the signature, and the test expects that to fail.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    std::vector<uint8_t> lastDot = signature;
    lastDot.back() = ',';
    const Case cases[] = {
        {"signature alone", signature, true},
        {"whole header", Header(800, kJwcSignature, "", ""), true},
        {"upper case", upper, false},
        {"last byte differs", lastDot, false},
        {"19 bytes", std::vector<uint8_t>(signature.begin(), signature.end() - 1), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsJwcFile(dir.write("a.bak", c.bytes)), c.isJwc);
    }
    EXPECT_FALSE(IsJwcFile(dir.path() / "missing.jwc"));
    EXPECT_FALSE(IsJwcFile(dir.path())); // a folder is no file
}

// A JWC probe needs 800 bytes and a JWK probe 400. With fewer it returns false and clears both
// memo fields, including the values left from before.
TEST_F(LegacyProbeTest, ProbesNeedTheWholeHeader) {
    struct Case {
        const char* what;
        bool (*probe)(LegacyMemo&, const fs::path&);
        size_t size;
        bool complete;
    };
    const Case cases[] = {
        {"JWC 800", ProbeJwc, 800, true},  {"JWC 1000", ProbeJwc, 1000, true},
        {"JWC 799", ProbeJwc, 799, false}, {"JWC signature only", ProbeJwc, 20, false},
        {"JWK 400", ProbeJwk, 400, true},  {"JWK 399", ProbeJwk, 399, false},
        {"JWK 0", ProbeJwk, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The JWK cases also start with the JWC signature, which the JWK probe does not look at.
        fs::path file = dir.write("probe.jwx", Header(c.size, kJwcSignature, "memo one", "two"));
        LegacyMemo memo{"left over", "from before"};
        ASSERT_EQ(c.probe(memo, file), c.complete);
        if (c.complete) {
            // The fields come back at their full size, with the 'x' fill after the text kept,
            // since the probe does not trim.
            EXPECT_EQ(memo.first, Field("memo one", 'x'));
            EXPECT_EQ(memo.second, Field("two", 'x'));
        } else {
            EXPECT_TRUE(memo.first.empty() && memo.second.empty());
        }
    }
}

// The probe reads the memo fields from a file whose signature test fails.
TEST_F(LegacyProbeTest, JwcProbeDoesNotTestTheSignature) {
    fs::path file = dir.write("plain.jwc", Header(800, "no signature here", "A", "B"));
    LegacyMemo memo;
    ASSERT_TRUE(ProbeJwc(memo, file));
    EXPECT_FALSE(IsJwcFile(file));
    EXPECT_EQ(memo.first.substr(0, 2), "Ax");
}

// Trailing spaces, NUL bytes and two-byte CP932 characters are returned exactly as stored.
TEST_F(LegacyProbeTest, MemoFieldsKeepSpacesZerosAndTwoByteCharacters) {
    const std::string kanji = "\x90\x7D\x96\xCA"; // 図面 in CP932
    std::string zeros(kLegacyMemoFieldSize, '\0');
    std::vector<uint8_t> bytes = Header(400, "", Field(kanji, ' '), zeros);
    LegacyMemo memo;
    ASSERT_TRUE(ProbeJwk(memo, dir.write("k.jwk", bytes)));
    EXPECT_EQ(memo.first, Field(kanji, ' '));
    EXPECT_EQ(memo.second, zeros);
}

// A missing file and a folder both give false, and the memo is emptied.
TEST_F(LegacyProbeTest, UnreadablePathsGiveFalse) {
    LegacyMemo memo{"x", "y"};
    EXPECT_FALSE(ProbeJwc(memo, dir.path() / "missing.jwc"));
    EXPECT_FALSE(ProbeJwk(memo, dir.path()));
    EXPECT_TRUE(memo.first.empty());
}

} // namespace
} // namespace torvane::testing
