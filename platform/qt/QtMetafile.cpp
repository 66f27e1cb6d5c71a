#include "platform/qt/QtMetafile.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <list>
#include <memory>

#include "platform/Graphics.h"
#include "platform/qt/QtCanvas.h"

namespace kvd::qt {

namespace {

// Parsed SVG documents of the metafiles drawn last, so a repaint does not parse again. Keyed by the
// converted document, which the metafile (and its copies) keep alive; an entry whose document is gone is
// dropped when the cache is next used.
class TSvgRendererCache {
public:
    QSvgRenderer* Find(const std::shared_ptr<const std::string>& Svg) {
        for (auto it = FEntries.begin(); it != FEntries.end();) {
            if (it->Svg.expired()) {
                it = FEntries.erase(it);
                continue;
            }
            if (it->Svg.lock() == Svg) {
                FEntries.splice(FEntries.begin(), FEntries, it);
                return FEntries.front().Renderer.get();
            }
            ++it;
        }
        auto renderer = std::make_unique<QSvgRenderer>(QByteArray(Svg->data(), qsizetype(Svg->size())));
        if (!renderer->isValid()) return nullptr;
        FEntries.push_front({Svg, std::move(renderer)});
        if (FEntries.size() > kCapacity) FEntries.pop_back();
        return FEntries.front().Renderer.get();
    }

private:
    static constexpr size_t kCapacity = 32;
    struct TEntry {
        std::weak_ptr<const std::string> Svg;
        std::unique_ptr<QSvgRenderer> Renderer;
    };
    std::list<TEntry> FEntries;
};

bool PlayMetafile(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Rect) {
    auto* canvas = dynamic_cast<TQtCanvas*>(&Canvas);
    if (!canvas) return false;
    const std::shared_ptr<const std::string> svg = Metafile.Svg();
    if (!svg) return false;
    static TSvgRendererCache cache;
    QSvgRenderer* renderer = cache.Find(svg);
    if (!renderer) return false;
    QPainter& painter = canvas->Painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), Qt::IntersectClip);
    renderer->render(&painter, QRectF(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()));
    painter.restore();
    return true;
}

}  // namespace

void InstallQtMetafilePlayer() { SetMetafilePlayer(&PlayMetafile); }

}  // namespace kvd::qt
