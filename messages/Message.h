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
#include <system_error>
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
    JobsVariableUnusable,   // {1} the variable (TORVANE_JOBS), {2} its value, {3} the largest
    SettingsNotANumber,     // {1} file, {2} key, {3} value found, {4} value used
    // Why an entry of a source folder that carries a drawing's name is skipped.
    FolderNotWalked, // a folder, in a run without -r
    LinkToFolder,    // links to folders are not followed
    DanglingLink,    // {1} where the link points
    NamedPipe,       //
    DeviceFile,      //
    SocketFile,      //
    OptionsConflict, // {1} the option given, {2} the option it cannot go with

    // The system's reason for a failed call: {1} the error number (errno),
    // worded by the system in English and by the catalogue in Japanese.
    SystemError,
    // Why a file cannot be opened beside the system's reasons.
    IsAFolder,
    NotARegularFile,
    NoSuchFile,
    OutOfMemory,

    // Why a read stopped, where the reading code found it.
    UnexpectedEnd,
    ReadError,                // {1} the system's reason
    RepeatedUnicodeMarker,    //
    StringPastEnd,            // {1} the string's bytes
    ClassNameTooLong,         // {1} the name's bytes
    BlockDefinitionsTooLarge, // {1} the file's bytes
    ImageListTooLarge,        // {1} the file's bytes
    NegativeImageSize,        // {1} the size stored
    VersionTooOld,            // {1} the version, {2} the oldest one read
    // Where it stopped: each wraps the reason of the part inside it, {1}.
    InHeaderSection,        // {1} why, {2} the section
    InFigureHeader,         // {1} why
    InEntity,               // {1} why, {2} the entity's number, {3} the count
    InEntityCount,          // {1} why
    InBlockDefinitionCount, // {1} why
    InBlockDefinition,      // {1} why, {2} the definition's number, {3} the count
    InEmbeddedImage,        // {1} why, {2} the image's number, {3} the count
    // The sections of a drawing's header, in file order.
    SectionSignature,
    SectionVersion,
    SectionMemo,
    SectionPaperAndLayers,
    SectionReservedValues,
    SectionDimensionSettings,
    SectionPrintAndGrid,
    SectionLayerNames,
    SectionShadowStudy,
    SectionViews,
    SectionMarkJumps,
    SectionMultiLinesAndScreenPens,
    SectionPrintPens,
    SectionLineTypes,
    SectionRandomAndDoubleLines,
    SectionPrintOptions,
    SectionExtendedColours,
    SectionExtendedLineTypes,
    SectionTextTypes,
    SectionTextSettings,

    // Why a file could not be written.
    WriteError,                  // {1} the system's reason
    TooManyEntities,             //
    TooManyBlockDefinitions,     //
    StringTooLong,               //
    CannotCreateInFolder,        // {1} the system's reason
    CannotFinishFile,            // {1} the system's reason
    NoTables,                    // the document was cleared before it was written
    NoLayerGroups,               // the figure was cleared before it was written
    NotScanned,                  // a drawing streamed without its first pass
    CannotOpenAgain,             // {1} why
    CannotCreateFile,            // {1} file, {2} the system's reason
    FileFailed,                  // {1} file, {2} the system's reason
    DrawingChanged,              // {1} what changed
    ChangedEntityList,           //
    ChangedEntityCount,          //
    ChangedBlockDefinitionCount, //
    ChangedBlockEntityCount,     //
    ChangedSize,                 //
    StoppedAtByte,               // {1} why the read stopped, {2} where

    // Why an embedded image could not be decompressed, and the step.
    Decompression,
    CannotStartDecompression,
    GzipHeaderTooShort,
    NotGzip,
    UnknownCompressionMethod, // {1} the method's number
    ReservedGzipFlags,
    CannotReadGzipHeader,
    DamagedCompressedData,
    CompressedDataEnds,
    DecompressedTooLarge, // {1} the largest size in bytes
    ZlibError,            // {1} zlib's own words, which only the English text repeats
    LibraryText,          // {1} a library's own text, shown as it is

    // What became of an embedded image, and why.
    ImageNameUnusable, // a compressed image's name without .gz
    ImageTooSmall,
    ImageNotABitmap,
    CompressedOriginal,
    NoFormatSuffix,
    ImageLibraryNotLoaded,
    ImageNotLoadable,
    ImageNotWritten, // {1} the file it was to become
    SavedAsJpeg,     // {1} quality
    SavedAsBmp,      // {1} bits per pixel
    ReplacedByReencoded,
    NoFreeImageName,
    SameBytesAsImageFor, // {1} the drawing whose image it is
    SameBytesAsFileThere,
    ImageNameTaken, // {1} the name

    // Why a settings file cannot be used.
    SettingsForeignLine, // {1} the line's number
    NotASettingsFile,
    FileTooLarge, // {1} the largest size in bytes

    // Why a drawing was not drawn, or drawn only in part.
    DrawnAsFarAsRead, // {1} byte where the read stopped, {2} why
    CannotBeRead,     // {1} why

    // What the command line says of an image: a line, and what was done.
    ImageLine,           // {1} the image, {2} what was done
    ImageLineWithReason, // {1} the image, {2} what was done, {3} why
    ImageWrittenAs,      // {1} file
    ImageDecompressedAs, // {1} file
    ImageRenamedTo,      // {1} file
    ImageKeptAs,         // {1} file
    ImageRemovedFile,    // {1} file
    ImageReencodedAs,    // {1} file
    ImageSharedAs,       // {1} file

    // The lines of `info`.
    InfoFormat, // {1} the kind of file, {2} version
    JwwDrawing,
    JwsFigure,
    InfoMemo,                  // {1} memo
    InfoReadComplete,          // {1} bytes read, {2} file size
    InfoReadCompleteBeforeEnd, // {1} bytes read, {2} file size, {3} bytes after the end
    InfoReadStopped,           // {1} byte, {2} why
    InfoEntities,              // {1} the counts by kind, {2} the count in the file
    InfoBlockDefinitions,      // {1} count
    InfoBlockDefinition,       // {1} number, {2} name, {3} the counts by kind
    InfoImages,                // {1} count
    InfoImage,                 // {1} name, {2} size
    InfoReplacedCharacters,    // {1} count
    KindCount,                 // {1} the kind, {2} count
    ListSeparator,             // between the items of a list on one line
    KindLine,
    KindArc,
    KindPoint,
    KindText,
    KindDimension,
    KindSolid,
    KindBlock,
    NotJwCadFile,

    // What `render` says.
    RenderOutputKind,  // {1} the output file
    RenderFailed,      // {1} the drawing, {2} why
    Drawn,             // {1} the drawing, {2} the picture
    DrawnInPart,       // {1} the drawing, {2} where the read stopped
    CannotWrite,       // {1} file
    RasteriserMissing, // {1} the system's reason
    EmptyPicture,

    // What `convert --verify` says.
    VisualCheckImpossible, // {1} why
    VisualCheckDiffers,    // {1} the share of the drawn pixels that differ
    VisualCheckWarns,      // {1} the same, over the threshold

    // The option parser's errors.
    UnknownCommand, // {1} the word given
    CommandRequired,
    SeeHelp,
    OptionRequired,       // {1} the option or argument
    NotAChoice,           // {1} the value, {2} the words allowed
    NotInRange,           // {1} the value, {2} the smallest, {3} the largest
    ArgumentsNotExpected, // {1} the arguments
    OptionError,          // {1} the parser's own text
};
inline constexpr MessageId kLastMessageId = MessageId::OptionError;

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

// The message of the system's error `number` (errno).
Message SystemError(int number);
// The same for an error code of the system's categories; another category's
// own text otherwise.
Message SystemError(const std::error_code& error);

struct SystemErrorEntry {
    int number;
    const char* japanese;
};

// The system's errors that the catalogue words in Japanese; the English
// words are the system's own.
std::span<const SystemErrorEntry> SystemErrors();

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
