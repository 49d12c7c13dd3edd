// The image bank's exchange of documents with the workstation: the picture's
// menu exports one document or all of them, opens one with the desktop's
// program for its kind, empties one, imports the folder of scanned pages and
// queues one for the mail sender.
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "clinical_documents/BancoImagens.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// A missing query or column gives an empty text instead of an error, so callers need to test only
// for emptiness.
QString bancoTrocaCampo(db::Query* q, const char* campo)
{
    db::Field* f = q ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->asString() : QString();
}

// A stored name as a file name: no folder separators, no leading dot.
QString bancoTrocaNomeArquivo(const QString& nome)
{
    // The steps run in this order: trim, replace, then strip the dots. "Guia 3/4" becomes "Guia
    // 3_4", "../x" becomes ".._x" and then "_x", and a name made only of dots ends empty and is
    // called "documento".
    QString n = nome.trimmed();
    for (QChar& c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control) c = u'_';
    while (n.startsWith(u'.')) n.remove(0, 1);
    return n.isEmpty() ? QStringLiteral("documento") : n;
}

// Writes the bytes as they are and replaces a file already there. It shows the error itself, so
// callers only stop on false and need no message of their own.
bool bancoTrocaGrava(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    // Fewer bytes accepted than given counts as a failure, just like a file that does not open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size()) {
        ui::error(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(":\r") + f.errorString());
        return false;
    }
    return true;
}

