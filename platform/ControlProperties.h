/*
 * PublishControlProperties walks a list of property names and, for each name it knows, adds the
 * shared declaration to the builder, with its shared default or its rule for when the value is
 * stored. It then lets the class's Defaults replace the ordinal default. Any name it does not know
 * is passed to Own. The name tables used by the enumerations and sets are declared here and
 * defined in Controls.cpp. The order in Names is the order in which properties are declared, and
 * so the order in which they are stored.
 */
#pragma once
// Shared publishing of control properties: the control classes list their published property names in
// storage order, and PublishControlProperties adds each with the declaration every control shares.
// (Used by the control units; not an interface for other code.)
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "platform/Controls.h"
#include "platform/Properties.h"

namespace kvd {

// Each table lists the names by ordinal. For the enums of Controls.h the order matches the enum
// values, so AlignNames()[5] is "alClient" and alClient is 5. Each returns a reference to a table
// built once, which stays valid for the whole run.
const TEnumNames& HelpTypeNames();
const TEnumNames& AlignNames();
const TEnumNames& AnchorNames();
const TEnumNames& BiDiModeNames();
const TEnumNames& DragKindNames();
const TEnumNames& DragModeNames();
const TEnumNames& BevelEdgeNames();
const TEnumNames& BevelCutNames();
const TEnumNames& BevelKindNames();
const TEnumNames& BorderStyleNames();
const TEnumNames& ImeModeNames();
const TEnumNames& AlignmentNames();

// Adds the properties named in Names (separated by spaces) in that order. Defaults overrides the shared
// default of an ordinal property for this class; a name the shared list does not know goes to Own, which
// must add it (or the table would lose it: Own returning false raises).
template <class T>
void PublishControlProperties(TPropertyTableBuilder<T>& b, const std::string& Names,
                              const std::map<std::string, int64_t>& Defaults,
                              const std::function<bool(const std::string&)>& Own) {
    // Reading with operator>> splits on any whitespace, so runs of spaces or line breaks act as
    // one separator. An empty or blank Names adds nothing.
    std::istringstream in(Names);
    std::string n;
    while (in >> n) {
        // r stays empty when Own adds the property. So the Defaults override below is applied only
        // to declarations made here, and a Defaults entry for a name that Own handles is ignored.
        std::optional<TPropRef<T>> r;
        // Some defaults are bit sets: Anchors 3 sets bits 0 and 1 (akLeft, akTop), and BevelEdges
        // 15 sets all four edges. Caption and Text both bind T::Text, so a class publishes its
        // text under whichever name it lists. Any name outside this chain that Own does not take,
        // or any name at all when Own is empty, raises EInvalidOperation.
        if (n == "Tag")
            r = b.Integer("Tag", &T::Tag, &T::SetTag).Default(0);
        else if (n == "Left")
            r = b.Integer("Left", &T::Left, &T::SetLeft);
        else if (n == "Top")
            r = b.Integer("Top", &T::Top, &T::SetTop);
        else if (n == "Width")
            r = b.Integer("Width", &T::Width, &T::SetWidth);
        else if (n == "Height")
            r = b.Integer("Height", &T::Height, &T::SetHeight);
        else if (n == "Cursor")
            r = b.Integer("Cursor", &T::Cursor).Idents(CursorIdents()).Default(crDefault);
        else if (n == "Hint")
            r = b.String("Hint", &T::Hint);
        else if (n == "HelpType")
            r = b.Enumeration("HelpType", HelpTypeNames(), &T::HelpType).Default(htContext);
        else if (n == "HelpKeyword")
            r = b.String("HelpKeyword", &T::HelpKeyword);
        else if (n == "HelpContext")
            r = b.Integer("HelpContext", &T::HelpContext).Default(0);
        else if (n == "Action")
            r = b.Reference("Action", &T::Action);
        else if (n == "PopupMenu")
            r = b.Reference("PopupMenu", &T::PopupMenu);
        else if (n == "Align")
            r = b.Enumeration("Align", AlignNames(), &T::Align).Default(alNone);
        else if (n == "Anchors")
            r = b.Set("Anchors", AnchorNames(), &T::Anchors).Default(3);
        else if (n == "BiDiMode")
            r = b.Enumeration("BiDiMode", BiDiModeNames(), &T::BiDiMode).Stored([](const T& c) {
                // BiDiMode has no fixed default. It is written only while the control does not
                // follow its parent, so a control with ParentBiDiMode true stores no BiDiMode at
                // all. Color, Font, ShowHint and Ctl3D use the same rule with their Parent flags.
                return !c.ParentBiDiMode;
            });
        else if (n == "ParentBiDiMode")
            r = b.Boolean("ParentBiDiMode", &T::ParentBiDiMode).Default(true);
        else if (n == "Caption")
            r = b.String("Caption", &T::Text);
        else if (n == "Text")
            r = b.String("Text", &T::Text);
        else if (n == "Color")
            r = b.Integer("Color", &T::Color).Idents(ColorIdents()).Stored([](const T& c) {
                // With ParentColor true no Color is written, whatever its value, so it is read
                // back as clBtnFace or whatever the parent gives.
                return !c.ParentColor;
            });
        else if (n == "ParentColor")
            r = b.Boolean("ParentColor", &T::ParentColor).Default(true);
        else if (n == "Constraints")
            r = b.Object("Constraints", &T::Constraints);
        else if (n == "DragCursor")
            r = b.Integer("DragCursor", &T::DragCursor).Idents(CursorIdents()).Default(crDrag);
        else if (n == "DragKind")
            r = b.Enumeration("DragKind", DragKindNames(), &T::DragKind).Default(dkDrag);
        else if (n == "DragMode")
            r = b.Enumeration("DragMode", DragModeNames(), &T::DragMode).Default(dmManual);
        else if (n == "Enabled")
            r = b.Boolean("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
        else if (n == "Visible")
            r = b.Boolean("Visible", &T::Visible, &T::SetVisible).Default(true);
        else if (n == "Font")
            r = b.Object("Font", &T::Font).Stored([](const T& c) { return !c.ParentFont; });
        else if (n == "ParentFont")
            r = b.Boolean("ParentFont", &T::ParentFont).Default(true);
        else if (n == "ShowHint")
            r = b.Boolean("ShowHint", &T::ShowHint).Stored([](const T& c) { return !c.ParentShowHint; });
        else if (n == "ParentShowHint")
            r = b.Boolean("ParentShowHint", &T::ParentShowHint).Default(true);
        else if (n == "AutoSize")
            r = b.Boolean("AutoSize", &T::AutoSize).Default(false);
        else if (n == "TabOrder")
            r = b.Integer("TabOrder", &T::TabOrder).Default(-1);
        else if (n == "TabStop")
            r = b.Boolean("TabStop", &T::TabStop).Default(false);
        else if (n == "Ctl3D")
            r = b.Boolean("Ctl3D", &T::Ctl3D).Stored([](const T& c) { return !c.ParentCtl3D; });
        else if (n == "ParentCtl3D")
            r = b.Boolean("ParentCtl3D", &T::ParentCtl3D).Default(true);
        else if (n == "BevelEdges")
            r = b.Set("BevelEdges", BevelEdgeNames(), &T::BevelEdges).Default(15);
        else if (n == "BevelInner")
            r = b.Enumeration("BevelInner", BevelCutNames(), &T::BevelInner).Default(bvRaised);
        else if (n == "BevelOuter")
            r = b.Enumeration("BevelOuter", BevelCutNames(), &T::BevelOuter).Default(bvLowered);
        else if (n == "BevelKind")
            r = b.Enumeration("BevelKind", BevelKindNames(), &T::BevelKind).Default(bkNone);
        else if (n == "ImeMode")
            r = b.Enumeration("ImeMode", ImeModeNames(), &T::ImeMode).Default(imDontCare);
        else if (n == "ImeName")
            r = b.String("ImeName", &T::ImeName);
        else if (!Own || !Own(n))
            throw EInvalidOperation("No declaration for the published property " + n);
        // The class default is set after the shared one and replaces it. For example, Defaults
        // {"TabStop", 1} makes TabStop's default true instead of false, so a false TabStop is then
        // the one that gets stored.
        if (r) {
            // The lookup matches the published name exactly.
            auto d = Defaults.find(n);
            if (d != Defaults.end()) r->Default(d->second);
        }
    }
}

}  // namespace kvd
