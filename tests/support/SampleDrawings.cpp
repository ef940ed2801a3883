// SPDX-License-Identifier: MIT
#include "support/SampleDrawings.h"

#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"

namespace torvane::testing {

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
    builder.add(MakeText(1, "font", "^@BM%temp%photo.bmp,100,50"));
    builder.addImage("photo.bmp", photo);
    return builder.build();
}

} // namespace torvane::testing
