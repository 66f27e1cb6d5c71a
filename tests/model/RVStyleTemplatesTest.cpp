/*
 * Tests for a sheet's style templates. They cover default names built from the smallest free
 * counter, identifiers drawn on first use, and parent links set by identifier. They check that
 * circular parents are refused at once, or at the end of loading, and how deleting, renaming and
 * collection assignment keep the "Normal" default and the parent links. Templates are made with
 * Add and linked with SetParentId. Outside loading, SetParentId resolves Parent() at once. Between
 * BeginLoading and EndLoading, on the collection or its sheet, it only records the identifier.
 */
#include <gtest/gtest.h>

#include "model/RVStyle.h"

namespace kvd {
namespace {

// Passes only if f throws EZovaVaveError with exactly this message. A call that returns normally
// adds a failure, and an exception of any other type propagates out of the test.
void ExpectZovaVaveError(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const EZovaVaveError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(RVStyleTemplates, NewTemplatesTakeSmallestFreeCounter) {
    TRVStyle s;
    TRVStyleTemplateCollection& t = s.StyleTemplates();
    EXPECT_EQ(t.Add().Name(), "Style 1");
    EXPECT_EQ(t.Add().Name(), "Style 2");
    EXPECT_EQ(t.Add().Name(), "Style 3");
    t.Delete(0);
    // After Delete(0) the names in use are "Style 2" and "Style 3", so the freed counter 1 is
    // reused before 4.
    EXPECT_EQ(t.Add().Name(), "Style 1");
    // After the Add above, index 0 holds "Style 2", because the new template went to the end.
    t[0].SetName("Style 4");  // frees "Style 2"
    EXPECT_EQ(t.Add().Name(), "Style 2");
    // Counters 1 to 4 are now all taken, so the next name uses 5.
    EXPECT_EQ(t.Add().Name(), "Style 5");
}

TEST(RVStyleTemplates, NamePatternIsNotAPrintfFormat) {
    TRVStyleTemplateCollection t;
    t.DefStyleName = "%s%% Custom %d %n";
    // Only %d becomes the counter and %% collapses to one percent sign; %s and %n stay as literal
    // text.
    EXPECT_EQ(t.Add().Name(), "%s% Custom 1 %n");
}

// HasId is false until Id() is first read; that read draws a positive value, and later reads
// return it unchanged. FindById returns nullptr for an identifier that no template holds.
TEST(RVStyleTemplates, IdsArePositiveUniqueAndLazy) {
    TRVStyleTemplateCollection t;
    TRVStyleTemplate& a = t.Add();
    TRVStyleTemplate& b = t.Add();
    EXPECT_FALSE(a.HasId());
    int ia = a.Id();
    EXPECT_GT(ia, 0);
    EXPECT_EQ(a.Id(), ia);
    EXPECT_NE(b.Id(), ia);
    EXPECT_EQ(t.FindById(ia), &a);
    EXPECT_EQ(t.FindById(-1), nullptr);
}

TEST(RVStyleTemplates, ParentResolvesAtOnceOutsideLoading) {
    TRVStyleTemplateCollection t;
    TRVStyleTemplate& a = t.Add();
    TRVStyleTemplate& b = t.Add();
    b.SetParentId(a.Id());
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(b.ParentId(), a.Id());
    // -1 is the "no parent" value, and setting it clears Parent().
    b.SetParentId(-1);
    EXPECT_EQ(b.Parent(), nullptr);
}

TEST(RVStyleTemplates, CircularParentIsRefused) {
    TRVStyleTemplateCollection t;
    TRVStyleTemplate& a = t.Add();
    TRVStyleTemplate& b = t.Add();
    TRVStyleTemplate& c = t.Add();
    b.SetParentId(a.Id());
    c.SetParentId(b.Id());
    // Making a the child of c would close the loop a→c→b→a. The setter throws and leaves a with
    // ParentId -1 and no Parent.
    ExpectZovaVaveError([&] { a.SetParentId(c.Id()); }, "Circular references are not allowed");
    EXPECT_EQ(a.ParentId(), -1);
    EXPECT_EQ(a.Parent(), nullptr);
    // A template naming itself is the shortest cycle and is refused the same way.
    ExpectZovaVaveError([&] { a.SetParentId(a.Id()); }, "Circular references are not allowed");
    EXPECT_EQ(a.ParentId(), -1);
    // The rest of the chain is untouched.
    EXPECT_EQ(c.Parent(), &b);
    EXPECT_EQ(b.Parent(), &a);
}

// While the sheet is loading, SetParentId only stores the identifier, so it can name a parent that
// is not there yet. EndLoading resolves all links, leaves the loading state and then throws for
// the cycle 10→20→10.
TEST(RVStyleTemplates, LoadingDefersResolutionAndRefusesCycleAtTheEnd) {
    TRVStyle s;
    TRVStyleTemplateCollection& t = s.StyleTemplates();
    s.BeginLoading();
    TRVStyleTemplate& a = t.Add();
    TRVStyleTemplate& b = t.Add();
    a.SetId(10);
    a.SetParentId(20);  // not yet there
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(a.ParentId(), 20);
    b.SetId(20);
    b.SetParentId(10);
    ExpectZovaVaveError([&] { s.EndLoading(); }, "Circular references are not allowed");
    EXPECT_FALSE(t.Loading());
    // Exactly one link of the cycle was broken.
    EXPECT_EQ((a.ParentId() == -1) + (b.ParentId() == -1), 1);
    // The link that was kept still points at the other template.
    EXPECT_TRUE(a.Parent() == &b || b.Parent() == &a);
}

TEST(RVStyleTemplates, LoadingResolvesForwardLinks) {
    TRVStyleTemplateCollection t;
    // The collection itself, not a sheet, is put into the loading state here; EndLoading finds the
    // parent that was added after the child.
    t.BeginLoading();
    TRVStyleTemplate& child = t.Add();
    TRVStyleTemplate& parent = t.Add();
    child.SetParentId(99);
    parent.SetId(99);
    t.EndLoading();
    EXPECT_EQ(child.Parent(), &parent);
}

// Naming a template "Normal" makes it NormalStyle. Deleting it clears NormalStyle and resets each
// child's ParentId to -1.
TEST(RVStyleTemplates, DeletingParentDetachesChildrenAndDefault) {
    TRVStyleTemplateCollection t;
    TRVStyleTemplate& normal = t.Add();
    normal.SetName("Normal");
    EXPECT_EQ(t.NormalStyle(), &normal);
    TRVStyleTemplate& child = t.Add();
    child.SetParentId(normal.Id());
    t.Delete(normal.Index());
    EXPECT_EQ(t.NormalStyle(), nullptr);
    EXPECT_EQ(child.ParentId(), -1);
    EXPECT_EQ(child.Parent(), nullptr);
}

// NormalStyle follows the name. Renaming it away clears NormalStyle, and the next template given
// the name takes it.
TEST(RVStyleTemplates, RenamingMovesTheDefault) {
    TRVStyleTemplateCollection t;
    TRVStyleTemplate& a = t.Add();
    TRVStyleTemplate& b = t.Add();
    a.SetName("Normal");
    EXPECT_EQ(t.NormalStyle(), &a);
    a.SetName("Body");
    EXPECT_EQ(t.NormalStyle(), nullptr);
    b.SetName("Normal");
    EXPECT_EQ(t.NormalStyle(), &b);
}

TEST(RVStyleTemplates, PartsHaveNoCommonProperties) {
    TRVStyleTemplate tpl;
    const std::string msg = "This property is not valid here";
    // A template's text part, paragraph part and template list style all refuse the common style
    // fields (name, standard flag, base style, template id) with this message.
    ExpectZovaVaveError([&] { tpl.TextStyle.SetStyleName("x"); }, msg);
    ExpectZovaVaveError([&] { tpl.TextStyle.SetStandard(false); }, msg);
    ExpectZovaVaveError([&] { tpl.ParaStyle.SetBaseStyleNo(1); }, msg);
    ExpectZovaVaveError([&] { tpl.ParaStyle.SetStyleTemplateId(3); }, msg);
    TRVSTListInfo list;
    ExpectZovaVaveError([&] { list.SetStyleName("x"); }, msg);

    // Formatting comes across from a sheet style; the common part does not.
    TFontInfo f;
    f.StyleName = "Heading";
    f.Size = 16;
    f.StyleTemplateId = 7;
    // Assign from a sheet text style copies formatting such as Size but leaves the part's common
    // fields at their class defaults, -1 and "Font Style".
    tpl.TextStyle.Assign(f);
    EXPECT_EQ(tpl.TextStyle.Size, 16);
    const TCustomRVInfo& asBase = tpl.TextStyle;
    EXPECT_EQ(asBase.StyleTemplateId, -1);
    EXPECT_EQ(asBase.StyleName, "Font Style");
    // And back: a sheet style keeps its own common part.
    TFontInfo g;
    g.StyleName = "Mine";
    g.Assign(tpl.TextStyle);
    EXPECT_EQ(g.StyleName, "Mine");
    EXPECT_EQ(g.Size, 16);
}

// SetStyleTemplates copies the templates into b and rebuilds the links there: NormalStyle and
// Parent point at b's own templates, and Id values and ValidTextProperties come across.
TEST(RVStyleTemplates, CollectionAssignKeepsLinks) {
    TRVStyle a, b;
    TRVStyleTemplate& n = a.StyleTemplates().Add();
    n.SetName("Normal");
    n.ParaStyle.SpaceAfter = 6;
    TRVStyleTemplate& h = a.StyleTemplates().Add();
    h.SetParentId(n.Id());
    h.ValidTextProperties = rvfiSize | rvfiBold;
    b.SetStyleTemplates(a.StyleTemplates());
    TRVStyleTemplateCollection& t = b.StyleTemplates();
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.NormalStyle(), &t[0]);
    EXPECT_EQ(t[1].Parent(), &t[0]);
    EXPECT_EQ(t[0].ParaStyle.SpaceAfter, 6);
    EXPECT_EQ(t[1].ValidTextProperties, rvfiSize | rvfiBold);
}

}  // namespace
}  // namespace kvd
