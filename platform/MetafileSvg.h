#pragma once
// Metafile pictures turned into SVG documents by Debian's metafile libraries: enhanced metafiles (EMF,
// EMF+ records included) by libemf2svg, placeable Windows metafiles by libwmf's SVG device layer. The
// window-system layer draws the SVG scaled into the picture's rectangle at the device's resolution, so a
// metafile stays vector on paper.
#include <string>
#include <string_view>

namespace kvd {

// The SVG document of an enhanced metafile (EMF bytes) of Width x Height pixels; raises EInvalidGraphic
// when the library cannot convert it.
std::string EnhancedMetafileToSvg(std::string_view Emf, int Width, int Height);

// The SVG document of a placeable Windows metafile (the 22-byte header and the records); raises
// EInvalidGraphic when the library cannot convert it.
std::string WindowsMetafileToSvg(std::string_view Wmf, int Width, int Height);

}  // namespace kvd
