// SPDX-License-Identifier: MIT
// The command line as a user meets it: usage errors, help, options that need
// another, runs that find nothing, and the language of what it prints.
#include "CliRunner.h"
#include "ProjectVersion.h"

#include "support/DrawingBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <utility>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Any text contains the empty string, since find("") returns 0, so a part of "" always passes; the
// case tables below rely on this to check nothing.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Whether a line holds both Latin letters outside its file names and
// Japanese; the names in these runs are ASCII paths.
bool MixesScripts(const std::string& line) {
    // The line counts as Japanese when it holds any of these three bytes; a plain ASCII line holds
    // none of them.
    const bool japanese = line.find("\xe3") != std::string::npos ||
                          line.find("\xe5") != std::string::npos ||
                          line.find("\xe6") != std::string::npos;
    // Drops every character from a '/' up to the next space, ':' or the first byte above,
    // including the '/' itself. Tracing "a /tmp/x/a.jww: converted" gives "a : converted", so
    // Latin letters inside a path cannot look like English.
    std::string withoutPaths;
    bool inPath = false;
    for (char c : line) {
        if (c == '/')
            inPath = true;
        else if (c == ' ' || c == '\xe3' || c == ':')
            inPath = false;
        if (!inPath)
            withoutPaths += c;
    }
    // Matching is on substrings and case-sensitive. "the " keeps its space so that it only matches
    // as a word ending, and so "then" or "there" do not count, but "theme " would.
    bool latin = false;
    for (const std::string word : {"converted", "failed", "refused", "skipped", "error", "notice",
                                   "hint", "nothing", "the "})
        latin = latin || Contains(withoutPaths, word);
    return japanese && latin;
}

// The words of three Latin letters or more in a line, outside its paths
// (every path of these runs is under `folder`), the names it quotes
// (「photo.bmp」) or gives as they are (`names`), its options, and the names
// that a line may carry in any language: formats, the program, Jw_cad, the
// parser's names of arguments (files) and the words of option values (dxf).
std::vector<std::string> LatinWords(const std::string& line, const std::string& folder,
                                    const std::vector<std::string>& names) {
    // Each quoted name, such as 「photo.bmp」, collapses to an empty pair of brackets. Its letters
    // go, while the brackets stay.
    std::string rest = std::regex_replace(line, std::regex("「[^」]*」"), "「」");
    // Removes every occurrence of each given name, not just the first, before the folder is
    // removed.
    for (const std::string& name : names) {
        for (size_t at; (at = rest.find(name)) != std::string::npos;)
            rest.erase(at, name.size());
    }
    // Each occurrence of the folder is cut up to the next space, colon or one of the two listed
    // bytes, or to the end of the line when none follows. This removes the whole path, file name
    // included.
    for (size_t at; (at = rest.find(folder)) != std::string::npos;) {
        const size_t end = rest.find_first_of(" :\xe3\xef", at);
        rest.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // Options, and extensions (".svg").
    rest = std::regex_replace(rest, std::regex("-{1,2}[a-z][a-z-]*|\\.[a-z]{3}\\b"), " ");
    std::vector<std::string> words;
    // Only runs of three or more letters count, so short words such as "to" or "of" are never
    // reported.
    const std::regex word("[A-Za-z_]{3,}");
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        // These names are dropped only when they match a whole run exactly; "Files" or "DXFs"
        // would still be reported.
        static const std::vector<std::string> kNames = {"JWW",     "JWS",   "DXF", "Jw_cad",
                                                        "torvane", "files", "dxf"};
        if (std::find(kNames.begin(), kNames.end(), found) == kNames.end())
            words.push_back(found);
    }
    return words;
}

