#pragma once
// The about box: a modal dialog filled by the splash picture; Esc closes it.
#include <QDialog>
#include <QPixmap>

class QLabel;

namespace kvd::app {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* Parent = nullptr);

    // The splash picture, drawn for the client area (378 x 467).
    static QPixmap MakeSplash(const QSize& Size);

    QLabel* gifSplash = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // A character typed in the box: Esc (27) closes it, every other key does nothing.
    void FormKeyPress(char16_t Key);
};

}  // namespace kvd::app
