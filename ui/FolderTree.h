// SPDX-License-Identifier: MIT
// The folder tree of the left pane: its build from the search folder with Esc
// to stop, the folder path of each node, and the flags the commands test.
#pragma once

#include "ui/EscapeWatch.h"

#include <QTreeWidget>

#include <string>

namespace torvane::ui {

class FolderTree {
public:
    explicit FolderTree(QTreeWidget& view);

    QTreeWidget& view() { return view_; }

    // Tree-ready flag: set once a build has produced at least one node.
    bool ready() const { return ready_; }
    // Cancel flag: set when a build was stopped.
    bool cancelled() const { return cancelled_; }
    void resetFlags();
    // Stops a running build at its next check, as Esc does.
    void requestCancel() { cancelled_ = true; }

    // Empties the tree and reads every folder below `searchFolder` (ending with
    // "/") into it: the root node's text is the search folder, every other
    // node's the bare name of one sub-folder. Folders are visited depth first
    // in the order the file system returns them; Esc (seen through `esc`) stops
    // the build and keeps what was found. Afterwards the tree is sorted by name
    // and the tree-ready flag is set. Hidden folders are left out.
    void Build(const std::string& searchFolder, EscapeWatch& esc);

    // Appends one child node to `node` per sub-folder of `path`. Pending events
    // are processed before every entry after the first; Esc stops it.
    void AddSubfolders(const std::string& path, QTreeWidgetItem& node, EscapeWatch& esc);

    // The full path, ending with "/", of the node at absolute index `index`
    // (depth-first pre-order, the root being 0); empty for no such node.
    std::string NodePath(int index) const;
    std::string NodePath(const QTreeWidgetItem& node) const;

    int NodeCount() const;
    QTreeWidgetItem* NodeAt(int index) const;
    int AbsoluteIndex(const QTreeWidgetItem& node) const; // -1 when not in the tree
    QTreeWidgetItem* SelectedNode() const;

private:
    bool LeadsBackToAncestor(const QTreeWidgetItem& node) const;

    QTreeWidget& view_;
    QIcon folderIcon_;
    bool ready_ = false;
    bool cancelled_ = false;
};

} // namespace torvane::ui
