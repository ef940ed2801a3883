#include "conversion/Conversion.h"

#include "adjust/TableRepairs.h"
#include "conversion/ConversionSteps.h"
#include "formats/jww/Jww.h"
#include "images/EmbeddedImages.h"

#include <cstdio>
#include <sys/stat.h>

namespace torvane {
namespace {

using namespace conversion;

// Clears the document and the image list on every way out of a conversion,
// including the errors of the image steps.
class ClearOnExit {
public:
    explicit ClearOnExit(JwwDocument& doc) : doc_(doc) {}
    ~ClearOnExit() {
        ClearEmbeddedImageList(doc_.images);
        ClearDocument(doc_);
    }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    JwwDocument& doc_;
};

std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

void RepairTables(JwwDocument& doc) {
    ClampPenSettings(doc.pens);
    ClampTextTypeColors(doc.textTypes);
    NormalizeExtendedColors(doc.extendedColors);
    NormalizeExtendedLineTypes(doc.extendedLineTypes);
}

} // namespace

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
    ReportStatus(job, ConvertingText(source, destination));

    doc.images.destinationFolder = WithTrailingSlash(job.settings.destinationFolder);
    JwwReadOptions options;
    options.extractImages = true;
    options.listImages = true;
    const bool readComplete = ReadJwwFile(doc, source, options);
    outcome.read = doc.report;

    if (doc.header.version < kOldestConvertibleVersion) {
        Refuse(outcome, job, OldVersionText(source));
        return outcome;
    }
    if (!BackupBeforeWriting(destination, job, outcome))
        return outcome;

    const int32_t target = TargetVersionFromIndex(job.settings.targetVersionIndex);
    RepairTables(doc);
    RewriteImageTexts(doc.entities, doc.blockDefinitions, job.settings);

    RecordExtractedImages(doc.images, outcome.images);
    DecompressEmbeddedImages(doc.images, outcome.images);
    FinishEmbeddedImages(
        doc.images,
        FinishOptions{job.settings.reencodeImages, job.reencodeImage, job.loadsAsBitmap},
        outcome.images);

    std::string writeFailure;
    if (!WriteJwwFile(doc, destination, target, &writeFailure)) {
        // The writer leaves nothing behind; the previous file stays as its backup.
        outcome.message = WriteFailedText(destination, writeFailure);
        return outcome;
    }
    SetWrittenResult(readComplete, outcome);
    return outcome;
}

} // namespace torvane
