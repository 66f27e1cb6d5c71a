#include "platform/Graphic.h"

namespace kvd {

std::unique_ptr<TGraphic> CreateGraphic(std::string_view ClassName) {
    std::unique_ptr<TPersistent> obj = TClassRegistry::Instance().Create(ClassName);
    if (auto* g = dynamic_cast<TGraphic*>(obj.get())) {
        obj.release();
        return std::unique_ptr<TGraphic>(g);
    }
    return nullptr;
}

}  // namespace kvd