// Compares only the part after the last dot, in any letter case: "a.b.TIF" counts as "tif", but
// "a.tiff" does not.
bool bancoTrocaPagina(const QString& arquivo, const char* sufixo)
{
    return QFileInfo(arquivo).suffix().compare(QLatin1String(sufixo), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Builds the file name that export, opening and mail all use. A blank kind takes the caller's
// fallback and the PDF media type becomes "PDF"; other kinds are used as stored. Name "Guia 3/4"
// with no kind and fallback "jpg" gives "Guia 3_4.jpg".
QString NomeArquivoDocumento(const QString& nome, const QString& extensao, const QString& semExtensao)
{
    const QString e = extensao.trimmed();
    QString sufixo = e.isEmpty() ? semExtensao : e;
    if (e.compare(QLatin1String("application/pdf"), Qt::CaseInsensitive) == 0) sufixo = QStringLiteral("PDF");
    // The ending is cleaned as well, because a stored kind may hold a slash, which would otherwise
    // be read as a folder.
    return bancoTrocaNomeArquivo(nome) + u'.' + bancoTrocaNomeArquivo(sufixo);
}

QString MensagemEmailDocumento(const QString& observacoes, const QString& empresa)
{
    // The notes and the company name are text, never markup of the message.
    const auto html = [](const QString& t) {
        // Escaping comes first, or the breaks added afterwards would be escaped too. The pair of
        // carriage return and line feed is replaced before the single characters, so "a\r\nb" gets
        // one break and not two.
        return t.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(u'\n', QLatin1String("<br>")).replace(u'\r', QLatin1String("<br>"));
    };
    const QString e = html(empresa);
    return QStringLiteral("<html><body><hl><br>Segue(m) em Anexo(s) Documenta&ccedil;&atilde;o Eletr&ocirc;nica. <br><br>") +
           html(observacoes) + QStringLiteral("<br><br>") + QStringLiteral("AVISO DE CONFIDENCIALIDADE<br>") +
           QStringLiteral("<font size=\"1\">Esta mensagem e seus anexos são de uso exclusivo de pessoas e entidades autorizadas pela<br>") +
           e + QStringLiteral(" e podem conter informa&ccedil;ões confidenciais e/ou privilegiadas.<br>") +
           QStringLiteral("É proibido revelar, alterar, copiar, divulgar ou se beneficiar, direta ou indiretamente, destas <br>") +
           QStringLiteral("informa&ccedil;ões sem a autorização de seus autores. Se você recebeu este e-mail por engano, <br>") +
           QStringLiteral("por favor, informe o remetente e apague a mensagem imediatamente. A ") + e + QStringLiteral("<br>") +
           QStringLiteral(" se reserva o direito de pleitear ressarcimento pelos prejuízos decorrentes do uso indevido das informa&ccedil;ões<br>") +
           QStringLiteral("e de requerer a aplica&ccedil;ão das penalidades cabíveis.</font></body></html>");
}

// Builds the picture's menu and sets the default ways of asking for a file or a folder. Imagem,
// PanelPDF and DBGrid4 must exist by then, as the menu is attached to them.
void TBancoImagens::iniciaTroca()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Takes a pointer to a method without arguments and calls it on this frame when the item is
    // chosen.
    const auto item = [this](const char* nome, const QString& texto, auto acao) {
        QAction* a = PopupMenu2->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, ui::guarded([this, acao] { (this->*acao)(); }));
        return a;
    };
    AbrirArquivo1 = item("AbrirArquivo1", QStringLiteral("&Abrir Arquivo (Exibir por exmplo um PDF)"), &TBancoImagens::AbrirArquivo1Click);
    EnviarporEmail1 = PopupMenu2->addAction(QStringLiteral("Enviar por &Email"));
    EnviarporEmail1->setObjectName(QStringLiteral("EnviarporEmail1"));
    connect(EnviarporEmail1, &QAction::triggered, this, ui::guarded([this] { EnviarporEmail1Click(); }));
    PopupMenu2->addSeparator();
    ExportarArquivo1 = item("ExportarArquivo1", QStringLiteral("&Exportar para Arquivo"), &TBancoImagens::ExportarArquivo1Click);
    Exportartudo1 = PopupMenu2->addAction(QStringLiteral("Exportar tudo"));
    Exportartudo1->setObjectName(QStringLiteral("Exportartudo1"));
    connect(Exportartudo1, &QAction::triggered, this, ui::guarded([this] { Exportartudo1Click(); }));
    ImportarImagens1 = PopupMenu2->addAction(QStringLiteral("Importar Imagens"));
    ImportarImagens1->setObjectName(QStringLiteral("ImportarImagens1"));
    connect(ImportarImagens1, &QAction::triggered, this, ui::guarded([this] { ImportarImagens1Click(); }));
    PopupMenu2->addSeparator();
    LimparConteudodoObjeto1 =
        item("LimparConteudodoObjeto1", QStringLiteral("&Limpar Conteudo do Objeto/Imagem"), &TBancoImagens::LimparConteudodoObjeto1Click);

    // The items work on the current row: only while the list is browsing.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        // Checked each time the menu opens, so it needs no update when the dataset changes state.
        // A pending edit, a closed list or a missing owner greys out the whole menu.
        const bool navegando = !m_tipo.isEmpty() && Imag->active() && Imag->state() == db::State::Browse;
        for (QAction* a : PopupMenu2->actions()) a->setEnabled(navegando);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{Imagem, PanelPDF, DBGrid4}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the clicked widget, while the menu needs
        // those of the screen; hence each widget is captured with its own connection.
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) { PopupMenu2->popup(w->mapToGlobal(p)); });
    }

    // Kept as replaceable functions, so the exports can run without a dialog. An empty function or
    // an empty answer is treated by the callers as a cancelled choice.
    escolheArquivo = [this](const QString& proposto) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para Arquivo"), proposto);
    };
    escolhePasta = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Exportar tudo")); };
    // Only the path is set here; EnviarporEmail1Click creates the folder when it first needs it.
    pastaAnexos = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("anexos"));
}

// Saves the current document's stored bytes without decoding them, so the file is identical to
// what the bank holds. An empty document or a cancelled dialog ends it silently.
void TBancoImagens::ExportarArquivo1Click()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    const QByteArray conteudo = Imag->fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray();
    if (conteudo.isEmpty()) return;
    const QString nome = NomeArquivoDocumento(bancoTrocaCampo(Imag, "NOME"), bancoTrocaCampo(Imag, "EXTENSAO"), QStringLiteral("Jpg"));
    const QString destino = escolheArquivo ? escolheArquivo(nome) : QString();
    if (destino.isEmpty()) return;
    bancoTrocaGrava(destino, conteudo);
}

