// SPDX-License-Identifier: MIT
// The header of a JWW drawing (everything before the entity list), laid out
// for any version from 2.20 on.
#pragma once

#include "document/Document.h"
#include "support/RecordWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace torvane::testing {

// What a header holds. `values` gives every single value; its version,
// signature and option-11 fields are not used (see the fields below).
struct JwwHeaderDescription {
    std::string signature = "JwwData."; // written as its bytes, whatever their number
    JwwHeader values;
    // Option 11 as stored in the file; when absent, tens * 10 + units of `values`.
    std::optional<int32_t> option11;
    // Bytes written in place of the memo string (for damaged lengths).
    std::optional<std::vector<uint8_t>> rawMemo;

    std::vector<LayerGroup> layerGroups = std::vector<LayerGroup>(kLayerGroupCount);
    std::vector<Layer> layers = std::vector<Layer>(kLayerCount);
    std::vector<Pen> pens = std::vector<Pen>(kPenCount);
    std::vector<LineType> lineTypes = std::vector<LineType>(kLineTypeCount);
    std::vector<RandomLine> randomLines = std::vector<RandomLine>(kRandomLineCount);
    std::vector<DoubleLineType> doubleLineTypes = std::vector<DoubleLineType>(kDoubleLineTypeCount);
    std::vector<TextStyle> textTypes = std::vector<TextStyle>(kTextTypeCount);
    std::vector<ExtendedColor> extendedColors = std::vector<ExtendedColor>(kExtendedColorCount);
    std::vector<ExtendedLineType> extendedLineTypes =
        std::vector<ExtendedLineType>(kExtendedLineTypeCount);
};

// Section sizes that change with the version.
int ShadowStudyBytes(int32_t version); // 44 after 2.30, else 28
int MarkJumpBytes(int32_t version);    // 280 after 2.30, else 96
int PrintOptionBytes(int32_t version); // 44, 104, 136, 144 or 0

// Sections 1 to 17: signature, version, memo ... current text settings.
// The tables must have their fixed lengths.
void WriteJwwHeader(ByteWriter& out, const RecordFormat& format,
                    const JwwHeaderDescription& header);

} // namespace torvane::testing
