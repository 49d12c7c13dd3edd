// Built without SANE: the workstation has no scanner.
#include <memory>

#include "platform/ui/FonteImagem.h"

std::unique_ptr<FonteImagem> fonteImagemProcuraScanner() { return nullptr; }
