// SPDX-License-Identifier: MIT
#include "support/MessageChecks.h"

#include <algorithm>
#include <array>

namespace torvane::messages {

// Failed checks print the message's English text, so a check on a message shows its words and not
// just its id.
std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << Text(message, Language::English);
}

// Every message, the last one too, is followed by "; "; an empty vector writes nothing.
std::ostream& operator<<(std::ostream& out, const std::vector<Message>& messages) {
    for (const Message& message : messages)
        out << message << "; ";
    return out;
}

// Googletest calls PrintTo for values in failed assertions; the numeric id comes first in braces,
// e.g. "{12} " and then the text.
void PrintTo(const Message& message, std::ostream* out) {
    *out << "{" << static_cast<int>(message.id) << "} " << message;
}

// Equality is tried first; otherwise each argument that carries a message is searched the same
// way, depth first, and arguments without one are passed over.
bool Holds(const Message& message, const Message& part) {
    if (message == part)
        return true;
    return std::any_of(message.args.begin(), message.args.end(), [&part](const Argument& arg) {
        return arg.message() && Holds(*arg.message(), part);
    });
}

MessageId StopKind(const Message& reason) {
    constexpr std::array kPlaces = {
        MessageId::InHeaderSection, MessageId::InFigureHeader,         MessageId::InEntity,
        MessageId::InEntityCount,   MessageId::InBlockDefinitionCount, MessageId::InBlockDefinition,
        MessageId::InEmbeddedImage};
    // Wrapping place messages are peeled off one by one: as long as the id is a place and the
    // first argument is a message, that argument is looked at next. InEntity(InHeaderSection(X))
    // gives X's id, while a place without a message argument gives its own id.
    const Message* inner = &reason;
    while (std::find(kPlaces.begin(), kPlaces.end(), inner->id) != kPlaces.end() &&
           !inner->args.empty() && inner->args[0].message())
        inner = inner->args[0].message();
    return inner->id;
}

} // namespace torvane::messages