// A bitmap of `width` × `height` pixels, 24 bits each, rows padded to four bytes.
std::vector<uint8_t> Bitmap(int32_t width, int32_t height) {
    // Rounds each row of 3 bytes per pixel up to a multiple of four. Width 4 gives (12 + 3) / 4 *
    // 4 = 12, and width 5 gives (15 + 3) / 4 * 4 = 16.
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    const uint32_t pixels = row * static_cast<uint32_t>(height);
    // The 54 header bytes are the 14 of the BMP file header plus the 40 of its info header. The
    // pixels follow them and are left as zeros.
    std::vector<uint8_t> bytes(54 + pixels, 0);
    auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Fields are written little-endian by `put`. The file size for side 4 is 54 + 12 × 4 = 102,
    // and for side 8 it is 54 + 24 × 8 = 246.
    put(2, static_cast<uint32_t>(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    // One plane at 24 bits per pixel; the compression field at 30 stays zero.
    put(28, 24, 2);
    put(34, pixels, 4);
    return bytes;
}

class CommandLine : public ::testing::Test {
protected:
    // Builds a source folder with a drawing of one line (a.jww), a copy of it in the sub folder
    // deep, and other.jww. other.jww holds the single byte 'x', so a run over the folder meets a
    // file that is neither format.
    void SetUp() override {
        src_ = dir_.makeFolder("src");
        dst_ = dir_.path() / "dst";
        JwwBuilder builder(700);
        builder.add(MakeLine(1));
        drawing_ = src_ / "a.jww";
        WriteFile(drawing_, builder.build());
        fs::create_directories(src_ / "deep");
        WriteFile(src_ / "deep" / "b.jww", builder.build());
        WriteFile(src_ / "other.jww", std::vector<uint8_t>{'x'});
        empty_ = dir_.makeFolder("empty");
        // Points TORVANE_SETTINGS at a path in the temporary folder that is never written. Every
        // run below passes it.
        settings_ = "TORVANE_SETTINGS=" + (dir_.path() / "none.ini").string();
    }

    TempDir dir_;
    fs::path src_, dst_, drawing_, empty_;
    std::string settings_;
};

TEST_F(CommandLine, EachUsageAndRunGivesItsStatusAndOutput) {
    const std::string a = drawing_.string(), out = dst_.string();
    // exitCode is compared exactly. When outEmpty is set, stdout must also hold nothing at all,
    // beyond not containing `out`.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out, err; // parts each stream holds; "" checks nothing
        bool outEmpty = false;
    };
    // The expected version line is built from the same constant the program is built with, so no
    // version is written into the test.
    const std::string version = "torvane-cli " + std::string(kProjectVersion) + "\n";
    const Case cases[] = {
        {{"--version"}, 0, version, "", false},
        {{"help"}, 0, "convert", "", false},
        {{}, 2, "", "a command is required", true},
        {{"frobnicate"}, 2, "", "unknown command: frobnicate", true},
        {{"convert", "--help"}, 0, "TORVANE_SETTINGS", "", false},
        {{"convert", "--help"}, 0, ".BAK", "", false},
        {{"convert", "--help"}, 0, "Exit status", "", false},
        {{"convert", a}, 2, "", "--output is required", true},
        {{"convert", a, "-o", out, "--target", "5.00"}, 2, "", "--target", true},
        {{"convert", a, "-o", out, "--image-format", "png"}, 2, "", "--image-format", true},
        {{"convert", a, "-o", out, "--image-format", "jpeg"},
         2,
         "",
         "error: --image-format has no effect without --reencode-images",
         true},
        {{"convert", a, "-o", out, "--delete-extracted"},
         2,
         "",
         "error: --delete-extracted has no effect without --reencode-images",
         true},
        {{"convert", a, "-o", out, "--reencode-images", "--image-format", "bmp"},
         0,
         "converted to 6.00",
         "",
         false},
        {{"convert", a, "-o", out, "--jpeg-quality", "101"}, 2, "", "--jpeg-quality", true},
        {{"convert", (src_ / "missing.jww").string(), "-o", out}, 2, "", "missing.jww", true},
        {{"convert", empty_.string(), "-o", out}, 1, "", "nothing to convert", true},
        {{"convert", src_.string(), "-o", out, "--target", "4.20"},
         1,
         "a.jww: converted to 4.20",
         "other.jww: skipped: neither a JWW drawing nor a JWS figure",
         false},
        {{"convert", "--json", empty_.string(), "-o", out},
         1,
         "\"summary\":true",
         "nothing to convert",
         false},
    };
    // Each case runs on its own. SCOPED_TRACE tags every failure with the arguments that produced
    // it.
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& arg : c.args)
            what += arg + " ";
        SCOPED_TRACE(what);
        // LANG=C.UTF-8 keeps the messages in English, so the expected English parts can match.
        CliResult r = RunCliWith({c.args, {settings_, "LANG=C.UTF-8"}});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_TRUE(Contains(r.out, c.out)) << r.out;
        EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
        if (c.outEmpty) {
            EXPECT_EQ(r.out, "");
        }
        // Checked in every case: no output may show the parser library's type placeholders, such
        // as "TEXT:".
        EXPECT_FALSE(Contains(r.out + r.err, "TEXT:")) << "CLI11's type names";
    }
}