// Returns how many files were written; 0 also covers a cancelled choice and a list with nothing to
// export. Rows without content are passed over and not counted.
int TBancoImagens::Exportartudo1Click()
{
    if (m_tipo.isEmpty() || !Imag->active() || Imag->isEmpty()) return 0;
    // The user says where: the patient's files never land unasked in the program's folder.
    const QString pasta = escolhePasta ? escolhePasta() : QString();
    if (pasta.isEmpty()) return 0;
    // Read apart from the list, which would decode every picture on its way.
    db::Query q(Imag->database(), Imag->transaction());
    q.setSql(QStringLiteral("SELECT NOME, EXTENSAO, IMAGEM FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO"));
    q.setParam(QStringLiteral("TIPO"), m_tipo);
    int gravados = 0;
    for (q.open(); !q.eof(); q.next()) {
        const QByteArray conteudo = q.fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray();
        if (conteudo.isEmpty()) continue;
        const QString nome = NomeArquivoDocumento(bancoTrocaCampo(&q, "NOME"), bancoTrocaCampo(&q, "EXTENSAO"), QStringLiteral("jpg"));
        // The error has already been shown, so the loop stops at the first failure instead of
        // repeating the message for each remaining row. Files written before it stay and are
        // counted.
        if (!bancoTrocaGrava(QDir(pasta).filePath(nome), conteudo)) break;
        ++gravados;
    }
    return gravados;
}

// Hands a copy of the document to the desktop's program. What is changed in that copy does not
// come back to the database.
void TBancoImagens::AbrirArquivo1Click()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    const QByteArray conteudo = Imag->fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray();
    if (conteudo.isEmpty()) return;
    // A private folder of this run, removed with the frame.
    if (!m_temporaria || !m_temporaria->isValid()) m_temporaria = std::make_unique<QTemporaryDir>();
    if (!m_temporaria->isValid()) {
        ui::error(QStringLiteral("Não foi possível criar a pasta temporária:\r") + m_temporaria->errorString());
        return;
    }
    const QString caminho =
        m_temporaria->filePath(NomeArquivoDocumento(bancoTrocaCampo(Imag, "NOME"), bancoTrocaCampo(Imag, "EXTENSAO"), QStringLiteral("jpg")));
    if (!bancoTrocaGrava(caminho, conteudo)) return;
    // Leaves the copy readable and writable by its owner alone, before another program is asked to
    // open it.
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The copy is not deleted here, because the program that opened it may still be reading it.
    if (!AbreDocumento(caminho)) ui::warning(QStringLiteral("Nenhum programa abriu o arquivo ") + QFileInfo(caminho).fileName());
}

