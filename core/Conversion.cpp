/*
 * Converts one JWW drawing into a file of the version chosen by the job's settings. It reads the
 * source into the job's document, extracting and listing embedded images, and refuses drawings
 * older than the oldest convertible version. It also refuses when the existing destination cannot
 * be renamed to its backup. It then repairs tables, rewrites image texts in the drawing and every
 * block definition, runs the embedded-image steps and writes. ClearOnExit empties the document and
 * image list on every return, so the job's document holds nothing useful after the call. The
 * result field is set only after a successful write.
 */
#include "core/Conversion.h"

#include "adjust/ImageText.h"
#include "adjust/TableRepairs.h"
#include "formats/jww/jwwunit.h"
#include "images/EmbeddedImages.h"

#include <cstdio>
#include <sys/stat.h>

namespace torvane {
namespace {

// Header versions below this are reported and skipped before any backup is made, so an old drawing
// leaves the destination untouched.
constexpr int32_t kOldestConvertibleVersion = 351;

// Clears the document and the image list on every way out of a conversion,
// including the errors of the image steps.
class ClearOnExit {
public:
    explicit ClearOnExit(JwwDocument& doc) : doc_(doc) {}
    // The image list is cleared first, then the document. ClearDocument keeps the destination
    // folder, so it stays set for the job's next conversion.
    ~ClearOnExit() {
        ClearEmbeddedImageList(doc_.images);
        ClearDocument(doc_);
    }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    JwwDocument& doc_;
};

// For example, "out" becomes "out/" and "out/" is unchanged. An empty folder stays empty, so no
// root folder is implied.
std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The status callback is optional; when the job has none, nothing is reported.
void Report(const ConversionJob& job, const std::string& text) {
    if (job.status)
        job.status(text);
}

void RewriteImageTexts(EntityStore& store, const Settings& settings) {
    for (TEntMoji& text : store.texts)
        text.text = RewriteImageText(text.text, settings.ICONV, settings.ITYPE);
}

void RepairTables(JwwDocument& doc) {
    ClampPenSettings(doc.pens);
    ClampTextTypeColors(doc.textTypes);
    NormalizeExtendedColors(doc.extendedColors);
    NormalizeExtendedLineTypes(doc.extendedLineTypes);
}

} // namespace

// The file is renamed to the path with its extension replaced: "plan.jww" becomes "plan.BAK", and
// "plan" becomes "plan.BAK". lstat makes a link, dangling or not, count as present, so the link
// itself is moved. A failed rename returns false and stops the conversion.
bool BackupExisting(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return true; // nothing to keep
    std::filesystem::path backup = path;
    backup.replace_extension(".BAK");
    // rename() replaces an older backup in one step.
    return std::rename(path.c_str(), backup.c_str()) == 0;
}

ConversionOutcome ConvertJwwFile(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job) {
    ConversionOutcome outcome;
    JwwDocument& doc = job.jww;
    ClearOnExit clear(doc);
    Report(job, "ファイル「" + source.string() + "」→「" + destination.string() + "」変換中です。");

    doc.images.destinationFolder = WithTrailingSlash(job.settings.FLD2);
    JwwReadOptions options;
    options.extractImages = true;
    options.listImages = true;
    // An incomplete read does not stop the conversion. What was read is still written, and the
    // result is marked as having omissions.
    const bool readComplete = ReadJwwFile(doc, source, options);
    // The report is copied out because ClearOnExit empties the document on return.
    outcome.read = doc.report;

    if (doc.header.version < kOldestConvertibleVersion) {
        outcome.message =
            "ファイル「" + source.string() + "」は旧バージョンデータですので変換しませんでした。";
        Report(job, outcome.message);
        return outcome;
    }
    // Writing over the previous file without its backup would lose it.
    if (!BackupExisting(destination)) {
        outcome.message = "ファイル「" + destination.string() +
                          "」のバックアップを作成できませんでしたので変換しませんでした。";
        Report(job, outcome.message);
        return outcome;
    }

    const int32_t target = TargetVersionFromIndex(job.settings.JVER);
    RepairTables(doc);
    RewriteImageTexts(doc.entities, job.settings);
    // Each block definition holds its own entity store, so its texts are rewritten apart from the
    // drawing's.
    for (TEntBlockDef& def : doc.blockDefinitions)
        RewriteImageTexts(def.entities, job.settings);

    RecordExtractedImages(doc.images, outcome.images);
    DecompressEmbeddedImages(doc.images, outcome.images);
    FinishEmbeddedImages(doc.images, FinishOptions{job.settings.ICONV, job.reencodeImage},
                         outcome.images);

    std::string writeFailure;
    if (!WriteJwwFile(doc, destination, target, &writeFailure)) {
        // The writer leaves nothing behind; the previous file stays as its backup.
        outcome.message =
            "ファイル「" + destination.string() + "」を書き込めませんでした: " + writeFailure;
        return outcome;
    }
    // Characters that became '?' are lost as surely as entities after a stop.
    if (!readComplete) {
        outcome.result = kConvertedWithOmissions;
        outcome.message = "read stopped at byte " + std::to_string(outcome.read.stopOffset) + ": " +
                          outcome.read.reason;
    } else if (outcome.read.replacedCharacters > 0) {
        outcome.result = kConvertedWithOmissions;
        outcome.message = std::to_string(outcome.read.replacedCharacters) +
                          " characters have no CP932 form and were written as '?'";
    } else {
        outcome.result = kConverted;
    }
    return outcome;
}

} // namespace torvane
