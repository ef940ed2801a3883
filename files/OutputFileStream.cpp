// SPDX-License-Identifier: MIT
#include "files/OutputFileStream.h"

#include "files/FileDescriptor.h"

#include <cerrno>

namespace torvane {

OutputFileStream::OutputFileStream(OutputFile file) : std::ostream(this), file_(std::move(file)) {
    // The put area is the whole 64 KiB buffer, so overflow() runs only once it is full.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool OutputFileStream::flushBuffer() {
    const auto size = static_cast<size_t>(pptr() - pbase());
    // The put area is reset before the failure checks, so after a failed write later output still
    // lands in the buffer and is dropped at the next flush.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (failed_)
        return false;
    if (!WriteAll(file_.fd(), {reinterpret_cast<const uint8_t*>(buffer_.data()), size})) {
        failed_ = true;
        error_ = messages::Message{messages::MessageId::WriteFailed,
                                   {file_.path().string(), messages::SystemError(errno)}};
        return false;
    }
    return true;
}

int OutputFileStream::overflow(int c) {
    if (!flushBuffer())
        return std::char_traits<char>::eof();
    if (c != std::char_traits<char>::eof()) {
        *pptr() = static_cast<char>(c);
        pbump(1);
    }
    return std::char_traits<char>::not_eof(c);
}

int OutputFileStream::sync() {
    return flushBuffer() ? 0 : -1;
}

Result<void> OutputFileStream::commit() {
    // A write that failed earlier leaves error_ set; a stream that went bad without one reports
    // EIO.
    if (!flushBuffer() || !good())
        return Fail(error_.value_or(messages::SystemError(EIO)));
    return file_.commit();
}

} // namespace torvane