// Empties the document but keeps its row, with name, date and observations. It uses its own
// statement, since the list's update does not touch IMAGEM or EXTENSAO.
void TBancoImagens::LimparConteudodoObjeto1Click()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    // A pending edit is stored first, so that reopening the list at the end does not lose it.
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) Imag->post();
    const QVariant numero = Imag->fieldByName(QStringLiteral("NUMERO"))->value();
    db::Transaction* tr = Imag->transaction();
    try {
        db::Query q(Imag->database(), tr);
        q.setSql(QStringLiteral("UPDATE IMAGENS SET IMAGEM = NULL, EXTENSAO = NULL, USER2 = :USER2, DATA2 = :DATA2 WHERE NUMERO = :NUMERO"));
        // The direct update bypasses the list's afterEdit handler, so the user and the time are
        // set by hand.
        q.setParam(QStringLiteral("USER2"), usuarioAtual());
        q.setParam(QStringLiteral("DATA2"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.execSQL();
        tr->commitRetaining();
    } catch (...) {
        // The transaction is shared with the list: the retaining rollback undoes the update while
        // keeping the context the list reads in. The error then goes on to the caller.
        tr->rollbackRetaining();
        throw;
    }
    // The list still holds the old content until it is reopened, here with the number saved before
    // the update.
    reabre(numero.toInt());
}

// Returns the number of pages imported, 0 when there was nothing to import or no owner, and -1
// when a failure undid the whole import.
int TBancoImagens::ImportarImagens1Click()
{
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return 0;
    }
    if (!bancoPronto()) return 0;
    if (!Imag->active()) AbreImagens(m_tipo);
    QString pasta = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("path")) : QString();
    // When no folder is set, the default is also written to the user's settings, which leaves an
    // entry there that can be changed.
    if (pasta.trimmed().isEmpty()) {
        pasta = QStringLiteral("F:\\");
        if (Arquivos::IniUsuario) Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("path"), pasta);
    }
    // The TIFF pages first, then the JPEG ones, each in name order.
    const QFileInfoList todos = QDir(pasta).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    // The order in this list is the order of the page numbers. With "1.jpg", "10.tif" and "2.tif"
    // in the folder and three rows in the list, "10.tif" becomes page 4, "2.tif" page 5 and
    // "1.jpg" page 6.
    std::vector<std::pair<QString, QString>> paginas;  // path, kind
    for (const QFileInfo& f : todos)
        if (bancoTrocaPagina(f.fileName(), "tif")) paginas.emplace_back(f.absoluteFilePath(), QStringLiteral("TIF"));
    for (const QFileInfo& f : todos)
        if (bancoTrocaPagina(f.fileName(), "jpg")) paginas.emplace_back(f.absoluteFilePath(), QString());
    if (paginas.empty()) {
        ui::error(QStringLiteral("Unidade ") + pasta + QStringLiteral(" esta Vazio"));
        return 0;
    }
    // One unit: every page becomes a row and is committed with the others;
    // only then do the files leave the folder. A failure changes nothing.
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) Imag->post();
    // Numbering continues from the rows already listed; the counter is raised before use, so an
    // empty list starts at page 1.
    int pagina = Imag->recordCount();
    db::Transaction* tr = Imag->transaction();
    QString falha;
    try {
        for (const auto& [caminho, tipo] : paginas) {
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly)) {
                // An unreadable file raises no exception, so it is noted here and the loop left.
                // From there it takes the same way out as a database error.
                falha = caminho + QStringLiteral(": ") + f.errorString();
                break;
            }
            insere(m_tipo, QStringLiteral("PAGINA NÚMERO ") + QString::number(++pagina), f.readAll(), tipo);
        }
        // The commit stands inside the try block, so a failed commit is also undone below and no
        // file is deleted.
        if (falha.isEmpty()) tr->commitRetaining();
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    if (!falha.isEmpty()) {
        // Takes back the pages inserted so far, and the list is then reopened so that it does not
        // go on showing them.
        tr->rollbackRetaining();
        reabre(0);
        ui::error(QStringLiteral("Nenhuma imagem foi importada; os arquivos continuam na pasta.\r") + falha);
        return -1;
    }
    QStringList ficaram;
    // Runs only after the commit, when the pages are already in the database. A file that cannot
    // be deleted does not undo the import, but it is listed for the user because the next import
    // would bring it in again.
    for (const auto& pag : paginas)
        if (!QFile::remove(pag.first)) ficaram << pag.first;
    // Read again from the database so that the new rows appear, then moved to the end of the list.
    Imag->close();
    Imag->open();
    Imag->last();
    mostraAtual();
    if (!ficaram.isEmpty())
        ui::warning(QStringLiteral("As imagens foram importadas, mas estes arquivos não puderam ser apagados da pasta "
                                   "(apague-os antes de importar de novo):\r") +
                    ficaram.join(u'\r'));
    ui::information(QStringLiteral("Imagens Importadas com Sucesso"));
    return static_cast<int>(paginas.size());
}

