// SPDX-License-Identifier: MIT
// The format versions of drawings and figures: what a file of each version
// holds, and the versions that a conversion writes. Code that depends on a
// version asks one of these predicates, never a number of its own.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// A format version as a file holds it: 100 times the number that Jw_cad
// shows (420 for 4.20). Any number a file holds; 0 stands for none. Compared
// only with other versions, so that no bare number decides a layout.
class FormatVersion {
public:
    constexpr FormatVersion() = default;
    constexpr explicit FormatVersion(int32_t number) : number_(number) {}

    constexpr int32_t number() const { return number_; }
    constexpr auto operator<=>(const FormatVersion&) const = default;

    // "4.20" for 420.
    std::string text() const;

    // What a file of the version holds, each with the version that brought it.
    // The two sky-map fields of the header's shadow study (2.31); their
    // values are the sky map from 3.00 on, and are read and dropped before.
    constexpr bool hasSkyMapFields() const;
    constexpr bool hasSkyMap() const;
    // Eight mark jumps with their layer groups, and the two blocks after them (2.31).
    constexpr bool hasEightMarkJumps() const;
    // The print options (2.20), their 2.23 and 2.25 values and the solid
    // colours (2.30); versions between those steps hold none of them.
    constexpr bool hasPrintOptions() const;
    constexpr bool hasPrintValues223() const;
    constexpr bool hasPrintValues225() const;
    constexpr bool hasSolidColorSettings() const;
    // Option 11 with its tens digit (6.00); before, only its units.
    constexpr bool hasOption11Tens() const;
    // A line width in every entity's attributes (3.51).
    constexpr bool hasLineWidths() const;
    // A maximum line width no lower than -101 (up to 4.20).
    constexpr bool limitsMaxLineWidth() const;
    // SXF: the extended line types and colours, and the SXF part of
    // dimensions (4.20); below, they are mapped or written as plain entities.
    constexpr bool hasSxf() const;
    // The extended colour and line-type tables of the header (4.20).
    constexpr bool hasExtendedTables() const;
    // The section of embedded images after the block definitions (7.00).
    constexpr bool hasImages() const;

private:
    int32_t number_ = 0;
};

// The versions whose files differ from the one before.
inline constexpr FormatVersion kVersion220{220};
inline constexpr FormatVersion kVersion223{223};
inline constexpr FormatVersion kVersion225{225};
inline constexpr FormatVersion kVersion230{230};
inline constexpr FormatVersion kVersion231{231};
inline constexpr FormatVersion kVersion300{300};
inline constexpr FormatVersion kVersion351{351};
inline constexpr FormatVersion kVersion420{420};
inline constexpr FormatVersion kVersion600{600};
inline constexpr FormatVersion kVersion700{700};

constexpr bool FormatVersion::hasSkyMapFields() const {
    return *this >= kVersion231;
}
constexpr bool FormatVersion::hasSkyMap() const {
    return *this >= kVersion300;
}
constexpr bool FormatVersion::hasEightMarkJumps() const {
    return *this >= kVersion231;
}
constexpr bool FormatVersion::hasPrintOptions() const {
    return *this == kVersion220 || hasPrintValues223();
}
constexpr bool FormatVersion::hasPrintValues223() const {
    return *this == kVersion223 || hasPrintValues225();
}
constexpr bool FormatVersion::hasPrintValues225() const {
    return *this == kVersion225 || hasSolidColorSettings();
}
constexpr bool FormatVersion::hasSolidColorSettings() const {
    return *this >= kVersion230;
}
constexpr bool FormatVersion::hasOption11Tens() const {
    return *this >= kVersion600;
}
constexpr bool FormatVersion::hasLineWidths() const {
    return *this >= kVersion351;
}
constexpr bool FormatVersion::limitsMaxLineWidth() const {
    return *this <= kVersion420;
}
constexpr bool FormatVersion::hasSxf() const {
    return *this >= kVersion420;
}
constexpr bool FormatVersion::hasExtendedTables() const {
    return *this >= kVersion420;
}
constexpr bool FormatVersion::hasImages() const {
    return *this >= kVersion700;
}

// Prints the version's text, for test messages.
std::ostream& operator<<(std::ostream& out, FormatVersion version);

// The versions a conversion writes, in the order of the settings' index and
// of every list that offers them. Each is named by its text ("4.20") on the
// command line and in the browser module.
inline constexpr std::array<FormatVersion, 4> kTargetVersions = {kVersion600, kVersion420,
                                                                 kVersion351, kVersion300};

// The target of a settings index; an index outside the list selects the last
// target, 3.00.
FormatVersion TargetFromIndex(int32_t index);

// The settings index of the target that `word` names; nullopt when it names none.
std::optional<int32_t> TargetIndexOfWord(std::string_view word);

// The targets' words in their order, separated by ", ".
std::string TargetWords();

} // namespace torvane
