// SPDX-License-Identifier: MIT
// The batch command "変換": its refusals with their boxes and texts, the
// confirmation, which rows convert and how the outcomes are counted, and an
// error escaping a conversion.
#include "TestDrawings.h"
#include "WindowFixture.h"

#include "core/ImageFixtures.h"

#include "images/ImageLibrary.h"
#include "support/MessageChecks.h"
#include "ui/BatchConversion.h"
#include "ui/BatchProblemsDialog.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace torvane::testing {
namespace {

using ui::MessageAnswer;
using ui::MessageButtons;
using ui::MessageKind;

// Each test gets a "work" folder holding "src" and "dst"; the window is opened only by the steps a
// test takes, so a refusal case can stop before any list exists.
class BatchTest : public WindowTest {
protected:
    void SetUp() override {
        root = dir.makeFolder("work");
        source = root / "src";
        destination = root / "dst";
        fs::create_directories(source);
        fs::create_directories(destination);
    }

    // Test files always go into the source folder.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteFile(source / name, bytes);
    }

    // Window with the tree built and the source folder listed under "*.*".
    void listSource() {
        open();
        window->widgets().fileTypeList->setCurrentIndex(0);
        // The search folder is the parent, so the tree holds nodes for both "src" and "dst".
        chooseSearchFolder(root);
        clickFolder(source);
    }

    // directory_iterator gives no order, so the names are sorted before tests compare them.
    std::vector<std::string> destinationNames() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(destination))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // "変換", the question answered with `answer`, and the batch to its end.
    void convertAnswering(MessageAnswer answer) {
        // The answer is queued before the command runs, because the question is asked from inside
        // convertSelectedFiles.
        dialogs.answers.push_back(answer);
        window->convertSelectedFiles();
        // convertSelectedFiles returns while files still convert, so the test waits here for the
        // batch to end.
        waitForBatch();
    }

    // The list shown after the batch, as rows of (name, reason), with the
    // text that "コピー" copies; filled by the scripted dialog.
    void recordProblemList() {
        // The problem list arrives through runModal; the reference dynamic_cast throws
        // std::bad_cast if some other dialog comes instead, which fails the test.
        dialogs.modalAction = [this](QDialog& dialog) {
            auto& problems = dynamic_cast<ui::BatchProblemsDialog&>(dialog);
            listed.clear();
            listTips.clear();
            for (int r = 0; r < problems.table().rowCount(); ++r) {
                listed.push_back({problems.table().item(r, ui::kProblemNameColumn)->text(),
                                  problems.table().item(r, ui::kProblemReasonColumn)->text()});
                listTips.push_back({problems.table().item(r, ui::kProblemNameColumn)->toolTip(),
                                    problems.table().item(r, ui::kProblemReasonColumn)->toolTip()});
            }
            copied = problems.listText();
            // Closing it as rejected lets the batch finish; the recorded rows stay for the checks
            // made after it.
            return int(QDialog::Rejected);
        };
    }

    // The full source path, which the tooltips and the copied text hold.
    QString path(const std::string& name) const {
        return QString::fromStdString((source / name).string());
    }

    fs::path root, source, destination;
    // In `listTips` the pair holds the tooltips of the name cell and of the reason cell.
    std::vector<std::pair<QString, QString>> listed, listTips; // (name, reason) per row
    QString copied;
};

// Whether this user can create files in `folder` whatever its mode says (root can).
bool CanCreateFilesIn(const fs::path& folder) {
    // Tries a real file rather than reading the mode bits; removing a probe that was never created
    // just returns false.
    const fs::path probe = folder / "probe";
    const bool created = std::ofstream(probe).good();
    fs::remove(probe);
    return created;
}

