#include "platform/qt/QtControlPeers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>

#include "platform/CheckBox.h"
#include "platform/CodePages.h"
#include "platform/Colors.h"
#include "platform/CompoundFile.h"
#include "platform/MulDiv.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtOleObjectWindow.h"
#include "platform/qt/QtScrollerWidget.h"
#include "platform/qt/QtZoomedStyle.h"

namespace kvd::qt {

namespace {

// Lines of memos and items of combo boxes are ANSI text of the system code page.
constexpr int kSystemCodePage = 1252;

QString FromAnsi(const std::string& s) {
    return QString::fromStdU16String(AnsiToUnicode(kSystemCodePage, s));
}
std::string ToAnsi(const QString& s) { return UnicodeToAnsi(kSystemCodePage, s.toStdU16String()); }
QString FromUtf16(const std::u16string& s) { return QString::fromStdU16String(s); }

QColor ToColor(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ToFont(const TFont& f) {
    TCanvasFont cf;
    cf.Name = f.Name;
    cf.PixelsPerInch = f.PixelsPerInch;
    cf.Height = f.Height;
    cf.Style = f.Style;
    cf.Charset = f.Charset;
    QFont q = MakeQFont(cf);
    // Widgets lay their text out with shaping and kerning like any other widget text.
    q.setStyleStrategy(QFont::PreferDefault);
    q.setKerning(true);
    return q;
}

TMouseButton ToMouseButton(Qt::MouseButton b) {
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}

// What every peer does: bounds, visibility, the shared properties, the keys that belong to the view and
// the mouse events of the control.
class TWidgetPeer : public QObject, public TControlPeer {
public:
    TWidgetPeer(TControl& Control, QWidget* Widget) : FControl(Control), FWidget(Widget) {
        Widget->setFocusPolicy(Qt::ClickFocus);
        Widget->setAttribute(Qt::WA_NoMousePropagation);
        Watch(Widget);
    }
    ~TWidgetPeer() override { delete FWidget.data(); }

    // After the derived constructor: everything once.
    void Show() {
        PropertiesChanged();
        BoundsChanged();
        VisibleChanged();
    }
    QWidget* Widget() const { return FWidget; }

    // Shown at the parent's zoom: the size scaled (the place is the parent's to give), the font with it.
    void BoundsChanged() override {
        if (!FWidget) return;
        const int zoom = Zoom();
        const QRect target(FControl.Left(), FControl.Top(), MulDiv(FControl.Width(), zoom, 100),
                           MulDiv(FControl.Height(), zoom, 100));
        // Scrolling moves every control of a long form; a widget that stays out of its parent's sight
        // (where it is now and where it goes) is not moved until it comes into view or the parent is
        // resized, which is what makes a wheel notch cheap.
        if (const QWidget* parent = FWidget->parentWidget();
            parent && !target.intersects(parent->rect()) && !FWidget->geometry().intersects(parent->rect()))
            return;
        FWidget->setGeometry(target);
        if (zoom != FFontZoom) ApplyFont();
    }
    void VisibleChanged() override {
        if (FWidget) FWidget->setVisible(FControl.Visible());
    }
    void PropertiesChanged() override {
        if (!FWidget) return;
        const bool was = FApplying;
        FApplying = true;
        FWidget->setEnabled(FControl.Enabled());
        ApplyFont();
        FWidget->setToolTip(HintShown() ? FromUtf16(FControl.Hint) : QString());
        Apply();
        FApplying = was;
    }
    bool Focused() const override {
        const QWidget* f = QApplication::focusWidget();
        return FWidget && f && (f == FWidget || FWidget->isAncestorOf(f));
    }
    void SetFocus() override {
        if (FWidget) FWidget->setFocus(Qt::TabFocusReason);
    }
    bool CanFocus() const override {
        if (!FWidget || !FControl.Visible() || !FControl.Enabled()) return false;
        const auto* w = dynamic_cast<const TWinControl*>(&FControl);
        return w && w->TabStop;
    }

protected:
    // The widget's own properties.
    virtual void Apply() = 0;
    // Whether the widget takes this Tab itself (a memo that wants tabs).
    virtual bool TakesTab(bool /*Ctrl*/) const { return false; }
    // Enter reached the widget: true when it used it.
    virtual bool EnterKey() { return false; }
    // A click finished on the widget (buttons, check boxes and combo boxes report their own).
    virtual bool ClickOnRelease() const { return true; }
    virtual void DoubleClick() {}
    // The widget itself took the focus, for Reason.
    virtual void FocusGained(Qt::FocusReason /*Reason*/) {}

    int Zoom() const { return FControl.Parent() ? FControl.Parent()->ChildZoomPercent() : 100; }
    // The control's own font, or the inherited one when it has none, scaled by the zoom.
    void ApplyFont() {
        const int zoom = Zoom();
        FFontZoom = zoom;
        ApplyZoomedStyle(*FWidget, zoom);  // the indicator and scroll bar sizes with the text
        const bool own = !FControl.ParentFont || FControl.Font.Name != TFont().Name;
        if (!own && zoom == 100) {
            FWidget->setFont(QFont());  // inherited from the parent window again
            return;
        }
        QFont font = own ? ToFont(FControl.Font)
                         : (FWidget->parentWidget() ? FWidget->parentWidget()->font() : QApplication::font());
        if (zoom != 100) {
            if (font.pixelSize() > 0)
                font.setPixelSize(std::max(1, MulDiv(font.pixelSize(), zoom, 100)));
            else
                font.setPointSizeF(font.pointSizeF() * zoom / 100.0);
        }
        FWidget->setFont(font);
    }

    // Palette roles of the control's colour and its font's colour.
    void SetColors(QPalette::ColorRole Back, QPalette::ColorRole Text) {
        QPalette p = FWidget->palette();
        p.setColor(Back, ToColor(FControl.Color));
        p.setColor(Text, ToColor(FControl.Font.Color));
        FWidget->setPalette(p);
    }
    void Watch(QWidget* W) { W->installEventFilter(this); }

    bool eventFilter(QObject* Object, QEvent* Event) override {
        switch (Event->type()) {
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(Event);
                const bool ctrl = k->modifiers() & Qt::ControlModifier;
                if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                    !(k->modifiers() & Qt::AltModifier)) {
                    if (TakesTab(ctrl)) return false;
                    const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
                    if (FControl.Parent() && FControl.Parent()->ChildTabKey(FControl, back, ctrl))
                        return true;
                }
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return EnterKey();
                break;
            }
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(Event);
                if (FControl.OnMouseDown) {
                    const QPoint p = static_cast<QWidget*>(Object)->mapTo(FWidget, m->position().toPoint());
                    FControl.OnMouseDown(&FControl, ToMouseButton(m->button()),
                                         QtShiftState(m->modifiers(), m->buttons()), p.x(), p.y());
                }
                break;
            }
            case QEvent::FocusIn:
                if (Object == FWidget) FocusGained(static_cast<QFocusEvent*>(Event)->reason());
                break;
            case QEvent::FocusOut:
                if (FControl.Parent()) FControl.Parent()->ChildFocusLost(FControl);
                break;
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(Event);
                if (m->button() == Qt::LeftButton && ClickOnRelease() && FWidget &&
                    FWidget->rect().contains(
                        static_cast<QWidget*>(Object)->mapTo(FWidget, m->position().toPoint())))
                    FControl.Click();
                break;
            }
            case QEvent::MouseButtonDblClick:
                DoubleClick();
                break;
            case QEvent::Wheel:
                // The document scrolls on under a control that has no use for the wheel (mouse events do
                // not reach the document through a control's window by themselves).
                if (Object == FWidget && !KeepsWheel()) {
                    ForwardWheel(*static_cast<QWheelEvent*>(Event));
                    return true;
                }
                break;
            default:
                break;
        }
        return false;
    }

    // Whether the control's window acts on the wheel itself.
    virtual bool KeepsWheel() const { return false; }
    void ForwardWheel(const QWheelEvent& E) {
        QWidget* parent = FWidget ? FWidget->parentWidget() : nullptr;
        if (!parent) return;
        const QPointF at = FWidget->mapTo(parent, E.position().toPoint());
        QWheelEvent copy(at, E.globalPosition(), E.pixelDelta(), E.angleDelta(), E.buttons(), E.modifiers(),
                         E.phase(), E.inverted(), E.source());
        QCoreApplication::sendEvent(parent, &copy);
    }

    bool HintShown() const {
        if (!FControl.ParentShowHint) return FControl.ShowHint;
        return FControl.ShowHint || (FControl.Parent() && FControl.Parent()->ShowHint);
    }

    TControl& FControl;
    QPointer<QWidget> FWidget;
    bool FApplying = false;  // properties go to the widget: its change signals are not the user's
    int FFontZoom = 100;     // the zoom the widget's font was made for
};

