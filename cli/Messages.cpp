// SPDX-License-Identifier: MIT
#include "cli/Messages.h"

#include "document/FormatVersion.h"

#include <array>

namespace torvane::cli {

namespace fs = std::filesystem;

std::string Say(messages::Language language, messages::MessageId id,
                std::vector<messages::Argument> args) {
    // Wraps the id and its arguments into one `Message` and renders it in `language`.
    return messages::Text({id, std::move(args)}, language);
}

messages::Message SettingsAdjustedMessage(const fs::path& file,
                                          const SettingsFileReport::Adjusted& value) {
    std::string used = std::to_string(value.used);
    // For the version key, the number used is followed in parentheses by the text of the target it
    // selects.
    if (value.key == "JVER")
        used += " (" + TargetFromIndex(value.used).text() + ")";
    // When the value found was not a number, a different message is chosen; both take the same
    // four arguments.
    return {value.number ? messages::MessageId::SettingsAdjusted
                         : messages::MessageId::SettingsNotANumber,
            {file.string(), value.key, value.found, used}};
}

messages::Message ImageLineMessage(const ImageRecord& image) {
    using messages::MessageId;
    // What was done, in the order of ImageAction.
    constexpr std::array<MessageId, kImageActionCount> kDone = {
        MessageId::ImageWrittenAs, MessageId::ImageDecompressedAs, MessageId::ImageRenamedTo,
        MessageId::ImageKeptAs,    MessageId::ImageRemovedFile,    MessageId::ImageReencodedAs,
        MessageId::ImageSharedAs};
    // `kDone` is indexed by the action's value, so its order must follow `ImageAction`; `at()`
    // throws `std::out_of_range` for a value past `kImageActionCount`.
    const messages::Message done{kDone.at(static_cast<size_t>(image.action)), {image.file}};
    // Only a name that is not the image's own needs its reason.
    const bool why = image.action == ImageAction::Renamed || image.action == ImageAction::Shared;
    // The reason is added only for a rename or a share, and only when the record has one.
    if (why && image.reason)
        return {MessageId::ImageLineWithReason, {image.name, done, *image.reason}};
    return {MessageId::ImageLine, {image.name, done}};
}

} // namespace torvane::cli
