// SPDX-License-Identifier: MIT
#include "document/JwsDocument.h"

namespace torvane {

void ClearDocument(JwsDocument& doc) {
    doc = JwsDocument{};
    doc.layerGroups.resize(kLayerGroupCount);
}

} // namespace torvane
