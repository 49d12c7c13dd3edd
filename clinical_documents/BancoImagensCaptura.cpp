// The image bank's acquisition: a scan of one or many pages (SANE, or the
// pictures of a folder where no scanner is attached), and the capture of
// the pictures an imaging device drops into a folder.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/Fotografar.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/FonteImagem.h"
#include "platform/ui/Messages.h"
#include "ui_BancoImagens.h"

namespace {

// Files the capture has taken are renamed with this prefix.
const QString kBancoCapturaPrefixo = QStringLiteral("bv_");

}  // namespace

// For 5 March 2024 this gives "20240305*.jpg;20240305*.jpeg", in the form that CapturaPasta splits
// at the semicolon. An invalid date formats as empty text and leaves "*.jpg;*.jpeg", which is no
// longer bound to a day.
QString MascaraCapturaPadrao(const QDate& dia)
{
    const QString d = dia.toString(QStringLiteral("yyyyMMdd"));
    return d + QStringLiteral("*.jpg;") + d + QStringLiteral("*.jpeg");
}

std::unique_ptr<FonteImagem> TBancoImagens::fonteDigitalizacao()
{
    // Looking for scanners asks every SANE backend (the network ones too): seconds.
    std::unique_ptr<FonteImagem> fonte;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor when the block ends, also when the search for a scanner throws.
        struct Volta {
            ~Volta() { QApplication::restoreOverrideCursor(); }
        } volta;
        fonte = fonteScanner();
    }
    if (fonte) return fonte;
    // No scanner attached: the pages another program left in a folder (config.ini [scanner] pasta).
    const QString pasta =
        Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("scanner"), QStringLiteral("pasta")).trimmed() : QString();
    // A configured folder that does not exist counts as no source, and the caller then gets null.
    if (!pasta.isEmpty() && QDir(pasta).exists()) return std::make_unique<FonteImagemPasta>(pasta);
    return nullptr;
}

// The common end of an acquisition: it owns the source for the length of the call, reports
// `semDispositivo` when there is none, and hands the pages on for storing.
void TBancoImagens::capturaDe(std::unique_ptr<FonteImagem> fonte, const QString& semDispositivo)
{
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return;
    }
    if (!fonte) {
        ui::showMessage(ui::MsgKind::Information, semDispositivo);
        return;
    }
    std::vector<QImage> paginas = fonte->capturaPaginas(this);
    // No pages means nothing to store, and the method ends without a message.
    if (paginas.empty()) return;
    // A single page takes the ordinary picture path, so the rules of GravaImagem apply to it; only
    // a scan of several pages needs the numbered names and common commit of GravaPaginas.
    if (paginas.size() == 1) GravaImagem(paginas.front());
    else GravaPaginas(paginas);
}

