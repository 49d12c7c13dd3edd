/*
 * Offers several live picture sources as one and plays a folder's pictures as if they were camera
 * frames. A caller lists the device names, starts one with liga and then polls quadro; the joined
 * source passes each frame request to whichever member accepted the name. The folder source
 * advances on each poll, so the caller's polling sets its pace. A process-wide factory, when set,
 * replaces the whole arrangement.
 */
#include "platform/ui/FonteVideo.h"

#include <QtCore/QDir>
#include <utility>
#include <vector>

FonteVideo::~FonteVideo() = default;

namespace {

// Both the listing and the match in liga build the device name from this prefix, so the two stay
// equal.
const QString kFonteVideoPrefixo = QStringLiteral("Arquivos: ");

// The cameras and the folder as one source: the device chosen decides which works.
class FonteVideoJunta : public FonteVideo {
public:
    explicit FonteVideoJunta(std::vector<std::unique_ptr<FonteVideo>> fontes) : m_fontes(std::move(fontes)) {}
    QStringList dispositivos() const override
    {
        QStringList r;
        for (const auto& f : m_fontes) r << f->dispositivos();
        return r;
    }
    bool liga(const QString& dispositivo) override
    {
        // The previous device stops first, even if the new one then fails to start, so at most one
        // member is active.
        desliga();
        // When two members list the same name, the earlier is tried first and the later only if
        // that one fails.
        for (const auto& f : m_fontes)
            if (f->dispositivos().contains(dispositivo) && f->liga(dispositivo)) {
                m_ativa = f.get();
                return true;
            }
        return false;
    }
    void desliga() override
    {
        if (m_ativa) m_ativa->desliga();
        m_ativa = nullptr;
    }
    QImage quadro() override { return m_ativa ? m_ativa->quadro() : QImage(); }

private:
    std::vector<std::unique_ptr<FonteVideo>> m_fontes;
    // Points into m_fontes without owning; null while nothing is on, and then quadro gives a null
    // image.
    FonteVideo* m_ativa = nullptr;
};

std::function<std::unique_ptr<FonteVideo>(const QString&)>& fonteVideoFabrica()
{
    static std::function<std::unique_ptr<FonteVideo>(const QString&)> f;
    return f;
}

}  // namespace

QStringList FonteVideoPasta::dispositivos() const
{
    // A missing folder is not offered as a device; an empty one is, but liga then fails.
    if (m_pasta.isEmpty() || !QDir(m_pasta).exists()) return {};
    return {kFonteVideoPrefixo + m_pasta};
}

bool FonteVideoPasta::liga(const QString& dispositivo)
{
    if (dispositivo != kFonteVideoPrefixo + m_pasta) return false;
    // The file list is taken once here, so pictures added later appear only after another liga,
    // which also restarts from the first.
    m_arquivos.clear();
    const QDir dir(m_pasta);
    for (const QString& nome : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                              QStringLiteral("*.bmp")},
                                             QDir::Files | QDir::Readable, QDir::Name))
        m_arquivos << dir.filePath(nome);
    m_atual = 0;
    m_ligada = !m_arquivos.isEmpty();
    return m_ligada;
}

QImage FonteVideoPasta::quadro()
{
    if (!m_ligada || m_arquivos.isEmpty()) return {};
    const QImage i(m_arquivos.at(m_atual));
    // Wraps around: three files give 0, 1, 2, 0. A file that can't be decoded yields a null image
    // for its turn and the next call moves on.
    m_atual = (m_atual + 1) % int(m_arquivos.size());
    return i;
}

std::unique_ptr<FonteVideo> fonteVideo(const QString& pasta)
{
    if (const auto& f = fonteVideoFabrica()) return f(pasta);
    std::vector<std::unique_ptr<FonteVideo>> fontes;
    // Cameras come first, so they head the device list and win over a folder of the same name.
    fontes.push_back(fonteVideoCameras());
    if (!pasta.isEmpty()) fontes.push_back(std::make_unique<FonteVideoPasta>(pasta));
    return std::make_unique<FonteVideoJunta>(std::move(fontes));
}

void setFabricaVideo(std::function<std::unique_ptr<FonteVideo>(const QString& pasta)> fabrica)
{
    fonteVideoFabrica() = std::move(fabrica);
}
