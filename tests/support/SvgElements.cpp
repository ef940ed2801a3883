// SPDX-License-Identifier: MIT
#include "support/SvgElements.h"

#include <cstdio>
#include <regex>
#include <stdexcept>

namespace torvane::testing {

// A missing attribute throws. std::stod also throws on text that does not start with a number, and
// it ignores anything after the number, such as a unit.
double SvgElement::number(const std::string& name) const {
    const auto found = attributes.find(name);
    if (found == attributes.end())
        throw std::runtime_error("<" + tag + "> has no attribute " + name);
    return std::stod(found->second);
}

// Everything up to and including the line that opens the drawing group is skipped; each line after
// it is read as one whole element or not at all.
std::vector<SvgElement> DrawnElements(std::string_view svg) {
    const size_t group = svg.find("<g id=\"drawing\"");
    if (group == std::string_view::npos)
        throw std::runtime_error("no drawing group");
    const std::string body(svg.substr(svg.find('\n', group) + 1));
    // An element must fill its line, either self-closed or opened and closed with the same tag.
    // Group 4 holds its content and is empty when the element is self-closed.
    static const std::regex element(
        R"(^<([a-z]+)((?:\s+[A-Za-z0-9:-]+="[^"]*")*)\s*(/>|>(.*?)</\1>)$)");
    static const std::regex attribute(R"re(([A-Za-z0-9:-]+)="([^"]*)")re");
    std::vector<SvgElement> elements;
    size_t start = 0;
    while (start < body.size()) {
        const size_t end = body.find('\n', start);
        const std::string line = body.substr(start, end - start);
        start = end == std::string::npos ? body.size() : end + 1;
        std::smatch m;
        if (!std::regex_match(line, m, element))
            continue; // the closing tags
        SvgElement e{m[1], {}, m[4]};
        const std::string attributes = m[2];
        // The attributes in group 2 are split by a second regex; when a name repeats, its last
        // value wins.
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), none;
             a != none; ++a)
            e.attributes[(*a)[1]] = (*a)[2];
        elements.push_back(std::move(e));
    }
    return elements;
}

// The parent's content is searched rather than matched line by line, so several children on one
// line are all found. A child's content may not contain '<', so an element holding elements is not
// matched itself; the elements inside it are found instead.
std::vector<SvgElement> ChildrenOf(const SvgElement& parent) {
    static const std::regex element(
        R"(<([a-z]+)((?:\s+[A-Za-z0-9:-]+="[^"]*")*)\s*(/>|>([^<]*)</\1>))");
    static const std::regex attribute(R"re(([A-Za-z0-9:-]+)="([^"]*)")re");
    std::vector<SvgElement> children;
    for (std::sregex_iterator m(parent.content.begin(), parent.content.end(), element), none;
         m != none; ++m) {
        SvgElement e{(*m)[1], {}, (*m)[4]};
        const std::string attributes = (*m)[2];
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), end; a != end;
             ++a)
            e.attributes[(*a)[1]] = (*a)[2];
        children.push_back(std::move(e));
    }
    return children;
}

// The numbers must be separated by whitespace inside "matrix(...)", and fewer than six parsed
// numbers, as with commas, throw.
std::array<double, 6> MatrixOf(const SvgElement& element, const std::string& name) {
    std::array<double, 6> m{1, 0, 0, 1, 0, 0};
    const auto found = element.attributes.find(name);
    if (found == element.attributes.end())
        return m;
    if (std::sscanf(found->second.c_str(), "matrix(%lf %lf %lf %lf %lf %lf)", &m[0], &m[1], &m[2],
                    &m[3], &m[4], &m[5]) != 6)
        throw std::runtime_error("<" + element.tag + "> " + name +
                                 " is no matrix: " + found->second);
    return m;
}

std::string Unescaped(std::string_view content) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string text;
    // Each step takes either one whole entity or one character, so "&amp;lt;" becomes "&lt;" and
    // is not read again. Other entities, such as numeric ones, stay as they are written.
    for (size_t i = 0; i < content.size();) {
        bool entity = false;
        for (const auto& [name, character] : kEntities)
            if (content.substr(i, name.size()) == name) {
                text += character;
                i += name.size();
                entity = true;
                break;
            }
        if (!entity)
            text += content[i++];
    }
    return text;
}

// Copies are returned in their original order.
std::vector<SvgElement> ElementsOf(const std::vector<SvgElement>& elements, std::string_view tag) {
    std::vector<SvgElement> found;
    for (const SvgElement& e : elements)
        if (e.tag == tag)
            found.push_back(e);
    return found;
}

} // namespace torvane::testing