TEST_F(CommandLine, EmptyRunNamesRecursiveWhenSubFoldersHoldDrawings) {
    // The drawing is only inside a sub folder, so a run without recursion finds nothing. It exits
    // with 1 and hints that -r would find it.
    const fs::path only = dir_.makeFolder("only");
    fs::create_directories(only / "sub");
    fs::copy_file(drawing_, only / "sub" / "a.jww");
    CliResult r = RunCliWith({{"convert", only.string(), "-o", dst_.string()}, {settings_}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "add -r")) << r.err;
    // The empty folder has no sub folder holding drawings, so the hint and any mention of -r must
    // be absent.
    r = RunCliWith({{"convert", empty_.string(), "-o", dst_.string()}, {settings_}});
    EXPECT_FALSE(Contains(r.err, "-r")) << r.err;
}

TEST_F(CommandLine, EveryLineIsInOneLanguage) {
    // Runs under an English and a Japanese locale. Clearing LC_ALL and LC_MESSAGES leaves LANG to
    // choose, since either would override it when set.
    for (const std::string locale : {"LANG=C.UTF-8", "LANG=ja_JP.UTF-8"}) {
        SCOPED_TRACE(locale);
        const bool japanese = Contains(locale, "ja");
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"convert", src_.string(), "-o", dst_.string()},
                 {"convert", empty_.string(), "-o", dst_.string()},
                 {"convert", drawing_.string(), "-o", dst_.string(), "--dither"}}) {
            CliResult r = RunCliWith({args, {settings_, locale, "LC_ALL=", "LC_MESSAGES="}});
            std::istringstream lines(r.out + r.err);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_FALSE(MixesScripts(line)) << line;
                // The byte taken as Japanese must appear in a line exactly when the locale is
                // Japanese: always in Japanese output, never in English.
                EXPECT_EQ(Contains(line, "\xe3"), japanese) << line;
            }
        }
    }
}