void TBancoImagens::ScannerClick()
{
    ExigeDireito(this, "INCLUIR");
    // The button is off for the whole search and scan, so a second click cannot start another one
    // meanwhile; the guard object turns it on again on return or exception.
    Scanner->setEnabled(false);
    struct Reativa {
        QPushButton* b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{Scanner};
    capturaDe(fonteDigitalizacao(), QStringLiteral("Nenhum scanner encontrado."));
}

int TBancoImagens::GravaPaginas(const std::vector<QImage>& paginas)
{
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return 0;
    }
    if (!bancoPronto() || paginas.empty()) return 0;
    if (m_nomeDocumento.isEmpty()) OutroDocumento1Click();
    if (m_nomeDocumento.isEmpty()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Descreva Primeiro o documento"));
        return 0;
    }
    // All pages are converted before the first insert, so a page that fails to convert ends the
    // call with the database untouched.
    std::vector<QByteArray> jpegs;
    for (const QImage& p : paginas) {
        jpegs.push_back(JpegDoBanco(p));
        if (jpegs.back().isEmpty()) {
            ui::showMessage(ui::MsgKind::Error, QStringLiteral("Não foi possível converter a imagem."));
            return 0;
        }
    }
    if (!Imag->active()) AbreImagens(m_tipo);
    // m_tipoGravacao redirects one storing operation only. It is cleared before the inserts, so
    // even after a failure the next document goes to the list's own owner.
    const QString dono = m_tipoGravacao.isEmpty() ? m_tipo : m_tipoGravacao;
    m_tipoGravacao.clear();
    // Every page of the scan, committed together: a scan is never stored in part.
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) Imag->post();
    db::Transaction* tr = Imag->transaction();
    int primeira = 0;
    try {
        for (std::size_t i = 0; i < jpegs.size(); ++i) {
            // Three pages named "LAUDO" become "LAUDO", "LAUDO - PAGINA 2" and "LAUDO - PAGINA 3".
            // From the second page on the name is cut to 45 characters to leave room for the
            // suffix: page 2 of a long name has 45 + 10 + 1 = 56.
            const QString nome = i == 0 ? m_nomeDocumento
                                        : (m_nomeDocumento.left(45) + QStringLiteral(" - PAGINA ") + QString::number(i + 1));
            const int numero = insere(dono, nome, jpegs[i], QStringLiteral("JPG"));
            if (i == 0) primeira = numero;
        }
        // insere leaves its rows uncommitted, so this one commit makes the whole scan permanent.
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        // The list is read again after the rollback, so it shows what the database really holds
        // before the error goes on to the caller.
        reabre(0);
        throw;
    }
    m_aguardando = false;
    reabre(primeira);
    return static_cast<int>(jpegs.size());
}

int TBancoImagens::GravaImagensNomeadas(const QList<QPair<QString, QImage>>& imagens)
{
    // Unlike GravaPaginas, this asks for no document kind and ignores m_tipoGravacao: the names
    // come with the pictures and the rows go to m_tipo.
    if (m_tipo.isEmpty() || imagens.isEmpty() || !bancoPronto()) return 0;
    std::vector<QByteArray> jpegs;
    for (const auto& par : imagens) {
        jpegs.push_back(JpegDoBanco(par.second));
        if (jpegs.back().isEmpty()) {
            ui::showMessage(ui::MsgKind::Error, QStringLiteral("Não foi possível converter a imagem."));
            return 0;
        }
    }
    if (!Imag->active()) AbreImagens(m_tipo);
    // An open edit of the list is posted first. That post commits by itself, so a rollback below
    // undoes the new pictures but not the user's edit.
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) Imag->post();
    db::Transaction* tr = Imag->transaction();
    int primeira = 0;
    try {
        for (qsizetype i = 0; i < imagens.size(); ++i) {
            const int numero = insere(m_tipo, imagens[i].first.left(60), jpegs[static_cast<std::size_t>(i)], QStringLiteral("JPG"));
            if (i == 0) primeira = numero;
        }
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        reabre(0);
        throw;
    }
    reabre(primeira);
    return static_cast<int>(imagens.size());
}

