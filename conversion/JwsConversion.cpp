// Conversion of one JWS figure: the road of a drawing without table repairs
// and without images, which a figure does not carry.
#include "conversion/Conversion.h"
#include "conversion/ConversionSteps.h"
#include "formats/jws/Jws.h"

namespace torvane {
namespace {

using namespace conversion;

// Clears the figure on every way out of a conversion.
class ClearFigureOnExit {
public:
    explicit ClearFigureOnExit(JwsDocument& doc) : doc_(doc) {}
    ~ClearFigureOnExit() { ClearDocument(doc_); }
    ClearFigureOnExit(const ClearFigureOnExit&) = delete;
    ClearFigureOnExit& operator=(const ClearFigureOnExit&) = delete;

private:
    JwsDocument& doc_;
};

} // namespace

ConversionOutcome ConvertJwsFile(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job) {
    ConversionOutcome outcome;
    JwsDocument& doc = job.jws;
    ClearFigureOnExit clear(doc);
    ReportStatus(job, ConvertingText(source, destination));

    const bool readComplete = ReadJwsFile(doc, source);
    outcome.read = doc.report;

    if (doc.header.version < kOldestConvertibleVersion) {
        Refuse(outcome, job, OldVersionText(source));
        return outcome;
    }
    // The count found in the file decides, not the entities read: a figure
    // holding only block definitions has nothing to place.
    if (doc.header.entityCount == 0) {
        Refuse(outcome, job, "変換出来ませんでした。");
        return outcome;
    }
    if (!BackupBeforeWriting(destination, job, outcome))
        return outcome;

    const int32_t target = TargetVersionFromIndex(job.settings.targetVersionIndex);
    RewriteImageTexts(doc.entities, doc.blockDefinitions, job.settings);

    std::string writeFailure;
    if (!WriteJwsFile(doc, destination, target, &writeFailure)) {
        // The writer leaves nothing behind; the previous file stays as its backup.
        outcome.message = WriteFailedText(destination, writeFailure);
        return outcome;
    }
    SetWrittenResult(readComplete, outcome);
    return outcome;
}

} // namespace torvane
