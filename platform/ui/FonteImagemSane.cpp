// The scanner through SANE: the first device the backends find, scanned with
// its own default settings (mode, resolution, area).
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include "platform/ui/FonteImagem.h"
#include "platform/os/Log.h"

namespace {

// sane_init and sane_exit bracket every use; a source keeps SANE open while it lives.
class FonteImagemSaneSessao {
public:
    FonteImagemSaneSessao() { m_ok = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~FonteImagemSaneSessao()
    {
        // Only a successful sane_init is paired with sane_exit.
        if (m_ok) sane_exit();
    }
    // A copy would call sane_exit a second time, closing SANE under the other holder.
    FonteImagemSaneSessao(const FonteImagemSaneSessao&) = delete;
    FonteImagemSaneSessao& operator=(const FonteImagemSaneSessao&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// One frame of bytes as SANE gives it, turned into a picture: grey (1 or 8
// bits) or RGB (8 bits) in one frame; other layouts are not read.
std::optional<QImage> fonteImagemSaneQuadro(const SANE_Parameters& p, const QByteArray& dados)
{
    // A frame that is not the last is one colour pass of several, which is refused here. The
    // positive line size also guards the division below.
    if (!p.last_frame || p.bytes_per_line <= 0 || p.pixels_per_line <= 0) return std::nullopt;
    // SANE reports -1 lines when the height is not known beforehand, so it is worked out from the
    // data: 1050 bytes at 100 per line give 10 lines, and the incomplete one is dropped.
    const int linhas = p.lines > 0 ? p.lines : static_cast<int>(dados.size() / p.bytes_per_line);
    // A frame shorter than its declared height is refused, which keeps the row copies below within
    // the buffer.
    if (linhas <= 0 || dados.size() < qsizetype(linhas) * p.bytes_per_line) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(dados.constData());
    if (p.format == SANE_FRAME_GRAY && p.depth == 8) {
        QImage img(p.pixels_per_line, linhas, QImage::Format_Grayscale8);
        // Rows are copied one by one because QImage pads each to a multiple of 4 bytes: 10 grey
        // pixels take 12 bytes there, while SANE may send 10.
        for (int y = 0; y < linhas; ++y) std::memcpy(img.scanLine(y), bytes + y * p.bytes_per_line, size_t(p.pixels_per_line));
        return img;
    }
    if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
        // In SANE a set bit is black.
        QImage img(p.pixels_per_line, linhas, QImage::Format_Mono);
        for (int y = 0; y < linhas; ++y) {
            uchar* l = img.scanLine(y);
            // Rounds up to whole bytes: 10 pixels need 2. Both sides put the leftmost pixel in the
            // highest bit, so bytes are copied unchanged.
            for (int x = 0; x < (p.pixels_per_line + 7) / 8; ++x) l[x] = uchar(bytes[y * p.bytes_per_line + x]);
        }
        // Index 0 is white and 1 black, which gives SANE's bits their meaning without inverting
        // them.
        img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        return img;
    }
    if (p.format == SANE_FRAME_RGB && p.depth == 8) {
        QImage img(p.pixels_per_line, linhas, QImage::Format_RGB888);
        for (int y = 0; y < linhas; ++y)
            std::memcpy(img.scanLine(y), bytes + y * p.bytes_per_line, size_t(p.pixels_per_line) * 3);
        return img;
    }
    return std::nullopt;
}

// Bounds the loop in leia for a feeder that never reports itself empty.
constexpr int kFonteImagemSaneMaxPaginas = 500;

// The device's source option names a document feeder.
bool fonteImagemSaneAlimentador(SANE_Handle h)
{
    // Option 0 holds the number of options, itself included, so the search starts at 1 and stops
    // before n.
    SANE_Int n = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &n, nullptr) != SANE_STATUS_GOOD) return false;
    for (SANE_Int i = 1; i < n; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d || !d->name || std::strcmp(d->name, SANE_NAME_SCAN_SOURCE) != 0 || d->type != SANE_TYPE_STRING || d->size <= 0) continue;
        QByteArray valor(d->size, '\0');
        if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, valor.data(), nullptr) != SANE_STATUS_GOOD) return false;
        // This is the source now selected, not the list of possible ones, and it is not changed:
        // "ADF Duplex" counts as a feeder, "Flatbed" does not.
        const QString fonte = QString::fromLatin1(valor.constData()).toLower();
        return fonte.contains(QLatin1String("adf")) || fonte.contains(QLatin1String("feeder")) || fonte.contains(QLatin1String("automatic"));
    }
    return false;
}

