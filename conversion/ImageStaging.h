// SPDX-License-Identifier: MIT
// The hidden folder in which one drawing's embedded images are extracted and
// processed, and their move into the destination folder together with the
// drawing: images appear there only complete and only when their drawing is
// written, and no image ever replaces a file that is already there.
#pragma once

#include "conversion/RunLedger.h"
#include "files/TemporaryPath.h"
#include "images/ImageReport.h"
#include "messages/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace torvane {

// An image that had to take another name than the one it was extracted as
// (UTF-8 file names).
struct ImageRename {
    std::string from;
    std::string to;
};

class ImageStaging {
public:
    // The hidden folder will be inside `destinationFolder`; a drawing
    // without images never makes it.
    explicit ImageStaging(std::filesystem::path destinationFolder);
    ~ImageStaging(); // removes the folder with whatever is left in it
    ImageStaging(const ImageStaging&) = delete;
    ImageStaging& operator=(const ImageStaging&) = delete;

    // Creates the hidden folder the first time, or says why it cannot.
    Result<void> create();
    bool created() const { return !folder_.path.empty(); }
    // The hidden folder once created, ending with '/'.
    std::string folder() const { return folder_.path + "/"; }
    const std::filesystem::path& destinationFolder() const { return destination_; }

    // Chooses the name each finished image will have in the destination
    // folder: its own when nothing is there, else the first free
    // "stem(2).ext", "stem(3).ext"...; a regular file there with the same
    // bytes is shared instead. A file with other bytes, a source of the run
    // and anything that is not a regular file are never replaced. The caller
    // holds the destination folder's lock from here to publish(), so that no
    // other run takes a chosen name meanwhile. Shared and renamed images are
    // reported (the earlier records of a renamed image name its new file);
    // the changed names are returned for the drawing's texts to follow.
    std::vector<ImageRename> chooseNames(const RunLedger& ledger, ImageReport& report);

    // Moves the images chosen as new files into the destination folder,
    // each made durable first. When one cannot be placed, why, and nothing
    // of them is left there.
    Result<void> publish(RunLedger& ledger, const std::filesystem::path& source);

    // Removes the images that publish() placed: the drawing they belong to
    // could not be written after all.
    void withdraw();

    // The image files that publish() placed in the destination folder.
    const std::vector<std::string>& placed() const { return placed_; }

private:
    struct Choice {
        std::string staged;  // name in the hidden folder
        std::string name;    // name in the destination folder
        bool shared = false; // the file there already holds these bytes
    };

    std::filesystem::path destination_;
    TemporaryPath folder_;
    std::vector<Choice> choices_;
    std::vector<std::string> placed_;
};

} // namespace torvane
