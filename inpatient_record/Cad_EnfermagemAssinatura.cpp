// "Assinatura Avançada" and "Gerar Prontuário" of the record's header:
// the current evolution signed by the cloud signer (its PDF in the record
// folder, the signer's page opened on it) or by the advanced signature
// service (the evolution posted as JSON; the hash it returns marks the row
// signed, after which it cannot be changed), and every evolution of the
// attendance written as text to a file the user chooses.
#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringConverter>
#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPushButton>
#include <stdexcept>

#include "attendance/AssinaturaAvancada.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/AssinaturaEvolucao.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/AvaliacaoEnfItens.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Enfermagem.h"

namespace {

// Raises the flag for as long as the object lives and lowers it in the destructor, so an early
// return or an exception during signing leaves it false too. The flag is held by reference and
// must outlive the object. The destructor writes false, not the value it found, so two of these
// must not be nested on one flag.
struct CadEnfAssinando {
    bool& flag;
    explicit CadEnfAssinando(bool& f) : flag(f) { flag = true; }
    ~CadEnfAssinando() { flag = false; }
};

}  // namespace

// Avaliacao and the form's widgets must exist before this runs, and a second call would add a
// second set of buttons. The click handlers run inside ui::guarded.
void TCad_Enfermagem::ligaAssinatura()
{
    // In the header, after the attendance pickers: the bottom bar has no room
    // left for them at 1366 pixels.
    auto* linha = qobject_cast<QBoxLayout*>(m_ui->PanelTop->layout());
    BotaoAssinaturaAvancada = new QPushButton(QStringLiteral("Assinatura Avançada"), m_ui->PanelTop);
    BotaoAssinaturaAvancada->setObjectName(QStringLiteral("BotaoAssinaturaAvancada"));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a field could
    // then press it. The other two buttons get the same setting.
    BotaoAssinaturaAvancada->setAutoDefault(false);
    BotaoGP = new QPushButton(QStringLiteral("Gerar Prontuário"), m_ui->PanelTop);
    BotaoGP->setObjectName(QStringLiteral("BotaoGP"));
    BotaoGP->setToolTip(QStringLiteral("Gerar Prontuário"));
    BotaoGP->setAutoDefault(false);
    if (linha) {
        // Both buttons go in at the same index, so the one inserted last ends up first. With SB2
        // at 4, BotaoGP enters at 5 and is then pushed to 6 by BotaoAssinaturaAvancada. If SB2 is
        // not in this layout, indexOf gives -1 and both go to the front.
        const int depois = linha->indexOf(m_ui->SB2) + 1;
        linha->insertWidget(depois, BotaoGP);
        linha->insertWidget(depois, BotaoAssinaturaAvancada);
    }
    // The assessment page's own "Assinatura Avançada", beside its copy button.
    if (QPushButton* copiar = Avaliacao->controle<QPushButton>("BitBtn2"); copiar && copiar->parentWidget() && copiar->parentWidget()->layout()) {
        // Made only when the assessment page has BitBtn2 inside a parent with a layout; otherwise
        // that page goes without this button and the header ones still work.
        auto* assinar = new QPushButton(QStringLiteral("Assinatura Avançada"), copiar->parentWidget());
        assinar->setObjectName(QStringLiteral("assinaturaavancada2"));
        assinar->setAutoDefault(false);
        copiar->parentWidget()->layout()->addWidget(assinar);
        connect(assinar, &QPushButton::clicked, this, ui::guarded([this] { assinaturaavancada2Click(); }));
    }
    connect(BotaoAssinaturaAvancada, &QPushButton::clicked, this, ui::guarded([this] { BotaoAssinaturaAvancadaClick(); }));
    connect(BotaoGP, &QPushButton::clicked, this, ui::guarded([this] { BotaoGPClick(); }));
}

// Prefers what the current page's editor shows, which may include typing not yet saved; a page
// without a DBRichEdit falls back to the row's CONTEUDO, stripped of its RTF. Both the PDF and the
// signed JSON take their text from here.
QString TCad_Enfermagem::textoDaEvolucao() const
{
    if (auto* editor = qobject_cast<ui::DBRichEdit*>(editorDaPagina())) return editor->toPlainText();
    return text::plainTextOf(regra::tx(Evolucao, "CONTEUDO"));
}

