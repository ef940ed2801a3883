// SPDX-License-Identifier: MIT
// The pairs of a DXF file as they are written: group codes right-aligned in
// three columns, reals with ten decimals at most, rounded as printf rounds
// them, handles in upper-case hexadecimal, kept characters as "\U+XXXX".
#include "formats/dxf/DxfOutput.h"

#include "formats/archive/ArchiveWriter.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace torvane::testing {
namespace {

// What `write` puts in a file, with "|" for each line end.
std::string Written(const std::function<void(dxf::DxfOutput&)>& write) {
    TempDir dir;
    const std::filesystem::path path = dir.path() / "pairs.dxf";
    {
        Result<OutputFile> file = OutputFile::Create(path);
        if (!file) {
            ADD_FAILURE() << file.error();
            return {};
        }
        archive::ArchiveWriter out(*file);
        dxf::DxfOutput dxf(out);
        write(dxf);
        out.flush();
        EXPECT_TRUE(file->commit());
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
        text.replace(at, 2, "|");
    return text;
}

std::string Real(double value) {
    return Written([value](dxf::DxfOutput& out) { out.real(10, value); });
}

TEST(DxfOutput, WritesEachKindOfValueOnItsLineAfterItsCode) {
    EXPECT_EQ(Written([](dxf::DxfOutput& out) {
                  out.text(0, "LINE");
                  out.handle(5, 0x2bc);
                  out.integer(370, -3);
                  out.integer(1071, 0x2008000);
                  out.point(10, 1.5, -2, 0);
              }),
              "  0|LINE|  5|2BC|370|-3|1071|33587200| 10|1.5| 20|-2| 30|0|");
    // A character that CP932 lacks, as a read for DXF keeps it.
    EXPECT_EQ(Written([](dxf::DxfOutput& out) {
                  out.text(1, "caf\xFF"
                              "00E9 \xFF"
                              "D83D\xFF"
                              "DE00");
              }),
              "  1|caf\\U+00E9 \\U+D83D\\U+DE00|");
    // Texts about as long as a pair written in one piece, and far longer.
    for (size_t length : {95, 96, 97, 98, 300}) {
        const std::string text(length, 'x');
        EXPECT_EQ(Written([&](dxf::DxfOutput& out) {
                      out.text(1, text);
                      out.integer(70, 1);
                  }),
                  "  1|" + text + "| 70|1|")
            << length;
    }
}

TEST(DxfOutput, RoundsRealsAsPrintfDoes) {
    struct Case {
        double value;
        const char* written;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1e-11, "0"}, // below the last decimal
        {-4e-11, "0"},
        {-3, "-3"},
        {999999999999999.0, "999999999999999"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {1234.56789012345, "1234.5678901235"},
        // Exactly half of the last decimal: to the even digit.
        {0.00048828125, "0.0004882812"},
        {0.00146484375, "0.0014648438"},
        {999999999999999.9, "999999999999999.875"},
        {1e15, "1.00000000000000000E+15"},
        {-3e20, "-3.00000000000000000E+20"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::denorm_min(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real(c.value), std::string(" 10|") + c.written + "|") << c.value;
}

TEST(DxfOutput, AgreesWithPrintfOnManyReals) {
    std::mt19937_64 random(27);
    std::string expected, written;
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        double v =
            std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80));
        if (random() & 1)
            v = -v;
        values.push_back(v);
        values.push_back(static_cast<double>(random() % 100000000) / 1000);
    }
    for (double v : values) {
        if (!(std::abs(v) < 1e15))
            continue;
        char digits[64];
        int length = std::snprintf(digits, sizeof digits, "%.10f", v);
        while (digits[length - 1] == '0')
            --length;
        if (digits[length - 1] == '.')
            --length;
        std::string s(digits, static_cast<size_t>(length));
        expected += " 10|" + (s == "-0" ? std::string("0") : s) + "|";
    }
    written = Written([&](dxf::DxfOutput& out) {
        for (double v : values)
            if (std::abs(v) < 1e15)
                out.real(10, v);
    });
    EXPECT_EQ(written, expected);
}

} // namespace
} // namespace torvane::testing
