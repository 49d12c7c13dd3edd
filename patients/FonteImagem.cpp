/*
 * Loads a picture from disk; an unreadable file gives none.
 */
#include "patients/FonteImagem.h"

FonteImagem::~FonteImagem() = default;

std::optional<QImage> FonteImagemArquivo::captura()
{
    QImage imagem;
    if (!imagem.load(m_arquivo) || imagem.isNull()) return std::nullopt;
    return imagem;
}
