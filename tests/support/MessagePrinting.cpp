// SPDX-License-Identifier: MIT
#include "support/MessagePrinting.h"

namespace torvane::messages {

// The English text, so that failed checks on a message show what it said.
std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << Text(message, Language::English);
}

// A separator follows every message, the last one too.
std::ostream& operator<<(std::ostream& out, const std::vector<Message>& messages) {
    for (const Message& message : messages)
        out << message << "; ";
    return out;
}

// Googletest's printing hook: the id in braces, then the text.
void PrintTo(const Message& message, std::ostream* out) {
    *out << "{" << static_cast<int>(message.id) << "} " << message;
}

} // namespace torvane::messages
