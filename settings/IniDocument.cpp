#include "settings/IniDocument.h"

// Values are kept as bytes: no wide-character conversion is needed, and the
// generic converter would require a source file Debian does not ship.
#define SI_NO_CONVERSION
// Debian's header hides the template bodies behind this switch and ships them
// prebuilt in libsimpleini, which drags in ICU for its wide-character classes.
// Compiling the narrow-character bodies here keeps SimpleIni header-only (the
// upstream header ignores the switch).
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace torvane {

struct IniDocument::Impl {
    CSimpleIniA ini{/*a_bIsUtf8=*/true, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false};
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {
    impl_->ini.SetSpaces(false);
}

IniDocument::~IniDocument() = default;

namespace {

bool ReadSmallFile(const std::filesystem::path& file, std::string& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > IniDocument::kMaxFileSize) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The file may have grown between the size check and the read.
    return !in.bad() && bytes.size() <= IniDocument::kMaxFileSize;
}

std::string Zstring(std::string_view text) {
    // SimpleIni takes NUL-terminated names; a name cut at an inner NUL is
    // what any NUL-terminated reader would see too.
    return std::string(text.substr(0, text.find('\0')));
}

} // namespace

bool IniDocument::load(const std::filesystem::path& file) noexcept {
    try {
        impl_->ini.Reset();
        std::string bytes;
        if (!ReadSmallFile(file, bytes)) {
            return false;
        }
        if (impl_->ini.LoadData(bytes.data(), bytes.size()) < 0) {
            impl_->ini.Reset();
            return false;
        }
        return true;
    } catch (...) {
        impl_->ini.Reset();
        return false;
    }
}

std::string IniDocument::value(std::string_view section, std::string_view key) const {
    const char* found = impl_->ini.GetValue(Zstring(section).c_str(), Zstring(key).c_str(), "");
    return found ? std::string(found) : std::string();
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    return impl_->ini.SetValue(Zstring(section).c_str(), Zstring(key).c_str(),
                               Zstring(value).c_str()) >= 0;
}

bool IniDocument::text(std::string& out) const {
    out.clear();
    return impl_->ini.Save(out, /*a_bAddSignature=*/false) >= 0;
}

} // namespace torvane
