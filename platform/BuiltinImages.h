#pragma once
// The program's own bullet and marker images, drawn in code at any size (no image files): the content of
// the main window's image list, which documents name by index for bullets, hotspots and image-list list
// levels. docs/IMAGES.md lists them.
#include <string_view>

#include "platform/ImgList.h"

namespace kvd {

// The number of distinct images; each also has a hovered variant at index + kBuiltinImageCount.
constexpr int kBuiltinImageCount = 16;

// The name of image Index (0 .. 2 * kBuiltinImageCount - 1); empty outside.
std::string_view BuiltinImageName(int Index);

// Draws image Index into Target at Target's size (transparent outside the shape, anti-aliased edges).
void RenderBuiltinImage(int Index, TRasterImage& Target);

// Empties List (keeping its size) and fills it with the 2 * kBuiltinImageCount images: the plain ones,
// then their hovered variants in the same order.
void AddBuiltinImages(TCustomImageList& List);

}  // namespace kvd
