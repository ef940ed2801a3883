// SPDX-License-Identifier: MIT
#include "common/LargeDrawing.h"

#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

namespace torvane::bench {

using namespace torvane::testing;

namespace {

// Texts like those of real drawings: short, many Japanese, some ASCII only.
std::string TextFor(size_t i) {
    static const char* const kTexts[] = {"寸法 1820",      "W=900",    "洋室（6帖）", "GL+150",
                                         "平面図 S=1/100", "キッチン", "A-A' 断面"};
    // The seven texts repeat in turn. Example: entity 9 gets entry 2.
    return kTexts[i % (sizeof kTexts / sizeof kTexts[0])];
}

void AddEntity(JwwBuilder& builder, size_t i) {
    // Seeds wrap at 50,000, so entity contents repeat in a large drawing.
    int seed = static_cast<int>(i % 50'000);
    // Each block of 20 entities holds 11 lines, 2 arcs, 1 point, 3 texts, 1 dimension, 1 solid and
    // 1 block insert.
    switch (i % 20) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        builder.add(MakeLine(seed));
        break;
    case 11:
    case 12:
        builder.add(MakeArc(seed));
        break;
    case 13:
        // Points fall on i % 20 == 13, so every second point, those with i % 40 == 13, gets 100;
        // the rest get 1.
        builder.add(MakePoint(seed, i % 40 == 13 ? 100 : 1));
        break;
    case 14:
    case 15:
    case 16:
        builder.add(MakeText(seed, "ＭＳ ゴシック", TextFor(i)));
        break;
    case 17:
        builder.add(MakeDimension(seed));
        break;
    case 18:
        builder.add(MakeSolid(seed, i % 40 == 18 ? 10 : 3));
        break;
    default:
        // Here i % 20 is 19, so i % 100 is one of 19, 39, 59, 79 or 99; only those five of the 100
        // block definitions are inserted.
        builder.add(MakeBlockInsert(seed, static_cast<int32_t>(i % 100)));
        break;
    }
}

} // namespace

size_t WriteLargeDrawing(const std::filesystem::path& path, size_t entityCount) {
    JwwBuilder builder(700, StringMode::Unicode);
    builder.header.values.memo = "ベンチマーク用の大きな図面";
    // A capacity hint for the entity bytes only; the drawing is built the same way without it.
    builder.reserveEntityBytes(entityCount * 90);
    for (size_t i = 0; i < entityCount; ++i)
        AddEntity(builder, i);
    for (int b = 0; b < 100; ++b) {
        BlockDefinition def;
        def.number = b;
        def.name = "部品" + std::to_string(b);
        // Odd-numbered blocks get -1 and even ones get their own number.
        def.timeStamp = b % 2 ? -1 : b;
        for (int e = 0; e < 20; ++e) {
            def.entities.add(MakeLine(b * 20 + e));
            // A dimension is added at e = 0, 5, 10 and 15, so each block holds 24 entities.
            if (e % 5 == 0)
                def.entities.add(MakeDimension(b + e));
        }
        builder.addBlockDefinition(std::move(def));
    }
    std::vector<uint8_t> bytes = builder.build();
    WriteFile(path, bytes);
    // Returns the size of the built bytes, not the file size read back from disk.
    return bytes.size();
}

} // namespace torvane::bench
