/*
 * Holds the designed screen with its selection, file path and undo history. An edit copies
 * screen_, changes the copy and hands it to edit() with the selection that fits it; edit() pushes
 * a ScreenEdit, whose redo() calls restore() to put both in place and emit the signals. open() and
 * clear() replace the screen directly and empty the history. selection_ holds item indices,
 * ascending and without repeats, so whatever adds, removes or swaps items must supply matching
 * indices.
 */
#include "app/designer/designer_document.h"

#include <QFileInfo>
#include <QUndoCommand>

#include <algorithm>
#include <cstdlib>

namespace velno {

using designer::ScreenObject;

// One edit: the screen and selection before and after it.
class ScreenEdit : public QUndoCommand {
public:
    // Reads the state before the edit from the document itself, so it must be built while the
    // document is still unchanged. Whole screens are kept, so undoing needs no reverse operation.
    ScreenEdit(DesignerDocument& document, const QString& name, designer::Screen after,
               std::vector<size_t> selection)
        : QUndoCommand(name), document_(document), before_(document.screen_),
          selectionBefore_(document.selection_), after_(std::move(after)),
          selectionAfter_(std::move(selection)) {}

    void undo() override { document_.restore(before_, selectionBefore_); }
    // QUndoStack::push() calls this too, so it carries out the edit the first time as well as on a
    // later redo.
    void redo() override { document_.restore(after_, selectionAfter_); }

private:
    DesignerDocument& document_;
    designer::Screen before_;
    std::vector<size_t> selectionBefore_;
    designer::Screen after_;
    std::vector<size_t> selectionAfter_;
};

DesignerDocument::DesignerDocument(QObject* parent) : QObject(parent) {}

bool DesignerDocument::open(const QString& path, QString& error) {
    const designer::ScreenRead read = designer::readScreenFile(path.toStdString());
    // A failed read returns before anything is touched, so the open screen, its path and its
    // history stay.
    if (!read.ok()) {
        // An error with a line number is told by its own text; one without gets the path put in
        // front.
        error = read.error->line > 0
                    ? QString::fromStdString(read.error->text())
                    : path + QStringLiteral(": ") + QString::fromStdString(read.error->message);
        return false;
    }
    // The commands hold screens of the previous file, and an undo would bring them back under the
    // new path.
    undo_.clear();
    screen_ = read.screen;
    selection_.clear();
    path_ = path;
    // Set before changed is emitted, because the canvas renders during that signal and would use
    // the previous folder.
    renderer_.setFolder(QFileInfo(path).absolutePath().toStdString());
    emit filePathChanged();
    emit changed();
    emit selectionChanged();
    return true;
}

bool DesignerDocument::save(const QString& path, QString& error) {
    // An empty path means the file the document already has.
    const QString target = path.isEmpty() ? path_ : path;
    const FileWriteResult written = designer::writeScreenFile(target.toStdString(), screen_);
    if (!written.ok()) {
        error = QString::fromStdString(written.message);
        return false;
    }
    // Reached only after the write succeeded, so a failed save leaves the document marked as
    // changed.
    undo_.setClean();
    if (target != path_) {
        path_ = target;
        renderer_.setFolder(QFileInfo(target).absolutePath().toStdString());
        emit filePathChanged();
    }
    return true;
}

void DesignerDocument::clear() {
    undo_.clear();
    screen_ = {};
    selection_.clear();
    path_.clear();
    // The signals come after all members are reset, so no listener sees old indices with the empty
    // screen.
    emit filePathChanged();
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::setSelection(std::vector<size_t> items) {
    // Sorting comes first because std::unique drops only neighbouring repeats: {5, 2, 5} becomes
    // {2, 5}. deleteSelection() relies on the ascending order.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    // Items that are not objects, such as settings, cannot be selected; the range is tested before
    // the item is looked up.
    std::erase_if(items,
                  [this](size_t i) { return i >= screen_.items.size() || !screen_.object(i); });
    if (items == selection_)
        return;
    selection_ = std::move(items);
    emit selectionChanged();
}

const ScreenObject* DesignerDocument::selectedObject() const {
    // Null when nothing or more than one object is selected.
    return selection_.size() == 1 ? screen_.object(selection_[0]) : nullptr;
}

void DesignerDocument::edit(const QString& name, designer::Screen after,
                            std::vector<size_t> selection) {
    // Replacing an object by an equal one, for example, leaves no undo step.
    if (after.items == screen_.items && selection == selection_)
        return;
    // The stack owns the command and runs its redo() at once, so the document has changed and sent
    // its signals when push() returns.
    undo_.push(new ScreenEdit(*this, name, std::move(after), std::move(selection)));
}

void DesignerDocument::restore(const designer::Screen& screen,
                               const std::vector<size_t>& selection) {
    screen_ = screen;
    // Compared before selection_ is overwritten. Both members are then set before either signal,
    // so listeners find indices that fit the screen.
    const bool selectionMoved = selection != selection_;
    selection_ = selection;
    emit changed();
    if (selectionMoved)
        emit selectionChanged();
}

// The translated noun for a kind, used in object names and undo texts; empty for a value outside
// the list.
QString kindNoun(designer::ObjectKind kind) {
    using designer::ObjectKind;
    switch (kind) {
    case ObjectKind::Line:
        return DesignerDocument::tr("Line");
    case ObjectKind::Box:
        return DesignerDocument::tr("Box");
    case ObjectKind::BoxFill:
        return DesignerDocument::tr("Filled box");
    case ObjectKind::Circle:
        return DesignerDocument::tr("Circle");
    case ObjectKind::CircleFill:
        return DesignerDocument::tr("Filled circle");
    case ObjectKind::Ellipse:
        return DesignerDocument::tr("Ellipse");
    case ObjectKind::EllipseFill:
        return DesignerDocument::tr("Filled ellipse");
    case ObjectKind::Arc:
        return DesignerDocument::tr("Arc");
    case ObjectKind::Text:
        return DesignerDocument::tr("Text");
    case ObjectKind::FlashImage:
        return DesignerDocument::tr("Flash image");
    case ObjectKind::DirectBmp:
        return DesignerDocument::tr("BMP file");
    }
    return {};
}

designer::PixelRect DesignerDocument::bounds(const ScreenObject& object) const {
    // The third value of a flash image indexes imageSizes_. Without a size for that number, the
    // bounds come from the object alone.
    if (object.kind == designer::ObjectKind::FlashImage && object.value(2) >= 0 &&
        object.value(2) < int(imageSizes_.size()))
        return designer::objectBounds(object, imageSizes_[size_t(object.value(2))]);
    return designer::objectBounds(object);
}

QString DesignerDocument::newName(designer::ObjectKind kind) const {
    int count = 1;
    for (size_t item : screen_.objectItems())
        count += screen_.object(item)->kind == kind;
    return QStringLiteral("%1 %2").arg(kindNoun(kind)).arg(count);
}

void DesignerDocument::addObject(ScreenObject object) {
    // A name the caller has given is kept.
    if (object.name.empty())
        object.name = newName(object.kind).toStdString();
    // Built before the object is moved into the copy below.
    const QString name = tr("Add %1").arg(kindNoun(object.kind));
    designer::Screen after = screen_;
    after.items.push_back(std::move(object));
    // The new object goes last, so it is drawn on top, and it becomes the selection.
    const size_t item = after.items.size() - 1;
    edit(name, std::move(after), {item});
}

bool DesignerDocument::moveSelection(int dx, int dy, const QString& name, bool wholeCells) {
    // All moves are made on a copy, so returning false halfway leaves the document as it was.
    designer::Screen after = screen_;
    for (size_t item : selection_) {
        ScreenObject* object = after.object(item);
        int x = dx, y = dy;
        if (wholeCells && object->kind == designer::ObjectKind::Text) {
            // A key press moves text by a cell at least.
            const auto [w, h] = designer::textCell(object->font);
            // A direction that was not asked for stays 0. With a cell 8 wide, a step of 1 becomes
            // 8, while a step of 10 stays 10.
            x = dx == 0 ? 0 : (dx > 0 ? 1 : -1) * std::max(std::abs(dx), w);
            y = dy == 0 ? 0 : (dy > 0 ? 1 : -1) * std::max(std::abs(dy), h);
        }
        if (!designer::moveObject(*object, x, y))
            return false; // one that cannot go that far holds them all
    }
    edit(name, std::move(after), selection_);
    return true;
}

void DesignerDocument::replaceObject(size_t item, const ScreenObject& object, const QString& name) {
    designer::Screen after = screen_;
    // An index that holds no object is ignored. The number of items does not change, so the
    // selection stays valid.
    if (!after.object(item))
        return;
    *after.object(item) = object;
    edit(name, std::move(after), selection_);
}

void DesignerDocument::deleteSelection() {
    if (selection_.empty())
        return;
    designer::Screen after = screen_;
    // The highest index goes first, because erasing shifts the items behind it: for {2, 5},
    // erasing 2 first would leave the other object at 4.
    for (auto it = selection_.rbegin(); it != selection_.rend(); ++it)
        after.items.erase(after.items.begin() + std::ptrdiff_t(*it));
    edit(tr("Delete"), std::move(after), {});
}

void DesignerDocument::duplicateSelection() {
    if (selection_.empty())
        return;
    designer::Screen after = screen_;
    // The copies become the selection in place of the originals; being appended in turn, their
    // indices ascend.
    std::vector<size_t> copies;
    for (size_t item : selection_) {
        ScreenObject copy = *screen_.object(item);
        designer::moveObject(copy, 8, 8);
        copy.name = newName(copy.kind).toStdString();
        after.items.push_back(copy);
        copies.push_back(after.items.size() - 1);
    }
    edit(tr("Duplicate"), std::move(after), copies);
}

void DesignerDocument::shiftSelection(bool raise) {
    designer::Screen after = screen_;
    // The indices that hold objects. Swaps below exchange one object with another, so the list
    // stays right throughout, and settings between objects keep their places.
    const std::vector<size_t> objects = after.objectItems();
    std::vector<size_t> selection = selection_;
    // Raising walks from the last selected object, lowering from the first, so that a run of
    // selected objects moves together.
    const auto step = [&](size_t at) {
        const auto pos = std::find(objects.begin(), objects.end(), selection[at]);
        // An object already at the end it is moving towards stays there.
        if (raise ? pos + 1 == objects.end() : pos == objects.begin())
            return;
        const size_t other = raise ? *(pos + 1) : *(pos - 1);
        // A selected neighbour was stepped earlier and is still here because it could not move, so
        // this one waits behind it. With objects at 1, 3 and 4 and {3, 4} selected, raising
        // changes nothing.
        if (std::find(selection.begin(), selection.end(), other) != selection.end())
            return;
        // With objects at 1 and 3 and a setting at 2, raising the first swaps items 1 and 3, and
        // the selection follows it to 3.
        std::swap(after.items[selection[at]], after.items[other]);
        selection[at] = other;
    };
    if (raise)
        for (size_t i = selection.size(); i-- > 0;)
            step(i);
    else
        for (size_t i = 0; i < selection.size(); ++i)
            step(i);
    std::sort(selection.begin(), selection.end());
    edit(raise ? tr("Raise") : tr("Lower"), std::move(after), selection);
}

void DesignerDocument::raiseSelection() {
    shiftSelection(true);
}
void DesignerDocument::lowerSelection() {
    shiftSelection(false);
}

void DesignerDocument::setSetting(CommandId id, const std::vector<int>& values) {
    designer::Screen after = screen_;
    designer::setScreenSetting(after, id, values);
    // A line put before everything moves the selected items one down.
    std::vector<size_t> selection = selection_;
    // The count grows only when a line was added; then {2, 5} becomes {3, 6}. A setting changed in
    // place leaves the indices alone.
    if (after.items.size() > screen_.items.size())
        for (size_t& item : selection)
            ++item;
    edit(tr("Change %1").arg(QString::fromUtf8(command(id).caption)), std::move(after), selection);
}

void DesignerDocument::clearSetting(CommandId id) {
    designer::Screen after = screen_;
    // Left empty because removing a line can shift the items behind it, and the old indices would
    // point at others.
    std::vector<size_t> selection;
    designer::clearScreenSetting(after, id);
    // When no line was removed, no step is made and the selection is kept.
    if (after.items.size() == screen_.items.size())
        return;
    edit(tr("Change %1").arg(QString::fromUtf8(command(id).caption)), std::move(after), selection);
}

} // namespace velno
