// SPDX-License-Identifier: MIT
// The version and memo columns of the file list, read from the files
// themselves through the probes of every drawing format.
#pragma once

#include "document/Document.h"
#include "document/JwsDocument.h"
#include "formats/legacy/LegacyMemo.h"

#include <filesystem>
#include <string>

namespace torvane::report {

// What the probes fill; owned by the main window, reused for every file.
struct ProbeDocuments {
    JwwDocument& jww;
    JwsDocument& jws;
    LegacyMemo& jwc;
    LegacyMemo& jwk;
};

// By the file's upper-cased extension: the JWW version of ".JWW" and ".JW$"
// drawings, the JWS version of ".JWS" figures, "---" for ".JWC" and ".JWK"
// drawings (not read), and for backups (".BAK", ".BK*") "---" when they are
// JWC drawings or else their JWW version. Empty when nothing applies or a
// probe fails.
std::string versionText(ProbeDocuments& docs, const std::filesystem::path& path);

// The drawing memo, cleaned of control bytes and converted to UTF-8: the JWW
// memo of ".JWW" and ".JW$" drawings, both header texts joined by one space
// for ".JWC" and ".JWK" drawings, and for backups the JWC or JWW memo as
// versionText decides. Empty otherwise, figures included.
std::string memoText(ProbeDocuments& docs, const std::filesystem::path& path);

} // namespace torvane::report
