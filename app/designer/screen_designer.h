#pragma once

#include "designer/screen_object.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;

namespace velno {

class DesignerCanvas;
class DesignerDocument;
class LineOwner;
class ObjectProperties;
class SerialLink;
class StepRunner;

// The screen designer: the canvas, the tools that draw on it, the object list beside it (the
// file's other lines listed among the objects, in their places), the selected object's
// properties, the screen's settings and cost, and the commands that take the screen to the
// module and to the firmware. It lives in the panel's window as a dock of its own.
class ScreenDesigner : public QMainWindow {
    Q_OBJECT

public:
    // `link` gives the rate the cost is told at; `line` carries "Send to module". Either may be
    // null (no line: nothing can be sent).
    ScreenDesigner(SerialLink* link, LineOwner* line, QWidget* parent = nullptr);
    ~ScreenDesigner() override;

    DesignerDocument& document() { return *document_; }
    DesignerCanvas& canvas() { return *canvas_; }

    // Opens a file; false with the reason shown when it cannot be read.
    bool openFile(const QString& path);
    // The folder whose image ROM the module's flash is taken to hold (the BMP page's).
    void setImageFolder(const QString& folder);
    // The flash images the screen uses: "3 (logo.bmp)", by number.
    QStringList flashImagesUsed() const;

    // "842 bytes · 0.44 s at 19200 · 0.07 s at 115200"
    QString costText() const;
    // The last thing the designer told in its status line.
    QString statusText() const;

    // Sends a clear and the screen's steps through the line; the end is told in the status.
    void sendToModule();
    bool sending() const { return runner_ != nullptr; }
    void setLive(bool live);
    // Writes the saved screen as a C function of the firmware library (the name of `target`
    // names it); the status tells the flash images it uses, or why nothing was written.
    bool exportTo(const QString& target);

    QAction* action(const QString& objectName) const;

signals:
    // A send has ended: `ok` when every step went out.
    void sendEnded(bool ok, const QString& text);

private:
    void buildActions();
    void buildTools();
    void buildPanels();
    void refreshList();
    void refreshTitle();
    void refreshCost();
    void refreshSettings();
    void say(const QString& text);
    void newScreen();
    void openAsked();
    bool saveAsked(bool choose);
    void exportC();
    void sendEndedNow();
    QAction* addAction(QMenu* menu, const QString& name, const QString& text,
                       const QKeySequence& key, void (ScreenDesigner::*slot)());

    SerialLink* link_;
    LineOwner* line_;
    std::unique_ptr<DesignerDocument> document_;
    DesignerCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QListWidget* list_ = nullptr;
    QListWidget* images_ = nullptr; // the image folder's images, by number
    ObjectProperties* properties_ = nullptr;
    QLabel* pointer_ = nullptr;
    QLabel* cost_ = nullptr;
    QActionGroup* tools_ = nullptr;
    std::array<QComboBox*, 3> layerModes_{};
    QComboBox* overlay_ = nullptr;
    QComboBox* writeMode_ = nullptr;
    QAction* live_ = nullptr;
    QString imageFolder_;
    std::vector<std::string> imageNames_;
    StepRunner* runner_ = nullptr; // a child of the designer while it runs
    bool sendAgain_ = false;
    bool refreshing_ = false;
};

// The designer's dock in the panel's window.
class ScreenDesignerDock : public QDockWidget {
    Q_OBJECT

public:
    ScreenDesignerDock(SerialLink* link, LineOwner* line, QWidget* parent = nullptr);
    ScreenDesigner& designer() { return *designer_; }

private:
    ScreenDesigner* designer_;
};

} // namespace velno