class TButtonPeer : public TWidgetPeer {
public:
    TButtonPeer(TButton& Button, QWidget* Parent) : TWidgetPeer(Button, new QPushButton(Parent)), B(Button) {
        QObject::connect(PushButton(), &QPushButton::clicked, this, [this] { B.Click(); });
    }

protected:
    QPushButton* PushButton() const { return static_cast<QPushButton*>(Widget()); }
    void Apply() override {
        PushButton()->setText(FromUtf16(B.Text));
        PushButton()->setDefault(B.Default);
    }
    bool EnterKey() override {
        B.Click();
        return true;
    }
    bool ClickOnRelease() const override { return false; }

private:
    TButton& B;
};

class TEditPeer : public TWidgetPeer {
public:
    TEditPeer(TEdit& Edit, QWidget* Parent) : TWidgetPeer(Edit, new QLineEdit(Parent)), E(Edit) {
        QObject::connect(LineEdit(), &QLineEdit::textEdited, this, [this](const QString& Text) {
            QString t = Text;
            if (E.CharCase == ecUpperCase) t = t.toUpper();
            if (E.CharCase == ecLowerCase) t = t.toLower();
            if (t != Text) {
                const int pos = LineEdit()->cursorPosition();
                LineEdit()->setText(t);
                LineEdit()->setCursorPosition(pos);
            }
            E.Text = t.toStdU16String();
        });
    }

protected:
    QLineEdit* LineEdit() const { return static_cast<QLineEdit*>(Widget()); }
    void Apply() override {
        QLineEdit* e = LineEdit();
        const QString text = FromUtf16(E.Text);
        if (e->text() != text) e->setText(text);
        e->setReadOnly(E.ReadOnly);
        e->setMaxLength(E.MaxLength > 0 ? E.MaxLength : 32767);
        e->setEchoMode(E.PasswordChar != 0 ? QLineEdit::Password : QLineEdit::Normal);
        e->setFrame(E.BorderStyle == bsSingle);
        SetColors(QPalette::Base, QPalette::Text);
    }

private:
    TEdit& E;
};

