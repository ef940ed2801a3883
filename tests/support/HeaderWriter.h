// The header of a JWW drawing (everything before the entity list), laid out
// for any version from 2.20 on.
#pragma once

#include "core/Document.h"
#include "support/RecordWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace torvane::testing {

// What a header holds. `values` gives every single value; its version,
// signature and option-11 fields are not used (see the fields below).
struct JwwHeaderDescription {
    std::string signature = "JwwData."; // written as its bytes, whatever their number
    THeader values;
    // Option 11 as stored in the file; when absent, tens * 10 + units of `values`.
    std::optional<int32_t> option11;
    // Bytes written in place of the memo string (for damaged lengths).
    std::optional<std::vector<uint8_t>> rawMemo;

    std::vector<TLayerGroup> layerGroups = std::vector<TLayerGroup>(kLayerGroupCount);
    std::vector<TLayer> layers = std::vector<TLayer>(kLayerCount);
    std::vector<TColorNo> pens = std::vector<TColorNo>(kPenCount);
    std::vector<TLineTypeNo> lineTypes = std::vector<TLineTypeNo>(kLineTypeCount);
    std::vector<TRandomLineNo> randomLines = std::vector<TRandomLineNo>(kRandomLineCount);
    std::vector<TDoubleLineTypeNo> doubleLineTypes =
        std::vector<TDoubleLineTypeNo>(kDoubleLineTypeCount);
    std::vector<TMojiType> textTypes = std::vector<TMojiType>(kTextTypeCount);
    std::vector<TColorExNo> extendedColors = std::vector<TColorExNo>(kExtendedColorCount);
    std::vector<TLineTypeExNo> extendedLineTypes =
        std::vector<TLineTypeExNo>(kExtendedLineTypeCount);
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
