#include "app/text_page.h"

#include "app/command_help.h"
#include "app/page_controls.h"
#include "app/twips.h"
#include "protocol/bytes.h"
#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "protocol/text_codec.h"
#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/serial_link.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velno {

namespace {

constexpr int kButtonLeft = 240;
constexpr int kButtonWidth = 1575;
constexpr int kButtonHeight = 375;
constexpr int kFieldWidth = 495;
constexpr int kFieldHeight = 270;
constexpr int kDemoWidth = 3015;
constexpr int kLineLeft = 120;
constexpr int kLineRight = 10695;

QPushButton* button(QWidget* page, const char* name, const char* caption, int left, int top,
                    int width = kButtonWidth) {
    return addButton(page, name, QString::fromLatin1(caption), left, top, width, kButtonHeight);
}

QLineEdit* field(QWidget* page, const char* name, const char* text, int left, int top) {
    return addField(page, name, QString::fromLatin1(text), left, top, kFieldWidth, kFieldHeight);
}

QLabel* label(QWidget* page, const char* name, const char* text, int left, int top) {
    return addLabel(page, name, QString::fromLatin1(text), left, top);
}

} // namespace

QString TextPage::noAnswerMark() {
    return QStringLiteral("\u00D7");
}

TextPage::TextPage(LineOwner& line, QWidget* parent) : PageBase(line, parent) {
    setObjectName(QStringLiteral("fraFont"));

    // Row 1: font size and face, fixed or variable width.
    label(this, "Label1", "Size,Font", 2040, 180);
    label(this, "Label2", "Width", 3000, 180);
    QPushButton* font = button(this, "Command1", "Font", kButtonLeft, 360);
    QLineEdit* size = field(this, "Text1", "4", 2040, 420);
    QLineEdit* width = field(this, "Text2", "1", 3000, 420);
    label(this, "Label3", "Size -->", 3840, 180);
    label(this, "Label4", "0,1 : (5x16) Arial", 4680, 180);
    label(this, "Label5", "2,3,4,5 : (8x16) Time new roman", 4680, 420);
    label(this, "Label6", "6,7: (12x24) Arial,    8:(24x48) Arial", 4680, 660);
    label(this, "Label7", "Font -->  0: fixed width,  1: variable width", 3840, 960);

    // Row 2: bold, inverse, underline.
    QPushButton* fontStyle = button(this, "Command4", "Font Style", kButtonLeft, 1440);
    label(this, "Label23", "Bold", 2040, 1500);
    QLineEdit* bold = field(this, "Text10", "1", 2520, 1500);
    QCheckBox* inverse = addCheckBox(this, "Check3", QStringLiteral("inverse"), 3240, 1470);
    QCheckBox* underline = addCheckBox(this, "Check4", QStringLiteral("underline"), 4320, 1470);
    label(this, "Label24", "Bold --> 0: OFF, 2: On", 5640, 1500);

    addHorizontalLine(this, "Line1", kLineLeft, kLineRight, 1260);

    // Row 3: offset, graphic position, identification.
    label(this, "Label18", "X", 2220, 1980);
    label(this, "Label19", "Y", 2940, 1980);
    QPushButton* offset = button(this, "Command5", "Offset", kButtonLeft, 2160);
    QLineEdit* offsetX = field(this, "Text4", "1", 2040, 2220);
    QLineEdit* offsetY = field(this, "Text5", "4", 2760, 2220);
    QPushButton* gLocate = button(this, "Command24", "GLOCATE", 3600, 2160);
    label(this, "Label38", "X           Y", 5460, 1980);
    QLineEdit* gX = field(this, "Text33", "50", 5280, 2220);
    QLineEdit* gY = field(this, "Text34", "50", 6000, 2220);
    getId_ = button(this, "Command47", "GetID", 6840, 2160);
    idShown_ = addLabel(this, "Label55", QString(), 8520, 2160, 735, 375);
    idShown_->setFrameShape(QFrame::StyledPanel);
    idShown_->setAlignment(Qt::AlignCenter);
    // The box shows the answer's character; the status line gives the whole answer.
    idShown_->setToolTip(tr("GetID: the character the module answered with"));
    idShown_->setAccessibleName(tr("GetID answer"));

    addHorizontalLine(this, "Line2", kLineLeft, kLineRight, 2760);

    // Row 4: the text and its three framings.
    QPushButton* print =
        button(this, "Command6", "Print on Text layer (PRINT)", kButtonLeft, 2940, kDemoWidth);
    QPushButton* gPrint = button(this, "Command7", "GPRINT", 3480, 2940);
    QPushButton* dPrint = button(this, "Command46", "DPRINT", 5280, 2940);
    text_ = new QPlainTextEdit(QStringLiteral("TARVIMO VELNO\n"), this);
    text_->setObjectName(QStringLiteral("Text6"));
    text_->setAccessibleName(tr("Text to print"));
    text_->setTabChangesFocus(true);
    placeTwips(text_, kButtonLeft, 3420, 6615, 975);

    // Row 5: text cursor position, shape and display, Back Space.
    QPushButton* locate = button(this, "Command8", "LOCATE", kButtonLeft, 4620);
    label(this, "Label21", "X", 2040, 4680);
    QLineEdit* locX = field(this, "Text7", "5", 2280, 4680);
    label(this, "Label22", "Y", 2880, 4680);
    QLineEdit* locY = field(this, "Text8", "5", 3120, 4680);
    QCheckBox* cursor = addCheckBox(this, "Check5", QStringLiteral("Cursor"), 3960, 4650);
    QPushButton* backSpace = button(this, "Command12", "Back Space", 5280, 4620);
    QPushButton* cursorMode = button(this, "Command9", "Cursor mode", kButtonLeft, 5100);
    QLineEdit* mode = field(this, "Text9", "0", 2040, 5160);
    label(this, "Label20", "0=box, 1=underline", 2640, 5160);

    addHorizontalLine(this, "Line6", kLineLeft, kLineRight, 5700);

    // Row 6: the demonstrations, connected by whoever runs them.
    demoButtons_ = {button(this, "Command50", "Text Demo 1", kButtonLeft, 5880, kDemoWidth),
                    button(this, "Command40", "Text Demo 2", 3480, 5880, kDemoWidth),
                    button(this, "Command41", "Text Demo 3", 6720, 5880, kDemoWidth)};

    bindCommand(font, CommandId::Font, {size, width});
    bindCommand(fontStyle, CommandId::FontStyle, {bold});
    bindCommand(offset, CommandId::Offset, {offsetX, offsetY});
    bindCommand(gLocate, CommandId::GLocate, {gX, gY});
    bindCommand(locate, CommandId::Locate, {locX, locY});
    bindCommand(cursorMode, CommandId::CursorMode, {mode});
    bindCommand(getId_, CommandId::GetId);
    bindCommand(print, CommandId::Print);
    bindCommand(gPrint, CommandId::GPrint);
    bindCommand(dPrint, CommandId::DPrint);
    bindCommand(backSpace, CommandId::BackSpace);
    setCommandToolTip(cursor, CommandId::CursorShow);
    connect(font, &QPushButton::clicked, this, [this, size, width] {
        sendFromFields(CommandId::Font, {size, width});
    });
    connect(fontStyle, &QPushButton::clicked, this, [this, bold, inverse, underline] {
        sendFromFields(CommandId::FontStyle, {bold},
                       {inverse->isChecked() ? 1 : 0, underline->isChecked() ? 1 : 0});
    });
    connect(offset, &QPushButton::clicked, this, [this, offsetX, offsetY] {
        sendFromFields(CommandId::Offset, {offsetX, offsetY});
    });
    connect(gLocate, &QPushButton::clicked, this, [this, gX, gY] {
        sendFromFields(CommandId::GLocate, {gX, gY});
    });
    connect(locate, &QPushButton::clicked, this, [this, locX, locY] {
        sendFromFields(CommandId::Locate, {locX, locY});
    });
    connect(cursorMode, &QPushButton::clicked, this,
            [this, mode] { sendFromFields(CommandId::CursorMode, {mode}); });
    // The state the operator has just given the box, by a click, a key or an assistive tool's
    // toggle (which does not click).
    connect(cursor, &QCheckBox::toggled, this,
            [this](bool shown) { send(cmd::cursorShow(shown)); });
    connect(backSpace, &QPushButton::clicked, this, [this] { send(cmd::backSpace()); });
    connect(print, &QPushButton::clicked, this, [this] { this->print(CommandId::Print); });
    connect(gPrint, &QPushButton::clicked, this, [this] { this->print(CommandId::GPrint); });
    connect(dPrint, &QPushButton::clicked, this, [this] { this->print(CommandId::DPrint); });
    connect(getId_, &QPushButton::clicked, this, &TextPage::startIdWait);
}

