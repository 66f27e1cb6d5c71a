/*
 * Round-trips a whole TRVStyle sheet through the component property stream. WriteSheet writes the
 * sheet's properties and a closing list-end marker into memory, and ReadSheet reads them back
 * between BeginLoading and EndLoading. The tests check that sheet settings left at their defaults
 * are not written. They also check that settings, style collections and style templates come back,
 * and that writing them again gives the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/RVStyle.h"
#include "platform/Filer.h"
#include "platform/Streams.h"
#include "rvf/ComponentStream.h"

namespace kvd {
namespace {

std::string WriteSheet(const TRVStyle& s) {
    TMemoryStream m;
    TWriter w(m);
    WriteProperties(w, s);
    // Closes the property list that WriteProperties opened, so the bytes form one complete list
    // for ReadSheet.
    w.WriteListEnd();
    return m.ToString();
}

void ReadSheet(const std::string& bytes, TRVStyle& s) {
    TMemoryStream m(bytes);
    TReader r(m);
    s.BeginLoading();
    ReadProperties(r, s);
    s.EndLoading();
}

TEST(StyleSheetSettings, DefaultsWriteOnlyTheCollections) {
    TRVStyle s;
    std::string b = WriteSheet(s);
    // Each name is searched for with its length byte in front, as property names are stored, so a
    // short name cannot match inside a longer one.
    for (const char* n : {"TextStyles", "ParaStyles", "ListStyles", "StyleTemplates"})
        EXPECT_NE(b.find(std::string(1, static_cast<char>(strlen(n))) + n), std::string::npos) << n;
    for (const char* n :
         {"DefTabWidth", "LineSelectCursor", "SelColor", "UseSound", "SelectionMode", "DefCodePage"})
        EXPECT_EQ(b.find(std::string(1, static_cast<char>(strlen(n))) + n), std::string::npos) << n;
}

TEST(StyleSheetSettings, MainWindowSheetWithTemplatesRoundTrips) {
    TRVStyle s;
    ApplyMainWindowStyleSheet(s);
    s.SelectionStyle = rvssLines;
    s.DefCodePage = 1251;
    TRVStyleTemplate& normal = s.StyleTemplates().Add();
    normal.SetName("Normal");
    normal.TextStyle.Size = 12;
    normal.ValidTextProperties = rvfiSize;
    TRVStyleTemplate& heading = s.StyleTemplates().Add();
    // The child names its parent only by Id, so after reading, Parent() must resolve to the read
    // copy of the template.
    heading.SetParentId(normal.Id());
    heading.ParaStyle.SpaceBefore = 10;
    std::string b = WriteSheet(s);
    // A template part has no common properties to write.
    EXPECT_EQ(b.find("TextStyle.StyleName"), std::string::npos);

    TRVStyle t;
    ReadSheet(b, t);
    EXPECT_EQ(t.JumpCursor, crHandPoint);
    EXPECT_TRUE(t.FullRedraw);
    EXPECT_EQ(t.HoverColor, clRed);
    EXPECT_EQ(t.CheckpointColor, clLime);
    EXPECT_EQ(t.SelectionStyle, rvssLines);
    EXPECT_EQ(t.DefCodePage, 1251);
    ASSERT_EQ(t.TextStyles().Count(), 1);
    EXPECT_EQ(t.TextStyles()[0].StyleName, "Normal");
    // The sheet's own JumpCursor is crHandPoint while the text style keeps crDefault, so the two
    // settings are read separately.
    EXPECT_EQ(t.TextStyles()[0].JumpCursor, crDefault);
    ASSERT_EQ(t.ParaStyles().Count(), 3);
    EXPECT_EQ(t.ParaStyles()[1].RightIndent, 76);
    ASSERT_EQ(t.StyleTemplates().Count(), 2);
    // NormalStyle resolves to the read template named "Normal", which is the first one.
    EXPECT_EQ(t.StyleTemplates().NormalStyle(), &t.StyleTemplates()[0]);
    EXPECT_EQ(t.StyleTemplates()[0].Id(), normal.Id());
    EXPECT_EQ(t.StyleTemplates()[0].TextStyle.Size, 12);
    EXPECT_EQ(t.StyleTemplates()[1].Parent(), &t.StyleTemplates()[0]);
    EXPECT_EQ(t.StyleTemplates()[1].ParaStyle.SpaceBefore, 10);
    // Writing the sheet that was read gives back byte for byte what was read.
    EXPECT_EQ(WriteSheet(t), b);
}

}  // namespace
}  // namespace kvd
