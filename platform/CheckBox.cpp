/*
 * Describes how a check box, its Properties object and its edit styles are streamed: which named
 * properties exist, their defaults, and when each is written. Each PropertyTable builds its table
 * once, on first call, in a function-local static shared by all instances. Edit style values go
 * through getter/setter lambdas. Each setter also sets that value's bit in AssignedValues, and the
 * matching Stored predicate writes the value only when its bit is set. The DefineProperties
 * overrides add stream entries outside the tables: Caption, IsFontAssigned, Height and Width.
 */
#include "platform/CheckBox.h"

#include "platform/ControlProperties.h"
#include "platform/Filer.h"

namespace kvd {

namespace {
// Each expansion defines a function returning a static name list that is built on its first call,
// and C++ makes that first initialization thread-safe.
#define KVD_NAMES(Fn, ...)                          \
    const TEnumNames& Fn() {                        \
        static const TEnumNames names{__VA_ARGS__}; \
        return names;                               \
    }
KVD_NAMES(StateNames, "cbsUnchecked", "cbsChecked", "cbsGrayed")
KVD_NAMES(NullStyleNames, "nssGrayedChecked", "nssInactive", "nssUnchecked")
KVD_NAMES(EditBorderStyleNames, "ebsNone", "ebsSingle", "ebsThick", "ebsFlat", "ebs3D", "ebsUltraFlat",
          "ebsOffice11")
KVD_NAMES(EdgeNames, "bLeft", "bTop", "bRight", "bBottom")
KVD_NAMES(FontStyleNames, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
KVD_NAMES(ButtonStyleNames, "btsDefault", "btsFlat", "bts3D", "btsUltraFlat", "btsHotFlat", "btsOffice11",
          "btsSimple")
KVD_NAMES(ButtonTransparencyNames, "ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive",
          "ebtHideUnselected")
KVD_NAMES(PopupBorderStyleNames, "epbsDefault", "epbsSingle", "epbsFrame3D", "epbsFlat")
#undef KVD_NAMES

using S = TcxEditStyle;
// Reads a field of the edit style through a pointer to member.
template <class M>
auto Get(M S::*f) {
    return [f](const S& s) { return s.*f; };
}
// Writing a value, including reading one from a stream, marks it as assigned, so it is written out
// again on save.
template <class M>
auto Put(M S::*f, uint32_t bit) {
    return [f, bit](S& s, M v) {
        s.*f = v;
        s.AssignedValues |= bit;
    };
}
// This is the Stored predicate: a value is written only while its assigned bit is set.
auto IsAssigned(uint32_t bit) {
    return [bit](const S& s) { return (s.AssignedValues & bit) != 0; };
}
}  // namespace

const TPropertyTable* TcxCheckBoxProperties::PropertyTable() const {
    using P = TcxCheckBoxProperties;
    static const TPropertyTable table = TPropertyTable::Build<P>([](auto& b) {
        b.Enumeration("Alignment", AlignmentNames(), &P::Alignment).Default(taLeftJustify);
        b.Boolean("AllowGrayed", &P::AllowGrayed).Default(false);
        // AssignedValues itself is streamed raw, so the bits survive even for values that are not
        // stored.
        b.Raw("AssignedValues", &P::AssignedValues);
        b.Integer("ClearKey", &P::ClearKey).Default(0);
        b.String("DisplayChecked", &P::DisplayChecked);
        b.String("DisplayUnchecked", &P::DisplayUnchecked);
        b.String("DisplayGrayed", &P::DisplayGrayed);
        b.Boolean("FullFocusRect", &P::FullFocusRect).Default(false);
        b.Object("Glyph", &P::Glyph);
        b.Integer("GlyphCount", &P::GlyphCount).Default(6);
        b.Boolean("ImmediatePost", &P::ImmediatePost).Default(false);
        b.Boolean("MultiLine", &P::MultiLine).Default(false);
        b.Enumeration("NullStyle", NullStyleNames(), &P::NullStyle).Default(nssGrayedChecked);
        b.Boolean("ReadOnly", &P::ReadOnly).Default(false);
        b.Boolean("UseAlignmentWhenInplace", &P::UseAlignmentWhenInplace).Default(false);
        // Each Value* variant is stored only when it differs from its default: true for checked,
        // Null for grayed, false for unchecked.
        b.Variant("ValueChecked", &P::ValueChecked).Stored([](const P& p) {
            return !(p.ValueChecked == TVariant::Boolean(true));
        });
        b.Variant("ValueGrayed", &P::ValueGrayed).Stored([](const P& p) {
            return !(p.ValueGrayed == TVariant::Null());
        });
        b.Variant("ValueUnchecked", &P::ValueUnchecked).Stored([](const P& p) {
            return !(p.ValueUnchecked == TVariant::Boolean(false));
        });
    });
    return &table;
}

// Caption is given only a reader, which copies the text into the owner's Text.
void TcxCheckBoxProperties::DefineProperties(TFiler& Filer) {
    Filer.DefineProperty(
        "Caption", [this](TReader& r) { FOwner.Text = r.ReadString(); }, nullptr, false);
}

const TPropertyTable* TcxEditStyle::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<S>([](auto& b) {
        b.Integer("BorderColor", Get(&S::BorderColor), Put(&S::BorderColor, svBorderColor))
            .Idents(ColorIdents())
            .Stored(IsAssigned(svBorderColor));
        b.Enumeration("BorderStyle", EditBorderStyleNames(), Get(&S::BorderStyle),
                      Put(&S::BorderStyle, svBorderStyle))
            .Stored(IsAssigned(svBorderStyle));
        b.Integer("Color", Get(&S::Color), Put(&S::Color, svColor))
            .Idents(ColorIdents())
            .Stored(IsAssigned(svColor));
        b.Set("Edges", EdgeNames(), Get(&S::Edges), Put(&S::Edges, svEdges)).Stored(IsAssigned(svEdges));
        // Font uses the separate FontAssigned flag rather than a bit in AssignedValues.
        b.Object("Font", &S::Font).Stored([](const S& s) { return s.FontAssigned; });
        b.Boolean("HotTrack", Get(&S::HotTrack), Put(&S::HotTrack, svHotTrack))
            .Stored(IsAssigned(svHotTrack));
        // LookAndFeel and StyleController have no Stored predicate.
        b.Object("LookAndFeel", &S::LookAndFeel);
        b.Boolean("Shadow", Get(&S::Shadow), Put(&S::Shadow, svShadow)).Stored(IsAssigned(svShadow));
        b.Reference("StyleController", &S::StyleController);
        b.Integer("TextColor", Get(&S::TextColor), Put(&S::TextColor, svTextColor))
            .Idents(ColorIdents())
            .Stored(IsAssigned(svTextColor));
        b.Set("TextStyle", FontStyleNames(), Get(&S::TextStyle), Put(&S::TextStyle, svTextStyle))
            .Stored(IsAssigned(svTextStyle));
        b.Boolean("TransparentBorder", Get(&S::TransparentBorder),
                  Put(&S::TransparentBorder, svTransparentBorder))
            .Stored(IsAssigned(svTransparentBorder));
        b.Enumeration("ButtonStyle", ButtonStyleNames(), Get(&S::ButtonStyle),
                      Put(&S::ButtonStyle, svButtonStyle))
            .Stored(IsAssigned(svButtonStyle));
        b.Enumeration("ButtonTransparency", ButtonTransparencyNames(), Get(&S::ButtonTransparency),
                      Put(&S::ButtonTransparency, svButtonTransparency))
            .Stored(IsAssigned(svButtonTransparency));
        b.Enumeration("PopupBorderStyle", PopupBorderStyleNames(), Get(&S::PopupBorderStyle),
                      Put(&S::PopupBorderStyle, svPopupBorderStyle))
            .Stored(IsAssigned(svPopupBorderStyle));
    });
    return &table;
}

void TcxEditStyle::DefineProperties(TFiler& Filer) {
    // The reader restores FontAssigned, which in turn decides whether Font is stored (see the
    // predicate on Font).
    Filer.DefineProperty(
        "IsFontAssigned", [this](TReader& r) { FontAssigned = r.ReadBoolean(); },
        [](TWriter& w) { w.WriteBoolean(true); }, FontAssigned);
}

// These defaults match the overrides {TabStop 1, AutoSize 1, ParentColor 0} in the property table,
// so a change here needs the same change there.
TcxCheckBox::TcxCheckBox() {
    SetBounds(0, 0, 121, 21);
    TabStop = true;
    AutoSize = true;
    ParentColor = false;
}

const TPropertyTable* TcxCheckBox::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TcxCheckBox>([](auto& b) {
        using C = TcxCheckBox;
        // The space-separated list names the published properties. The callback registers the ones
        // specific to this control and returns true for them, and returns false for every other
        // name.
        PublishControlProperties<C>(
            b,
            "Tag Left Top Cursor Hint HelpType HelpKeyword HelpContext TabStop RepositoryItem Action Align "
            "Anchors "
            "AutoSize Caption Constraints DragCursor DragKind DragMode Enabled ParentBackground ParentColor "
            "ParentFont ParentShowHint PopupMenu Properties ShowHint State Style StyleDisabled StyleFocused "
            "StyleHot TabOrder Transparent Visible",
            {{"TabStop", 1}, {"AutoSize", 1}, {"ParentColor", 0}}, [&b](const std::string& n) {
                if (n == "RepositoryItem")
                    b.Reference(n, &C::RepositoryItem);
                else if (n == "ParentBackground")
                    b.Boolean(n, &C::ParentBackground).Default(true);
                else if (n == "Properties")
                    b.Object(n, &C::Properties);
                else if (n == "State")
                    b.Enumeration(n, StateNames(), &C::State).Default(cbsUnchecked);
                else if (n == "Style")
                    b.Object(n, &C::Style);
                else if (n == "StyleDisabled")
                    b.Object(n, &C::StyleDisabled);
                else if (n == "StyleFocused")
                    b.Object(n, &C::StyleFocused);
                else if (n == "StyleHot")
                    b.Object(n, &C::StyleHot);
                else if (n == "Transparent")
                    b.Boolean(n, &C::Transparent).Default(false);
                else
                    return false;
                return true;
            });
    });
    return &table;
}

void TcxCheckBox::DefineProperties(TFiler& Filer) {
    // The base entries come first. Height and Width are then always written, and read back through
    // SetHeight and SetWidth, with the 64-bit integer narrowed to int.
    TWinControl::DefineProperties(Filer);
    Filer.DefineProperty(
        "Height", [this](TReader& r) { SetHeight(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(Height()); }, true);
    Filer.DefineProperty(
        "Width", [this](TReader& r) { SetWidth(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(Width()); }, true);
}

}  // namespace kvd
