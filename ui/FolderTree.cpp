// SPDX-License-Identifier: MIT
#include "ui/FolderTree.h"

#include "ui/FolderScan.h"
#include "ui/PathText.h"

#include <QStyle>

#include <filesystem>
#include <vector>

namespace torvane::ui {
namespace {

namespace fs = std::filesystem;

// The node's folder name (or the search folder for the root) as bytes.
constexpr int kNameRole = Qt::UserRole;
// True for a node that is a symbolic link to a folder.
constexpr int kLinkRole = Qt::UserRole + 1;

std::string NameOf(const QTreeWidgetItem& node) {
    return node.data(0, kNameRole).toByteArray().toStdString();
}

// The node's full path, ending with "/": the root's text already ends with
// "/"; every other name gets one.
std::string PathOf(const QTreeWidgetItem& node) {
    std::string path;
    for (const QTreeWidgetItem* n = &node; n; n = n->parent())
        path.insert(0, n->parent() ? NameOf(*n) + "/" : NameOf(*n));
    return path;
}

// Siblings sort by name without regard to letter case, as the tree control
// of the original system did; equal names fall back to their exact text.
// A node's tooltip is its whole path, for names the pane cuts off.
class FolderItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const QString a = text(0), b = other.text(0);
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    }

    QVariant data(int column, int role) const override {
        if (role == Qt::ToolTipRole)
            return FromBytes(PathOf(*this));
        return QTreeWidgetItem::data(column, role);
    }
};

void SetName(QTreeWidgetItem& node, const std::string& name, bool isLink, const QIcon& icon) {
    node.setText(0, QString::fromStdString(name));
    node.setData(0, kNameRole, QByteArray::fromStdString(name));
    node.setData(0, kLinkRole, isLink);
    node.setIcon(0, icon);
}

void CollectPreOrder(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& out) {
    out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        CollectPreOrder(node->child(i), out);
}

// Every node in depth-first pre-order: position i holds absolute index i.
std::vector<QTreeWidgetItem*> AllNodes(const QTreeWidget& view) {
    std::vector<QTreeWidgetItem*> nodes;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        CollectPreOrder(view.topLevelItem(i), nodes);
    return nodes;
}

} // namespace

// Asking the style for its folder icon decodes the icon's image every time:
// once per tree is enough.
FolderTree::FolderTree(QTreeWidget& view)
    : view_(view), folderIcon_(view.style()->standardIcon(QStyle::SP_DirIcon)) {}

void FolderTree::resetFlags() {
    ready_ = false;
    cancelled_ = false;
}

void FolderTree::Build(const std::string& searchFolder, EscapeWatch& esc) {
    resetFlags();
    view_.setSortingEnabled(false);
    view_.clear();

    auto* root = new FolderItem(&view_);
    SetName(*root, searchFolder, false, folderIcon_);
    AddSubfolders(searchFolder, *root, esc);

    // Depth first, in the order the nodes were added: the same order in which
    // walking the absolute indexes of the unsorted tree visits them.
    std::vector<QTreeWidgetItem*> pending;
    for (int i = root->childCount() - 1; i >= 0; --i)
        pending.push_back(root->child(i));
    while (!pending.empty()) {
        if (esc.pressed())
            cancelled_ = true;
        if (cancelled_)
            break;
        QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        if (node->data(0, kLinkRole).toBool() && LeadsBackToAncestor(*node))
            continue; // a link into its own ancestry would never end
        AddSubfolders(NodePath(*node), *node, esc);
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.push_back(node->child(i));
    }

    if (view_.topLevelItemCount() > 0) {
        ready_ = true;
        view_.sortItems(0, Qt::AscendingOrder);
    }
}

void FolderTree::AddSubfolders(const std::string& path, QTreeWidgetItem& node, EscapeWatch& esc) {
    const auto stop = [&] {
        if (esc.poll())
            cancelled_ = true;
        return cancelled_;
    };
    ListSubfolders(path, stop, [&](const Subfolder& folder) {
        SetName(*new FolderItem(&node), folder.name, folder.isLink, folderIcon_);
    });
}

std::string FolderTree::NodePath(int index) const {
    const QTreeWidgetItem* node = NodeAt(index);
    return node ? NodePath(*node) : std::string();
}

std::string FolderTree::NodePath(const QTreeWidgetItem& node) const {
    return PathOf(node);
}

int FolderTree::NodeCount() const {
    return static_cast<int>(AllNodes(view_).size());
}

QTreeWidgetItem* FolderTree::NodeAt(int index) const {
    const std::vector<QTreeWidgetItem*> nodes = AllNodes(view_);
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        return nullptr;
    return nodes[static_cast<size_t>(index)];
}

int FolderTree::AbsoluteIndex(const QTreeWidgetItem& node) const {
    const std::vector<QTreeWidgetItem*> nodes = AllNodes(view_);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == &node)
            return static_cast<int>(i);
    }
    return -1;
}

QTreeWidgetItem* FolderTree::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = view_.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool FolderTree::LeadsBackToAncestor(const QTreeWidgetItem& node) const {
    std::error_code ec;
    const fs::path target = fs::canonical(NodePath(node), ec);
    if (ec)
        return true; // a dangling or unreadable link has nothing to show
    for (const QTreeWidgetItem* a = node.parent(); a; a = a->parent()) {
        if (fs::equivalent(target, NodePath(*a), ec))
            return true;
    }
    return false;
}

} // namespace torvane::ui
