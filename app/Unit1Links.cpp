// The main window's hyperlinks: the target of the link under the mouse in status panel 1, "#name" targets
// scrolling to the checkpoint of that name (searched depth first through table cells), other targets opened
// through the desktop's URL handler (app/LinkOpener.h).
#include <QDir>
#include <QFileInfo>
#include <vector>

#include "app/LinkOpener.h"
#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "layout/RVTableLayout.h"
#include "model/RVItem.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"

namespace kvd::app {

namespace {

// The document y of the checkpoint on item ItemNo of Data (-1: the one after the last item, at the end):
// the view's own items, or a table cell's items where the cell's document stands in the view. A cell not
// shown has no place: the top of the document.
int CheckpointDocumentY(TCustomZovaVave& View, TCustomRVData& Data, int ItemNo) {
    TCustomRVFormattedData* doc = &View.RVData();
    if (&Data != doc) doc = View.RVData().CellDocuments.Find(&Data);
    if (!doc || !doc->Formatted()) return 0;
    return doc->GetOrigin().Y + (ItemNo < 0 ? doc->DocumentHeight : doc->GetItemY(ItemNo));
}

}  // namespace

std::string TForm1::TagToText(const TRVTag& Tag) const {
    if (ZovaVave1.RVData().TagsArePChars()) return std::string(Tag.AsString());
    return std::to_string(Tag.AsInteger());
}

std::string TForm1::JumpTarget(int id) const {
    TCustomRVFormattedData* data = nullptr;
    int itemNo = -1;
    ZovaVave1.GetJumpItem(id, data, itemNo);
    if (!data || itemNo < 0) return {};
    return TagToText(data->GetItemTag(itemNo));
}

namespace {
// Tags are text in the system code page.
QString TargetText(const std::string& Target) {
    const std::u16string w = AnsiToUnicode(1252, Target);
    return QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
}
}  // namespace

void TForm1::ZovaVave1RVMouseMove(TObject*, int id) {
    if (id == -1) {
        SetStatusPanelText(1, QString());
        return;
    }
    SetStatusPanelText(1, TargetText(JumpTarget(id)));
}

void TForm1::ZovaVave1Jump(TObject*, int id) {
    if (id == -1) {
        SetStatusPanelText(1, QString());
        return;
    }
    const std::string t = JumpTarget(id);
    SetStatusPanelText(1, TargetText(t));
    if (t.empty()) return;
    if (t[0] == '#') {
        JumpToCheckpoint(ZovaVave1, t.substr(1));
        return;
    }
    OpenLinkTarget(t);
}

void TForm1::OpenLinkTarget(const std::string& Target) {
    const QString folder = OpenDialog1.FileName.empty()
                               ? QString()
                               : QFileInfo(QString::fromStdString(OpenDialog1.FileName)).absolutePath();
    const QUrl url = LinkTargetUrl(TargetText(Target), folder);
    // A target that cannot be a URL does nothing, as one the desktop cannot open.
    if (!url.isValid()) return;
    if (!OpensWithoutAsking(url) &&
        MessageBox(LinkConfirmationText(url), kLinkConfirmationCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    LinkOpener().OpenUrl(url);
}

void TForm1::JumpToCheckpoint(TCustomZovaVave& View, const std::string& Name) {
    FindCheckpointInData(&View.RVData(), View, Name);
}

bool TForm1::FindCheckpointInData(TCustomRVData* RVData, TCustomZovaVave& View, const std::string& Name) {
    std::vector<TCustomRVData*> docs;
    for (int i = 0; i < RVData->ItemCount(); ++i) {
        if (const TRVCPInfo* cp = RVData->GetItemCheckpoint(i); cp && cp->Name == Name) {
            View.ScrollTo(CheckpointDocumentY(View, *RVData, i));
            return true;
        }
        if (RVData->GetItemStyleNo(i) != rvikTable) continue;
        // Rows in order, cells of a row in order; covered positions have no cell.
        docs.clear();
        RVData->GetItem(i)->GetSubDocuments(docs);
        for (TCustomRVData* cell : docs)
            if (cell && FindCheckpointInData(cell, View, Name)) return true;
    }
    // The checkpoint after the last item (the end of the document or cell).
    if (const TRVCPInfo* cp = RVData->PendingCheckpoint(); cp && cp->Name == Name) {
        View.ScrollTo(CheckpointDocumentY(View, *RVData, -1));
        return true;
    }
    return false;
}

}  // namespace kvd::app
