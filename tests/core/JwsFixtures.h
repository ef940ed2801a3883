// SPDX-License-Identifier: MIT
// Shared by the JWS tests: figures with values in every field, and reading
// built bytes through a real file.
#pragma once

#include "document/JwsDocument.h"
#include "formats/jws/Jws.h"
#include "support/JwsBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace torvane::testing {

// A point as it comes back from a file: the extra fields exist only with
// line type 100, and a point may have no line type but 1 and 100.
inline void MakeWritable(Point& point) {
    if (point.common.lineType == kPointWithExtrasLineType)
        return;
    point.common.lineType = 1;
    point.code = 0;
    point.angle = 0;
    point.scale = 0;
}

// One entity of every kind, with values that every target version writes as
// they are and a reader gives back unchanged: extras only where the format
// stores them.
inline EntityStore InRangeEveryKind(int seed) {
    EntityStore store = MakeEveryKind(seed);
    for (Point& point : store.points)
        MakeWritable(point);
    for (Dimension& dimension : store.dimensions) {
        for (Point& point : dimension.sxf->points)
            MakeWritable(point);
    }
    // The RGB colour exists only with line colour 10.
    for (Solid& solid : store.solids) {
        if (solid.common.lineColor != kSolidWithRgbLineColor)
            solid.rgb = 0;
    }
    return store;
}

// Distinct values in every header field, and a filler that is not 0x2E.
inline void FillHeader(JwsHeaderDescription& header, int seed) {
    for (size_t i = 0; i < header.leading.size(); ++i)
        header.leading[i] = MakeOpaque(seed + static_cast<int>(i));
    for (size_t i = 0; i < header.scales.size(); ++i)
        header.scales[i] = 1.5 + static_cast<double>(i) + seed;
    for (size_t i = 0; i < header.integers.size(); ++i)
        header.integers[i] = -100 * seed - static_cast<int32_t>(i);
    for (size_t i = 0; i < header.trailing.size(); ++i)
        header.trailing[i] = MakeOpaque(seed + 10 + static_cast<int>(i));
    for (size_t i = 0; i < header.filler.size(); ++i)
        header.filler[i] = static_cast<uint8_t>(i);
}

inline BlockDefinition MakeBlockDefinition(int32_t number, std::string name, EntityStore entities) {
    BlockDefinition def;
    def.common = MakeCommon(number);
    def.number = number;
    def.referenced = number % 2;
    def.timeStamp = 1000 + number;
    def.name = std::move(name);
    def.entityCount = static_cast<int32_t>(entities.size());
    def.entities = std::move(entities);
    return def;
}

// A small figure: entities of every kind and two block definitions, the
// first with the time-stamp extension.
inline JwsBuilder SmallFigure(int32_t version, StringMode strings = StringMode::Ansi) {
    JwsBuilder b(version, strings);
    FillHeader(b.header, 1);
    b.addEntities(InRangeEveryKind(1));
    EntityStore inner;
    inner.add(MakeLine(40));
    inner.add(MakeText(41, "font", "inside"));
    BlockDefinition first = MakeBlockDefinition(1, "first", inner);
    first.timeStamp = -1;
    b.addBlockDefinition(first);
    b.addBlockDefinition(MakeBlockDefinition(2, "second", inner));
    return b;
}

class JwsFileTest : public ::testing::Test {
protected:
    // Writes `bytes` as figure.jws and reads it into `doc`.
    bool read(const std::vector<uint8_t>& bytes) {
        path = dir.write("figure.jws", bytes);
        return ReadJwsFile(doc, path);
    }

    TempDir dir;
    std::filesystem::path path;
    JwsDocument doc;
};

} // namespace torvane::testing
