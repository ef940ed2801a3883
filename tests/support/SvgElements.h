// SPDX-License-Identifier: MIT
// The elements of an SVG text as tag names and attribute maps, enough to
// check what the renderer drew (it writes one element per line).
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::testing {

struct SvgElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string content; // the text of a <text> element

    double number(const std::string& name) const;
};

// Every element inside the drawing's group (the sheet itself left out).
std::vector<SvgElement> DrawnElements(std::string_view svg);

// The elements inside one (a text's glyphs and rules), in order.
std::vector<SvgElement> ChildrenOf(const SvgElement& parent);

// The six numbers of an attribute "matrix(a b c d e f)"; identity when absent.
std::array<double, 6> MatrixOf(const SvgElement& element, const std::string& name = "transform");

// Text content with the five XML entities read back.
std::string Unescaped(std::string_view content);

// Elements of one tag.
std::vector<SvgElement> ElementsOf(const std::vector<SvgElement>& elements, std::string_view tag);

} // namespace torvane::testing
