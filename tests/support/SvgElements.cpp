// SPDX-License-Identifier: MIT
#include "support/SvgElements.h"

#include <regex>
#include <stdexcept>

namespace torvane::testing {

double SvgElement::number(const std::string& name) const {
    const auto found = attributes.find(name);
    if (found == attributes.end())
        throw std::runtime_error("<" + tag + "> has no attribute " + name);
    return std::stod(found->second);
}

std::vector<SvgElement> DrawnElements(std::string_view svg) {
    const size_t group = svg.find("<g id=\"drawing\"");
    if (group == std::string_view::npos)
        throw std::runtime_error("no drawing group");
    const std::string body(svg.substr(svg.find('\n', group) + 1));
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
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), none;
             a != none; ++a)
            e.attributes[(*a)[1]] = (*a)[2];
        elements.push_back(std::move(e));
    }
    return elements;
}

std::vector<SvgElement> ElementsOf(const std::vector<SvgElement>& elements, std::string_view tag) {
    std::vector<SvgElement> found;
    for (const SvgElement& e : elements)
        if (e.tag == tag)
            found.push_back(e);
    return found;
}

} // namespace torvane::testing
