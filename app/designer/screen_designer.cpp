/*
 * Puts the screen editor together: a canvas, a list of the screen's lines, value panels, menus and
 * tools around one DesignerDocument. A control does not update its neighbours; it edits the
 * document, whose signals then refresh the list, the cost and the settings and, in live mode, send
 * the screen. Sending writes the screen as script text, prepares steps from it and gives them to a
 * StepRunner, one run at a time. The C export reads the saved file instead, so it needs a document
 * without unsaved edits. File dialogs do not block: the work goes on in a handler once a file is
 * chosen.
 */
#include "app/designer/screen_designer.h"

#include "app/designer/designer_canvas.h"
#include "app/designer/designer_document.h"
#include "app/designer/object_properties.h"
#include "designer/screen_cost.h"
#include "images/rom_source.h"
#include "lcd/screen_image.h"
#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "script/c_export_file.h"
#include "script/script_steps.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "serial/step_runner.h"
#include "sim/flash_store.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>
#include <sstream>

namespace velno {

using designer::ObjectKind;
using designer::ScreenObject;

namespace {

constexpr int kFastestRate = 115200;

// The tools: what each draws, its name, its key.
struct ToolInfo {
    // Empty for the select tool, which draws nothing.
    std::optional<ObjectKind> kind;
    // Also the key for action(): the image list finds the flash image tool by this name, so a new
    // name here must be changed there too.
    const char* objectName;
    QKeySequence key;
};

const std::vector<ToolInfo>& toolList() {
    static const std::vector<ToolInfo> tools = {
        {std::nullopt, "toolSelect", QKeySequence(Qt::Key_V)},
        {ObjectKind::Line, "toolLine", QKeySequence(Qt::Key_L)},
        {ObjectKind::Box, "toolBox", QKeySequence(Qt::Key_B)},
        {ObjectKind::BoxFill, "toolBoxFill", QKeySequence(Qt::SHIFT | Qt::Key_B)},
        {ObjectKind::Circle, "toolCircle", QKeySequence(Qt::Key_C)},
        {ObjectKind::CircleFill, "toolCircleFill", QKeySequence(Qt::SHIFT | Qt::Key_C)},
        {ObjectKind::Ellipse, "toolEllipse", QKeySequence(Qt::Key_E)},
        {ObjectKind::EllipseFill, "toolEllipseFill", QKeySequence(Qt::SHIFT | Qt::Key_E)},
        {ObjectKind::Arc, "toolArc", QKeySequence(Qt::Key_A)},
        {ObjectKind::Text, "toolText", QKeySequence(Qt::Key_T)},
        {ObjectKind::FlashImage, "toolFlashImage", QKeySequence(Qt::Key_I)},
        {ObjectKind::DirectBmp, "toolDirectBmp", QKeySequence(Qt::Key_P)},
    };
    return tools;
}

// A free function has no tr() of its own, so the text is looked up in the designer's translation
// context.
QString toolText(const std::optional<ObjectKind>& kind) {
    return kind ? kindNoun(*kind) : ScreenDesigner::tr("Select");
}

// Two decimals: 1234 milliseconds become "1.23".
QString seconds(std::chrono::nanoseconds time) {
    return QString::number(std::chrono::duration<double>(time).count(), 'f', 2);
}

} // namespace

// The order matters. The canvas needs the document, the actions and tools need the canvas, and the
// panels put it into the scroll area. The signals are connected only after that, since their
// handlers use live_, list_, cost_ and the setting boxes. The refreshes at the end fill the views
// once, as no signal has come yet.
ScreenDesigner::ScreenDesigner(SerialLink* link, LineOwner* line, QWidget* parent)
    : QMainWindow(parent), link_(link), line_(line),
      document_(std::make_unique<DesignerDocument>()) {
    setObjectName(QStringLiteral("screenDesigner"));
    // QMainWindow makes itself a separate window even when it has a parent; as a plain widget it
    // can sit inside the dock.
    setWindowFlags(Qt::Widget);
    canvas_ = new DesignerCanvas(*document_, this);
    canvas_->setFixedSize(canvas_->sizeHint());
    buildActions();
    buildTools();
    buildPanels();
    // Opening a file and undoing come through here as well as edits, so live mode sends those too.
    // The live action is asked at each change, so nothing has to be connected or disconnected when
    // it is switched.
    connect(document_.get(), &DesignerDocument::changed, this, [this] {
        refreshList();
        refreshCost();
        refreshSettings();
        if (live_->isChecked())
            sendToModule();
    });
    connect(document_.get(), &DesignerDocument::selectionChanged, this,
            &ScreenDesigner::refreshList);
    connect(document_.get(), &DesignerDocument::filePathChanged, this,
            &ScreenDesigner::refreshTitle);
    // The star in the title depends on the clean state, which changes on a save, on an edit and
    // also when undo steps back to the saved screen.
    connect(&document_->undoStack(), &QUndoStack::cleanChanged, this,
            &ScreenDesigner::refreshTitle);
    connect(canvas_, &DesignerCanvas::pointerMoved, this, [this](std::optional<QPoint> p) {
        pointer_->setText(p ? tr("x %1, y %2").arg(p->x()).arg(p->y()) : QString());
    });
    connect(canvas_, &DesignerCanvas::zoomChanged, this,
            [this](int zoom) { say(tr("Zoom %1\u00d7").arg(zoom)); });
    connect(canvas_, &DesignerCanvas::problems, this, [this](const QStringList& texts) {
        if (!texts.isEmpty())
            say(texts.join(QLatin1Char(' ')));
    });
    // The cost is given as a time at the link's rate, so it goes stale when the rate changes.
    // Without a link costText() uses a fixed rate.
    if (link_)
        connect(link_, &SerialLink::lineSettingsChanged, this, &ScreenDesigner::refreshCost);
    refreshList();
    refreshCost();
    refreshSettings();
    refreshTitle();
}

ScreenDesigner::~ScreenDesigner() {
    if (runner_)
        runner_->stop();
    // The document goes after this body: its undo stack tells of a clean state as it is
    // destroyed, which must not reach the designer's half-destroyed views.
    disconnect(&document_->undoStack(), nullptr, this, nullptr);
    // The canvas and the property panel are children, which the base class deletes only after
    // document_ is gone. Their destructors must therefore not use the document they refer to.
    disconnect(document_.get(), nullptr, this, nullptr);
}

// Makes an action for a menu and for the window. `slot` may be null, for an action whose handler
// takes an argument, belongs to another object or listens to toggled; the caller then connects it.
QAction* ScreenDesigner::addAction(QMenu* menu, const QString& name, const QString& text,
                                   const QKeySequence& key, void (ScreenDesigner::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    // The shortcut works only while the focus is in the designer or a widget inside it, so the
    // same keys stay free for the rest of the application.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // With this context the shortcut belongs to the widgets the action was added to, so the window
    // itself must have it, not just the menu. The base class is named because this class's own
    // addAction() hides it.
    QMainWindow::addAction(action);
    menu->addAction(action);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

// Searches the children at all depths by object name and gives null when there is none, so the
// names must stay unique within the designer.
QAction* ScreenDesigner::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void ScreenDesigner::buildActions() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addAction(file, QStringLiteral("designerNew"), tr("&New screen"), QKeySequence::New,
              &ScreenDesigner::newScreen);
    addAction(file, QStringLiteral("designerOpen"), tr("&Open\u2026"), QKeySequence::Open,
              &ScreenDesigner::openAsked);
    QAction* save =
        addAction(file, QStringLiteral("designerSave"), tr("&Save"), QKeySequence::Save, nullptr);
    connect(save, &QAction::triggered, this, [this] { saveAsked(false); });
    QAction* saveAs = addAction(file, QStringLiteral("designerSaveAs"), tr("Save &as\u2026"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), nullptr);
    connect(saveAs, &QAction::triggered, this, [this] { saveAsked(true); });
    file->addSeparator();
    addAction(file, QStringLiteral("designerSend"), tr("Send to &module"),
              QKeySequence(Qt::CTRL | Qt::Key_Return), &ScreenDesigner::sendToModule);
    live_ = addAction(file, QStringLiteral("designerLive"), tr("&Live"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), nullptr);
    live_->setCheckable(true);
    connect(live_, &QAction::toggled, this, &ScreenDesigner::setLive);
    addAction(file, QStringLiteral("designerExportC"), tr("Export &C\u2026"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &ScreenDesigner::exportC);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // The stack makes these two itself: it enables them when there is a step to take and puts the
    // step's name into their text. They bypass addAction(), so the name, the shortcut, its context
    // and the adding to the window are done by hand.
    QAction* undo = document_->undoStack().createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("designerUndo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction* redo = document_->undoStack().createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("designerRedo"));
    // Ctrl+Y works as well where the platform's own redo key is another.
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QMainWindow::addAction(undo);
    QMainWindow::addAction(redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    QAction* all = addAction(edit, QStringLiteral("designerSelectAll"), tr("Select &all"),
                             QKeySequence::SelectAll, nullptr);
    // objectItems() leaves out the kept lines, which are not objects and cannot be selected in the
    // list either.
    connect(all, &QAction::triggered, this,
            [this] { document_->setSelection(document_->screen().objectItems()); });
    QAction* duplicate = addAction(edit, QStringLiteral("designerDuplicate"), tr("D&uplicate"),
                                   QKeySequence(Qt::CTRL | Qt::Key_J), nullptr);
    connect(duplicate, &QAction::triggered, document_.get(), &DesignerDocument::duplicateSelection);
    QAction* remove = addAction(edit, QStringLiteral("designerDelete"), tr("&Delete"),
                                QKeySequence::Delete, nullptr);
    connect(remove, &QAction::triggered, document_.get(), &DesignerDocument::deleteSelection);
    QAction* raise = addAction(edit, QStringLiteral("designerRaise"), tr("&Raise"),
                               QKeySequence(Qt::CTRL | Qt::Key_BracketRight), nullptr);
    connect(raise, &QAction::triggered, document_.get(), &DesignerDocument::raiseSelection);
    QAction* lower = addAction(edit, QStringLiteral("designerLower"), tr("&Lower"),
                               QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), nullptr);
    connect(lower, &QAction::triggered, document_.get(), &DesignerDocument::lowerSelection);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* in = addAction(view, QStringLiteral("designerZoomIn"), tr("Zoom &in"),
                            QKeySequence(Qt::CTRL | Qt::Key_Plus), nullptr);
    // Replaces the single key given above. On many keyboards plus is typed with Shift on the
    // equals key, so Ctrl with that key zooms in without Shift.
    in->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(in, &QAction::triggered, this, [this] { canvas_->setZoom(canvas_->zoom() + 1); });
    QAction* out = addAction(view, QStringLiteral("designerZoomOut"), tr("Zoom &out"),
                             QKeySequence(Qt::CTRL | Qt::Key_Minus), nullptr);
    connect(out, &QAction::triggered, this, [this] { canvas_->setZoom(canvas_->zoom() - 1); });
    view->addSeparator();
    // Ctrl+1 to Ctrl+3: the key code of 0 plus the layer's number is that digit's key.
    for (int layer = 1; layer <= 3; ++layer) {
        QAction* shown = addAction(view, QStringLiteral("designerLayer%1").arg(layer),
                                   tr("Show layer &%1").arg(layer),
                                   QKeySequence(Qt::CTRL | (Qt::Key_0 + layer)), nullptr);
        shown->setCheckable(true);
        shown->setChecked(true);
        // The action says "shown" and the canvas asks "hidden", hence the negation. This goes to
        // the canvas alone; the document is not edited and no undo step arises.
        connect(shown, &QAction::toggled, this,
                [this, layer](bool on) { canvas_->setLayerHidden(layer, !on); });
    }
}

// Each tool is one action shared by the toolbar, the menu and the window, so its check mark and
// its key agree everywhere. The group lets just one of them be checked.
void ScreenDesigner::buildTools() {
    auto* bar = new QToolBar(tr("Tools"), this);
    bar->setObjectName(QStringLiteral("designerTools"));
    bar->setAccessibleName(tr("Drawing tools"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Down the left side: the canvas keeps the width beside the panel.
    addToolBar(Qt::LeftToolBarArea, bar);
    QMenu* menu = menuBar()->addMenu(tr("&Tools"));
    tools_ = new QActionGroup(this);
    for (const ToolInfo& tool : toolList()) {
        auto* action = new QAction(toolText(tool.kind), this);
        action->setObjectName(QString::fromLatin1(tool.objectName));
        action->setCheckable(true);
        action->setShortcut(tool.key);
        // Many of these keys are plain letters, so the limit to the designer's own widgets matters
        // more here than for the menus. A line edit with the focus keeps the letters typed into
        // it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            action->text(), tool.key.toString(QKeySequence::NativeText)));
        tools_->addAction(action);
        bar->addAction(action);
        menu->addAction(action);
        QMainWindow::addAction(action);
        const std::optional<ObjectKind> kind = tool.kind;
        connect(action, &QAction::triggered, this, [this, kind] { canvas_->setTool(kind); });
        // setChecked() does not emit triggered, so the canvas is not told; it has to start with
        // the select tool by itself.
        if (!kind)
            action->setChecked(true);
    }
    // The tool buttons are named for a screen reader as their actions are.
    for (QAction* action : tools_->actions())
        if (QWidget* button = bar->widgetForAction(action))
            button->setAccessibleName(action->text());
}

// Builds the central area: canvas on top, list and tabs below. The image handler looks its tool up
// by name when it is clicked, not here.
void ScreenDesigner::buildPanels() {
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(canvas_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("designerObjects"));
    list_->setAccessibleName(tr("Objects and other lines of the screen"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Row numbers are item numbers, as refreshList() makes one row for each line of the screen,
    // kept lines included. Skipping a line there would select the wrong objects here.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // refreshList() selects rows one by one; without this each step would go back to the
        // document as a new, half finished selection.
        if (refreshing_)
            return;
        std::vector<size_t> items;
        for (QListWidgetItem* row : list_->selectedItems())
            items.push_back(size_t(list_->row(row)));
        document_->setSelection(items);
    });

    properties_ = new ObjectProperties(*document_, this);
    properties_->setObjectName(QStringLiteral("designerProperties"));

    auto* settings = new QWidget(this);
    settings->setAccessibleName(tr("Screen settings"));
    auto* form = new QFormLayout(settings);
    // Entry 0 stands for a setting the screen does not have; the other entries are the command's
    // value plus one. refreshSettings() relies on this order.
    const QStringList modes = {tr("not set"), tr("off"), tr("on"), tr("fast flash"), tr("flash")};
    for (int i = 0; i < 3; ++i) {
        layerModes_[size_t(i)] = new QComboBox(settings);
        layerModes_[size_t(i)]->addItems(modes);
        layerModes_[size_t(i)]->setAccessibleName(tr("Layer %1 mode").arg(i + 1));
        form->addRow(tr("Layer %1").arg(i + 1), layerModes_[size_t(i)]);
        // Unlike currentIndexChanged, activated comes only from the user's choice, so
        // refreshSettings() can set the boxes without making an edit.
        connect(layerModes_[size_t(i)], &QComboBox::activated, this, [this](int) {
            // One "Layer ON/OFF" sets all three; a layer left unset is on.
            bool any = false;
            std::vector<int> values;
            for (QComboBox* box : layerModes_) {
                any = any || box->currentIndex() > 0;
                // Off, not set and flash are entries 1, 0 and 4 and give the values 0, 1 and 3.
                values.push_back(box->currentIndex() == 0 ? 1 : box->currentIndex() - 1);
            }
            if (any)
                document_->setSetting(CommandId::LayerMode, values);
            else
                document_->clearSetting(CommandId::LayerMode);
        });
    }
    overlay_ = new QComboBox(settings);
    overlay_->addItems({tr("not set"), tr("OR"), tr("AND"), tr("XOR")});
    overlay_->setAccessibleName(tr("Overlay of layers 1 and 2"));
    form->addRow(tr("Overlay"), overlay_);
    writeMode_ = new QComboBox(settings);
    writeMode_->addItems({tr("not set"), tr("fast"), tr("slow")});
    writeMode_->setAccessibleName(tr("Write mode"));
    form->addRow(tr("Write mode"), writeMode_);
    // The two boxes work alike: entry 0 removes the setting, any other sets its number less one.
    // AND is entry 2, so Overlay gets 1.
    for (auto [box, id] :
         {std::pair{overlay_, CommandId::Overlay}, std::pair{writeMode_, CommandId::WriteMode}}) {
        // The names of a structured binding are copied into captures of their own, so the handler
        // does not depend on the loop's variables.
        connect(box, &QComboBox::activated, this, [this, box = box, id = id](int index) {
            if (index == 0)
                document_->clearSetting(id);
            else
                document_->setSetting(id, {index - 1});
        });
    }

    auto* side = new QTabWidget(this);
    side->setObjectName(QStringLiteral("designerSide"));
    side->addTab(properties_, tr("Object"));
    side->addTab(settings, tr("Screen"));
    images_ = new QListWidget(this);
    images_->setObjectName(QStringLiteral("designerImages"));
    images_->setAccessibleName(tr("Images of the image folder, by number"));
    images_->setViewMode(QListView::IconMode);
    images_->setResizeMode(QListView::Adjust);
    images_->setIconSize(QSize(64, 32));
    side->addTab(images_, tr("Images"));
    // An image chosen here goes into the selected flash image, or is the one the tool places.
    connect(images_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int number = images_->row(item);
        // Set in both cases and before the tool is triggered, so the next image placed is the one
        // just chosen.
        canvas_->setImageNumber(number);
        const ScreenObject* selected = document_->selectedObject();
        if (selected && selected->kind == ObjectKind::FlashImage) {
            // The edit is made on a copy, because the document hands out its object as const and
            // changes it only through an undoable step.
            ScreenObject changed = *selected;
            // Value 2 of a flash image is its number, as flashImagesUsed() reads it too; the row
            // is the number because setImageFolder() adds the images in order from 0.
            changed.values[2] = number;
            document_->replaceObject(document_->selection().front(), changed,
                                     tr("Edit %1").arg(kindNoun(ObjectKind::FlashImage)));
        } else {
            action(QStringLiteral("toolFlashImage"))->trigger();
        }
    });

    auto* below = new QSplitter(Qt::Horizontal, this);
    below->addWidget(list_);
    below->addWidget(side);
    below->setStretchFactor(0, 3);
    below->setStretchFactor(1, 2);
    // Under the canvas: the pointer's pixel at the left, the screen's cost at the right; the
    // status line below tells what the designer did.
    pointer_ = new QLabel(this);
    // Room for three digits each, so the label keeps its place when the pointer leaves the canvas
    // and the text goes empty.
    pointer_->setMinimumWidth(
        pointer_->fontMetrics().horizontalAdvance(QStringLiteral("x 000, y 000")));
    pointer_->setAccessibleName(tr("Pointer position"));
    cost_ = new QLabel(this);
    cost_->setAccessibleName(tr("Cost of the screen"));
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(2);
    topLayout->addWidget(scroll_, 1);
    auto* facts = new QHBoxLayout;
    facts->addWidget(pointer_);
    facts->addStretch(1);
    facts->addWidget(cost_);
    topLayout->addLayout(facts);

    auto* all = new QSplitter(Qt::Vertical, this);
    all->addWidget(top);
    all->addWidget(below);
    all->setStretchFactor(0, 3);
    all->setStretchFactor(1, 2);
    all->setChildrenCollapsible(false);
    // Keeps the 240 rows of the screen in view at the smallest zoom, with the frame above and
    // below. A zoom of 2 and a frame of 1, for example, would give 480 + 2 + 4 = 486 pixels.
    scroll_->setMinimumHeight(DesignerCanvas::kMinZoom * 240 + 2 * scroll_->frameWidth() + 4);
    setCentralWidget(all);
}

// Brings the rows in line with the screen and its selection. It runs for both signals of the
// document, also while the list itself is reporting a selection.
void ScreenDesigner::refreshList() {
    refreshing_ = true;
    const designer::Screen& screen = document_->screen();
    // Rows are made anew only when their number differs; otherwise they are reused, which keeps
    // the list's scroll position through edits and selections. The loop below rewrites each row's
    // text, flags and colour in either case.
    if (list_->count() != int(screen.items.size())) {
        list_->clear();
        for (size_t i = 0; i < screen.items.size(); ++i)
            list_->addItem(QString());
    }
    const std::set<size_t> selected(document_->selection().begin(), document_->selection().end());
    for (size_t i = 0; i < screen.items.size(); ++i) {
        QListWidgetItem* row = list_->item(int(i));
        if (const ScreenObject* o = screen.object(i)) {
            QString text = tr("%1 \u00b7 layer %2")
                               .arg(QString::fromStdString(designer::objectSummary(*o)))
                               .arg(o->layer);
            if (!o->name.empty())
                text += QStringLiteral(" \u00b7 ") + QString::fromStdString(o->name);
            row->setText(text);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            row->setForeground(palette().text());
        } else {
            row->setText(
                QString::fromStdString(std::get<designer::KeptLine>(screen.items[i]).text));
            // A kept line can be read but not selected, so the list never offers it to the
            // document as an object.
            row->setFlags(Qt::ItemIsEnabled);
            row->setForeground(palette().placeholderText());
        }
        row->setSelected(selected.count(i) > 0);
    }
    refreshing_ = false;
}

// An unsaved "home.velno" gives "home.velno *".
void ScreenDesigner::refreshTitle() {
    const QString name = document_->filePath().isEmpty()
                             ? tr("New screen")
                             : QFileInfo(document_->filePath()).fileName();
    setWindowTitle(name + (document_->modified() ? QStringLiteral(" *") : QString()));
    // Inside a dock the user sees the dock's title and not this one, so it is passed on, as
    // "Screen designer — home.velno *". Elsewhere the cast gives null and nothing more is done.
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget()))
        dock->setWindowTitle(tr("Screen designer \u2014 %1").arg(windowTitle()));
}

QString ScreenDesigner::costText() const {
    const designer::ScreenCost cost = designer::screenCost(
        document_->screen(), QFileInfo(document_->filePath()).absolutePath().toStdString());
    // Without a link the time is reckoned at 19200 baud.
    const int rate = link_ ? link_->lineSettings().baud : 19200;
    QString text = tr("%1 bytes \u00b7 %2 s at %3")
                       .arg(cost.bytes)
                       .arg(seconds(designer::lineTimeAt(cost, rate)))
                       .arg(rate);
    // The time at the fastest rate is added for comparison, and left out when the link already
    // runs at it, as it would be the same figure twice.
    if (rate != kFastestRate)
        text += tr(" \u00b7 %1 s at %2")
                    .arg(seconds(designer::lineTimeAt(cost, kFastestRate)))
                    .arg(kFastestRate);
    // The byte count and the times leave downloads out, so the text says how many there are.
    if (cost.downloads > 0)
        text += tr(" \u00b7 %n download(s) not counted", nullptr, cost.downloads);
    return text;
}

void ScreenDesigner::refreshCost() {
    cost_->setText(costText());
}

void ScreenDesigner::refreshSettings() {
    const designer::Screen& screen = document_->screen();
    const auto modes = designer::screenSetting(screen, CommandId::LayerMode);
    // The reverse of the boxes' handler: value 0 (off) shows entry 1 and 3 (flash) entry 4. A
    // larger value from a file, say 9, would give 10 and is held at 4, the last entry. A set layer
    // mode is expected to hold three values.
    for (int i = 0; i < 3; ++i)
        layerModes_[size_t(i)]->setCurrentIndex(modes ? std::min(4, (*modes)[size_t(i)] + 1) : 0);
    const auto overlay = designer::screenSetting(screen, CommandId::Overlay);
    overlay_->setCurrentIndex(overlay ? std::min(3, (*overlay)[0] + 1) : 0);
    const auto write = designer::screenSetting(screen, CommandId::WriteMode);
    writeMode_->setCurrentIndex(write ? std::min(2, (*write)[0] + 1) : 0);
}

// No time limit is given, so the message stays until the next one. statusText() reads it back as
// the text that goes out with sendEnded.
void ScreenDesigner::say(const QString& text) {
    statusBar()->showMessage(text);
}
QString ScreenDesigner::statusText() const {
    return statusBar()->currentMessage();
}

bool ScreenDesigner::openFile(const QString& path) {
    QString error;
    if (!document_->open(path, error)) {
        say(error);
        // Opened without waiting: the function returns false while the box is still showing, and
        // the box deletes itself when closed.
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Screen designer"), error,
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    say(tr("Opened %1").arg(QFileInfo(path).fileName()));
    return true;
}

void ScreenDesigner::newScreen() {
    document_->clear();
}

void ScreenDesigner::openAsked() {
    auto* dialog = new QFileDialog(this, tr("Open screen"), QString(),
                                   tr("Command scripts (*.velno *.txt);;All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { openFile(path); });
    dialog->open();
}

// True only when the screen has been written by the time this returns. Where a file must be
// chosen, the dialog is merely opened and the result is false, even if the user goes on to save;
// the handler then reports how that went.
bool ScreenDesigner::saveAsked(bool choose) {
    if (choose || document_->filePath().isEmpty()) {
        auto* dialog = new QFileDialog(this, tr("Save screen"), document_->filePath(),
                                       tr("Command scripts (*.velno)"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(QStringLiteral("velno"));
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
            QString error;
            // The condition is evaluated first, so `error` is filled before the message that uses
            // it is built.
            say(document_->save(path, error) ? tr("Saved %1").arg(QFileInfo(path).fileName())
                                             : tr("Not saved: %1").arg(error));
        });
        dialog->open();
        return false;
    }
    QString error;
    // An empty path means the file the document already has, which the branch above has made sure
    // of.
    const bool saved = document_->save(QString(), error);
    say(saved ? tr("Saved %1").arg(QFileInfo(document_->filePath()).fileName())
              : tr("Not saved: %1").arg(error));
    return saved;
}

// Loads the images of a folder for three users: the renderer gets the raw bytes, the list gets
// thumbnails and the document gets the sizes for measuring objects. Naming the present folder
// again returns early and does not read it anew.
void ScreenDesigner::setImageFolder(const QString& folder) {
    if (folder == imageFolder_)
        return;
    imageFolder_ = folder;
    const RomSource source = loadRomSource(folder.toStdString());
    // A folder that does not load leaves no names and an empty ROM, so nothing of the folder
    // before it remains.
    imageNames_ = source.ok() ? source.names : std::vector<std::string>{};
    document_->renderer().setFlashRom(source.ok() ? source.rom : Bytes{});
    // The images as the module stores them, each drawn by the LCD renderer as its thumbnail.
    sim::FlashStore flash;
    if (source.ok()) {
        flash.erase();
        // Writes the ROM page by page; the last page takes what is left. With pages of P bytes and
        // a ROM of 2P + 10, pages 0 and 1 are full and page 2 gets 10 bytes.
        for (size_t at = 0; at < source.rom.size(); at += sim::FlashStore::kPageSize)
            flash.programPage(int(at / sim::FlashStore::kPageSize),
                              std::span(source.rom)
                                  .subspan(at, std::min<size_t>(sim::FlashStore::kPageSize,
                                                                source.rom.size() - at)));
    }
    images_->clear();
    std::vector<std::array<int, 2>> sizes;
    for (int n = 0; n < flash.imageCount(); ++n) {
        const std::optional<sim::PackedBitmap> image = flash.image(n);
        // An image that cannot be read still gets a size, 1 by 1, and a row. Leaving it out would
        // shift the numbers of the images after it in both lists. Larger images are cut to the 320
        // by 240 screen.
        const int w = image ? std::min(image->width, 320) : 1;
        const int h = image ? std::min(image->height, 240) : 1;
        sizes.push_back({w, h});
        // The renderer draws the image at the top left corner; the copy cuts out just its own w by
        // h pixels.
        const QImage picture = sim::lcdStoredImage(flash, n, 0, 0, true, 300).copy(0, 0, w, h);
        const QString name = n < int(imageNames_.size())
                                 ? QString::fromStdString(imageNames_[size_t(n)])
                                 : QString();
        auto* row = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)),
                                        QStringLiteral("%1 %2").arg(n).arg(name), images_);
        row->setToolTip(tr("Image %1: %2 \u00d7 %3").arg(n).arg(w).arg(h));
    }
    document_->setFlashImageSizes(std::move(sizes));
    // Storing the sizes emits no signal, so the canvas has to be told. This comes last, when both
    // the ROM and the sizes are the new ones.
    canvas_->redraw();
}

QStringList ScreenDesigner::flashImagesUsed() const {
    // The set drops repeats and sorts: objects using images 4, 0 and 4 give 0 and 4.
    std::set<int> numbers;
    // objectItems() holds only items that are objects, so `o` is used without a null check.
    for (size_t item : document_->screen().objectItems())
        if (const ScreenObject* o = document_->screen().object(item);
            o->kind == ObjectKind::FlashImage)
            numbers.insert(o->value(2));
    QStringList out;
    for (int number : numbers)
        out << (number < int(imageNames_.size())
                    ? tr("%1 (%2)").arg(number).arg(
                          QString::fromStdString(imageNames_[size_t(number)]))
                    : tr("%1 (not in the image folder)").arg(number));
    return out;
}

// Sends the screen as it is now, saved or not: the script is written from the document and not
// read from the file. Failures before the start are announced through sendEnded too, so a listener
// hears of them in the same way as of a failed run.
void ScreenDesigner::sendToModule() {
    if (runner_) {
        // A flag and not a count: ten edits during one send lead to a single further send, with
        // the screen of that moment.
        sendAgain_ = true; // the latest screen goes once this send has ended
        return;
    }
    if (!line_) {
        say(tr("Not sent: no line to the module"));
        emit sendEnded(false, statusText());
        return;
    }
    std::ostringstream out, err;
    // A new screen has no folder of its own, so the current directory takes its place.
    const QString folder = document_->filePath().isEmpty()
                               ? QDir::currentPath()
                               : QFileInfo(document_->filePath()).absolutePath();
    std::optional<StepList> steps =
        prepareScriptText(designer::writeScreen(document_->screen()),
                          document_->filePath().isEmpty() ? std::string("screen")
                                                          : document_->filePath().toStdString(),
                          folder.toStdString(), out, err);
    // Nothing has gone to the module yet at this point; a screen that cannot be prepared leaves
    // the display as it was.
    if (!steps) {
        say(tr("Not sent: %1").arg(QString::fromStdString(err.str()).trimmed()));
        emit sendEnded(false, statusText());
        return;
    }
    StepList all;
    // The module is cleared first, so objects deleted or moved since the last send do not stay on
    // the display.
    all.emplace_back(ScriptSend{CommandId::ClearScreen, cmd::clearScreen(0)});
    all.append(*steps);
    StepRunnerSettings settings;
    runner_ = new StepRunner(*line_, settings, std::move(all), this);
    // Connected, and the message set, before start(): a run that ended at once would otherwise go
    // unheard, or its result would be overwritten by "Sending…".
    connect(runner_, &StepRunner::ended, this, &ScreenDesigner::sendEndedNow);
    say(tr("Sending\u2026"));
    runner_->start();
}

void ScreenDesigner::sendEndedNow() {
    StepRunner* runner = runner_;
    // Cleared before anything else, because a set runner_ makes sendToModule() just queue. The
    // call at the end and any listener of sendEnded can then start a new run.
    runner_ = nullptr;
    const bool ok = runner->outcome() == RunOutcome::Done;
    say(ok ? tr("Sent to the module") : tr("Not sent: %1").arg(runner->failure()));
    // This runs inside the runner's own signal, so the runner may not be deleted on the spot; the
    // event loop does it later.
    runner->deleteLater();
    // Emitted before the next send starts, so the text is still this run's result.
    emit sendEnded(ok, statusText());
    if (sendAgain_) {
        sendAgain_ = false;
        // After a failure the waiting send is dropped, so a line that does not answer is not tried
        // again until the next change or request.
        if (ok)
            sendToModule();
    }
}

void ScreenDesigner::setLive(bool live) {
    if (live_->isChecked() != live)
        live_->setChecked(live);
    // Switching live on sends the present screen without waiting for an edit; later changes go out
    // through the handler of changed, set up in the constructor.
    if (live)
        sendToModule();
}

void ScreenDesigner::exportC() {
    if (document_->filePath().isEmpty() || document_->modified()) {
        say(tr("Save the screen first: the export reads its file"));
        // A screen with a file is saved here and the export goes on. A new screen gets the save
        // dialog, the result is false, and the user asks for the export again after saving.
        if (!saveAsked(false))
            return;
    }
    // Only the last suffix is replaced: "panel.v2.velno" suggests "panel.v2.c" in the same folder.
    const QString suggested = QFileInfo(document_->filePath()).absolutePath() + QLatin1Char('/') +
                              QFileInfo(document_->filePath()).completeBaseName() +
                              QStringLiteral(".c");
    auto* dialog = new QFileDialog(this, tr("Export C"), suggested, tr("C files (*.c)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("c"));
    connect(dialog, &QFileDialog::fileSelected, this, &ScreenDesigner::exportTo);
    dialog->open();
}

// Makes the check for itself and so does not rely on exportC() having run; here an unsaved screen
// is refused, with no offer to save it.
bool ScreenDesigner::exportTo(const QString& target) {
    if (document_->filePath().isEmpty() || document_->modified()) {
        say(tr("Not exported: save the screen first, the export reads its file"));
        return false;
    }
    std::ostringstream out, err;
    const int status =
        exportScriptC(document_->filePath().toStdString(), target.toStdString(), out, err);
    if (status != 0) {
        say(tr("Not exported: %1").arg(QString::fromStdString(err.str()).trimmed()));
        return false;
    }
    QString text = tr("Exported %1").arg(QFileInfo(target).fileName());
    // The user is told which flash images the screen draws, with their names, or that a number is
    // not in the image folder.
    const QStringList images = flashImagesUsed();
    if (!images.isEmpty())
        text += tr("; flash images used: %1").arg(images.join(QStringLiteral(", ")));
    say(text);
    return true;
}

ScreenDesignerDock::ScreenDesignerDock(SerialLink* link, LineOwner* line, QWidget* parent)
    : QDockWidget(parent) {
    setObjectName(QStringLiteral("screenDesignerDock"));
    // The dock is the designer's parent from the start, so refreshTitle() finds it already while
    // the designer is being constructed.
    designer_ = new ScreenDesigner(link, line, this);
    setWidget(designer_);
    setWindowTitle(tr("Screen designer"));
    designer_->setWindowTitle(designer_->windowTitle()); // the dock's title follows
}

} // namespace velno
