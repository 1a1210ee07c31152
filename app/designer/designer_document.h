#pragma once

#include "designer/screen_file.h"
#include "designer/screen_render.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <array>
#include <vector>

namespace velno {

// What an object of the kind is called: "Box", "Filled circle", the tool's name as well.
QString kindNoun(designer::ObjectKind kind);

// The screen being designed, its selection and its file, with every edit an undoable step of
// one stack. An edit names itself ("Move", "Add Box"): the Edit menu shows the name.
class DesignerDocument : public QObject {
    Q_OBJECT

public:
    explicit DesignerDocument(QObject* parent = nullptr);

    const designer::Screen& screen() const { return screen_; }
    QUndoStack& undoStack() { return undo_; }
    const designer::ScreenRenderer& renderer() const { return renderer_; }
    designer::ScreenRenderer& renderer() { return renderer_; }

    // The file the screen came from or was last saved as; empty for a new screen.
    const QString& filePath() const { return path_; }
    // Reads a file; on failure nothing changes and `error` says why.
    bool open(const QString& path, QString& error);
    // Writes the screen as `path` (empty: the file it has); on failure `error` says why and the
    // screen keeps its file and its unsaved state.
    bool save(const QString& path, QString& error);
    // An empty screen with no file.
    void clear();
    bool modified() const { return !undo_.isClean(); }

    // Items of the screen that are selected, in the screen's order.
    const std::vector<size_t>& selection() const { return selection_; }
    void setSelection(std::vector<size_t> items);
    // The one selected object, if exactly one is.
    const designer::ScreenObject* selectedObject() const;

    // Edits; each is one step of the undo stack, and does nothing where nothing would change.
    void addObject(designer::ScreenObject object);
    // Moves the selected objects by whole pixels (`wholeCells`: text by a cell at least); false,
    // with nothing moved, when one of them cannot go that far.
    bool moveSelection(int dx, int dy, const QString& name, bool wholeCells = false);
    void replaceObject(size_t item, const designer::ScreenObject& object, const QString& name);
    void deleteSelection();
    void duplicateSelection();
    // Raise: each selected object goes after the next object (drawn later); lower: before the
    // one before it. Kept lines stay where they are.
    void raiseSelection();
    void lowerSelection();
    void setSetting(CommandId id, const std::vector<int>& values);
    void clearSetting(CommandId id);
    // Any edit of the whole screen: the screen becomes `after` with `selection`.
    void edit(const QString& name, designer::Screen after, std::vector<size_t> selection);

    // The sizes of the flash's images by number (the image folder's), for their objects' bounds.
    void setFlashImageSizes(std::vector<std::array<int, 2>> sizes) {
        imageSizes_ = std::move(sizes);
    }
    // Where the object's pixels lie, flash images measured.
    designer::PixelRect bounds(const designer::ScreenObject& object) const;

    // The name a new object of the kind gets: "Box 3" for the third box.
    QString newName(designer::ObjectKind kind) const;

signals:
    // The screen has changed (an edit, an undo, a file opened).
    void changed();
    void selectionChanged();
    void filePathChanged();

private:
    friend class ScreenEdit;
    void restore(const designer::Screen& screen, const std::vector<size_t>& selection);
    void shiftSelection(bool raise);

    designer::Screen screen_;
    std::vector<size_t> selection_;
    QUndoStack undo_;
    QString path_;
    designer::ScreenRenderer renderer_;
    std::vector<std::array<int, 2>> imageSizes_;
};

} // namespace velno
