// SPDX-License-Identifier: MIT
#include "support/SampleDrawings.h"

#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"

namespace torvane::testing {

// Line i is made from seed i, so no two lines are alike; every drawing here uses version 700.
std::vector<uint8_t> DrawingOfLines(int lines) {
    JwwBuilder builder(700);
    for (int i = 0; i < lines; ++i)
        builder.add(MakeLine(i));
    return builder.build();
}

std::vector<uint8_t> DrawingWithPhoto(const std::vector<uint8_t>& photo, int lines) {
    JwwBuilder builder(700);
    for (int i = 0; i < lines; ++i)
        builder.add(MakeLine(i));
    // The text with seed 1 carries the placement string naming photo.bmp, and addImage embeds
    // `photo` under that same name.
    builder.add(MakeText(1, "font", "^@BM%temp%photo.bmp,100,50"));
    builder.addImage("photo.bmp", photo);
    return builder.build();
}

std::vector<uint8_t> DrawingThatPlacesPicture(const std::string& name) {
    JwwBuilder builder(700);
    // Setting state 2 on every layer group and layer is what makes them all shown.
    for (LayerGroup& group : builder.header.layerGroups)
        group.state = 2;
    for (Layer& layer : builder.header.layers)
        layer.state = 2;
    // The text is built by hand rather than with MakeText, so only colour, line type, size, font
    // and text are set; `name` sits between the placement prefix and the size.
    Text placement;
    placement.common.lineColor = 1;
    placement.common.lineType = 1;
    placement.width = placement.height = 5;
    placement.fontName = "font";
    placement.text = "^@BM" + name + ",100,50";
    builder.add(placement);
    return builder.build();
}

} // namespace torvane::testing