// Failed and refused files, as the list after the batch shows them.
TEST_F(BatchTest, FilesThatDidNotConvertAreListedWithTheirReasons) {
    struct Case {
        const char* what;
        std::function<void()> prepare; // after the destination is chosen
        std::vector<uint8_t> drawing;  // written as a.jww
        std::string reason;            // a part of the listed reason
        bool needsReadOnlyFolders = false;
    };
    // Each case leaves exactly one selected file that fails: an unwritable folder, a backup that
    // cannot be made, or a version below what converts.
    const Case cases[] = {
        {"read-only destination",
         [&] { fs::permissions(destination, fs::perms::owner_write, fs::perm_options::remove); },
         DrawingBytes(700), "書き込めませんでした: ", true},
        {"backup blocked",
         [&] {
             // Neither folder can take the other's name, for root neither.
             fs::create_directories(destination / "a.jww" / "kept");
             // The output name and the backup name are both non-empty folders, so neither can be
             // renamed onto the other and no backup can be made.
             fs::create_directories(destination / "a.BAK" / "kept");
         },
         DrawingBytes(700), "バックアップを作成できませんでしたので変換しませんでした: "},
        {"too old", [] {}, DrawingBytes(300), "旧バージョンデータですので変換しませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is destroyed before the dialogs it was built with are replaced.
        window.reset();
        dialogs = ScriptedDialogs{};
        // The folder is made again, so folders or modes left by an earlier case do not carry over.
        fs::remove_all(destination);
        fs::create_directories(destination);
        write("a.jww", c.drawing);
        listSource();
        chooseDestination(destination);
        c.prepare();
        // A user who can still create files in a folder without write permission would not see the
        // write fail, so the permission is restored and the case is skipped.
        if (c.needsReadOnlyFolders && CanCreateFilesIn(destination)) {
            fs::permissions(destination, fs::perms::owner_write, fs::perm_options::add);
            std::printf("skipped: this user writes into read-only folders\n");
            continue;
        }
        recordProblemList();
        convertAnswering(MessageAnswer::Yes);
        // Write permission comes back before any check, so a failing expectation cannot leave a
        // folder that later cases and the TempDir cleanup are unable to remove.
        fs::permissions(destination, fs::perms::owner_write, fs::perm_options::add);

        // The completion text stays as it was; the list follows it, the
        // reason first, without the path that the tooltips and the copy hold.
        EXPECT_EQ(status(), "変換作業を完了しました。（変換:0　欠落:0　失敗:1）");
        // The problem list is shown once, after the batch.
        EXPECT_EQ(dialogs.modalRuns, 1);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].first, "a.jww");
        EXPECT_TRUE(listed[0].second.startsWith(QString::fromStdString(c.reason)))
            << listed[0].second.toStdString();
        // The listed reason carries no temporary path; the reason's tooltip does.
        EXPECT_FALSE(listed[0].second.contains(QString::fromStdString(dir.path().string())));
        EXPECT_EQ(listTips[0].first, path("a.jww"));
        EXPECT_TRUE(listTips[0].second.contains(QString::fromStdString(dir.path().string())))
            << listTips[0].second.toStdString();
        // The copied line is the full path, a tab, the short reason and a newline.
        EXPECT_EQ(copied, path("a.jww") + "\t" + listed[0].second + "\n");
        // is_regular_file rather than exists: in the backup case "a.jww" is a folder and does
        // exist.
        EXPECT_FALSE(fs::is_regular_file(destination / "a.jww"));
    }
}

