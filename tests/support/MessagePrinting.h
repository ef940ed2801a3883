// SPDX-License-Identifier: MIT
// Messages in the output of failed checks: their English text, so that a
// check on a message id shows what the message said.
#pragma once

#include "messages/Message.h"

#include <ostream>
#include <vector>

namespace torvane::messages {

std::ostream& operator<<(std::ostream& out, const Message& message);
std::ostream& operator<<(std::ostream& out, const std::vector<Message>& messages);
void PrintTo(const Message& message, std::ostream* out);

} // namespace torvane::messages