int TBancoImagens::CapturaPasta(const QString& pasta, const QString& mascara, int esperaMs)
{
    if (m_tipo.isEmpty() || pasta.trimmed().isEmpty() || !bancoPronto()) return 0;
    if (!Imag->active()) AbreImagens(m_tipo);
    QStringList filtros;
    // Blanks around a pattern are dropped, so "a*.jpg; b*.jpeg" gives two usable filters.
    for (const QString& m : mascara.split(u';', Qt::SkipEmptyParts)) filtros << m.trimmed();
    QDir dir(pasta);
    // Names compared in any case, as the capture stations write them.
    const QFileInfoList arquivos = dir.entryInfoList(filtros, QDir::Files, QDir::Name);
    // One reference time serves the whole pass. With the default wait of 2000 ms a file changed
    // 1500 ms before it is left alone and one changed 5000 ms before it is taken; a wait of 0
    // turns the test off.
    const QDateTime agora = QDateTime::currentDateTime();
    // A file is taken by renaming it first: a second look, or a second
    // workstation on the same folder, never takes it again.
    std::vector<std::pair<QString, QString>> tomados;  // original, renamed
    for (const QFileInfo& f : arquivos) {
        if (f.fileName().startsWith(kBancoCapturaPrefixo, Qt::CaseInsensitive)) continue;
        // Still being written by the device: the next look takes it.
        if (esperaMs > 0 && f.lastModified().msecsTo(agora) < esperaMs) continue;
        const QString novo = dir.filePath(kBancoCapturaPrefixo + f.fileName());
        // A file whose new name already exists, or that cannot be renamed, perhaps because another
        // station was quicker, is passed over without stopping the others.
        if (QFile::exists(novo) || !QFile::rename(f.absoluteFilePath(), novo)) continue;
        // Only files really renamed are listed, so the undo below and the returned number cover
        // exactly those.
        tomados.emplace_back(f.absoluteFilePath(), novo);
    }
    if (tomados.empty()) return 0;
    const auto devolve = [&tomados] {
        for (const auto& [original, novo] : tomados) QFile::rename(novo, original);
    };
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) Imag->post();
    db::Transaction* tr = Imag->transaction();
    int ultima = 0;
    try {
        // Numbering goes on from the list's record count: with 3 rows there, two files become "4 -
        // Imagem Médica " and "5 - Imagem Médica ", in the order of their file names.
        int posicao = Imag->recordCount();
        for (const auto& t : tomados) {
            QFile f(t.second);
            // An unreadable file throws inside the try block, so it undoes the rows and the
            // renames of the whole pass.
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error((t.first + QStringLiteral(": ") + f.errorString()).toStdString());
            // The bytes are stored as read, without a new JPEG conversion, and with an empty kind,
            // which the display treats as a picture.
            ultima = insere(m_tipo, QString::number(++posicao) + QStringLiteral(" - Imagem Médica "), f.readAll(), QString());
        }
        tr->commitRetaining();
    } catch (...) {
        // The rows go first and the names after them, so a file is offered for capture again only
        // once its uncommitted row is gone.
        tr->rollbackRetaining();
        devolve();
        reabre(0);
        throw;
    }
    reabre(ultima);
    return static_cast<int>(tomados.size());
}

void TBancoImagens::iniciaCaptura()
{
    BitBtn3 = new QPushButton(QStringLiteral("Copiar da Memoria Fax"), this);
    // Host windows have a BitBtn3 of their own.
    BitBtn3->setObjectName(QStringLiteral("CapturarImagemMedica"));
    BitBtn3->setToolTip(QStringLiteral("Capturar Imagem Médica"));
    // On the line under the buttons, where it takes no width from them.
    if (auto* linha = findChild<QHBoxLayout*>(QStringLiteral("layoutOpcoesImpressao"))) linha->insertWidget(0, BitBtn3);
    else m_ui->layoutBotoes->addWidget(BitBtn3);
    BitBtn3->hide();
}

TFotografar* TBancoImagens::fotografar()
{
    // Made once and kept, so later calls use the same window; the frame is its parent and destroys
    // it.
    if (!m_fotografar) m_fotografar = new TFotografar(this);
    return m_fotografar;
}

void TBancoImagens::BotaoCameraClick()
{
    ExigeDireito(this, "INCLUIR");
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return;
    }
    if (!bancoPronto()) return;
    TFotografar* janela = fotografar();
    // The window must exist before this test, because its own combo box is what tells whether
    // there is a camera.
    if (janela->cbb1->count() == 0) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Nenhuma câmera encontrada."));
        return;
    }
    const auto mostra = [this, janela] {
        // The owner and the first-time flag are set before every showing, since the same window
        // object is used again and may hold values from an earlier owner.
        janela->IndiceImagens = m_tipo;
        janela->primeiraVez = true;
        if (mostraFotografar) mostraFotografar(*janela);
        else janela->exec();
        // The row just taken is the one shown.
        Imag->close();
        Imag->open();
        // A number of zero or less means there is no captured row to look for, and the reopened
        // list keeps its own position.
        if (janela->numeroCapturado > 0) Imag->locate(QStringLiteral("NUMERO"), {janela->numeroCapturado});
        mostraAtual();
    };
    mostra();
    // "Manter a tela aberta": one picture after the other until it is cleared.
    while (janela->CheckBoxTelaAberta->isChecked()) {
        QApplication::beep();
        mostra();
    }
}
