#pragma once
// Metafile pictures drawn on Qt canvases: their SVG form (platform/MetafileSvg.h) rendered by Qt's SVG
// module into the picture's rectangle, at the resolution of whatever the canvas draws on.
namespace kvd::qt {

// Installs the metafile player (platform/Graphics.h); InstallQtCanvasSupport calls it.
void InstallQtMetafilePlayer();

}  // namespace kvd::qt
