// SPDX-License-Identifier: MIT
#include "document/Document.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

// ClearDocument resets the header and entities, empties the image entries, and rebuilds every
// table at its fixed default size. It keeps images.destinationFolder.
TEST(ClearDocument, RecreatesTablesWithDefaults) {
    JwwDocument doc;
    doc.header.version = kVersion700;
    doc.entities.add(Line{});
    doc.images.entries.push_back({"a.bmp", 10});
    doc.images.destinationFolder = "/tmp/out/";
    ClearDocument(doc);

    // kVersion700 was set above, so a version number of 0 shows the header was actually reset.
    EXPECT_EQ(doc.header.version.number(), 0);
    EXPECT_EQ(doc.entities.size(), 0u);
    EXPECT_TRUE(doc.images.entries.empty());
    EXPECT_EQ(doc.images.destinationFolder, "/tmp/out/");
    EXPECT_EQ(doc.layerGroups.size(), 16u);
    EXPECT_EQ(doc.layers.size(), 256u);
    EXPECT_EQ(doc.pens.size(), 10u);
    EXPECT_EQ(doc.lineTypes.size(), 8u);
    EXPECT_EQ(doc.randomLines.size(), 5u);
    EXPECT_EQ(doc.doubleLineTypes.size(), 4u);
    EXPECT_EQ(doc.textTypes.size(), 10u);
    EXPECT_EQ(doc.extendedColors.size(), 257u);
    EXPECT_EQ(doc.extendedLineTypes.size(), 33u);
    EXPECT_EQ(doc.header.printScale, 1.0);
    EXPECT_EQ(doc.header.gridMinInterval, 1.0);
    EXPECT_EQ(doc.header.screenScale, 1.0);
    EXPECT_EQ(doc.header.rangeScale, 1.0);
    // Every mark-jump slot gets scale 1.0 and layer group -1.
    for (int i = 0; i < kMarkJumpCount; ++i) {
        EXPECT_EQ(doc.header.markJumpScale[i], 1.0);
        EXPECT_EQ(doc.header.markJumpLayerGroup[i], -1);
    }
}

// store.order keeps one entry per added entity: its kind plus its position within that kind's own
// list. The second Line is therefore index 1, while the Text between the two Lines is index 0 of
// its kind.
TEST(EntityStore, KeepsFileOrderAcrossKinds) {
    EntityStore store;
    store.add(Line{});
    store.add(Text{});
    store.add(Line{});
    ASSERT_EQ(store.order.size(), 3u);
    EXPECT_EQ(store.order[0].kind, kLine);
    EXPECT_EQ(store.order[0].index, 0);
    EXPECT_EQ(store.order[1].kind, kText);
    EXPECT_EQ(store.order[1].index, 0);
    EXPECT_EQ(store.order[2].kind, kLine);
    EXPECT_EQ(store.order[2].index, 1);
    // countOf counts only the given kind, so the Text is not included.
    EXPECT_EQ(store.countOf(kLine), 2u);
}

} // namespace
} // namespace torvane