// Queues the current document for a recipient typed by the user. It returns true only once the
// queue row is committed; each refusal before that leaves neither a row nor an attachment behind.
bool TBancoImagens::EnviarporEmail1Click()
{
    if (!Imag->active() || Imag->isEmpty()) return false;
    const QByteArray conteudo = Imag->fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray();
    db::Query usuario;
    NaPrincipal(usuario);
    usuario.setSql(QStringList{QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL"),
                               QStringLiteral("FROM USUARIOS"), QStringLiteral("WHERE CODIGO = :CODIGO")});
    usuario.setParam(QStringLiteral("CODIGO"), usuarioAtual());
    usuario.open();
    const std::optional<QString> destino = ui::inputBox(QStringLiteral("email do destinatario"), QStringLiteral("email..."), QString());
    // Cancelling the question ends quietly, unlike a blank answer, which gets an error message.
    if (!destino) return false;
    QString semFim = *destino;
    while (!semFim.isEmpty() && semFim.back().isSpace()) semFim.chop(1);
    if (semFim.isEmpty()) {
        ui::error(QStringLiteral("Cliente não possui email cadastrado."));
        return false;
    }
    // Control characters such as a line break or a tab refuse the address before any file or row
    // is made.
    for (const QChar c : *destino)
        if (c.category() == QChar::Other_Control) {
            ui::error(QStringLiteral("Endereço de e-mail inválido."));
            return false;
        }
    // The sender's server comes from the user's own row, so a user without a row or with a blank
    // SMTP is stopped here, before the attachment is written.
    if (usuario.isEmpty() || bancoTrocaCampo(&usuario, "SMTP").trimmed().isEmpty()) {
        ui::error(QStringLiteral("O usuário não tem servidor de e-mail (SMTP) cadastrado: nada foi enviado."));
        return false;
    }
    // The attachment stays for the sender, in a folder of its own so that
    // two documents of one name never overwrite each other.
    if (!QDir().mkpath(pastaAnexos)) {
        ui::error(QStringLiteral("Não foi possível criar a pasta dos anexos:\r") + pastaAnexos);
        return false;
    }
    // Qt replaces the X letters with random characters to get an unused folder name. Until
    // auto-removal is switched off below, leaving this method by any path deletes the folder and
    // what is in it.
    QTemporaryDir pasta(QDir(pastaAnexos).filePath(QStringLiteral("email-XXXXXX")));
    if (!pasta.isValid()) {
        ui::error(QStringLiteral("Não foi possível criar a pasta do anexo:\r") + pasta.errorString());
        return false;
    }
    const QString anexo =
        pasta.filePath(NomeArquivoDocumento(bancoTrocaCampo(Imag, "NOME"), bancoTrocaCampo(Imag, "EXTENSAO"), QStringLiteral("jpg")));
    if (!bancoTrocaGrava(anexo, conteudo)) return false;
    db::DataSet* empresas = DadosEmpresa()->Empresas;
    const QString razao = bancoTrocaCampo(empresas, "RAZAOSOCIAL");
    // The queue is written on a different connection and transaction from the list's, so its
    // commit or rollback does not touch the state of the images.
    db::Transaction* tr = SGBD()->TransFatura;
    try {
        db::Query q(SGBD()->Fatura, tr);
        // The user's SMTP password stays in the user's row: the sender reads it there.
        q.setSql(QStringLiteral(
            "INSERT INTO SERVIDOREMAIL (SMTP, PORTA, EMAILENVIO, NOMEENVIO, USUARIO, AUTENTICACAO, SSL, ASSUNTO, EMAILDESTINO, ANEXO, MENSAGEM) "
            "VALUES (:SMTP, :PORTA, :EMAILENVIO, :NOMEENVIO, :USUARIO, :AUTENTICACAO, :SSL, :ASSUNTO, :EMAILDESTINO, :ANEXO, :MENSAGEM)"));
        q.setParam(QStringLiteral("SMTP"), bancoTrocaCampo(&usuario, "SMTP"));
        q.setParam(QStringLiteral("PORTA"), usuario.fieldByName(QStringLiteral("PORTAEMAIL"))->value());
        q.setParam(QStringLiteral("EMAILENVIO"), bancoTrocaCampo(&usuario, "EMAIL"));
        q.setParam(QStringLiteral("NOMEENVIO"), bancoTrocaCampo(&usuario, "A_NOME"));
        q.setParam(QStringLiteral("USUARIO"), bancoTrocaCampo(&usuario, "SMTPUSERID"));
        q.setParam(QStringLiteral("AUTENTICACAO"), bancoTrocaCampo(&usuario, "EMAILAUTENTIC"));
        q.setParam(QStringLiteral("SSL"), bancoTrocaCampo(&usuario, "EMAILSSL"));
        // Cut to 100 characters after joining: a company name of 95 with the 13 of the ending
        // makes 108, and the subject keeps only " - DO" of the ending.
        q.setParam(QStringLiteral("ASSUNTO"), (razao + QStringLiteral(" - DOCUMENTOS")).left(100));
        q.setParam(QStringLiteral("EMAILDESTINO"), *destino);
        // The queue stores the path and not the bytes, so the file has to stay in place after this
        // method returns.
        q.setParam(QStringLiteral("ANEXO"), anexo);
        // The observations may be stored as rich text; they are reduced to plain text first, and
        // MensagemEmailDocumento then escapes them for the message.
        q.setParam(QStringLiteral("MENSAGEM"), MensagemEmailDocumento(text::plainTextOf(bancoTrocaCampo(Imag, "DESCRICAO")), razao));
        q.execSQL();
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        throw;  // the temporary folder takes the attachment with it
    }
    // Must come after the commit: only now does a row point to the attachment. Switched off
    // earlier, a failed insert would leave a file that nothing refers to.
    pasta.setAutoRemove(false);
    // Queued, not sent: the mail sender of the installation sends it later.
    ui::showMessage(ui::MsgKind::Information,
                    QStringLiteral("Documento colocado na fila de envio para ") + semFim +
                        QStringLiteral(".\rO envio é feito pelo serviço de e-mail da instalação."),
                    ui::Buttons::Ok, QStringLiteral("Envio de E-Mail"));
    return true;
}
