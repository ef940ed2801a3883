// SPDX-License-Identifier: MIT
// What a scan of a drawing hands on as it reads the entity list, for a
// conversion that writes the drawing while it reads it (CopyJwwFile).
#pragma once

#include "formats/archive/EntityReader.h"
#include "formats/jww/Jww.h"

namespace torvane {

class JwwListCopier : public archive::EntitySink {
public:
    // The header and tables are read into `doc`; an entity list of `count`
    // entities follows, each handed to add() as soon as it is read.
    virtual void beginEntityList(JwwDocument& doc, uint32_t count) = 0;
    // The list is read; the block definitions begin at `offset` and are
    // read with the class numbering `classes` holds there.
    virtual void endEntityList(uint64_t offset, const archive::ReaderClassTable& classes) = 0;
};

} // namespace torvane
