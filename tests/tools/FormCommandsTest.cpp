// kvdtool form-data and fill, run as a user runs them: the sample form read, changed in every value,
// written and read again; bad data refused with its name and no output; containers kept in their kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tools/ToolRun.h"

namespace {

using kvd::test::RunTool;
using kvd::test::TRun;

// Wraps S in single quotes so a path with spaces reaches the tool as one argument of the command
// line given to RunTool; a single quote inside S is not escaped, so S must not contain one.
std::string Quote(const std::string& S) { return "'" + S + "'"; }

// Each test gets a fresh scratch directory, created in SetUp and deleted with all its files in
// TearDown, so no output from one test is seen by the next; Form is the sample form under the
// source tree and is only ever read.
class FormCommands : public testing::Test {
protected:
    std::filesystem::path Dir;
    const std::string Form = std::string(KVD_SOURCE_DIR) + "/examples/form.kvd";
    void SetUp() override {
        // The process id in the name keeps two runs of the suite at the same time from sharing or
        // deleting each other's files.
        Dir = std::filesystem::temp_directory_path() / ("kvd_form_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    static std::string Read(const std::string& File) {
        std::ifstream in(File, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream is flushed and closed at the end of its statement, before the path is
    // returned, so the tool always reads the whole text; an earlier file of the same name is
    // overwritten, which lets the loops reuse one name.
    std::string WriteData(const std::string& Name, const std::string& Json) const {
        std::ofstream(Path(Name), std::ios::binary) << Json;
        return Path(Name);
    }
    // The controls of a form-data run, by item name.
    static QJsonObject Controls(const std::string& Json) {
        QJsonObject byName;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(Json));
        // A later control with the same name replaces an earlier one; output that is not JSON, or
        // has no "controls" array, gives an empty object, so lookups then yield empty values
        // instead of crashing.
        for (const QJsonValue& c : doc.object().value("controls").toArray())
            byName.insert(c.toObject().value("name").toString(), c);
        return byName;
    }
    // Options is appended as given, such as a password option; a non-zero status is recorded with
    // the file name but does not stop the test, and the caller gets whatever Controls parses from
    // the output.
    QJsonObject FormData(const std::string& File, const std::string& Options = "") {
        const TRun r = RunTool("form-data " + Quote(File) + " " + Options);
        EXPECT_EQ(r.Status, 0) << File;
        return Controls(r.Out);
    }
};

TEST_F(FormCommands, TheSampleFormListsEveryControlInDocumentOrder) {
    const TRun r = RunTool("form-data " + Form);
    ASSERT_EQ(r.Status, 0);
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object().value("controls").toArray();
    QStringList order;
    // Joining class and control name into one string checks the number of controls, their classes
    // and their order with a single comparison.
    for (const QJsonValue& c : list)
        order << c.toObject().value("class").toString() + ":" + c.toObject().value("control").toString();
    EXPECT_EQ(
        order.join(' '),
        "TEdit:NameEdit TEdit:CustomerEdit TEdit:PinEdit TComboBox:DeliveryCombo TComboBox:CountryCombo "
        "TMemo:NotesMemo TcxCheckBox:NewsletterCheck TcxCheckBox:GiftCheck TOleContainer:TermsObject "
        "TButton:SubmitButton TEdit:RemarkEdit");
    const QJsonObject c = Controls(r.Out);
    EXPECT_EQ(c["CustomerEdit"].toObject().value("value"), "K-1024");
    EXPECT_EQ(c["CustomerEdit"].toObject().value("readOnly"), true);
    EXPECT_EQ(c["PinEdit"].toObject().value("maxLength"), 6);
    EXPECT_EQ(c["DeliveryCombo"].toObject().value("itemIndex"), 0);
    EXPECT_EQ(c["DeliveryCombo"].toObject().value("dropDownList"), true);
    EXPECT_EQ(c["NotesMemo"].toObject().value("value"), QJsonArray({"Please ring twice."}));
    EXPECT_EQ(c["GiftCheck"].toObject().value("value"), "grayed");
    EXPECT_EQ(c["SubmitButton"].toObject().value("value"), "Submit");
    // A control with no value has no "value" key at all, rather than a null one.
    EXPECT_FALSE(c["TermsObject"].toObject().contains("value"));
    // The edit box inside the order table: the table's item index and the cell's row and column.
    const QJsonObject remark = c["RemarkEdit"].toObject();
    // Item 51 is the table's index among the top-level items; row and col pick the cell, and
    // cellItem is the edit box's index inside that cell.
    EXPECT_EQ(remark.value("item"), 51);
    EXPECT_EQ(remark.value("row"), 3);
    EXPECT_EQ(remark.value("col"), 3);
    EXPECT_EQ(remark.value("cellItem"), 1);
}

TEST_F(FormCommands, EveryValueChangedIsReadBackAndNothingElseChanges) {
    // Keys are the names form-data reports; the value's JSON kind depends on the control: a string
    // for an edit box, a string or an item index for a combo box, an array of lines for a memo and
    // a state word for a check box.
    const std::string data = WriteData("data.json", R"({
        "NameEdit": "Zoë Ångström", "PinEdit": "123456", "RemarkEdit": "fragile, handle with care",
        "DeliveryCombo": "Collect in person", "CountryCombo": 3,
        "NotesMemo": ["Leave it at the door.", "", "Thank you!"],
        "NewsletterCheck": "checked", "GiftCheck": "unchecked"})");
    ASSERT_EQ(RunTool("fill " + Form + " " + data + " " + Path("out.kvd")).Status, 0);
    const QJsonObject before = FormData(Form);
    const QJsonObject after = FormData(Path("out.kvd"));
    auto value = [&](const char* Name) { return after[Name].toObject().value("value"); };
    EXPECT_EQ(value("NameEdit"), "Zoë Ångström");
    EXPECT_EQ(value("PinEdit"), "123456");
    EXPECT_EQ(value("RemarkEdit"), "fragile, handle with care");
    EXPECT_EQ(value("DeliveryCombo"), "Collect in person");
    // Giving the combo box the text of one of its items selects that item, so "Collect in person"
    // also sets itemIndex to 2, while index 3 for CountryCombo yields that item's text.
    EXPECT_EQ(after["DeliveryCombo"].toObject().value("itemIndex"), 2);
    EXPECT_EQ(value("CountryCombo"), "France");
    EXPECT_EQ(after["CountryCombo"].toObject().value("itemIndex"), 3);
    EXPECT_EQ(value("NotesMemo"), QJsonArray({"Leave it at the door.", "", "Thank you!"}));
    EXPECT_EQ(value("NewsletterCheck"), "checked");
    EXPECT_EQ(value("GiftCheck"), "unchecked");
    // Controls not named in the data must keep their whole record, every field included, not just
    // the value.
    for (const char* same : {"CustomerEdit", "SubmitButton", "TermsObject"})
        EXPECT_EQ(after[same], before[same]);

    // The rest of the document is what the window's Save as writes: the same as a conversion, text and all.
    ASSERT_EQ(RunTool("convert " + Form + " " + Path("converted.kvd")).Status, 0);
    EXPECT_EQ(RunTool("text " + Path("out.kvd")).Out, RunTool("text " + Path("converted.kvd")).Out);
    // With no values at all, fill must write a file byte-for-byte equal to a plain conversion, so
    // filling alters nothing but the named controls.
    ASSERT_EQ(RunTool("fill " + Form + " " + WriteData("none.json", "{}") + " " + Path("same.kvd")).Status,
              0);
    EXPECT_EQ(Read(Path("same.kvd")), Read(Path("converted.kvd")));

    // Filled again from its own output: a value given by the control's name and an item index of 0.
    ASSERT_EQ(RunTool("fill " + Path("out.kvd") + " " +
                      WriteData("again.json", R"({"CountryCombo": "Atlantis"})") + " " + Path("out.kvd"))
                  .Status,
              0);
    // "Atlantis" is not one of the items, so the combo box keeps it as typed text with no item
    // selected; input and output are the same path here, so the tool has to finish reading before
    // it writes.
    EXPECT_EQ(FormData(Path("out.kvd"))["CountryCombo"].toObject().value("itemIndex"), -1);
    // Values from the first fill survive the second one.
    EXPECT_EQ(FormData(Path("out.kvd"))["NameEdit"].toObject().value("value"), "Zoë Ångström");
}

TEST_F(FormCommands, BadDataFailsNamingItAndWritesNothing) {
    // Json is the data file's text and Says a piece the output must contain; the duplicate-name
    // case can only be caught while reading the raw text, since a parsed object keeps one entry.
    const struct {
        const char* Json;
        const char* Says;
    } cases[] = {
        {R"({"Nobody": "x"})", "\"Nobody\": the document has no control"},
        {R"({"CountryCombo": 7})", "\"CountryCombo\" (TComboBox): item index 7 is out of range"},
        {R"({"PinEdit": "1234567"})",
         "\"PinEdit\" (TEdit): the text has 7 characters; the edit box takes at most 6"},
        {R"({"CustomerEdit": "K-1"})", "\"CustomerEdit\" (TEdit): the edit box is read-only"},
        {R"({"NewsletterCheck": "grayed"})", "does not allow the grayed state"},
        {R"({"DeliveryCombo": "By drone"})", "\"DeliveryCombo\" (TComboBox): the drop-down list has no item"},
        {R"({"NotesMemo": "one line"})", "\"NotesMemo\" (TMemo): a memo takes an array"},
        {R"({"SubmitButton": "Go"})", "a button has no value"},
        {R"({"NameEdit": 1.5})", "(given a number that is not a whole number)"},
        {R"({"NameEdit": "a", "NameEdit": "b"})", "\"NameEdit\": the name is given more than once"},
        {R"({"NameEdit": "ok", "Nobody": "x"})", "\"Nobody\""},
        {R"(["NameEdit"])", "must hold one JSON object"},
        {R"({"NameEdit": )", "is not valid JSON"},
    };
    // All cases write to the same out.kvd and nothing deletes it in between, so an output left by
    // one case would also fail the existence check of every later case.
    for (const auto& k : cases) {
        const std::string data = WriteData("bad.json", k.Json);
        const TRun r = RunTool("fill " + Form + " " + data + " " + Path("out.kvd"), true);
        EXPECT_EQ(r.Status, 1) << k.Json;
        EXPECT_NE(r.Out.find(k.Says), std::string::npos) << k.Json << "\n" << r.Out;
        EXPECT_NE(r.Out.find("nothing was written"), std::string::npos) << r.Out;
        EXPECT_FALSE(std::filesystem::exists(Path("out.kvd"))) << k.Json;
    }
    // Every bad value is reported, and an existing output file stays as it was.
    std::ofstream(Path("keep.kvd")) << "previous";
    // Both entries are wrong (-1 is no item index), and both names must appear, so checking does
    // not stop at the first bad value; keep.kvd's old contents must survive.
    const TRun r =
        RunTool("fill " + Form + " " + WriteData("two.json", R"({"CountryCombo": -1, "Nobody": 1})") + " " +
                    Path("keep.kvd"),
                true);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Out.find("\"CountryCombo\""), std::string::npos);
    EXPECT_NE(r.Out.find("\"Nobody\""), std::string::npos);
    EXPECT_EQ(Read(Path("keep.kvd")), "previous");

