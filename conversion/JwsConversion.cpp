// SPDX-License-Identifier: MIT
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
    ReportStatus(job, ConvertingMessage(source, destination));
    RunLedger own;
    RunLedger& ledger = LedgerFor(job, own, source);
    RemoveAbandonedTemporariesOnce(ledger, job, destination.parent_path());
    if (!CheckDestination(source, destination, ledger, job, outcome))
        return outcome;

    ReadJwsFile(doc, source);
    outcome.read = doc.report;
    if (!AcceptRead(source, doc.report, doc.header.version, job, outcome))
        return outcome;
    // The count found in the file decides, not the entities read: a figure
    // holding only block definitions has nothing to place.
    if (doc.header.entityCount == 0) {
        Stop(outcome, job, OutcomeKind::NothingToConvert,
             messages::Message{messages::MessageId::NothingToConvert, {}});
        return outcome;
    }

    const FormatVersion target = job.target();
    RewriteImageTexts(doc.entities, doc.blockDefinitions, ImageTextRewriter(job.settings));

    const bool written = WriteReplacingWithBackup(
        source, destination, ledger, job, outcome,
        [&](OutputFile& file) -> Result<void> { return WriteJwsFile(doc, file, target); });
    if (!written)
        return outcome;
    SetWrittenResult(doc.report, outcome);
    outcome.writtenVersion = WrittenJwsVersion(target);
    return outcome;
}

} // namespace torvane
