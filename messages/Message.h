// SPDX-License-Identifier: MIT
// Messages as ids with their parameters, and their texts in English and
// Japanese. Every layer that reports something (a read that stops, a system
// error, a conversion's result) reports a message; each front end turns it
// into the text of its language: the window always Japanese, the command
// line English unless the locale asks for Japanese.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::messages {

enum class Language { English, Japanese };

enum class MessageId {
    // What a conversion reports.
    Converting,          // {1} source, {2} destination
    OldVersion,          // {1} source
    NothingToConvert,    //
    CannotRead,          // {1} source, {2} the system's reason
    Damaged,             // {1} source, {2} byte where the read stopped, {3} why
    DestinationIsSource, // {1} source, {2} target, {3} the source it would replace
    WrittenByThisRun,    // {1} source, {2} target, {3} the source written there earlier
    BackupFailed,        // {1} destination, {2} the system's reason
    WriteFailed,         // {1} destination, {2} the system's reason
    WriteNotFinished,    // {1} destination, {2} the system's reason
    CannotStageImages,   // {1} destination, {2} the system's reason
    ReadStopped,         // {1} byte where the read stopped, {2} why
    TrailingBytes,       // {1} count
    ReplacedCharacters,  // {1} count
    ImageDataError,      // {1} image, {2} step, {3} what was wrong
    ConversionStopped,   // {1} what went wrong
    SourceChanged,       // {1} source
    ImagesNotPlaced,     // {1} destination, {2} the image and the system's reason
    // What the command line says of a run.
    Interrupted,
    DestinationCannotBeCreated, // {1} folder, {2} the system's reason
    DestinationHoldsSource,     // {1} folder, {2} source
    SettingsUnusable,           // {1} file, {2} reason
    SettingsMissing,            // {1} file
    SettingsAdjusted,           // {1} file, {2} key, {3} value found, {4} value used
    CannotCreateFolder,         // {1} folder, {2} the system's reason
    CannotReadFolder,           // {1} the system's reason
    CannotOpen,                 // {1} the system's reason
    NotADrawing,                //
    Converted,                  // {1} version written
    ConvertedWithOmissions,     // {1} version written, {2} what was left out
    FigureWrittenAs351,         // a figure asked for 3.00
    Failed,                     // {1} reason
    Refused,                    // {1} reason
    Skipped,                    // {1} reason
    Summary,          // {1} converted, {2} with omissions, {3} failed, {4} refused, {5} skipped
    VisualWarnings,   // {1} count
    NothingFound,     //
    NothingFoundHint, // sub-folders hold drawings
    NeedsOption,      // {1} the option given, {2} the option it needs
    DestinationNotWritable, // {1} folder, {2} the system's reason
    PathUnusable,           // {1} path, {2} the system's reason
    SettingsNotANumber,     // {1} file, {2} key, {3} value found, {4} value used
    // Why an entry of a source folder that carries a drawing's name is skipped.
    FolderNotWalked, // a folder, in a run without -r
    LinkToFolder,    // links to folders are not followed
    DanglingLink,    // {1} where the link points
    NamedPipe,       //
    DeviceFile,      //
    SocketFile,      //
    OptionsConflict, // {1} the option given, {2} the option it cannot go with
};

struct Message;

// A parameter of a message: a text shown as it is (a name, a path, a
// number), or a message of its own, worded in the language of the message
// that holds it.
class Argument {
public:
    Argument(std::string text) : text_(std::move(text)) {}
    Argument(const char* text) : text_(text) {}
    Argument(Message message);

    // The text as it was given; empty for a message.
    const std::string& text() const { return text_; }
    // The message; null for a text.
    const Message* message() const { return nested_.empty() ? nullptr : nested_.data(); }

    friend bool operator==(const Argument& a, const Argument& b);

private:
    std::string text_;
    std::vector<Message> nested_; // one message, or none for a text
};

struct Message {
    MessageId id;
    std::vector<Argument> args;

    friend bool operator==(const Message& a, const Message& b) {
        return a.id == b.id && a.args == b.args;
    }
};

inline Argument::Argument(Message message) {
    nested_.push_back(std::move(message));
}

inline bool operator==(const Argument& a, const Argument& b) {
    return a.text_ == b.text_ && a.nested_ == b.nested_;
}

struct CatalogueEntry {
    MessageId id;
    const char* english;
    const char* japanese;
};

// Every message with both texts; {1}, {2}... stand for the parameters.
std::span<const CatalogueEntry> Catalogue();

std::string Text(const Message& message, Language language);

// `pattern` with {1}, {2}... replaced by the parameters of `message` in
// `language`: the front ends' own wordings of a catalogue message.
std::string Fill(std::string_view pattern, const Message& message, Language language);

// Japanese when LC_ALL, else LC_MESSAGES, else LANG starts with "ja"; the
// first of them that is set and not empty decides.
Language LanguageFromEnvironment();

} // namespace torvane::messages