    // An output that cannot be written says so; nothing is left behind.
    const TRun unwritable =
        RunTool("fill " + Form + " " + WriteData("ok.json", "{}") + " " + Path("missing/out.kvd"), true);
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_NE(unwritable.Out.find("Cannot create file"), std::string::npos) << unwritable.Out;
    // The missing directory is not created either.
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(FormCommands, ContainersStayContainersWithTheirPassword) {
    const std::string data = WriteData("data.json", R"({"NameEdit": "Ada"})");
    ASSERT_EQ(RunTool("pack " + Form + " " + Path("form.ckv") + " --password 'pässwort'").Status, 0);
    ASSERT_EQ(
        RunTool("fill " + Path("form.ckv") + " " + data + " " + Path("same.ckv") + " --password 'pässwort'")
            .Status,
        0);
    // Without --out-password the filled container keeps the input's password and stays protected.
    EXPECT_EQ(RunTool("probe " + Path("same.ckv")).Out, "protected\n");
    EXPECT_EQ(FormData(Path("same.ckv"), "--password 'pässwort'")["NameEdit"].toObject().value("value"),
              "Ada");

    // --out-password locks the output with a new password, after which the old one is refused with
    // status 1.
    ASSERT_EQ(RunTool("fill " + Path("form.ckv") + " " + data + " " + Path("new.ckv") +
                      " --password 'pässwort' --out-password other")
                  .Status,
              0);
    EXPECT_EQ(FormData(Path("new.ckv"), "--password other")["NameEdit"].toObject().value("value"), "Ada");
    EXPECT_EQ(RunTool("form-data " + Path("new.ckv") + " --password 'pässwort'").Status, 1);
    // An empty new password removes the protection; an unprotected container stays unprotected.
    ASSERT_EQ(RunTool("fill " + Path("form.ckv") + " " + data + " " + Path("open.ckv") +
                      " --password 'pässwort' --out-password ''")
                  .Status,
              0);
    EXPECT_EQ(RunTool("probe " + Path("open.ckv")).Out, "not protected\n");
    // A password given for an unprotected container is accepted and ignored, and the output is not
    // protected.
    ASSERT_EQ(
        RunTool("fill " + Path("open.ckv") + " " + data + " " + Path("open2.ckv") + " --password unused")
            .Status,
        0);
    EXPECT_EQ(RunTool("probe " + Path("open2.ckv")).Out, "not protected\n");

    // A secure message is locked again with the typed password written twice.
    ASSERT_EQ(RunTool("pack " + Form + " " + Path("m.stm") + " --password abcabc").Status, 0);
    // The message was packed with "abcabc" and is opened and filled with --secure and "abc".
    ASSERT_EQ(
        RunTool("fill " + Path("m.stm") + " " + data + " " + Path("m2.stm") + " --secure --password abc")
            .Status,
        0);
    EXPECT_EQ(FormData(Path("m2.stm"), "--secure --password abc")["NameEdit"].toObject().value("value"),
              "Ada");

    // Refused: a wrong password, a password the container cannot store, a new password for a plain document.
    const struct {
        std::string Args;
        const char* Says;
    } refused[] = {
        {Path("form.ckv") + " " + data + " OUT --password wrong", "invalid password"},
        {Path("form.ckv") + " " + data + " OUT --password 'pässwort' --out-password '日本'", "cannot store"},
        {Form + " " + data + " OUT --out-password x", "--out-password applies to containers"},
    };
    for (const auto& k : refused) {
        std::string args = k.Args;
        // " OUT" marks where the output path goes and is replaced, four characters, by
        // refused.ckv; the lowercase "--out-password" in the same string never matches it.
        args.replace(args.find(" OUT"), 4, " " + Path("refused.ckv"));
        const TRun r = RunTool("fill " + args, true);
        EXPECT_EQ(r.Status, 1) << k.Args;
        EXPECT_NE(r.Out.find(k.Says), std::string::npos) << r.Out;
        EXPECT_FALSE(std::filesystem::exists(Path("refused.ckv")));
    }
}

TEST_F(FormCommands, UsageErrors) {
    // Status 2 marks a wrong command line: no file, an option form-data does not take, a missing
    // output argument or an option without its value; a file that cannot be opened gives 1
    // instead.
    EXPECT_EQ(RunTool("form-data").Status, 2);
    EXPECT_EQ(RunTool("form-data " + Form + " --out-password x").Status, 2);
    // Two arguments are a usage error even though d.json was never written.
    EXPECT_EQ(RunTool("fill " + Form + " " + Path("d.json")).Status, 2);
    EXPECT_EQ(RunTool("fill " + Form + " a b --password").Status, 2);
    EXPECT_EQ(RunTool("form-data " + Path("missing.kvd")).Status, 1);
}

}  // namespace