// For each refusal: one beep, one box with an Ok button, the status given, nothing in the
// destination and the source file unchanged.
TEST_F(BatchTest, RefusalsShowTheirBoxesAndChangeNothing) {
    write("a.jww", DrawingBytes(700));
    struct Case {
        const char* what;
        std::function<void()> prepare;
        MessageKind kind;
        QString text;
        std::string status; // after the refusal
    };
    const Case cases[] = {
        {"no tree", [&] { open(); }, MessageKind::Error, "検索フォルダを指定して下さい。",
         "検索フォルダを指定して下さい。"},
        {"no list",
         [&] {
             open();
             // The tree is built but no folder is clicked, so no list is shown and the status
             // stays empty.
             chooseSearchFolder(root);
         },
         MessageKind::Error, "ファイル一覧が表示されていません。", ""},
        {"empty list",
         [&] {
             listSource();
             // Clicking the empty destination lists zero files, so a list is shown but holds
             // nothing to convert.
             clickFolder(destination);
         },
         MessageKind::Error, "ファイル一覧が表示されていません。",
         "0 Files  パス名「" + FolderText(destination) + "」"},
        {"no destination", [&] { listSource(); }, MessageKind::Confirmation,
         "保存先フォルダを指定して下さい。", "1 Files  パス名「" + FolderText(source) + "」"},
        {"missing destination",
         [&] {
             listSource();
             // The scripted dialog hands over a path that was never created.
             chooseDestination(root / "gone");
         },
         MessageKind::Confirmation, "指定された保存先フォルダが存在しません。再指定して下さい。",
         "1 Files  パス名「" + FolderText(source) + "」"},
        {"destination is the source",
         [&] {
             listSource();
             chooseDestination(source);
         },
         MessageKind::Confirmation, "保存先フォルダとファイルのフォルダが同じになっています。",
         "1 Files  パス名「" + FolderText(source) + "」"},
        {"destination is a link to the source",
         [&] {
             // The link is another path that leads to the source folder, and it is refused just
             // like the source itself.
             fs::create_directory_symlink(source, dir.path() / "link");
             listSource();
             chooseDestination(dir.path() / "link");
         },
         MessageKind::Confirmation, "保存先フォルダとファイルのフォルダが同じになっています。",
         "1 Files  パス名「" + FolderText(source) + "」"},
    };
    // Built again to compare with what a.jww holds after each refusal.
    const std::vector<uint8_t> original = DrawingBytes(700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        dialogs = ScriptedDialogs{};
        c.prepare();
        // Beeps and messages from the setup steps are dropped, so only the refused command's are
        // counted.
        dialogs.clear();
        window->convertSelectedFiles();
        EXPECT_EQ(dialogs.beeps, 1);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // Even the Confirmation kinds have only an Ok button here.
        EXPECT_EQ(dialogs.messages[0], (ShownMessage{c.kind, MessageButtons::Ok, c.text}));
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(destinationNames().empty());
        EXPECT_EQ(SortedFileNames(source), std::vector<std::string>{"a.jww"});
        EXPECT_EQ(ReadFile(source / "a.jww"), original);
    }
}

TEST_F(BatchTest, DestinationDiffersFromTheSourceByLetterCase) {
    // Paths compare byte for byte: "SRC" is another folder than "src".
    write("a.jww", DrawingBytes(700));
    // "SRC" and "src" are two folders here; only the letter case of their names differs.
    fs::create_directories(root / "SRC");
    listSource();
    chooseDestination(root / "SRC");
    convertAnswering(MessageAnswer::Yes);
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:1　欠落:0　失敗:0）");
    EXPECT_TRUE(fs::exists(root / "SRC" / "a.jww"));
}

TEST_F(BatchTest, NoToTheQuestionCancels) {
    write("a.jww", DrawingBytes(700));
    listSource();
    chooseDestination(destination);
    // Only the question asked by "変換" should be recorded.
    dialogs.clear();
    convertAnswering(MessageAnswer::No);
    EXPECT_EQ(dialogs.beeps, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], (ShownMessage{MessageKind::Confirmation, MessageButtons::YesNo,
                                                 "変換を開始します。よろしいですか？"}));
    EXPECT_EQ(status(), "変換作業をキャンセルしました。");
    EXPECT_TRUE(destinationNames().empty());
}