// Opens and closes the device on every capture, while the session it owns keeps SANE initialised
// in between.
class FonteImagemSane : public FonteImagem {
public:
    FonteImagemSane(std::unique_ptr<FonteImagemSaneSessao> sessao, QByteArray dispositivo)
        : m_sessao(std::move(sessao)), m_dispositivo(std::move(dispositivo))
    {
    }
    QString nome() const override { return QStringLiteral("Scanner"); }

    std::optional<QImage> captura(QWidget* janela) override
    {
        std::vector<QImage> paginas = leia(false);
        (void)janela;
        if (paginas.empty()) return std::nullopt;
        return std::move(paginas.front());
    }

    // A document feeder gives every page it holds; a flatbed one page.
    std::vector<QImage> capturaPaginas(QWidget*) override { return leia(true); }

private:
    // Each pass of the loop starts, reads and converts one page. A failure ends the loop but keeps
    // the pages already finished, so the caller can't tell a fault from an empty feeder.
    std::vector<QImage> leia(bool todas)
    {
        std::vector<QImage> paginas;
        SANE_Handle h = nullptr;
        if (sane_open(m_dispositivo.constData(), &h) != SANE_STATUS_GOOD || !h) {
            os::logSwallowed("FonteImagemSane::captura (sane_open)");
            return paginas;
        }
        // Starting again on a flatbed would scan the same glass again.
        const bool alimentador = todas && fonteImagemSaneAlimentador(h);
        for (int n = 0; n < kFonteImagemSaneMaxPaginas; ++n) {
            if (sane_start(h) != SANE_STATUS_GOOD) break;  // SANE_STATUS_NO_DOCS: the feeder is empty
            SANE_Parameters p{};
            // Asked after sane_start because only then are the values exact; before it they are
            // estimates.
            if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) break;
            QByteArray dados;
            SANE_Byte bloco[64 * 1024];
            SANE_Int lidos = 0;
            SANE_Status st = SANE_STATUS_GOOD;
            // A read may fill only part of the block, so just `lidos` bytes are appended.
            while ((st = sane_read(h, bloco, sizeof bloco, &lidos)) == SANE_STATUS_GOOD)
                dados.append(reinterpret_cast<const char*>(bloco), lidos);
            // EOF marks a complete frame; any other status, such as a jam or a cancel, discards
            // the page being read.
            if (st != SANE_STATUS_EOF) break;
            std::optional<QImage> imagem = fonteImagemSaneQuadro(p, dados);
            if (!imagem) break;
            paginas.push_back(std::move(*imagem));
            if (!alimentador) break;
        }
        // Every way out of the loop passes here, because the scan must be ended before the handle
        // is closed, even after a complete page.
        sane_cancel(h);
        sane_close(h);
        return paginas;
    }

    std::unique_ptr<FonteImagemSaneSessao> m_sessao;
    QByteArray m_dispositivo;
};

}  // namespace

std::unique_ptr<FonteImagem> fonteImagemProcuraScanner()
{
    // On each early return below, the session's destructor closes SANE again.
    auto sessao = std::make_unique<FonteImagemSaneSessao>();
    if (!sessao->ok()) return nullptr;
    const SANE_Device** lista = nullptr;
    // SANE_FALSE includes network scanners as well as local ones.
    if (sane_get_devices(&lista, SANE_FALSE) != SANE_STATUS_GOOD || !lista || !lista[0]) return nullptr;
    const SANE_Device* d = lista[0];
    // The device list belongs to SANE, so the name is copied; the session moves into the source
    // and lives as long as it does.
    return std::make_unique<FonteImagemSane>(std::move(sessao), QByteArray(d->name));
}