TEST_F(CommandLine, ControlCharactersInNamesAreEscaped) {
    // The name holds the ESC and BEL control characters, so printing it as it is would send them
    // to the terminal.
    const fs::path odd = src_ / "title\x1b]0;x\x07.jww";
    fs::copy_file(drawing_, odd);
    CliResult r = RunCliWith({{"convert", odd.string(), "-o", dst_.string()}, {settings_}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each control character must show as a visible \x escape of its code. The run still converts
    // the file and exits with 0.
    EXPECT_TRUE(Contains(r.out, "title\\x1b]0;x\\x07.jww: converted")) << r.out;
    EXPECT_FALSE(Contains(r.out, "\x1b")) << r.out;
}

// Damaged drawings, their images, `info`, `render` and the parser's errors:
// in Japanese no English word is left beside the paths and names, and in
// English no Japanese character.
TEST_F(CommandLine, DamagedDrawingsAndEveryCommandSpeakTheLocalesLanguageAlone) {
    const fs::path damaged = dir_.makeFolder("damaged");
    JwwBuilder builder(700);
    for (int i = 0; i < 6; ++i)
        builder.add(MakeLine(i));
    DrawingLayout layout;
    std::vector<uint8_t> bytes = builder.build(&layout);
    // header.jww keeps only the first 100 bytes of a six-entity drawing.
    WriteFile(damaged / "header.jww", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    // body.jww is cut 5 bytes into the fourth entity, using the offset that build() reported
    // through `layout`. Its first three entities stay whole.
    bytes.resize(layout.entityOffsets[3] + 5);
    WriteFile(damaged / "body.jww", bytes);
    // Two drawings whose images share a name but not their bytes.
    for (const auto& [name, side] : {std::pair{"img1.jww", 4}, std::pair{"img2.jww", 8}}) {
        JwwBuilder pictured(700);
        pictured.add(MakeText(1, "font", "^@BM%temp%photo.bmp,100,50"));
        pictured.addImage("photo.bmp", Bitmap(side, side));
        WriteFile(damaged / name, pictured.build());
    }
    const std::string out = (dir_.path() / "out").string();
    const std::vector<std::vector<std::string>> runs = {
        {"convert", damaged.string(), "-o", dst_.string()},
        {"convert", damaged.string(), "-o", dst_.string(), "--target", "dxf"},
        {"info", (damaged / "body.jww").string(), (damaged / "header.jww").string(),
         (damaged / "img1.jww").string(), (src_ / "other.jww").string()},
        {"render", (damaged / "body.jww").string(), "-o", out + ".svg"},
        {"render", (damaged / "header.jww").string(), "-o", out + ".svg"},
        {"render", (src_ / "other.jww").string(), "-o", out + ".svg"},
        {"render", drawing_.string(), "-o", out + ".txt"},
        {"convert", drawing_.string(), "-o", dst_.string(), "--target", "9"},
        {"convert", drawing_.string(), "-o", dst_.string(), "--jpeg-quality", "500"},
        {"convert", drawing_.string(), "-o", dst_.string(), "--bogus"},
        {"convert", drawing_.string()},
        {"info", (damaged / "missing.jww").string()},
    };
    // In LANG=C every line must be plain ASCII. In the Japanese locale, no Latin word may remain
    // once the paths, photo.bmp, options and allowed names are removed.
    for (const std::string locale : {"LANG=C", "LANG=ja_JP.UTF-8"}) {
        const bool japanese = Contains(locale, "ja");
        for (const std::vector<std::string>& args : runs) {
            // Removing the destination before each run keeps files written by an earlier run from
            // changing what the next one reports.
            fs::remove_all(dst_);
            CliResult r = RunCliWith({args, {settings_, locale, "LC_ALL=", "LC_MESSAGES="}});
            SCOPED_TRACE(locale + " " + args.front() + " " + args.back());
            // Every run, failing or not, must print something, so the per-line checks never pass
            // on empty output.
            EXPECT_FALSE((r.out + r.err).empty());
            std::istringstream lines(r.out + r.err);
            for (std::string line; std::getline(lines, line);) {
                if (japanese) {
                    EXPECT_EQ(LatinWords(line, dir_.path().string(), {"photo.bmp"}),
                              std::vector<std::string>{})
                        << line;
                } else {
                    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
                        return static_cast<unsigned char>(c) < 0x80;
                    })) << line;
                }
            }
        }
    }
}