TextPage::~TextPage() {
    // A wait still running ends; nothing may reach this page once it is gone.
    if (idJob_) {
        disconnect(idJob_, nullptr, this, nullptr);
        idJob_->cancel();
    }
    if (idWindow_)
        idWindow_->removeEventFilter(this);
}

void TextPage::print(CommandId id) {
    // The whole text is converted before the first byte goes out.
    const EncodedText text = encodeCp949(withCrLf(text_->toPlainText().toStdString()));
    bool sent = true;
    if (id == CommandId::Print) {
        if (!text.bytes.empty())
            sent = send(text.bytes);
    } else {
        // What earlier commands have not yet put on the line is dropped, then header, text, 0;
        // nothing is dropped while a job owns the line.
        if (!line().available())
            return;
        link().discardPendingOutput();
        sent = send(stringCommandHeader(id)) && (text.bytes.empty() || send(text.bytes)) &&
               send(Bytes{0});
    }
    const char* name = id == CommandId::Print    ? "PRINT"
                       : id == CommandId::GPrint ? "GPRINT"
                                                 : "DPRINT";
    // The whole command is named, not its last write.
    if (sent && text.ok() && (id != CommandId::Print || !text.bytes.empty()))
        emit statusMessage(tr("%1 sent").arg(QString::fromLatin1(name)));
    if (sent && !text.ok()) {
        emit statusMessage(
            tr("%1: %n character(s) not in code page 949 went out as '?'", nullptr, text.unmappable)
                .arg(QString::fromLatin1(name)));
    }
}