TEST_F(BatchTest, MixedSelectionConvertsDrawingsAndFiguresOnly) {
    write("one.jww", DrawingBytes(700, "memo"));
    write("two.jww", DrawingBytes(600));
    write("fig.jws", FigureBytes(700));
    // A JWC header with its signature: passed over and listed, not converted and not counted.
    write("old.jwc", LegacyBytes(800, true, "a", "b"));
    write("read.txt", TextBytes("text"));
    listSource();
    chooseDestination(destination);
    // Sorted by name before every row is selected.
    window->fileList().SortBy(ui::kNameColumn);
    window->selectAllRows();
    recordProblemList();
    convertAnswering(MessageAnswer::Yes);
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:3　欠落:0　失敗:0）");
    // Outputs keep their source names, the figure's included.
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"fig.jws", "one.jww", "two.jww"}));
    EXPECT_TRUE(dialogs.messages.size() == 1); // the question only
    // Five files selected: three converted, two listed as passed over.
    EXPECT_EQ(dialogs.modalRuns, 1);
    EXPECT_EQ(listed, (std::vector<std::pair<QString, QString>>{
                          {"old.jwc", "JWC・JWK の図面は変換できません"},
                          {"read.txt", "Jw_cad の図面ではありません"}}));
    // The list is still shown after the batch.
    EXPECT_TRUE(window->fileList().shown()); // the list is not scanned again
    // The chosen destination is kept in the settings, with a trailing "/".
    EXPECT_EQ(window->settings().destinationFolder, FolderText(destination));
}

TEST_F(BatchTest, OutcomesAreCountedAsConvertedOmissionsAndFailed) {
    write("a_clean.jww", DrawingBytes(700));
    std::vector<uint8_t> cut = DrawingBytes(700);
    // Six bytes cut from the end make the read stop early, which counts as written with omissions.
    cut.resize(cut.size() - 6); // the read stops early: written with omissions
    write("b_cut.jww", cut);
    write("c_old.jww", DrawingBytes(300)); // too old to convert: failed
    listSource();
    chooseDestination(destination);
    // All three rows are selected, so each outcome is counted once.
    window->selectAllRows();
    convertAnswering(MessageAnswer::Yes);
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:1　欠落:1　失敗:1）");
}

TEST_F(BatchTest, WithoutSelectionOnlyTheCurrentRowConverts) {
    write("p.jww", DrawingBytes(700));
    write("q.jww", DrawingBytes(700));
    listSource();
    chooseDestination(destination);
    // The row that converts is the one named first in the list.
    const std::string first = window->fileList().FileName(0);
    convertAnswering(MessageAnswer::Yes);
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:1　欠落:0　失敗:0）");
    EXPECT_EQ(destinationNames(), std::vector<std::string>{first});
}

TEST_F(BatchTest, FileFailingItsSignatureIsCountedNowhere) {
    write("gone.jww", DrawingBytes(700));
    listSource();
    chooseDestination(destination);
    // Overwritten after the list was built, so its row still looks like a drawing when the batch
    // reaches it.
    WriteFile(source / "gone.jww", TextBytes("no longer a drawing")); // after the scan
    recordProblemList();
    convertAnswering(MessageAnswer::Yes);
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:0　欠落:0　失敗:0）");
    EXPECT_TRUE(destinationNames().empty());
    // Counted nowhere, but named.
    EXPECT_EQ(listed, (std::vector<std::pair<QString, QString>>{
                          {"gone.jww", "Jw_cad の図面ではありません"}}));
}

TEST_F(BatchTest, EscapingErrorEndsTheBatchInAnErrorBox) {
    write("a.jww", DrawingBytes(700));
    // The middle file holds the damaged image, so the error happens after a.jww has already been
    // written.
    write("b.jww", DrawingWithDamagedImage());
    write("c.jww", DrawingBytes(700));
    listSource();
    chooseDestination(destination);
    // Sort by name so that the rows convert as a, b, c.
    window->fileList().SortBy(ui::kNameColumn);
    window->selectAllRows();
    convertAnswering(MessageAnswer::Yes);
    // The question and then the error box.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(
        "Data error in embedded image x.bmp.gz (decompression): "))
        << dialogs.messages[1].text.toStdString();
    // a.jww stays converted; b.jww and its images are not written; c.jww is
    // not reached.
    EXPECT_EQ(destinationNames(), std::vector<std::string>{"a.jww"});
    // No completion text appears once an error ends the batch.
    EXPECT_EQ(status().find("変換作業を完了しました"), std::string::npos);
}

