// SPDX-License-Identifier: MIT
// Conversion of one JWS figure: the road of a drawing without table repairs
// and without images, which a figure does not carry.
#include "conversion/Conversion.h"
#include "conversion/ConversionSteps.h"
#include "formats/jws/Jws.h"

#include <optional>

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
    RunLedger own;
    RunLedger* ledger = nullptr;
    const auto admit = [&](ConversionOutcome& admitted) {
        return Admit(source, destination, {destination.parent_path()}, job, own, ledger, admitted);
    };
    const FormatVersion target = job.target();
    std::optional<SourceStamp> stamp;
    std::optional<OutputFile> file;
    const bool prepared = AdmitAndPrepare(job, outcome, admit, [&] {
        stamp = FigureStamp(source, job);
        return ReadFigure(source, doc, false, job, outcome) &&
               WriteTemporary(
                   file, destination, job, outcome,
                   [&](OutputFile& out) -> Result<void> { return WriteJwsFile(doc, out, target); });
    });
    if (!prepared || !ReplaceWithBackup(source, destination, *file, *ledger, job, outcome,
                                        FigureSteps(source, stamp, job)))
        return outcome;
    SetWrittenResult(doc.report, outcome);
    outcome.writtenVersion = WrittenJwsVersion(target);
    return outcome;
}

} // namespace torvane