void TextPage::startIdWait() {
    if (idWaitRunning())
        return;
    // Input that was waiting already is not thrown away: it counts towards the answer.
    auto* job = QueryJob::getId();
    connect(job, &LineJob::finished, this, &TextPage::idWaitEnded);
    idJob_ = job;
    // Refused, the job still ends through idWaitEnded(), which leaves the label as it was.
    if (!line().start(job).running())
        return;
    // The page may be on a hidden tab when the window closes, so the window itself is watched.
    idWindow_ = window();
    idWindow_->installEventFilter(this);
}

void TextPage::idWaitEnded() {
    if (idWindow_)
        idWindow_->removeEventFilter(this);
    idWindow_ = nullptr;
    const QueryJob* job = idJob_;
    if (!job)
        return;
    switch (job->end()) {
    case JobEnd::Done: {
        const QString shown = QString::fromStdString(decodeCp949(Bytes{*job->idCharacter()}));
        idShown_->setText(shown);
        emit statusMessage(
            tr("GetID: %1, '%2'").arg(QString::fromStdString(toHex(job->answer())), shown));
        break;
    }
    case JobEnd::Cancelled:
    case JobEnd::Refused:
    case JobEnd::Shutdown:
        // The window closed, or the wait never began: the label stays as it was.
        break;
    default:
        idShown_->setText(noAnswerMark());
        emit statusMessage(job->message());
        if (job->end() == JobEnd::NoAnswer)
            offerRateSearch();
        break;
    }
}

void TextPage::offerRateSearch() {
    // A module that runs at another rate than the port's answers nothing: the search is offered
    // beside the message, without holding up the window.
    auto* box = new QMessageBox(QMessageBox::Question, tr("GetID"),
                                tr("The module did not answer. It may run at another rate than "
                                   "the port."),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("findRateOffer"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* find = box->addButton(tr("Find the module's rate"), QMessageBox::AcceptRole);
    find->setObjectName(QStringLiteral("findRateButton"));
    box->addButton(QMessageBox::Close);
    connect(find, &QPushButton::clicked, this, &TextPage::findRateWanted);
    box->open();
}

bool TextPage::eventFilter(QObject* watched, QEvent* event) {
    // Hidden by closing, not minimised by the window system.
    if (watched == idWindow_ && event->type() == QEvent::Hide && !event->spontaneous() &&
        idWaitRunning())
        idJob_->cancel();
    return PageBase::eventFilter(watched, event);
}

} // namespace velno
