// Built without Qt Multimedia: the workstation has no camera.
#include <QtCore/QStringList>
#include <memory>

#include "platform/ui/FonteVideo.h"

namespace {

class FonteVideoNenhuma : public FonteVideo {
public:
    QStringList dispositivos() const override { return {}; }
    bool liga(const QString&) override { return false; }
    void desliga() override {}
    QImage quadro() override { return {}; }
};

}  // namespace

std::unique_ptr<FonteVideo> fonteVideoCameras() { return std::make_unique<FonteVideoNenhuma>(); }
