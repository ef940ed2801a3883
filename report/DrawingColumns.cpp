// SPDX-License-Identifier: MIT
#include "report/DrawingColumns.h"

#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "formats/legacy/JwcProbe.h"
#include "formats/legacy/JwkProbe.h"
#include "report/FileExtension.h"
#include "text/Encoding.h"
#include "text/ShiftJis.h"

namespace torvane::report {
namespace {

namespace fs = std::filesystem;

// Shown for JWC and JWK drawings, whose version is not read.
constexpr std::string_view kLegacyVersion = "---";

enum class Kind { Jww, Jws, Jwc, Jwk, Backup, Other };

// Only the extension decides, upper-cased by ExtensionText, so "plan.jw$" counts as a drawing and
// "a.bk1" as a backup. A backup's actual format is then told from its contents.
Kind KindOf(const fs::path& path) {
    const std::string ext = ExtensionText(path.filename().string());
    if (ext == ".JWW" || ext == ".JW$")
        return Kind::Jww;
    if (ext == ".JWS")
        return Kind::Jws;
    if (ext == ".JWC")
        return Kind::Jwc;
    if (ext == ".JWK")
        return Kind::Jwk;
    if (ext == ".BAK" || ext.starts_with(".BK"))
        return Kind::Backup;
    return Kind::Other;
}

// Control bytes are stripped before the code-page conversion, so none of them reaches the list's
// text.
std::string ShownMemo(std::string_view cp932) {
    return text::Cp932ToUtf8Lossy(text::StripControls(cp932));
}

// The two texts are always joined by a space, even when one is empty: "ABC" and "" give "ABC ".
std::string LegacyMemoText(const LegacyMemo& memo) {
    return ShownMemo(memo.first + " " + memo.second);
}

// The probe fills docs.jww, which is reused for every file; a failed probe gives an empty string.
std::string JwwVersion(ProbeDocuments& docs, const fs::path& path) {
    return ProbeJww(docs.jww, path) ? std::to_string(docs.jww.header.version.number())
                                    : std::string();
}

std::string JwwMemo(ProbeDocuments& docs, const fs::path& path) {
    return ProbeJww(docs.jww, path) ? ShownMemo(docs.jww.header.memo) : std::string();
}

} // namespace

// Plain JWC and JWK drawings are not probed. For a backup, the JWC test comes first, and a backup
// shows "---" only when its JWC probe succeeds.
std::string versionText(ProbeDocuments& docs, const fs::path& path) {
    switch (KindOf(path)) {
    case Kind::Jwc:
    case Kind::Jwk:
        return std::string(kLegacyVersion);
    case Kind::Jww:
        return JwwVersion(docs, path);
    case Kind::Jws:
        return ProbeJws(docs.jws, path) ? std::to_string(docs.jws.header.version.number())
                                        : std::string();
    case Kind::Backup:
        if (IsJwcFile(path))
            return ProbeJwc(docs.jwc, path) ? std::string(kLegacyVersion) : std::string();
        return IsJwwFile(path) ? JwwVersion(docs, path) : std::string();
    case Kind::Other:
        break;
    }
    return {};
}

// JWS figures give no memo. Backups go through the same content tests as in versionText.
std::string memoText(ProbeDocuments& docs, const fs::path& path) {
    switch (KindOf(path)) {
    case Kind::Jwc:
        return ProbeJwc(docs.jwc, path) ? LegacyMemoText(docs.jwc) : std::string();
    case Kind::Jwk:
        return ProbeJwk(docs.jwk, path) ? LegacyMemoText(docs.jwk) : std::string();
    case Kind::Jww:
        return JwwMemo(docs, path);
    case Kind::Backup:
        if (IsJwcFile(path))
            return ProbeJwc(docs.jwc, path) ? LegacyMemoText(docs.jwc) : std::string();
        return IsJwwFile(path) ? JwwMemo(docs, path) : std::string();
    case Kind::Jws:
    case Kind::Other:
        break;
    }
    return {};
}

} // namespace torvane::report
