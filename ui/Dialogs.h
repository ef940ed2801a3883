// SPDX-License-Identifier: MIT
// Everything the window asks of the person in front of it goes through this
// interface: message boxes, folder dialogs, modal dialogs, the beep and opening
// a file with its program. The window uses QtDialogs; tests answer through a
// scripted implementation, so nothing in a test waits for a person.
#pragma once

#include <QString>

#include <optional>

class QDialog;

namespace torvane::ui {

// The icons of the message boxes: error, information, confirmation (question).
enum class MessageKind { Error, Information, Confirmation };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// A dialog for choosing a folder. The user takes the folder that is open in
// it (navigated to, or typed into its name field and confirmed with Enter)
// or the sub-folder selected in its list.
struct FolderDialogRequest {
    QString title;
    QString folder; // where the dialog opens
    QString filter; // Qt filter list ("name (*.ext);;...") of the files shown; empty for all
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The system's default beep.
    virtual void beep() = 0;
    // A modal message box; Esc and closing answer No for Yes/No boxes.
    virtual MessageAnswer showMessage(MessageKind kind, MessageButtons buttons,
                                      const QString& text) = 0;
    // The chosen folder, or nothing when the user cancelled.
    virtual std::optional<QString> chooseFolder(const FolderDialogRequest& request) = 0;
    // Shows `dialog` modally and returns its result code.
    virtual int runModal(QDialog& dialog) = 0;
    // Opens the file with the program registered for it; errors are ignored.
    virtual void openWithDefaultProgram(const QString& path) = 0;
};

} // namespace torvane::ui
