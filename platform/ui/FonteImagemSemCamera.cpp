// Built without Qt Multimedia: the workstation has no camera.
#include <memory>

#include "platform/ui/FonteImagem.h"

std::unique_ptr<FonteImagem> fonteImagemProcuraCamera() { return nullptr; }
