// SPDX-License-Identifier: MIT
// The pairs of an ASCII DXF file: a group code on one line, its value on the
// next, written onto the archive writer's buffered file. Numbers are written
// the same way by every build (the browser module's included), so that the
// same drawing always gives the same bytes.
#pragma once

#include "formats/archive/ArchiveWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane::dxf {

// Handles of DXF objects: hexadecimal numbers, unique in the file.
using Handle = uint64_t;

class DxfOutput {
public:
    explicit DxfOutput(archive::ArchiveWriter& out) : out_(out) {}

    // A text value: CP932 bytes as they are (the caller keeps them on one
    // line), the characters that CP932 lacks (text::Utf16ToCp932Keeping) as
    // "\U+XXXX", as AutoCAD writes them in files of a code page.
    void text(int code, std::string_view value);
    void integer(int code, int64_t value);
    // A real number in fixed notation, shortest to 1e-10; non-finite as 0.
    void real(int code, double value);
    void handle(int code, Handle value);
    // A point's x, y and z under `code`, `code` + 10 and `code` + 20.
    void point(int code, double x, double y, double z = 0);

private:
    // A group code on its line and its value on the next.
    void pair(int code, std::string_view value);
    // Writes the line of a group code into the writer's buffer, with room
    // after it for a short value: where the value goes.
    char* codeLine(int code);
    // Ends the value that was written up to `at` with its line end.
    void endValue(char* at);

    archive::ArchiveWriter& out_;
};

} // namespace torvane::dxf
