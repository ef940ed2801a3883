// SPDX-License-Identifier: MIT
// Messages in checks: their English text in the output of failed checks, so
// that a check on a message id shows what the message said, and the reason
// at the heart of a read that stopped.
#pragma once

#include "messages/Message.h"

#include <ostream>
#include <vector>

namespace torvane::messages {

std::ostream& operator<<(std::ostream& out, const Message& message);
std::ostream& operator<<(std::ostream& out, const std::vector<Message>& messages);
void PrintTo(const Message& message, std::ostream* out);

// Whether `part` is `message` or one of its parameters, at any depth: the
// system's error at the heart of a failure, whatever words are around it.
bool Holds(const Message& message, const Message& part);

// Why a read stopped, without the places around it ("in entity 3 of 5",
// "in the header (memo)", "of block definition 2 of 4").
MessageId StopKind(const Message& reason);

} // namespace torvane::messages