class TMemoPeer : public TWidgetPeer {
public:
    TMemoPeer(TMemo& Memo, QWidget* Parent) : TWidgetPeer(Memo, new QPlainTextEdit(Parent)), M(Memo) {
        Watch(Editor()->viewport());
        QObject::connect(Editor(), &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    }

protected:
    QPlainTextEdit* Editor() const { return static_cast<QPlainTextEdit*>(Widget()); }
    void Apply() override {
        QPlainTextEdit* e = Editor();
        QStringList lines;
        for (const std::string& l : M.Lines.List.Items()) lines << FromAnsi(l);
        const QString text = lines.join('\n');
        if (e->toPlainText() != text) e->setPlainText(text);
        e->setReadOnly(M.ReadOnly);
        // Word wrap gives way to a horizontal scroll bar.
        const bool hbar = M.ScrollBars == ssHorizontal || M.ScrollBars == ssBoth;
        const bool vbar = M.ScrollBars == ssVertical || M.ScrollBars == ssBoth;
        e->setLineWrapMode(M.WordWrap && !hbar ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        e->setHorizontalScrollBarPolicy(hbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setVerticalScrollBarPolicy(vbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        QTextOption option = e->document()->defaultTextOption();
        option.setAlignment(M.Alignment == taRightJustify ? Qt::AlignRight
                            : M.Alignment == taCenter     ? Qt::AlignHCenter
                                                          : Qt::AlignLeft);
        e->document()->setDefaultTextOption(option);
        e->setFrameShape(M.BorderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
        e->setTabChangesFocus(!M.WantTabs);
        SetColors(QPalette::Base, QPalette::Text);
    }
    bool TakesTab(bool Ctrl) const override { return M.WantTabs && !Ctrl; }
    // Without WantReturns, Enter inserts no line.
    bool EnterKey() override { return !M.WantReturns; }

private:
    void TextChanged() {
        if (FApplying) return;
        QString text = Editor()->toPlainText();
        if (M.MaxLength > 0 && text.size() > M.MaxLength) {
            FApplying = true;
            text.truncate(M.MaxLength);
            Editor()->setPlainText(text);
            Editor()->moveCursor(QTextCursor::End);
            FApplying = false;
        }
        M.Lines.List.Clear();
        if (text.isEmpty()) return;
        QStringList lines = text.split('\n');
        if (lines.size() > 1 && lines.back().isEmpty()) lines.pop_back();  // a final line end adds no line
        for (const QString& l : lines) M.Lines.List.Add(ToAnsi(l));
    }

    TMemo& M;
};

class TComboBoxPeer : public TWidgetPeer {
public:
    TComboBoxPeer(TComboBox& Combo, QWidget* Parent) : TWidgetPeer(Combo, new QComboBox(Parent)), C(Combo) {
        QComboBox* b = Box();
        QObject::connect(b, &QComboBox::activated, this, [this](int) { C.Click(); });
        QObject::connect(b, &QComboBox::currentIndexChanged, this, [this](int Index) {
            if (FApplying) return;
            C.ItemIndex = Index;
            if (Index >= 0) C.Text = Box()->itemText(Index).toStdU16String();
        });
        QObject::connect(b, &QComboBox::editTextChanged, this, [this](const QString& Text) {
            if (FApplying) return;
            C.Text = Text.toStdU16String();
            C.ItemIndex = Box()->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        });
    }

protected:
    QComboBox* Box() const { return static_cast<QComboBox*>(Widget()); }
    // The wheel turns the choice only while the box has the focus, so scrolling past it never changes
    // the form.
    bool KeepsWheel() const override { return Box()->hasFocus(); }
    void Apply() override {
        QComboBox* b = Box();
        const bool editable = C.Style != csDropDownList;
        if (b->isEditable() != editable) {
            b->setEditable(editable);
            if (editable) Watch(b->lineEdit());
        }
        QStringList items;
        for (const std::string& s : C.Items.List.Items()) items << FromAnsi(s);
        QStringList shown;
        for (int i = 0; i < b->count(); ++i) shown << b->itemText(i);
        if (shown != items) {
            b->clear();
            b->addItems(items);
        }
        b->setCurrentIndex(C.ItemIndex >= 0 && C.ItemIndex < b->count() ? C.ItemIndex : -1);
        if (editable) {
            b->setEditText(FromUtf16(C.Text));
            b->lineEdit()->setMaxLength(C.MaxLength > 0 ? C.MaxLength : 32767);
            if (C.SelLength == 0) b->lineEdit()->deselect();
        }
        b->setMaxVisibleItems(std::max(1, C.DropDownCount));
        SetColors(QPalette::Base, QPalette::Text);
    }
    bool ClickOnRelease() const override { return false; }

private:
    TComboBox& C;
};

// A check box whose third state comes after checked, and only when allowed.
class TCheckWidget : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    bool AllowGrayed = false;

protected:
    void nextCheckState() override {
        switch (checkState()) {
            case Qt::Unchecked:
                setCheckState(Qt::Checked);
                break;
            case Qt::Checked:
                setCheckState(AllowGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
                break;
            default:
                setCheckState(Qt::Unchecked);
                break;
        }
    }
};

class TCheckBoxPeer : public TWidgetPeer {
public:
    TCheckBoxPeer(TcxCheckBox& Check, QWidget* Parent)
        : TWidgetPeer(Check, new TCheckWidget(Parent)), X(Check) {
        QObject::connect(Box(), &QCheckBox::stateChanged, this, [this](int S) {
            if (FApplying) return;
            if (X.Properties.ReadOnly) {  // the user cannot change it: back to the stored state
                PropertiesChanged();
                return;
            }
            X.State = S == Qt::Checked ? cbsChecked : S == Qt::PartiallyChecked ? cbsGrayed : cbsUnchecked;
        });
        QObject::connect(Box(), &QCheckBox::clicked, this, [this] { X.Click(); });
    }

protected:
    TCheckWidget* Box() const { return static_cast<TCheckWidget*>(Widget()); }
    void Apply() override {
        TCheckWidget* b = Box();
        b->AllowGrayed = X.Properties.AllowGrayed;
        b->setTristate(X.Properties.AllowGrayed || X.State == cbsGrayed);
        b->setCheckState(X.State == cbsChecked  ? Qt::Checked
                         : X.State == cbsGrayed ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
        b->setText(FromUtf16(X.Text));
        b->setAutoFillBackground(!X.Transparent);
        SetColors(QPalette::Window, QPalette::WindowText);
    }
    bool ClickOnRelease() const override { return false; }

private:
    TcxCheckBox& X;
};

// An embedded object: a framed icon with the object's kind; hatched while its window is open.
class TOleBox : public QWidget {
public:
    TOleBox(TOleContainer& Container, QWidget* Parent) : QWidget(Parent), O(Container) {}
    QString Kind;
    bool Damaged = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, ToColor(O.Color));
        // The icon and its margins at the parent's zoom, like the kind's text below it.
        const int zoom = O.Parent() ? O.Parent()->ChildZoomPercent() : 100;
        auto z = [zoom](int v) { return std::max(1, MulDiv(v, zoom, 100)); };
        const int icon = std::min({z(32), r.width() - z(8), r.height() - z(24)});
        const QRect page((r.width() - icon) / 2, z(4), std::max(icon, z(8)), std::max(icon, z(8)));
        if (Damaged) {
            p.setPen(QPen(Qt::darkRed, z(2)));
            p.drawLine(page.topLeft(), page.bottomRight());
            p.drawLine(page.topRight(), page.bottomLeft());
        } else {
            // A sheet with a folded corner and a few lines of text.
            const int fold = page.width() / 4;
            QPolygon sheet;
            sheet << page.topLeft() << QPoint(page.right() - fold, page.top())
                  << QPoint(page.right(), page.top() + fold) << page.bottomRight() << page.bottomLeft();
            p.setBrush(Qt::white);
            p.setPen(Qt::black);
            p.drawPolygon(sheet);
            p.drawPolyline(QPolygon() << QPoint(page.right() - fold, page.top())
                                      << QPoint(page.right() - fold, page.top() + fold)
                                      << QPoint(page.right(), page.top() + fold));
            p.setPen(Qt::gray);
            for (int y = page.top() + fold + z(4); y < page.bottom() - z(2); y += z(4))
                p.drawLine(page.left() + z(4), y, page.right() - z(4), y);
        }
        p.setPen(Damaged ? QColor(Qt::darkRed) : QColor(Qt::black));
        const QRect textRect(z(2), page.bottom() + z(2), r.width() - z(4), r.height() - page.bottom() - z(3));
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   fontMetrics().elidedText(Kind, Qt::ElideMiddle, textRect.width() * 2));
        if (O.State() == osOpen) p.fillRect(r, QBrush(Qt::gray, Qt::BDiagPattern));
        if (O.BorderStyle == bsSingle) {
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (hasFocus()) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(r.adjusted(2, 2, -3, -3));
        }
    }

private:
    TOleContainer& O;
};

class TOlePeer : public TWidgetPeer {
public:
    TOlePeer(TOleContainer& Container, QWidget* Parent)
        : TWidgetPeer(Container, new TOleBox(Container, Parent)), O(Container) {}

protected:
    TOleBox* Box() const { return static_cast<TOleBox*>(Widget()); }
    void Apply() override {
        TOleBox* b = Box();
        if (!O.HasObject()) {
            b->Kind = QString();
            b->Damaged = false;
        } else if (!ReadCompoundFile(O.ObjectData()).Valid) {
            b->Kind = "damaged object";
            b->Damaged = true;
        } else {
            b->Kind = FromAnsi(DescribeCompoundObject(O.ObjectData()));
            b->Damaged = false;
        }
        b->update();
    }
    // An object that activates on focus opens on a double click too (the hint asks for one): once its
    // window was closed, the box still has the focus and would not open again otherwise.
    void DoubleClick() override {
        if (O.AutoActivate != aaManual && O.HasObject()) O.DoVerb(ovPrimary);
    }
    // An object that activates on focus opens when the user moves the focus onto it (Tab, a click, the view's
    // Enter), not when the window gets the focus back, e.g. after the object's own window closed: that would
    // open it again at once.
    void FocusGained(Qt::FocusReason Reason) override {
        if (O.AutoActivate != aaGetFocus || !O.HasObject() || O.State() == osOpen) return;
        if (Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason) return;
        O.DoVerb(ovPrimary);
    }
    bool EnterKey() override {
        if (!O.HasObject()) return false;
        O.DoVerb(ovPrimary);
        return true;
    }

private:
    TOleContainer& O;
};

template <class Peer, class Control>
std::unique_ptr<TControlPeer> Make(Control& C, QWidget* Parent) {
    auto peer = std::make_unique<Peer>(C, Parent);
    peer->Show();
    return peer;
}

std::unique_ptr<TControlPeer> CreatePeer(TControl& Control, void* NativeParent) {
    auto* parent = static_cast<QWidget*>(NativeParent);
    if (auto* c = dynamic_cast<TButton*>(&Control)) return Make<TButtonPeer>(*c, parent);
    if (auto* c = dynamic_cast<TEdit*>(&Control)) return Make<TEditPeer>(*c, parent);
    if (auto* c = dynamic_cast<TMemo*>(&Control)) return Make<TMemoPeer>(*c, parent);
    if (auto* c = dynamic_cast<TComboBox*>(&Control)) return Make<TComboBoxPeer>(*c, parent);
    if (auto* c = dynamic_cast<TcxCheckBox*>(&Control)) return Make<TCheckBoxPeer>(*c, parent);
    if (auto* c = dynamic_cast<TOleContainer*>(&Control)) return Make<TOlePeer>(*c, parent);
    return nullptr;  // a class without a widget stays headless (panels print from their properties)
}

}  // namespace

QWidget* ControlWidget(const TControlPeer* Peer) {
    auto* p = dynamic_cast<const TWidgetPeer*>(Peer);
    return p ? p->Widget() : nullptr;
}

void InstallQtControlPeers() {
    SetControlPeerFactory(CreatePeer);
    InstallQtOleObjectWindow();
}

}  // namespace kvd::qt
