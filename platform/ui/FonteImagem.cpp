/*
 * Decodes picture files into images and chooses where scanner and camera pictures come from. The
 * base class builds a page list from a single capture, while the folder source does the reverse:
 * it reads all its pages and its single capture is the first of them. The two lookup functions ask
 * a replaceable factory first and fall back on the device backend when that factory is empty. The
 * factories are process-wide state, so a setter affects only the lookups made after it.
 */
#include "platform/ui/FonteImagem.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <utility>

FonteImagem::~FonteImagem() = default;

std::optional<QImage> FonteImagemArquivo::captura(QWidget*)
{
    QImage imagem;
    if (!imagem.load(m_arquivo) || imagem.isNull()) return std::nullopt;
    return imagem;
}

std::vector<QImage> FonteImagem::capturaPaginas(QWidget* janela)
{
    // An empty list means that nothing was captured; a null image never becomes a page.
    std::vector<QImage> paginas;
    if (std::optional<QImage> i = captura(janela); i && !i->isNull()) paginas.push_back(std::move(*i));
    return paginas;
}

std::vector<QImage> FonteImagemPasta::capturaPaginas(QWidget*)
{
    std::vector<QImage> paginas;
    // Names compare as plain text, so "10.jpg" comes before "2.jpg"; numbered pages need leading
    // zeros to keep their order.
    const QFileInfoList arquivos = QDir(m_pasta).entryInfoList(
        {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.tif"),
         QStringLiteral("*.tiff")},
        QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& f : arquivos) {
        QImageReader leitor(f.absoluteFilePath());
        // A multi-page TIFF is several pages; every other file is one.
        const int n = qMax(1, leitor.imageCount());
        for (int k = 0; k < n; ++k) {
            // The first image is read without a jump, since formats holding a single picture may
            // not support jumping at all.
            if (k > 0 && !leitor.jumpToImage(k)) break;
            QImage i = leitor.read();
            // Leaves this file only: its pages read so far stay and the next file follows.
            if (i.isNull()) break;
            paginas.push_back(std::move(i));
        }
    }
    return paginas;
}

std::optional<QImage> FonteImagemPasta::captura(QWidget* janela)
{
    // Decodes the whole folder to return one picture, the first that could be read, which need not
    // be in the first file.
    std::vector<QImage> paginas = capturaPaginas(janela);
    if (paginas.empty()) return std::nullopt;
    return std::move(paginas.front());
}

namespace {

FabricaFonteImagem& fonteImagemFabricaScanner()
{
    // Built on first use, so a setter may run at any moment of start-up without depending on
    // initialisation order.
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
    // A set factory has the last word: if it returns null, the device is not tried.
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
