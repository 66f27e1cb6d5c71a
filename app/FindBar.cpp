/*
 * Builds the find bar as a hidden, fixed tool bar holding a labelled text field, previous and next
 * buttons, two option check boxes, a notice label and a close button. Next, Previous, Enter and
 * Shift+Enter all call the one find handler, with true for a backward search. The bar itself never
 * searches; it only reports its text and options and shows the notice it is given.
 */
#include "app/FindBar.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kvd::app {

TFindBar::TFindBar(QWidget* Parent, TFindHandler Find) : QToolBar("Find", Parent), FFind(std::move(Find)) {
    setObjectName("FindBar");
    setMovable(false);
    setFloatable(false);
    // The ampersand makes Alt+N a mnemonic, and the buddy set below sends it to the text field.
    auto* label = new QLabel("Fi&nd:", this);
    TextEdit = new QLineEdit(this);
    TextEdit->setObjectName("FindText");
    TextEdit->setClearButtonEnabled(true);
    TextEdit->setMinimumWidth(160);
    label->setBuddy(TextEdit);
    auto button = [this](const char* Name, const QString& Text, const QString& Tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(Name);
        b->setText(Text);
        b->setToolTip(Tip);
        b->setAutoRaise(true);
        return b;
    };
    PreviousButton = button("FindPrevious", "Previous", "Find the previous match (Shift+F3)");
    NextButton = button("FindNext", "Next", "Find the next match (F3)");
    MatchCase = new QCheckBox("Match &case", this);
    MatchCase->setObjectName("FindMatchCase");
    WholeWords = new QCheckBox("&Whole words", this);
    WholeWords->setObjectName("FindWholeWords");
    FNotice = new QLabel(this);
    FNotice->setObjectName("FindNotice");
    CloseButton = button("FindClose", "\u2715", "Close the find bar (Esc)");
    addWidget(label);
    addWidget(TextEdit);
    addWidget(PreviousButton);
    addWidget(NextButton);
    addWidget(MatchCase);
    addWidget(WholeWords);
    addWidget(FNotice);
    addWidget(CloseButton);
    TextEdit->installEventFilter(this);
    connect(NextButton, &QToolButton::clicked, this, [this] { FFind(false); });
    connect(PreviousButton, &QToolButton::clicked, this, [this] { FFind(true); });
    // Closing only hides the bar, so its text and options are still there at the next Open.
    connect(CloseButton, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void TFindBar::Open() {
    show();
    TextEdit->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it.
    TextEdit->selectAll();
}

QString TFindBar::Text() const { return TextEdit->text(); }

void TFindBar::SetText(const QString& Text) { TextEdit->setText(Text); }

TFindOptions TFindBar::Options() const { return {MatchCase->isChecked(), WholeWords->isChecked()}; }

void TFindBar::SetNotice(const QString& Text, bool Error) {
    FNotice->setText(Text);
    // An empty style sheet gives the notice its normal colour again.
    FNotice->setStyleSheet(Error ? "color: #b00000;" : "");
}

QString TFindBar::Notice() const { return FNotice->text(); }

void TFindBar::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        hide();
        // The focus goes back to the parent widget, so keys no longer go to the hidden bar.
        if (parentWidget()) parentWidget()->setFocus();
        return;
    }
    QToolBar::keyPressEvent(Event);
}

bool TFindBar::eventFilter(QObject* Watched, QEvent* Event) {
    // Enter is taken from the text field before the field sees it; every other key goes on
    // unchanged.
    if (Watched == TextEdit && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FFind((key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        }
    }
    return QToolBar::eventFilter(Watched, Event);
}

}  // namespace kvd::app
