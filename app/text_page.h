#pragma once

#include "app/page_base.h"
#include "serial/query_job.h"

#include <QPointer>

#include <array>
#include <chrono>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velno {

class QueryJob;

// The Text page (fraFont): fonts and styles, offsets, the three ways of printing the typed text,
// the text cursor and graphic position, Back Space, and GetID, the one query of the page.
class TextPage : public PageBase {
    Q_OBJECT

public:
    static constexpr int kWidthTwips = 10815;
    static constexpr int kHeightTwips = 8055;
    // What Label55 shows when the identification did not come.
    static QString noAnswerMark();

    explicit TextPage(LineOwner& line, QWidget* parent = nullptr);
    ~TextPage() override;

    // "Text Demo 1", "Text Demo 2", "Text Demo 3" (Command50, Command40, Command41): placed and
    // enabled, for the demonstrations to connect.
    const std::array<QPushButton*, 3>& demoButtons() const { return demoButtons_; }

    bool idWaitRunning() const { return idJob_ != nullptr && idJob_->running(); }

signals:
    // The operator took the offer, after a GetID without an answer, to find the module's rate.
    void findRateWanted();

protected:
    // Watches the window during an ID wait: its closing ends the wait.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void print(CommandId id);
    void startIdWait();
    void idWaitEnded();
    void offerRateSearch();

    QPlainTextEdit* text_;
    QPushButton* getId_;
    QLabel* idShown_;
    QPointer<QueryJob> idJob_;
    QPointer<QWidget> idWindow_;
    std::array<QPushButton*, 3> demoButtons_{};
};

} // namespace velno