TEST_F(BatchTest, ExtractedImagesAreReencodedWhenTheSettingsAskForIt) {
    JwwBuilder b(700);
    b.add(MakeLine(1));
    // The stored name ends in "_jpg.bmp.gz"; with re-encoding asked for and format 1 the output is
    // "plan.bmp", as checked below.
    b.addImage("plan_jpg.bmp.gz", Gzip(MakeBmp(4, 4))); // was a JPEG before embedding
    write("img.jww", b.build());
    listSource();
    chooseDestination(destination);
    window->settings().reencodeImages = 1;
    window->settings().imageFormat = 1; // BMP
    convertAnswering(MessageAnswer::Yes);
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:1　欠落:0　失敗:0）");
    EXPECT_TRUE(fs::exists(destination / "plan.bmp"));
}

// Calls ConvertRows directly, without a window; a BatchCounts holds converted, omissions and
// failed, in that order.
TEST(BatchRowsTest, OneBatchNeverReplacesWhatItWroteAndCountsUnreadableDrawingsAsFailed) {
    TempDir dir;
    const fs::path source = dir.makeFolder("s"), destination = dir.makeFolder("d");
    WriteFile(source / "x.jww", DrawingBytes(700));
    WriteFile(source / "x.jws", FigureBytes(700));
    // Earlier outputs of one byte each, so it shows which files were kept, backed up or replaced.
    WriteFile(destination / "x.jww", std::vector<uint8_t>{1});
    WriteFile(destination / "x.jws", std::vector<uint8_t>{2});
    // A named pipe with a drawing's extension: it is not a regular file, so reading it fails.
    ASSERT_EQ(::mkfifo((source / "p.jww").c_str(), 0644), 0);
    // Each row pairs a file name with the text of its version cell.
    const std::vector<ui::BatchRow> rows = {{"x.jww", "700"}, {"x.jws", "700"}, {"p.jww", ""}};
    Settings settings;
    settings.destinationFolder = FolderText(destination);
    JwwDocument jww;
    JwsDocument jws;
    std::vector<std::string> status;
    ConversionJob job{settings,
                      jww,
                      [&](const messages::Message& message) {
                          status.push_back(messages::Text(message, messages::Language::Japanese));
                      },
                      nullptr,
                      jws,
                      LoadsAsBitmap};
    // x.jws would push x.jww's backup out of x.BAK: it is refused and keeps its file.
    EXPECT_EQ(ui::ConvertRows(rows, FolderText(source), FolderText(destination), job),
              (ui::BatchCounts{1, 0, 2}));
    // x.jww's old output moved to x.BAK; x.jws was refused and kept its one byte.
    EXPECT_EQ(SortedFileNames(destination), (std::vector<std::string>{"x.BAK", "x.jws", "x.jww"}));
    EXPECT_EQ(ReadFile(destination / "x.BAK"), std::vector<uint8_t>{1});
    EXPECT_EQ(ReadFile(destination / "x.jws"), std::vector<uint8_t>{2});
    // p.jww is the last row, so its read failure is the last status shown.
    EXPECT_EQ(status.back(), "ファイル「" + (source / "p.jww").string() +
                                 "」を読み込めませんでした: 通常のファイルではありません");
}

