/*
 * The about box is a fixed-size, always-on-top modal dialog with one label, whose picture is
 * painted once in the constructor. MakeSplash draws the picture from scratch. Most of its
 * coordinates are fixed for the 378 x 467 client size, and only the footer lines follow Size. Key
 * presses go to FormKeyPress, which acts only on Esc.
 */
#include "app/Reabout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/Unit1.h"

namespace kvd::app {

namespace {
constexpr int kClientWidth = 378;
constexpr int kClientHeight = 467;
}  // namespace

TAboutBox::TAboutBox(QWidget* Parent) : QDialog(Parent) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // No margins, so the picture fills the whole client area.
    layout->setContentsMargins(0, 0, 0, 0);
    gifSplash = new QLabel(this);
    gifSplash->setObjectName("gifSplash");
    gifSplash->setAlignment(Qt::AlignCenter);
    gifSplash->setPixmap(MakeSplash(QSize(kClientWidth, kClientHeight)));
    layout->addWidget(gifSplash);
    setFixedSize(kClientWidth, kClientHeight);
}

void TAboutBox::keyPressEvent(QKeyEvent* Event) {
    // The key itself rather than its text: Esc carries no text on some platforms.
    if (Event->key() == Qt::Key_Escape) {
        FormKeyPress(27);
    } else if (!Event->text().isEmpty()) {
        // Only the first character of a key's text reaches FormKeyPress.
        FormKeyPress(Event->text().at(0).unicode());
    }
    // Keys never reach QDialog's own key handling, and accepted keys do not go on to the parent.
    Event->accept();
}

void TAboutBox::FormKeyPress(char16_t Key) {
    if (Key == 27) reject();
}

QPixmap TAboutBox::MakeSplash(const QSize& Size) {
    // A new pixmap's content is undefined; the gradient painted over the whole of it below sets
    // every pixel.
    QPixmap pm(Size);
    const qreal w = Size.width(), h = Size.height();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(18, 42, 86));
    sky.setColorAt(0.6, QColor(28, 96, 128));
    sky.setColorAt(1, QColor(220, 236, 240));
    p.fillRect(QRectF(0, 0, w, h), sky);

    // Soft rings behind the page.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + i * 8));
        // The rings shrink from radius 150 to 60 in steps of 30 while their alpha grows from 18 to
        // 42, so the inner ones look brighter.
        qreal r = 150 - i * 30;
        p.drawEllipse(QPointF(w / 2, 170), r, r);
    }

    // A page with a folded corner and lines of text.
    const QRectF page(w / 2 - 70, 80, 140, 180);
    const qreal fold = 32;
    QPainterPath outline;
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is the same outline shifted 6 pixels right and down, drawn first so the page
    // covers most of it.
    p.drawPath(outline.translated(6, 6));
    p.setBrush(QColor(252, 252, 248));
    p.setPen(QPen(QColor(40, 60, 90), 2));
    p.drawPath(outline);
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(210, 220, 232));
    p.drawPath(corner);
    p.setPen(Qt::NoPen);
    // Each entry is one bar of mock text: 70 is the red heading, 8 high with an 18-pixel step; 0
    // leaves a blank line; the others are 5 high and 13 pixels apart.
    const int widths[] = {70, 100, 92, 104, 60, 0, 96, 84, 100, 48};
    qreal y = page.top() + 28;
    for (int lw : widths) {
        if (lw) {
            p.setBrush(lw == 70 ? QColor(200, 60, 50) : QColor(90, 110, 140));
            p.drawRoundedRect(QRectF(page.left() + 18, y, lw, lw == 70 ? 8 : 5), 2, 2);
        }
        y += lw == 70 ? 18 : 13;
    }
    // A padlock: documents may be protected.
    const QPointF lock(page.right() - 14, page.bottom() - 18);
    p.setPen(QPen(QColor(230, 170, 40), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The shackle is the upper half of an ellipse (Qt angles are in sixteenths of a degree, so 0
    // to 180 degrees), set above the lock body.
    p.drawArc(QRectF(lock.x() - 14, lock.y() - 30, 28, 30), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 185, 50));
    p.drawRoundedRect(QRectF(lock.x() - 20, lock.y() - 16, 40, 32), 5, 5);
    p.setBrush(QColor(120, 80, 20));
    p.drawEllipse(lock + QPointF(0, -2), 4, 4);

    QFont title("Liberation Sans");
    title.setPixelSize(28);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255));
    // The title fills a band from y 292 to 332, below the page's bottom at 260.
    p.drawText(QRectF(0, 292, w, 40), Qt::AlignCenter, kApplicationTitle);

    QFont body("Liberation Sans");
    body.setPixelSize(14);
    p.setFont(body);
    p.setPen(QColor(20, 40, 60));
    p.drawText(QRectF(20, 336, w - 40, 60), Qt::AlignCenter | Qt::TextWordWrap,
               "Documents, compressed documents and secure text messages: read, fill in, print, save.");
    body.setPixelSize(12);
    p.setFont(body);
    p.setPen(QColor(40, 60, 80));
    // The footer lines are placed from the bottom edge, so they follow Size while everything above
    // keeps fixed coordinates.
    p.drawText(QRectF(0, h - 58, w, 20), Qt::AlignCenter,
               QString("Version %1").arg(QStringLiteral(KVD_VERSION)));
    p.drawText(QRectF(0, h - 34, w, 20), Qt::AlignCenter, "Press Esc to close");
    return pm;
}

}  // namespace kvd::app
