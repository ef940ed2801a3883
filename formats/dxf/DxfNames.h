// SPDX-License-Identifier: MIT
// Names and texts as a DXF file may hold them: symbol names (layers, styles,
// blocks) without the characters that names exclude, texts on one line.
// Everything stays CP932; the second byte of a double-byte character is
// never taken for a character of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane::dxf {

// `name` with control bytes dropped, the characters that symbol names
// exclude (< > / \ " : ; ? * | = ` ,) turned into '_' and outer spaces
// trimmed; `fallback` when nothing is left.
std::string SymbolName(std::string_view name, std::string_view fallback);

// The DXF layer of a Jw_cad layer: group and layer number in hexadecimal
// ("0-1", "A-F"), then the layer's name after a space when it has one.
std::string LayerName(int group, int layer, std::string_view layerName);

// A text entity's content: control bytes dropped, each '%' beside another
// written as "%%%" (the code of '%'), '^' as "^ " (a control character
// is '^' and a letter) and a '\' that would start "\U+" or "\M+" as
// "\U+005C", so that no reader takes them for codes.
std::string TextContent(std::string_view text);

} // namespace torvane::dxf
