#include "platform/ui/FonteImagem.h"

#include <utility>

FonteImagem::~FonteImagem() = default;

std::optional<QImage> FonteImagemArquivo::captura(QWidget*)
{
    QImage imagem;
    if (!imagem.load(m_arquivo) || imagem.isNull()) return std::nullopt;
    return imagem;
}

namespace {

FabricaFonteImagem& fonteImagemFabricaScanner()
{
    static FabricaFonteImagem f;
    return f;
}

FabricaFonteImagem& fonteImagemFabricaCamera()
{
    static FabricaFonteImagem f;
    return f;
}

}  // namespace

std::unique_ptr<FonteImagem> fonteScanner()
{
    if (const FabricaFonteImagem& f = fonteImagemFabricaScanner()) return f();
    return fonteImagemProcuraScanner();
}

std::unique_ptr<FonteImagem> fonteCamera()
{
    if (const FabricaFonteImagem& f = fonteImagemFabricaCamera()) return f();
    return fonteImagemProcuraCamera();
}

void setFabricaScanner(FabricaFonteImagem fabrica) { fonteImagemFabricaScanner() = std::move(fabrica); }
void setFabricaCamera(FabricaFonteImagem fabrica) { fonteImagemFabricaCamera() = std::move(fabrica); }