namespace {

// The record folder with the attendance's sub-folder made; empty (after saying so) without it.
QString cadEnfPastaProntuario(const QString& cps)
{
    // The value returned is the base folder, not the attendance's own: callers add prontuario_ and
    // the number themselves, and must stop on an empty string, since the user has already been
    // told.
    const QString base = LeParametro(QStringLiteral("pasta_prontuario")).trimmed();
    if (base.isEmpty() || !QDir(base).exists()) {
        ui::error(QStringLiteral("A pasta não foi encontrada Impossivel continuar.\rpasta: ") + base);
        return QString();
    }
    QDir(base).mkpath(QStringLiteral("prontuario_") + cps);
    // The folder for signed files is optional: when it is configured the same sub-folder is
    // prepared there, and when it is not the work goes on without a message.
    const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
    if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
    return base;
}

bool cadEnfGravaPdf(const report::Document& doc, const QString& arquivo)
{
    QString erro;
    // The signer's page works on this file: without it nothing goes on.
    if (report::exportPdf(doc, arquivo, &erro)) return true;
    ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário:\r") + arquivo +
              (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
    return false;
}

}  // namespace

// Prints the current assessment as "label: value" lines under their section titles, exports that
// as a PDF and opens the signer on it. No row is changed here.
void TCad_Enfermagem::assinaturaavancada2Click()
{
    // An index of 0 means there is no assessment to sign. Outside Browse the row is still being
    // edited, and the PDF would hold values that are not stored.
    const int indice = Avaliacao->avaliacaoAtual();
    if (indice == 0 || Avaliacao->AvaliacaoEnf->state() != db::State::Browse) return;
    // Going through a number normalises what was typed: " 00123 " becomes "123", so one attendance
    // keeps one folder. Text that is not a number becomes "0".
    const QString cps = QString::number(m_ui->w_Paciente->text().trimmed().toLongLong());
    const QString base = cadEnfPastaProntuario(cps);
    if (base.isEmpty()) return;
    db::DataSet* a = Avaliacao->AvaliacaoEnf;
    QStringList linhas;
    for (int si = 0; si < avaliacaoenf::quantasSecoes(); ++si) {
        const avaliacaoenf::Secao& secao = avaliacaoenf::secoes()[si];
        linhas << QString() << QString::fromUtf8(secao.titulo).toUpper();
        for (int i = 0; i < secao.quantos; ++i) {
            const avaliacaoenf::Item& item = secao.itens[i];
            // An item with no field name, or whose field the dataset lacks, yields null here and
            // is skipped on the next line together with the types B, E and D.
            db::Field* f = item.campo ? a->findField(QLatin1String(item.campo)) : nullptr;
            if (!f || item.tipo == 'B' || item.tipo == 'E' || item.tipo == 'D') continue;
            QString valor = f->asString().trimmed();
            // Only "S" counts as yes; an empty or other value reads "Não", and the test further
            // down drops those lines, so the document lists just the ticked boxes.
            if (item.tipo == 'F') valor = valor == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
            // The options are one string of code=label pairs split by bars. With "A=Alta|B=Baixa"
            // a stored "B" prints as "Baixa"; a code that is not in the list prints as it is
            // stored.
            if (item.tipo == 'G' && item.opcoes)
                for (const QString& opcao : QString::fromUtf8(item.opcoes).split(QLatin1Char('|')))
                    if (opcao.section(QLatin1Char('='), 0, 0) == valor) valor = opcao.section(QLatin1Char('='), 1);
            if (item.tipo == 'F' && valor == QLatin1String("Não")) continue;
            if (valor.isEmpty()) continue;
            linhas << QStringLiteral("   ") + QString::fromUtf8(item.rotulo) + QStringLiteral(": ") + valor;
        }
    }
    // The free text closes the document after a blank line, and is left out when nothing but
    // formatting or spaces remains.
    const QString livre = text::plainTextOf(regra::tx(a, "CONTEUDO")).trimmed();
    if (!livre.isEmpty()) linhas << QString() << livre;
    using namespace report;
    Report r;
    r.title = QStringLiteral("Avaliação de Enfermagem");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    Band& cab = r.addBand(BandType::PageHeader, 22);
    cab.addLabel(0, 0, L, 7, QStringLiteral("Avaliação de Enfermagem"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    cab.addLabel(0, 9, 130, 5, QStringLiteral("Paciente: ") + m_ui->w_NomePaciente->text().trimmed(), Font(QStringLiteral("Arial"), 9, true));
    cab.addLabel(130, 9, L - 130, 5, QStringLiteral("Atendimento: ") + cps, f);
    cab.addLabel(0, 14, L, 5, QStringLiteral("Data: ") + regra::data(a, "DATAHORA").toString(QStringLiteral("dd/MM/yyyy hh:mm")), f);
    cab.addShape(0, 20, L, 0.3, ShapeType::HorizontalLine);
    Band& corpo = r.addBand(BandType::Detail, 8);
    corpo.autoStretch = true;
    corpo.addMemo(0, 0, L, 8, linhas.join(QLatin1Char('\n'))).setFont(f);
    // For attendance 123 and assessment 45 this is prontuario_123/avaliacaoenfermagem_45.pdf under
    // the base folder. The sub-folder was made by cadEnfPastaProntuario, which therefore has to
    // run first.
    const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/avaliacaoenfermagem_") +
                                                QString::number(indice) + QStringLiteral(".pdf"));
    if (!cadEnfGravaPdf(r.layout(), arquivo)) return;
    // The signer is given the same file by another spelling: relative to the base folder, with
    // backslashes and no extension, as in \prontuario_123\\avaliacaoenfermagem_45. A change to the
    // file name above must be repeated here.
    const QString nome = QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\\\avaliacaoenfermagem_") + QString::number(indice);
    // When abreAssinador is set it takes the place of opening the signer's page, and receives the
    // same name.
    if (abreAssinador) abreAssinador(nome);
    else AbrePaginaAssinatura(nome);
}

// Date, professional and text come from the row Evolucao stands on, while the file name comes from
// `chave`, so the caller must be on that very row. False means the user has already seen the
// reason.
bool TCad_Enfermagem::pdfDaEvolucao(const QString& cps, const QString& chave)
{
    const QString base = cadEnfPastaProntuario(cps);
    if (base.isEmpty()) return false;
    using namespace report;
    Report r;
    r.title = QStringLiteral("Evolução");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    const Font t(QStringLiteral("Arial"), 9, true);
    Band& cab = r.addBand(BandType::PageHeader, 22);
    cab.addLabel(0, 0, L, 7, QStringLiteral("Evolução"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    cab.addLabel(0, 9, 130, 5, QStringLiteral("Paciente: ") + m_ui->w_NomePaciente->text().trimmed(), t);
    cab.addLabel(130, 9, L - 130, 5, QStringLiteral("Atendimento: ") + cps, f);
    cab.addLabel(0, 14, 130, 5,
                 QStringLiteral("Data: ") + regra::data(Evolucao, "DATAHORA").toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
                     QStringLiteral("  Profissional: ") + regra::tx(Evolucao, "A_NOME").trimmed(),
                 f);
    cab.addShape(0, 20, L, 0.3, ShapeType::HorizontalLine);
    Band& corpo = r.addBand(BandType::Detail, 8);
    corpo.autoStretch = true;
    // Unsaved typing would be printed too, which is why the caller saves the evolution before
    // asking for the PDF.
    corpo.addMemo(0, 0, L, 8, textoDaEvolucao()).setFont(f);
    return cadEnfGravaPdf(r.layout(), QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/evolucao_") + chave +
                                                          QStringLiteral(".pdf")));
}

void TCad_Enfermagem::BotaoAssinaturaAvancadaClick()
{
    limpaTudoDoPaciente();
    if (!Evolucao->active()) return;
    const QString cps = QString::number(m_ui->w_Paciente->text().trimmed().toLongLong());
    // A filled SafeID_client_id selects the cloud signer, and that route returns inside this
    // block: it needs no CPF or matricula and writes no HASH on the row.
    if (!LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) {
        // Cloud signer: the evolution's PDF into the record folder, then the signer's page on it.
        if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) gravaEvolucao();
        if (Evolucao->isEmpty()) return;
        // Read only after the save above, because a new evolution may have no key until it is
        // stored. The key names the PDF and the page opened on it, so both must use this one
        // value.
        const QString chave = regra::tx(Evolucao, "EVOLUCAO");
        if (!pdfDaEvolucao(cps, chave)) return;
        const QString nome = QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\\\evolucao_") + chave;
        if (abreAssinador) abreAssinador(nome);
        else AbrePaginaAssinatura(nome);
        return;
    }
    // The patient as stored now.
    db::Query p(SGBD()->Fatura, Transacao);
    // Read from the database and not from the form's fields, so a CPF corrected in the patient's
    // registration a moment ago is the one sent.
    p.setSql(QStringLiteral("SELECT P.A_NOME, P.A_CPF, P.MATRICULA FROM CPS1 C JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                            "WHERE C.CODIGOCPS = :C"));
    p.setParam(QStringLiteral("C"), cps.toLongLong());
    p.open();
    const QString cpfPaciente = regra::tx(&p, "A_CPF").trimmed();
    const QString matricula = regra::tx(&p, "MATRICULA").trimmed();
    // One of the two identifiers is enough. The check comes before the save and before the flag is
    // raised, so a refusal leaves an evolution still being edited as it was.
    if (cpfPaciente.isEmpty() && matricula.isEmpty()) {
        ui::warning(QStringLiteral("Necessário CPF do paciente e ou Matricula do Paciente"));
        return;
    }
    // From here to the end of the method `assinando` stays true, through the save, the wait for
    // the service and the reopening of the dataset.
    const CadEnfAssinando marca(assinando);
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) gravaEvolucao();
    if (Evolucao->isEmpty()) return;
    // Kept in a variable because reabreEvolucao loses the current row; the update and the final
    // locate both rely on it.
    const int chave = regra::inteiro(Evolucao, "EVOLUCAO");
    // Decided on the row as stored now: another station may have signed it.
    if (!Evolucao->storedValue(QStringLiteral("HASH")).toString().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
        return;
    }
    const QString token = assinatura::LeTokenProntuario();
    try {
        db::Query u(SGBD()->Fatura, Transacao);
        u.setSql(QStringLiteral("SELECT A_CPF FROM USUARIOS WHERE CODIGO = :U"));
        u.setParam(QStringLiteral("U"), Sessao().UsuarioEmUso.toInt());
        u.open();
        const QDateTime data1 = regra::data(Evolucao, "DATA1");
        // The time is added only when it is not midnight: 05/03/2024 00:00 gives "05/03/2024", and
        // 14:30 gives "05/03/2024 14:30:00". An invalid DATA1 gives an empty text.
        QString dataTexto = data1.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (data1.isValid() && data1.time() != QTime(0, 0)) dataTexto += QLatin1Char(' ') + data1.time().toString(QStringLiteral("hh:mm:ss"));
        const assinaturaevol::Evolucao evolucao{QString::number(chave), regra::tx(Evolucao, "USER1").trimmed(), dataTexto,
                                                QString::number(regra::inteiro(Evolucao, "CODIGOCPS")), regra::tx(&p, "A_NOME").trimmed()};
        const QWidget* pagina = m_ui->PageControl1->currentWidget();
        // Only the nursing and medical tabs have pages of their own inside; for other tabs `sub`
        // stays null and the label is chosen with an empty second name.
        const QWidget* sub = pagina == m_ui->TabEnfermagem ? m_ui->TabEnfermagem2->currentWidget()
                             : pagina == m_ui->TabMedica   ? m_ui->PageControl4->currentWidget()
                                                           : nullptr;
        const assinaturaevol::Envio envio{regra::tx(DadosEmpresa()->Empresas, "CNPJ").trimmed(),
                                          assinaturaevol::RotuloPagina(pagina ? pagina->objectName() : QString(),
                                                                       sub ? sub->objectName() : QString()),
                                          cps,
                                          u.isEmpty() ? QString() : u.field(0)->asString().trimmed(),
                                          cpfPaciente,
                                          matricula};
        // Built in two layers: DocumentoConteudo wraps the evolution's text, and DocumentoEnvio
        // puts that inside the message with the sender's and patient's data.
        const QByteArray documento =
            assinaturaevol::DocumentoEnvio(evolucao, envio, assinaturaevol::DocumentoConteudo(evolucao, textoDaEvolucao()));
        QString hash;
        // A false answer ends the method with the row untouched, so the evolution can be sent
        // again later.
        if (!assinatura::EnviaAssinaturaAvancada(documento, token, false, hash)) return;
        // An answer without the document's hash signs nothing.
        if (hash.trimmed().isEmpty()) {
            ui::error(QStringLiteral("O serviço de assinatura não devolveu a confirmação.\rA evolução não foi assinada."));
            return;
        }
        {
            // The hash is written in a unit of its own, opened only after the service has
            // answered. An exception before store() skips it, and the row is not marked as signed.
            db::TransactionUnit unidade(Transacao);
            db::Query grava(SGBD()->Fatura, Transacao);
            grava.setSql(QStringLiteral("UPDATE EVOLUCAOENF SET HASH = :HASH WHERE EVOLUCAO = :EVOLUCAO"));
            // Spaces are trimmed and the text is cut at 64 characters, so a longer answer is
            // stored only in part.
            grava.setParam(QStringLiteral("HASH"), hash.trimmed().left(64));
            grava.setParam(QStringLiteral("EVOLUCAO"), chave);
            grava.execSQL();
            unidade.store();
        }
        // The update went around the open dataset, so it is read again to show the new HASH, and
        // then put back on the evolution the user was on.
        reabreEvolucao();
        Evolucao->locate(QStringLiteral("EVOLUCAO"), {chave});
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Atenção ocorreu um na consulta - ") + QString::fromUtf8(e.what()));
    }
}

void TCad_Enfermagem::BotaoGPClick()
{
    db::Query q(SGBD()->Fatura, Transacao);
    // Leaves out the rows whose text is just the vital signs mark. In SQL a null compared with <>
    // is not true, so evolutions with no CONTEUDO are left out as well.
    q.setSql(QStringLiteral("SELECT E.TIPO, E.DATAHORA, E.CONTEUDO FROM EVOLUCAOENF E WHERE E.CODIGOCPS = :C "
                            "AND (E.CONTEUDO <> 'SINAIS VITAIS') ORDER BY E.DATAHORA, E.TIPO"));
    q.setParam(QStringLiteral("C"), m_ui->w_Paciente->text().trimmed().toLongLong());
    q.open();
    QList<assinaturaevol::LinhaExportada> linhas;
    // Fields are taken by position, so the order of the SELECT list (type, date, text) must stay
    // in step with LinhaExportada.
    for (; !q.eof(); q.next()) linhas.append({q.field(0)->asString().trimmed(), q.field(1)->asDateTime(), q.field(2)->asString()});
    if (linhas.isEmpty()) return;
    // The whole record goes where the user says, never to a fixed shared place.
    QString arquivo;
    // When escolheArquivoExportacao is set it supplies the path in place of the dialog. Either way
    // an empty path means cancelled, and nothing is written.
    if (escolheArquivoExportacao) {
        arquivo = escolheArquivoExportacao();
    } else {
        const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Gerar Prontuário"), QDir(pasta).filePath(QStringLiteral("PRONTUARIO.TXT")),
                                               QStringLiteral("Texto (*.txt)"));
    }
    if (arquivo.isEmpty()) return;
    // The file is single-byte text: Portuguese accents fit in Latin-1, but a character outside it,
    // such as a curly quote, comes out as a question mark.
    QStringEncoder ansi(QStringConverter::Latin1);
    const QByteArray bytes = ansi.encode(assinaturaevol::TextoExportacao(linhas));
    QSaveFile saida(arquivo);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file of that name as it was.
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit()) {
        ui::error(QStringLiteral("Não foi possível gravar o arquivo:\r") + arquivo + QStringLiteral("\r") + saida.errorString());
        return;
    }
}
