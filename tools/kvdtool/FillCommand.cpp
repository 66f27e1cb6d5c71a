// kvdtool fill: a document's controls filled in from a JSON object of names and values, written again in
// the document's own kind. Every value is checked first; one that does not fit writes nothing.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "container/DocumentContainers.h"
#include "platform/Streams.h"
#include "tools/kvdtool/Commands.h"
#include "tools/kvdtool/FormDocument.h"
#include "tools/kvdtool/FormFields.h"

namespace kvdtool {

namespace {

using namespace kvd;

int Usage(const std::string& Error) {
    if (!Error.empty()) std::fprintf(stderr, "kvdtool fill: %s\n", Error.c_str());
    std::fputs("usage: kvdtool fill IN DATA.json OUT [--password P] [--secure] [--out-password Q]\n", stderr);
    return 2;
}

int Failed(std::string Message) {
    if (!Message.empty() && Message.back() == '.') Message.pop_back();
    std::fprintf(stderr, "kvdtool fill: %s; nothing was written\n", Message.c_str());
    return 1;
}

TFormValue ToFormValue(const QJsonValue& V) {
    TFormValue out;
    switch (V.type()) {
        case QJsonValue::String:
            out.Kind = TFormValue::fvString;
            out.Text = V.toString().toStdU16String();
            break;
        case QJsonValue::Array:
            out.Kind = TFormValue::fvLines;
            for (const QJsonValue& line : V.toArray()) {
                if (!line.isString()) {
                    out.Kind = TFormValue::fvOther;
                    out.TypeName = "an array holding something other than strings";
                    break;
                }
                out.Lines.push_back(line.toString().toStdU16String());
            }
            break;
        case QJsonValue::Double: {
            // JSON numbers are doubles here; whole numbers up to 2^53 are exact.
            const double d = V.toDouble();
            if (std::floor(d) != d) {
                out.TypeName = "a number that is not a whole number";
            } else if (std::fabs(d) > 9007199254740992.0) {
                out.TypeName = "a number too large to be exact";
            } else {
                out.Kind = TFormValue::fvInteger;
                out.Integer = static_cast<int64_t>(d);
            }
            break;
        }
        case QJsonValue::Bool:
            out.TypeName = V.toBool() ? "true" : "false";
            break;
        case QJsonValue::Null:
            out.TypeName = "null";
            break;
        default:
            out.TypeName = "an object";
            break;
    }
    return out;
}

// The field a DATA name means: the item of that name, or when no item has it, the control of that name.
// Returns nullptr with Error set when no field or more than one has the name.
TFormField* FindField(std::vector<TFormField>& Fields, const std::string& Name, std::string& Error) {
    std::vector<TFormField*> found;
    for (TFormField& f : Fields)
        if (f.ItemName == Name) found.push_back(&f);
    if (found.empty())
        for (TFormField& f : Fields)
            if (f.ControlName == Name) found.push_back(&f);
    if (found.size() == 1) return found[0];
    Error = found.empty()
                ? "the document has no control item or control of this name"
                : std::to_string(found.size()) + " controls have this name, so it does not say which";
    return nullptr;
}

std::string Quoted(const std::string& Name) { return "\"" + Name + "\""; }

// The names the top-level object of valid JSON Text gives more than once (a JSON object keeps only one of
// them, which would fill in one value silently and drop the other).
std::vector<std::string> RepeatedNames(const QByteArray& Text) {
    std::map<QString, int> seen;
    std::vector<std::string> repeated;
    int depth = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        if (c != '"') continue;
        const qsizetype start = i;
        for (++i; i < Text.size() && Text[i] != '"'; ++i)
            if (Text[i] == '\\') ++i;
        if (depth != 1) continue;
        qsizetype next = i + 1;
        while (next < Text.size() &&
               (Text[next] == ' ' || Text[next] == '\t' || Text[next] == '\r' || Text[next] == '\n'))
            ++next;
        if (next >= Text.size() || Text[next] != ':') continue;  // a string value, not a name
        // The name decoded the way the parser decodes it, escapes included.
        const QJsonArray one = QJsonDocument::fromJson("[" + Text.mid(start, i - start + 1) + "]").array();
        const QString name = one.isEmpty() ? QString() : one.at(0).toString();
        if (++seen[name] == 2) repeated.push_back(name.toStdString());
    }
    return repeated;
}

int FillCommand(const std::vector<std::string>& Args) {
    TFormArgs args;
    std::string error;
    if (!ParseFormArgs(Args, true, args, error)) return Usage(error);
    if (args.Files.size() != 3) return Usage("expected an input document, a data file and an output file");
    const std::string& in = args.Files[0];
    const std::string& dataFile = args.Files[1];
    const std::string& out = args.Files[2];

    QJsonObject data;
    try {
        TMemoryStream bytes;
        bytes.LoadFromFile(dataFile);
        QJsonParseError parseError;
        const QJsonDocument json =
            QJsonDocument::fromJson(QByteArray::fromStdString(bytes.ToString()), &parseError);
        if (json.isNull())
            return Failed(dataFile + " is not valid JSON (at byte " + std::to_string(parseError.offset) +
                          ": " + parseError.errorString().toStdString() + ")");
        if (!json.isObject())
            return Failed(dataFile + " must hold one JSON object that maps names to values");
        data = json.object();
        const std::vector<std::string> repeated = RepeatedNames(QByteArray::fromStdString(bytes.ToString()));
        if (!repeated.empty()) {
            for (const std::string& name : repeated)
                std::fprintf(stderr, "kvdtool fill: %s: the name is given more than once\n",
                             Quoted(name).c_str());
            return Failed(dataFile + " gives a name more than once");
        }
    } catch (const std::exception& e) {
        return Failed(e.what());
    }

    try {
        TFormDocument doc(in, args.Password, args.Secure);
        if (args.HasOutPassword && !doc.IsContainer())
            return Failed("--out-password applies to containers; " + in + " is a plain document");
        std::vector<TFormField> fields = CollectFormFields(doc.Data());

        // Every name and value is checked, and every problem reported, before anything is written.
        std::vector<std::string> problems;
        std::map<const TFormField*, std::string> filledBy;
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            const std::string name = it.key().toStdString();
            std::string why;
            TFormField* field = FindField(fields, name, why);
            if (field) {
                auto [at, added] = filledBy.emplace(field, name);
                if (!added) {
                    why = "names the same control as " + Quoted(at->second);
                } else {
                    const TFormValue value = ToFormValue(it.value());
                    why = FillFormField(*field, value);
                    if (!why.empty() && value.Kind == TFormValue::fvOther)
                        why += " (given " + value.TypeName + ")";
                    if (!why.empty())
                        why = "(" + field->Control->ClassName() +
                              (field->ControlName == name ? "" : " " + Quoted(field->ControlName)) +
                              "): " + why;
                }
            }
            if (!why.empty()) problems.push_back(Quoted(name) + (why[0] == '(' ? " " : ": ") + why);
        }
        if (!problems.empty()) {
            for (const std::string& p : problems) std::fprintf(stderr, "kvdtool fill: %s\n", p.c_str());
            return Failed(std::to_string(problems.size()) + (problems.size() == 1 ? " value" : " values") +
                          " could not be filled in");
        }
        // The output is protected as the input was, unless a new password is given ("" for none).
        doc.Save(out, args.HasOutPassword ? args.OutPassword
                      : doc.IsProtected() ? args.Password
                                          : std::string());
    } catch (const std::exception& e) {
        return Failed(e.what());
    }
    return 0;
}

const TCommandRegistration fillRegistration("fill", FillCommand);

}  // namespace

}  // namespace kvdtool