TEST_F(CommandLine, ControlCharactersAreEscapedInRenderAndInTheParsersErrors) {
    // Four names with ESC in them: e is a whole copy of the drawing, d is cut to 60 bytes, t holds
    // the two bytes "hi", and m is never created.
    const fs::path odd = src_ / "e\x1b.jww";
    fs::copy_file(drawing_, odd);
    const fs::path damaged = src_ / "d\x1b.jww";
    std::vector<uint8_t> bytes = ReadFile(drawing_);
    bytes.resize(60);
    WriteFile(damaged, bytes);
    const fs::path text = src_ / "t\x1b.jww";
    WriteFile(text, std::vector<uint8_t>{'h', 'i'});
    const std::string missing = (src_ / "m\x1b.jww").string();
    // The expected messages show each file with its folder and a slash in front of the escaped
    // name.
    const std::string shown = src_.string() + "/";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out, err;
    };
    const Case cases[] = {
        {{"convert", missing, "-o", dst_.string()},
         2,
         "",
         "cannot use " + shown + "m\\x1b.jww: No such file or directory\n"},
        {{"info", missing}, 2, "", "cannot use " + shown + "m\\x1b.jww: No such file"},
        {{"render", missing, "-o", (dst_ / "p.svg").string()},
         2,
         "",
         "cannot use " + shown + "m\\x1b.jww: No such file"},
        {{"info", src_.string()}, 2, "", "cannot use " + src_.string() + ": Is a directory"},
        {{"convert", odd.string(), "-o", dst_.string(),
          "--targ\x1b"
          "et"},
         2,
         "",
         "not expected: --targ\\x1bet\n"},
        {{"fro\x1b"}, 2, "", "unknown command: fro\\x1b\n"},
        {{"render", odd.string(), "-o", (dir_.path() / "p\x07.svg").string()},
         0,
         shown + "e\\x1b.jww: drawn into " + dir_.path().string() + "/p\\x07.svg\n",
         ""},
        {{"render", odd.string(), "-o", "p\x07.txt"}, 2, "", "p\\x07.txt must end in .svg"},
        {{"render", damaged.string(), "-o", (dir_.path() / "d.svg").string()},
         1,
         "",
         "warning: " + shown + "d\\x1b.jww: drawn as far as it was read"},
        {{"render", text.string(), "-o", (dir_.path() / "t.svg").string()},
         1,
         "",
         "error: " + shown + "t\\x1b.jww: neither a JWW drawing nor a JWS figure\n"},
    };
    // Same loop as the usage cases, but here every case also requires that no raw ESC or BEL byte
    // reaches either stream.
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& arg : c.args)
            what += arg + " ";
        SCOPED_TRACE(what);
        CliResult r = RunCliWith({c.args, {settings_, "LANG=C.UTF-8"}});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_TRUE(Contains(r.out, c.out)) << r.out;
        EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
        EXPECT_FALSE(Contains(r.out + r.err, "\x1b")) << r.out << r.err;
        EXPECT_FALSE(Contains(r.out + r.err, "\x07")) << r.out << r.err;
    }
}

TEST_F(CommandLine, PathLongerThanTheSystemTakesIsNamedAsSuch) {
    // 4,200 bytes that name a drawing that exists, through "./" repeated:
    // the system refuses the path for its length, not for a missing file.
    std::string longPath = src_.string();
    // Each "/." names the same folder again, so the path still leads to src_/a.jww. It grows by
    // two bytes until it reaches at least 4200.
    while (longPath.size() < 4200)
        longPath += "/.";
    longPath += "/a.jww";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"convert", longPath, "-o", dst_.string()},
             {"info", longPath},
             {"render", longPath, "-o", (dir_.path() / "p.svg").string()}}) {
        SCOPED_TRACE(args.front());
        CliResult r = RunCliWith({args, {settings_, "LANG=C.UTF-8"}});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The long path must come back whole, followed by the system's text for a name that is too
        // long. The failure shows only the last 100 bytes of stderr.
        EXPECT_TRUE(Contains(r.err, "cannot use " + longPath + ": File name too long\n"))
            << r.err.substr(r.err.size() - 100);
        // The run must not treat the length error as a missing file.
        EXPECT_FALSE(Contains(r.err, "does not exist")) << r.err.substr(0, 100);
        EXPECT_EQ(r.out, "");
    }
    // None of the three commands may create the destination folder or the picture.
    EXPECT_FALSE(fs::exists(dst_));
    EXPECT_FALSE(fs::exists(dir_.path() / "p.svg"));
}

} // namespace
} // namespace torvane::testing
