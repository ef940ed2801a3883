// SPDX-License-Identifier: MIT
// Dialogs answered by the test: every message and beep is recorded, questions
// take the next scripted answer (No when none is left), folder dialogs return
// the next scripted folder (cancel when none is left or it is empty) and modal
// dialogs run a scripted action instead of waiting.
#pragma once

#include "ui/Dialogs.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace torvane::testing {

struct ShownMessage {
    ui::MessageKind kind;
    ui::MessageButtons buttons;
    QString text;

    bool operator==(const ShownMessage&) const = default;
};

class ScriptedDialogs : public ui::Dialogs {
public:
    void beep() override { ++beeps; }

    ui::MessageAnswer showMessage(ui::MessageKind kind, ui::MessageButtons buttons,
                                  const QString& text) override {
        messages.push_back({kind, buttons, text});
        if (buttons == ui::MessageButtons::Ok)
            return ui::MessageAnswer::Ok;
        if (answers.empty())
            return ui::MessageAnswer::No;
        const ui::MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<QString> chooseFolder(const ui::FolderDialogRequest& request) override {
        folderRequests.push_back(request);
        if (chosenFolders.empty())
            return std::nullopt;
        const QString chosen = chosenFolders.front();
        chosenFolders.pop_front();
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }

    int runModal(QDialog& dialog) override {
        ++modalRuns;
        return modalAction ? modalAction(dialog) : QDialog::Rejected;
    }

    void openWithDefaultProgram(const QString& path) override { opened.push_back(path); }

    void clear() {
        beeps = 0;
        messages.clear();
    }

    // Recorded.
    int beeps = 0;
    std::vector<ShownMessage> messages;
    std::vector<ui::FolderDialogRequest> folderRequests;
    std::vector<QString> opened;
    int modalRuns = 0;

    // Scripted.
    std::deque<ui::MessageAnswer> answers;
    std::deque<QString> chosenFolders; // an empty path cancels
    std::function<int(QDialog&)> modalAction;
};

} // namespace torvane::testing
