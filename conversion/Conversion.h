// SPDX-License-Identifier: MIT
// Conversion of one drawing from its source path to a destination path.
#pragma once

#include "conversion/FileOrder.h"
#include "conversion/RunLedger.h"
#include "document/Document.h"
#include "document/FormatVersion.h"
#include "document/JwsDocument.h"
#include "files/AbandonedTemporaries.h"
#include "files/RegularFile.h"
#include "images/ImageReport.h"
#include "messages/Message.h"
#include "settings/Settings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace torvane {

// Conversion results as counted by the batch: 0 failed, 1 converted,
// 2 converted with omissions.
enum ConversionResult : int { kConversionFailed = 0, kConverted = 1, kConvertedWithOmissions = 2 };

// What became of one file: each way a conversion can end has its own kind,
// for the front ends to word; the result and whether the file was refused
// follow from it.
enum class OutcomeKind {
    Converted,
    ConvertedWithOmissions, // the omissions say what was left out
    OldVersion,             // refused: older than 3.51
    NothingToConvert,       // refused: a figure without entities
    DestinationIsSource,    // refused: the destination or its backup is a source of the run
    WrittenByThisRun,       // refused: the destination or its backup was written by the run
    CannotOpen,             // failed: the source cannot be opened (the system's reason)
    Damaged,                // failed: the read stopped before the entity list
    BackupFailed,           // failed: the previous file could not be kept (the system's reason)
    WriteFailed,            // failed: the new file could not be written
    SourceChanged,          // failed: the source changed between or during the reads
};

ConversionResult ResultOf(OutcomeKind kind);
// Whether the source was not accepted (too old, nothing to convert, unsafe).
bool IsRefusal(OutcomeKind kind);

// Receives the messages that a conversion shows while it runs.
using StatusSink = std::function<void(const messages::Message&)>;

// What one conversion run works with: the settings it reads, the documents it
// fills and clears (the JWW one for drawings, the JWS one for figures), where
// it reports. Owned by the caller.
struct ConversionJob {
    const Settings& settings;
    JwwDocument& jww;
    StatusSink status;
    // Re-encodes an extracted image when reencodeImages is on; null leaves images as they are.
    std::function<void(const std::filesystem::path&, ImageReport&)> reencodeImage;
    JwsDocument& jws;
    // Whether an extracted .bmp decodes; null uses the structural check of
    // images/BitmapCheck.h. The programs pass the image library's decoder.
    std::function<bool(const std::filesystem::path&)> loadsAsBitmap;
    // The run this conversion belongs to: its sources and the files it wrote.
    // Null for a conversion on its own, which protects only its own source.
    RunLedger* ledger = nullptr;
    // A drawing is read twice and written as it is read the second time, so
    // that memory does not grow with it; false holds the whole drawing in
    // `jww` and writes it from there (the outputs are the same).
    bool streamDrawings = true;
    // Called between the two reads of a drawing; tests change the source here.
    std::function<void()> betweenReads = nullptr;
    // How old an unlocked temporary left in a destination folder must be
    // before it counts as abandoned by a killed run and is removed.
    std::chrono::seconds abandonedAfter = kAbandonedAfter;
    // The source, already open for reading (the front ends open it to tell
    // a drawing from a figure): every read of the conversion goes through
    // it, and its status then is the source's stamp. Null opens the source
    // by its path.
    const OpenedFile* opened = nullptr;
    // Set when the conversion is one of a run on several threads
    // (FileOrder.h): the conversion reads and writes under temporary names
    // first, then waits here for its turn before the steps that the run's
    // order decides. Null converts alone, in the order of old.
    AwaitTurn awaitTurn = nullptr;

    // The version written, as the settings choose it.
    FormatVersion target() const { return TargetFromIndex(settings.targetVersionIndex); }
};

// Lends the open source `file` to `job` for as long as it lives.
class OpenedSourceScope {
public:
    OpenedSourceScope(ConversionJob& job, const OpenedFile& file)
        : job_(job), previous_(job.opened) {
        job_.opened = &file;
    }
    ~OpenedSourceScope() { job_.opened = previous_; }
    OpenedSourceScope(const OpenedSourceScope&) = delete;
    OpenedSourceScope& operator=(const OpenedSourceScope&) = delete;

private:
    ConversionJob& job_;
    const OpenedFile* previous_;
};

// What the caller may show beside the result.
struct ConversionOutcome {
    OutcomeKind kind = OutcomeKind::WriteFailed;
    messages::Message reason{messages::MessageId::WriteFailed, {}}; // why it was refused or failed
    std::vector<messages::Message> omissions; // what a conversion with omissions left out
    FormatVersion writtenVersion; // the format version written; none (0) when nothing was
    std::filesystem::path backup; // where the previous destination was kept; empty when none
    ReadReport read;              // where the read stopped, replaced characters
    ImageReport images;           // what became of embedded images
    // The image files this conversion left in the destination folder (not
    // those it shares with a file that was there); empty when it failed.
    std::vector<std::string> imagesWritten;

    ConversionResult result() const { return ResultOf(kind); }
    bool refused() const { return IsRefusal(kind); }
};

// Reads `source`, adjusts the drawing for the target version of the settings
// and writes it: first completely under a temporary name, then an existing
// `destination` becomes its ".BAK", then the new file takes its name. A
// destination or backup that is a source of the run, or that the run wrote,
// is refused before anything is read. The embedded images are extracted and
// processed in a hidden folder and move into the destination folder in the
// same locked step as the drawing, never over a file that is there: an image
// whose name holds other bytes gets a distinct name, and the drawing's image
// text follows it. A source that changes while it is read fails, writing
// nothing. The JWW document and its image list are cleared afterwards.
// DataError (naming the image and the step) and FileCreationError of the
// image steps propagate to the caller; the destination is then left as it was.
ConversionOutcome ConvertJwwFile(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job);

// Reads the figure `source`, writes it the same way as a drawing (refusals,
// temporary file, ".BAK", rename), rewrites its image-bound texts and writes it for the target
// version of the settings. Figures below 3.51 and figures without entities are refused. The JWS
// document is cleared afterwards.
ConversionOutcome ConvertJwsFile(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job);

// The backup path of a destination: its extension replaced by ".BAK".
std::filesystem::path BackupPathOf(const std::filesystem::path& destination);

} // namespace torvane
