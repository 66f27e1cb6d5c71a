#pragma once
// The style sheet: text, paragraph and list styles that document items refer to by index.
// (Initial data classes; the style sheet unit grows from here: storage metadata, templates, records.)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Colors.h"

namespace kvd {

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;  // set of TFontStyle bits

constexpr int DEFAULT_CHARSET = 1;

enum TRVAlignment { rvaLeft, rvaRight, rvaCenter, rvaJustify };
enum TRVBiDiMode { rvbdUnspecified, rvbdLeftToRight, rvbdRightToLeft };

class TCustomRVInfo : public TPersistent {
public:
    int BaseStyleNo = -1;
    std::string StyleName;
    bool Standard = true;
    int StyleTemplateId = -1;
};

class TFontInfo : public TCustomRVInfo {
public:
    TFontInfo() { StyleName = "Font Style"; }
    std::string ClassName() const override { return "TFontInfo"; }
    uint8_t Charset = DEFAULT_CHARSET;
    std::string FontName = "Arial";
    int Size = 10;
    TFontStyles Style = 0;
    int VShift = 0;
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    TColor HoverBackColor = clNone;
    TColor HoverColor = clNone;
    bool Jump = false;
    int JumpCursor = 101;
    int CharScale = 100;
    int CharSpacing = 0;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    int NextStyleNo = -1;
    bool Unicode = false;
};

class TParaInfo : public TCustomRVInfo {
public:
    TParaInfo() { StyleName = "Paragraph Style"; }
    std::string ClassName() const override { return "TParaInfo"; }
    int FirstIndent = 0;
    int LeftIndent = 0;
    int RightIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    TRVAlignment Alignment = rvaLeft;
    int LineSpacing = 100;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    int NextParaNo = -1;
    int DefStyleNo = -1;
};

class TRVListInfo : public TCustomRVInfo {
public:
    TRVListInfo() { StyleName = "List Style"; }
    std::string ClassName() const override { return "TRVListInfo"; }
};

// A collection of styles. Item access never fails: an out-of-range index answers the fallback style.
template <class TItem>
class TRVInfos {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TItem& Add() {
        FItems.push_back(std::make_unique<TItem>());
        return *FItems.back();
    }
    TItem& operator[](int Index) { return Index >= 0 && Index < Count() ? *FItems[Index] : Fallback(); }
    const TItem& operator[](int Index) const { return const_cast<TRVInfos*>(this)->operator[](Index); }
    void Clear() { FItems.clear(); }
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }

protected:
    virtual void MakeFallback(TItem& Item) = 0;

private:
    TItem& Fallback() {
        if (!FFallback) {
            FFallback = FItems.empty() ? std::make_unique<TItem>() : std::make_unique<TItem>(*FItems[0]);
            MakeFallback(*FFallback);
        }
        return *FFallback;
    }
    std::vector<std::unique_ptr<TItem>> FItems;
    std::unique_ptr<TItem> FFallback;
};

class TFontInfos : public TRVInfos<TFontInfo> {
protected:
    void MakeFallback(TFontInfo& f) override {
        f.BackColor = 0x0000FF;
        f.Color = 0xFFFFFF;
    }
};

class TParaInfos : public TRVInfos<TParaInfo> {
protected:
    void MakeFallback(TParaInfo& p) override {
        p.SpaceBefore = p.SpaceAfter = p.LeftIndent = p.RightIndent = 1;
    }
};

class TRVListInfos : public TRVInfos<TRVListInfo> {
protected:
    void MakeFallback(TRVListInfo&) override {}
};

class TRVStyle : public TPersistent {
public:
    std::string ClassName() const override { return "TRVStyle"; }
    TFontInfos& TextStyles() { return FTextStyles; }
    TParaInfos& ParaStyles() { return FParaStyles; }
    TRVListInfos& ListStyles() { return FListStyles; }
    const TFontInfos& TextStyles() const { return FTextStyles; }
    const TParaInfos& ParaStyles() const { return FParaStyles; }
    const TRVListInfos& ListStyles() const { return FListStyles; }

    int SpacesInTab = 0;
    int DefTabWidth = 48;
    int DefCodePage = 0;  // 0: the system ANSI code page
    int DefUnicodeStyle = -1;

private:
    TFontInfos FTextStyles;
    TParaInfos FParaStyles;
    TRVListInfos FListStyles;
};

}  // namespace kvd
