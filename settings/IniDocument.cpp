// SPDX-License-Identifier: MIT
#include "settings/IniDocument.h"

#include "files/RegularFile.h"

// Values are kept as bytes: no wide-character conversion is needed, and the
// generic converter would require a source file Debian does not ship.
#define SI_NO_CONVERSION
// Debian's header hides the template bodies behind this switch and ships them
// prebuilt in libsimpleini, which drags in ICU for its wide-character classes.
// Compiling the narrow-character bodies here keeps SimpleIni header-only (the
// upstream header ignores the switch).
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>

namespace torvane {

struct IniDocument::Impl {
    CSimpleIniA ini{/*a_bIsUtf8=*/true, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false};
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {
    impl_->ini.SetSpaces(false);
}

IniDocument::~IniDocument() = default;

namespace {

// Reads the whole file; false with the reason otherwise.
bool ReadSmallFile(const std::filesystem::path& file, std::string& bytes,
                   messages::Message& failure) {
    Result<OpenedFile> opened = OpenRegularFile(file);
    if (!opened) {
        failure = opened.error();
        return false;
    }
    const FileDescriptor& fd = opened->descriptor;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ReadSome(fd.get(), {reinterpret_cast<uint8_t*>(buffer), sizeof buffer});
        if (n < 0) {
            failure = messages::SystemError(errno);
            return false;
        }
        if (n == 0) {
            return true;
        }
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > IniDocument::kMaxFileSize) {
            failure = {messages::MessageId::FileTooLarge,
                       {std::to_string(IniDocument::kMaxFileSize)}};
            return false;
        }
    }
}

// The number of the first line that is neither empty, a comment, a section
// nor a key with its value; 0 when every line is one of these.
size_t FirstForeignLine(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) {
            continue;
        }
        line.remove_prefix(first);
        const bool known = line[0] == ';' || line[0] == '#' ||
                           (line[0] == '[' && line.find(']') != std::string_view::npos) ||
                           line.find('=') != std::string_view::npos;
        if (!known || line.find('\0') != std::string_view::npos) {
            return number;
        }
    }
    return 0;
}

bool Failed(messages::Message* failure, const messages::Message& reason) noexcept {
    try {
        if (failure) {
            *failure = reason;
        }
    } catch (...) {
    }
    return false;
}

std::string Zstring(std::string_view text) {
    // SimpleIni takes NUL-terminated names; a name cut at an inner NUL is
    // what any NUL-terminated reader would see too.
    return std::string(text.substr(0, text.find('\0')));
}

} // namespace

bool IniDocument::load(const std::filesystem::path& file, messages::Message* failure) noexcept {
    messages::Message reason = messages::SystemError(0);
    try {
        impl_->ini.Reset();
        std::string bytes;
        if (!ReadSmallFile(file, bytes, reason)) {
            return Failed(failure, reason);
        }
        if (const size_t line = FirstForeignLine(bytes); line != 0) {
            return Failed(failure,
                          {messages::MessageId::SettingsForeignLine, {std::to_string(line)}});
        }
        if (impl_->ini.LoadData(bytes.data(), bytes.size()) < 0) {
            impl_->ini.Reset();
            return Failed(failure, {messages::MessageId::NotASettingsFile, {}});
        }
        return true;
    } catch (...) {
        impl_->ini.Reset();
        return Failed(failure, {messages::MessageId::OutOfMemory, {}});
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
