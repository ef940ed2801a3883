// SPDX-License-Identifier: MIT
// The hidden folder in which one drawing's embedded images are extracted and
// processed, and the move of the finished images into the destination
// folder: images appear there only complete, a drawing that fails leaves none
// behind, and no image replaces one that the same run wrote for another drawing.
#pragma once

#include "conversion/RunLedger.h"
#include "files/TemporaryPath.h"
#include "images/ImageReport.h"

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

    // Creates the hidden folder the first time; false, with error() saying
    // why, when it cannot be made.
    bool create();
    bool created() const { return !folder_.path.empty(); }
    const std::string& error() const { return error_; }
    // The hidden folder once created, ending with '/'.
    std::string folder() const { return folder_.path + "/"; }

    // Moves every file of the hidden folder, if there is one, into the destination folder. A
    // name that the run wrote before keeps that file: equal bytes share it,
    // other bytes take the first free name "stem(2).ext", "stem(3).ext"...; so
    // does a name that is a source of the run or cannot be replaced. A file
    // of the user's is replaced. Each of these is reported; the renamed
    // images are returned so that the drawing's texts can follow.
    std::vector<ImageRename> publish(RunLedger& ledger, const std::filesystem::path& source,
                                     ImageReport& report);

private:
    void publishOne(const std::string& name, RunLedger& ledger, const std::filesystem::path& source,
                    ImageReport& report, std::vector<ImageRename>& renames);

    std::filesystem::path destination_;
    TemporaryPath folder_;
    std::string error_;
};

} // namespace torvane
