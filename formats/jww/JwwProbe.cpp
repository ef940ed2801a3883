#include "formats/jww/ArchiveReader.h"
#include "formats/jww/Jww.h"
#include "formats/jww/JwwHeaderReader.h"

#include <cstring>
#include <fstream>

namespace torvane {

bool IsJwwFile(const std::filesystem::path& path) {
    constexpr char kSignature[8] = {'J', 'w', 'w', 'D', 'a', 't', 'a', '.'};
    std::ifstream file(path, std::ios::binary);
    char head[8];
    if (!file.read(head, sizeof head))
        return false;
    return std::memcmp(head, kSignature, sizeof head) == 0;
}

bool ProbeJww(JwwDocument& doc, const std::filesystem::path& path) {
    ClearDocument(doc);
    archive::ArchiveReader in(path);
    if (!in.isOpen())
        return false;
    try {
        jww::ReadSignatureAndVersion(in, doc);
        jww::ReadMemo(in, doc);
        jww::ReadSettings(in, doc);
        return true;
    } catch (const archive::ArchiveError&) {
        return false;
    }
}

} // namespace torvane
