// Conversion of one drawing from its source path to a destination path.
#pragma once

#include "document/Document.h"
#include "document/JwsDocument.h"
#include "images/ImageReport.h"
#include "settings/Settings.h"

#include <filesystem>
#include <functional>
#include <string>

namespace torvane {

// Conversion results as counted by the batch: 0 failed, 1 converted,
// 2 converted with omissions.
enum ConversionResult : int { kConversionFailed = 0, kConverted = 1, kConvertedWithOmissions = 2 };

// Receives the status texts (UTF-8) that a conversion shows while it runs.
using StatusSink = std::function<void(const std::string&)>;

// What one conversion run works with: the settings it reads, the documents it
// fills and clears (the JWW one for drawings, the JWS one for figures), where
// it reports. Owned by the caller.
struct ConversionJob {
    const Settings& settings;
    JwwDocument& jww;
    StatusSink status;
    // Re-encodes an extracted image when reencodeImages is on; null leaves images as they are.
    std::function<void(const std::filesystem::path&, ImageReport&)> reencodeImage;
    JwsDocument& jws;
    // Whether an extracted .bmp decodes; null uses the structural check of
    // images/BitmapCheck.h. The programs pass the image library's decoder.
    std::function<bool(const std::filesystem::path&)> loadsAsBitmap;
};

// What the caller may show beside the result.
struct ConversionOutcome {
    ConversionResult result = kConversionFailed;
    bool refused = false; // the source was not accepted (too old, nothing to convert)
    std::string message;  // why it was refused or failed (UTF-8); empty when converted
    ReadReport read;      // where the read stopped, replaced characters
    ImageReport images;   // what became of embedded images
};

// Reads `source`, keeps an existing `destination` as its ".BAK", adjusts the
// drawing for the target version of the settings and writes it. The JWW
// document and its image list are cleared afterwards. DataError and
// FileCreationError of the image steps propagate to the caller.
ConversionOutcome ConvertJwwFile(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job);

// Reads the figure `source`, keeps an existing `destination` as its ".BAK",
// rewrites its image-bound texts and writes it for the target version of the
// settings. Figures below 3.51 and figures without entities are refused. The
// JWS document is cleared afterwards.
ConversionOutcome ConvertJwsFile(const std::filesystem::path& source,
                                 const std::filesystem::path& destination, ConversionJob& job);

// Renames an existing file at `path` to the same path with the extension
// ".BAK", replacing an older backup. True when there was nothing to keep or
// the backup was made.
bool BackupExisting(const std::filesystem::path& path);

} // namespace torvane
