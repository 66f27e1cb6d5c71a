#pragma once
// Style templates: named bundles of text and paragraph formatting that styles can follow, linked into a
// hierarchy by parent identifiers. They come with the style sheet's own settings, never with documents.
#include <memory>
#include <string>
#include <vector>

#include "model/RVStyleItems.h"

namespace kvd {

class TRVStyle;
class TRVStyleTemplateCollection;

// Raises EZovaVaveError "This property is not valid here".
[[noreturn]] void RefuseTemplatePartProperty();

// The parts held inside a template have no common style properties: setting one is refused, and direct
// access to the fields is hidden.
template <class TBase>
class TRVTemplatePart : public TBase {
public:
    void SetBaseStyleNo(int) override { RefuseTemplatePartProperty(); }
    void SetStyleName(const std::string&) override { RefuseTemplatePartProperty(); }
    void SetStandard(bool) override { RefuseTemplatePartProperty(); }
    void SetStyleTemplateId(int) override { RefuseTemplatePartProperty(); }
    bool HasCommonProperties() const override { return false; }

private:
    using TCustomRVInfo::BaseStyleNo;
    using TCustomRVInfo::Standard;
    using TCustomRVInfo::StyleName;
    using TCustomRVInfo::StyleTemplateId;
};

class TRVSTFontInfo : public TRVTemplatePart<TCustomRVFontInfo> {
public:
    std::string ClassName() const override { return "TRVSTFontInfo"; }
    // The formatting without the common properties.
    const TPropertyTable* PropertyTable() const override;
};

class TRVSTParaInfo : public TRVTemplatePart<TCustomRVParaInfo> {
public:
    std::string ClassName() const override { return "TRVSTParaInfo"; }
    const TPropertyTable* PropertyTable() const override;
};

class TRVSTListInfo : public TRVTemplatePart<TRVListInfo> {
public:
    std::string ClassName() const override { return "TRVSTListInfo"; }
    const TPropertyTable* PropertyTable() const override;
};

class TRVStyleTemplate : public TPersistent {
public:
    std::string ClassName() const override { return "TRVStyleTemplate"; }
    const TPropertyTable* PropertyTable() const override;
    // Copies the formatting, the valid-property sets, the name, the parent link and a drawn identifier.
    void Assign(const TPersistent& Source) override;

    const std::string& Name() const { return FName; }
    // Naming a template "Normal" makes it the collection's default; renaming the default away clears it.
    void SetName(const std::string& Value);

    // Drawn on first request: positive and unique within the collection.
    int Id() const;
    void SetId(int Value);
    bool HasId() const { return FId > 0; }

    int ParentId() const { return FParentId; }
    // Resolves the parent at once unless the collection is loading; a link that would make this template
    // its own ancestor is reset to -1 and refused with EZovaVaveError.
    void SetParentId(int Value);
    TRVStyleTemplate* Parent() const { return FParent; }

    int Index() const;
    TRVStyleTemplateCollection* Collection() const { return FCollection; }

    TRVSTFontInfo TextStyle;
    TRVSTParaInfo ParaStyle;
    TRVFontInfoProperties ValidTextProperties = 0;
    TRVParaInfoProperties1 ValidParaProperties1 = 0;
    TRVParaInfoProperties2 ValidParaProperties2 = 0;

private:
    friend class TRVStyleTemplateCollection;
    // Links FParent to the template with FParentId; false (and the link cleared) when that is circular.
    bool ResolveParent();

    std::string FName;
    mutable int FId = 0;
    int FParentId = -1;
    TRVStyleTemplate* FParent = nullptr;
    TRVStyleTemplateCollection* FCollection = nullptr;
};

class TRVStyleTemplateCollection : public TPersistent {
public:
    explicit TRVStyleTemplateCollection(TRVStyle* Owner = nullptr) : FOwner(Owner) {}
    TRVStyleTemplateCollection(const TRVStyleTemplateCollection&) = delete;
    TRVStyleTemplateCollection& operator=(const TRVStyleTemplateCollection&) = delete;
    std::string ClassName() const override { return "TRVStyleTemplateCollection"; }
    // Clear, then a copy of every template of the source; parent links are resolved after all are copied.
    void Assign(const TPersistent& Source) override;

    int Count() const { return static_cast<int>(FItems.size()); }
    TRVStyleTemplate& operator[](int Index) { return *FItems.at(static_cast<size_t>(Index)); }
    const TRVStyleTemplate& operator[](int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    // A new template named from DefStyleName with the smallest counter no other template uses.
    TRVStyleTemplate& Add();
    // Destroys the template: its children lose their parent, and the default is cleared if it was it.
    void Delete(int Index);
    void Clear();
    int IndexOf(const TRVStyleTemplate* Template) const;
    // Only templates whose identifier was drawn or set can be found.
    TRVStyleTemplate* FindById(int Id) const;
    TRVStyleTemplate* FindByName(const std::string& Name) const;
    // The template named "Normal", or nullptr.
    TRVStyleTemplate* NormalStyle() const { return FNormalStyle; }
    TRVStyle* Owner() const { return FOwner; }

    // While loading (the style sheet being read from stored settings), parent links wait for EndLoading,
    // which resolves them all; circular links are reset to -1 and then refused with EZovaVaveError.
    void BeginLoading() { ++FLoading; }
    void EndLoading();
    bool Loading() const { return FLoading > 0; }

    // Pattern of new template names: "%d" stands for the counter.
    std::string DefStyleName = "Style %d";

private:
    friend class TRVStyleTemplate;
    std::string MakeName(int Counter) const;
    std::vector<std::unique_ptr<TRVStyleTemplate>> FItems;
    TRVStyleTemplate* FNormalStyle = nullptr;
    TRVStyle* FOwner = nullptr;
    int FLoading = 0;
};

}  // namespace kvd
