// Built without Qt Multimedia: the workstation has no camera.
#include <memory>

#include "patients/FonteImagem.h"

std::unique_ptr<FonteImagem> fonteImagemProcuraCamera() { return nullptr; }