// The start of what a file holds, up to `size` bytes.
std::string Beginning(const fs::path& file, size_t size) {
    // std::min keeps the end inside files shorter than `size`.
    const std::vector<uint8_t> bytes = ReadFile(file);
    return std::string(bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

TEST_F(BatchTest, DxfChosenInTheSettingsWritesNameDotDxf) {
    write("plan.jww", DrawingBytes(700));
    write("part.jws", FigureBytes(600));
    // An earlier plan.dxf, which the batch has to move to plan.BAK.
    WriteFile(destination / "plan.dxf", TextBytes("an earlier DXF"));
    listSource();
    chooseDestination(destination);
    window->settings().writeDxf = 1;
    window->settings().dxfPaperUnits = 1;
    window->selectAllRows();
    convertAnswering(MessageAnswer::Yes);
    EXPECT_EQ(status(), "変換作業を完了しました。（変換:2　欠落:0　失敗:0）");
    EXPECT_EQ(destinationNames(), (std::vector<std::string>{"part.dxf", "plan.BAK", "plan.dxf"}));
    for (const char* name : {"part.dxf", "plan.dxf"}) {
        SCOPED_TRACE(name);
        const std::string dxf = Beginning(destination / name, 4096);
        // Group code and value lines end in CR LF, and the sheet opens with a SECTION.
        EXPECT_TRUE(dxf.starts_with("  0\r\nSECTION\r\n")) << dxf.substr(0, 40);
        EXPECT_NE(dxf.find("\r\nAC1015\r\n"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(destination / "plan.BAK"), TextBytes("an earlier DXF"));
}

// x.jww and x.jws both map to x.dxf: the first row writes it, and the second is refused and
// counted as failed.
TEST(BatchRowsTest, DxfOfADrawingAndAFigureOfOneNameIsWrittenOnce) {
    TempDir dir;
    const fs::path source = dir.makeFolder("s"), destination = dir.makeFolder("d");
    WriteFile(source / "x.jww", DrawingBytes(700));
    WriteFile(source / "x.jws", FigureBytes(700));
    const std::vector<ui::BatchRow> rows = {{"x.jww", "700"}, {"x.jws", "700"}};
    Settings settings;
    settings.writeDxf = 1;
    JwwDocument jww;
    JwsDocument jws;
    ConversionJob job{settings, jww, nullptr, nullptr, jws, LoadsAsBitmap};
    std::vector<ui::BatchProblem> problems;
    EXPECT_EQ(ui::ConvertRows(rows, FolderText(source), FolderText(destination), job, &problems),
              (ui::BatchCounts{1, 0, 1}));
    EXPECT_EQ(SortedFileNames(destination), std::vector<std::string>{"x.dxf"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].fileName, "x.jws");
    EXPECT_EQ(problems[0].reason,
              "変換しませんでした: 「x.dxf」はこの変換で「x.jww」から書き込んだファイルです。");
}

// Without DXF the output keeps the source name and its letter case; with DXF only the extension
// becomes ".dxf", whether or not the destination ends in "/".
TEST(BatchRowsTest, ConvertedPathIsTheSourcesNameOrItsDxf) {
    Settings settings;
    EXPECT_EQ(ui::ConvertedPath("/s/Plan.JWW", "/d/", settings), fs::path("/d/Plan.JWW"));
    settings.writeDxf = 1;
    EXPECT_EQ(ui::ConvertedPath("/s/Plan.JWW", "/d/", settings), fs::path("/d/Plan.dxf"));
    EXPECT_EQ(ui::ConvertedPath("/s/part.jws", "/d", settings), fs::path("/d/part.dxf"));
}

TEST(BatchRowsTest, RowsAreChosenByVersionCellAndExtension) {
    TempDir dir;
    const fs::path source = dir.makeFolder("s"), destination = dir.makeFolder("d");
    for (const char* name : {"a.jww", "b.JWW", "c.jw$", "d.bak", "e.jws", "f.jww"})
        WriteFile(source / name, DrawingBytes(700));
    // e.jws is written again as a real figure, replacing the drawing bytes the loop gave it.
    WriteFile(source / "e.jws", FigureBytes(700));
    const std::vector<ui::BatchRow> rows = {
        {"a.jww", "700"}, {"b.JWW", "700"}, {"c.jw$", "700"}, {"d.bak", "700"},
        {"e.jws", "700"}, {"f.jww", ""},    {"f.jww", "---"},
    };
    Settings settings;
    settings.destinationFolder = FolderText(destination);
    JwwDocument jww;
    JwsDocument jws;
    ConversionJob job{settings, jww, nullptr, nullptr, jws, LoadsAsBitmap};
    EXPECT_EQ(ui::ConvertRows(rows, FolderText(source), FolderText(destination), job),
              (ui::BatchCounts{3, 0, 0}));
    EXPECT_TRUE(fs::exists(destination / "b.JWW"));
    EXPECT_FALSE(fs::exists(destination / "c.jw$"));
    // The counts go into the text in the order converted, omissions, failed.
    EXPECT_EQ(ui::CompletionText({12, 0, 3}),
              "変換作業を完了しました。（変換:12　欠落:0　失敗:3）");
}

// Every row that does not convert is listed in row order with its full path; only ok.jww is
// counted.
TEST(BatchRowsTest, EverySelectedFileIsCountedOrListedWithItsReason) {
    TempDir dir;
    const fs::path source = dir.makeFolder("s"), destination = dir.makeFolder("d");
    WriteFile(source / "ok.jww", DrawingBytes(700));
    WriteFile(source / "read.txt", TextBytes("text"));
    WriteFile(source / "old.jwc", LegacyBytes(800, true, "a", "b"));
    WriteFile(source / "kept.jw$", DrawingBytes(700));
    WriteFile(source / "fake.jww", TextBytes("not a drawing at all"));
    // gone.jww was listed, then removed.
    const std::vector<ui::BatchRow> rows = {
        {"ok.jww", "700"},   {"read.txt", ""},    {"old.jwc", "---"},
        {"kept.jw$", "700"}, {"fake.jww", "700"}, {"gone.jww", "700"},
    };
    Settings settings;
    settings.destinationFolder = FolderText(destination);
    JwwDocument jww;
    JwsDocument jws;
    ConversionJob job{settings, jww, nullptr, nullptr, jws, LoadsAsBitmap};
    std::vector<ui::BatchProblem> problems;
    EXPECT_EQ(ui::ConvertRows(rows, FolderText(source), FolderText(destination), job, &problems),
              (ui::BatchCounts{1, 0, 0}));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"read.txt", "Jw_cad の図面ではありません"},
        {"old.jwc", "JWC・JWK の図面は変換できません"},
        {"kept.jw$", "拡張子が .jww・.jws ではありません"},
        {"fake.jww", "Jw_cad の図面ではありません"},
        {"gone.jww", "読み込めません: ファイルやフォルダがありません"},
    };
    ASSERT_EQ(problems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problems[i].fileName, expected[i].first);
        EXPECT_EQ(problems[i].path, (source / expected[i].first).string());
        EXPECT_EQ(problems[i].reason, expected[i].second);
    }
    EXPECT_EQ(SortedFileNames(destination), std::vector<std::string>{"ok.jww"});
}

// Each case gives the short reason the list shows, with the source path left out; for a file
// written by this run only the bare names stay.
TEST(BatchRowsTest, ReasonsInTheListLeaveTheFileOut) {
    const std::string src = "/home/user/図面/2024/", dst = "/home/user/out/";
    using messages::MessageId;
    const struct {
        messages::Message reason;
        std::string listed;
    } cases[] = {
        {{MessageId::OldVersion, {src + "a.jww"}},
         "旧バージョンデータですので変換しませんでした。"},
        {{MessageId::CannotRead, {src + "a.jww", "Permission denied"}},
         "読み込めません: Permission denied"},
        {{MessageId::Damaged, {src + "a.jww", "1234", "a count too large"}},
         "壊れていますので変換しませんでした: 1234 バイト目で読み込みが止まりました: a count too "
         "large"},
        {{MessageId::WrittenByThisRun, {src + "a.jws", dst + "a.BAK", src + "a.jww"}},
         "変換しませんでした: 「a.BAK」はこの変換で「a.jww」から書き込んだファイルです。"},
        {{MessageId::WriteFailed, {dst + "a.jww", "No space left on device"}},
         "書き込めませんでした: No space left on device"},
        {{MessageId::NothingToConvert, {}}, "変換出来ませんでした。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::ReasonWithoutFile(c.reason), c.listed);
}

TEST(BatchProblemsDialogTest, NamesAndReasonsFitTheDialogWithTheWholePathsBehind) {
    // A 200-character folder and a 120-character name, both far wider than the dialog.
    const std::string folder = "/home/user/" + std::string(200, 'f') + "/";
    const std::vector<ui::BatchProblem> problems = {
        {"a.jww", folder + "a.jww", "旧バージョンデータですので変換しませんでした。",
         "ファイル「" + folder + "a.jww」は旧バージョンデータですので変換しませんでした。"},
        {std::string(120, 'n') + ".jww", folder + std::string(120, 'n') + ".jww",
         "Jw_cad の図面ではありません", "Jw_cad の図面ではありません"},
    };
    ui::BatchProblemsDialog dialog(problems);
    dialog.show();
    QCoreApplication::processEvents();
    QTableWidget& table = dialog.table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.item(0, ui::kProblemNameColumn)->text(), "a.jww");
    EXPECT_EQ(table.item(0, ui::kProblemNameColumn)->toolTip(),
              QString::fromStdString(folder + "a.jww"));
    EXPECT_EQ(table.item(0, ui::kProblemReasonColumn)->toolTip(),
              QString::fromStdString(problems[0].detail));
    // A long name takes no more than its share: the reasons keep the rest of
    // the width, and nothing lies beyond the list's right edge.
    const int width = table.viewport()->width();
    // The name column takes at most half of the viewport, the reason column at least half, and the
    // two together never go past its width.
    EXPECT_LE(table.columnWidth(ui::kProblemNameColumn), width / 2);
    EXPECT_GE(table.columnWidth(ui::kProblemReasonColumn), width / 2);
    EXPECT_LE(table.columnWidth(ui::kProblemNameColumn) +
                  table.columnWidth(ui::kProblemReasonColumn),
              width);
    // The copied text uses each full path with the short reason, not the detail.
    EXPECT_EQ(dialog.listText(),
              QString::fromStdString(folder + "a.jww\t" + problems[0].reason + "\n" +
                                     problems[1].path + "\t" + problems[1].reason + "\n"));
}

TEST(BatchRowsTest, ReasonsAreShownAsTheyHappenAndCollected) {
    TempDir dir;
    const fs::path source = dir.makeFolder("s"), destination = dir.makeFolder("d");
    WriteFile(source / "old.jww", DrawingBytes(300));
    WriteFile(source / "new.jww", DrawingBytes(700));
    // Folders named fig.jws and fig.BAK leave no place for the figure's backup.
    fs::create_directories(destination / "fig.jws" / "kept"); // no backup can take its place
    fs::create_directories(destination / "fig.BAK" / "kept");
    WriteFile(source / "fig.jws", FigureBytes(700));
    const std::vector<ui::BatchRow> rows = {
        {"old.jww", "300"}, {"new.jww", "700"}, {"fig.jws", "700"}};
    Settings settings;
    settings.destinationFolder = FolderText(destination);
    JwwDocument jww;
    JwsDocument jws;
    std::vector<std::string> shown;
    ConversionJob job{settings,
                      jww,
                      [&](const messages::Message& message) {
                          shown.push_back(messages::Text(message, messages::Language::Japanese));
                      },
                      nullptr,
                      jws,
                      LoadsAsBitmap};
    std::vector<ui::BatchProblem> problems;
    EXPECT_EQ(ui::ConvertRows(rows, FolderText(source), FolderText(destination), job, &problems),
              (ui::BatchCounts{1, 0, 2}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].fileName, "old.jww");
    EXPECT_EQ(problems[1].fileName, "fig.jws");
    // The whole texts are shown as they happen; the list words them without the file.
    for (const ui::BatchProblem& problem : problems)
        EXPECT_NE(std::find(shown.begin(), shown.end(), problem.detail), shown.end())
            << problem.detail;
    EXPECT_EQ(problems[0].reason, "旧バージョンデータですので変換しませんでした。");
    EXPECT_EQ(problems[0].detail, "ファイル「" + (source / "old.jww").string() +
                                      "」は旧バージョンデータですので変換しませんでした。");
    EXPECT_TRUE(problems[1].reason.starts_with(
        "バックアップを作成できませんでしたので変換しませんでした: "))
        << problems[1].reason;
    // ProblemListText gives the same lines that the dialog's copy holds: path, tab, reason and
    // newline.
    EXPECT_EQ(ui::ProblemListText(problems),
              (source / "old.jww").string() + "\t" + problems[0].reason + "\n" +
                  (source / "fig.jws").string() + "\t" + problems[1].reason + "\n");
}

} // namespace
} // namespace torvane::testing
