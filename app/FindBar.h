#pragma once
// The find bar (a tool bar at the bottom of the main window): the text to find, "Match case", "Whole words",
// buttons for the next and the previous match, and a line for notices ("not found", wrapped around). Enter
// finds the next match, Shift+Enter the previous one, Esc closes the bar.
#include <QToolBar>
#include <functional>

#include "app/DocumentSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kvd::app {

class TFindBar : public QToolBar {
public:
    // Find runs a search (Backwards: the previous match).
    using TFindHandler = std::function<void(bool Backwards)>;
    TFindBar(QWidget* Parent, TFindHandler Find);

    // Shows the bar with its text selected and the focus in it.
    void Open();
    QString Text() const;
    void SetText(const QString& Text);
    TFindOptions Options() const;
    void SetNotice(const QString& Text, bool Error);
    QString Notice() const;

    QLineEdit* TextEdit = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWords = nullptr;
    QToolButton* NextButton = nullptr;
    QToolButton* PreviousButton = nullptr;
    QToolButton* CloseButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    // Enter and Shift+Enter in the text.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TFindHandler FFind;
    QLabel* FNotice = nullptr;
};

}  // namespace kvd::app
