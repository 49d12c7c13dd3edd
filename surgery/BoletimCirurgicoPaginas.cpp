// The pages of the surgical bulletin: the summaries and their owners, the
// models, the anaesthesia chart values, the images with the DICOM import,
// the lists and the text tools of the OPME editor.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSignalBlocker>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/BoletimCirurgico.h"
#include "surgery/BoletimConsumo.h"
#include "surgery/BoletimRegras.h"
#include "surgery/ConversorDicom.h"
#include "surgery/IncNotaMed.h"
#include "surgery/Informe.h"
#include "surgery/NotaModelo.h"
#include "ui_BoletimCirurgico.h"

// Cirurgias and Boletim must already be created when this runs, because the data sources of the
// two grids are built from the pointers held at that moment.
void TBoletimCirurgico::montaPaginas()
{
    // The page "Consumo" takes the place of its placeholder.
    QLayout* consumo = m_ui->TabConsumo->layout();
    while (QLayoutItem* item = consumo->takeAt(0)) delete item;
    Consumo = new TBoletimConsumo(this, m_ui->TabConsumo);
    consumo->addWidget(Consumo);
    // takeAt(0) shifts the remaining entries down and returns null once the layout is empty, which
    // ends the loop; only then is the new page added, so it stands alone in the layout.
    QLayout* consumoSUS = m_ui->TabConsumoSUS->layout();
    while (QLayoutItem* item = consumoSUS->takeAt(0)) delete item;
    ConsumoSUS = new TBoletimConsumoSUS(this, m_ui->TabConsumoSUS);
    consumoSUS->addWidget(ConsumoSUS);
    // Each image bank is a child of its own tab page, which therefore owns and deletes it. The
    // object names make both reachable through controle<T>(), which searches by name.
    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->LayoutImagens->addWidget(BancoImagens1);
    BancoImagens2 = new TBancoImagens(m_ui->TabImagensCirurgicas);
    BancoImagens2->setObjectName(QStringLiteral("BancoImagens2"));
    m_ui->LayoutImagensCirurgicas->addWidget(BancoImagens2);

    auto* fonteCirurgias = new db::DataSource(Cirurgias, this);
    m_ui->GridCirurgias->setDataSource(fonteCirurgias);
    m_ui->GridCirurgias->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Nota Sala"), 70},
                                     {QStringLiteral("DATA"), QStringLiteral("Data"), 120},
                                     {QStringLiteral("CODIGOINT"), QStringLiteral("Atendimento"), 80},
                                     {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Nome do Paciente"), 280},
                                     {QStringLiteral("INICIOCIR"), QStringLiteral("Inicio"), 120},
                                     {QStringLiteral("FINALCIR"), QStringLiteral("Final"), 120},
                                     {QStringLiteral("NOME"), QStringLiteral("Sala"), 160}});
    m_ui->GridCirurgias->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list is for display only: with no edit trigger, neither a key nor a double click opens a
    // cell editor.
    m_ui->GridCirurgias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LigaPintaLinhasGrade(*m_ui->GridCirurgias);
    auto* fonteBoletim = new db::DataSource(Boletim, this);
    m_ui->GridBoletim->setDataSource(fonteBoletim);
    m_ui->GridBoletim->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Cód"), 70},
                                   {QStringLiteral("DATA"), QStringLiteral("Data"), 120},
                                   {QStringLiteral("CODIGOINT"), QStringLiteral("CPS"), 80},
                                   {QStringLiteral("NOME"), QStringLiteral("Tratamento"), 300}});
    m_ui->GridBoletim->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Runs in a fixed order: first the account pages that were left are closed, then the page that
// needs no attendance is served, and only then is the attendance checked. A page that depends on
// an attendance must be filled below that check.
void TBoletimCirurgico::PageControl1Change()
{
    QWidget* pagina = m_ui->PageControl1->currentWidget();
    // Any other page closes the account lines "Consumo" opened.
    if (pagina != m_ui->TabConsumo) Consumo->Fecha();
    if (pagina != m_ui->TabConsumoSUS) ConsumoSUS->Fecha();
    if (pagina == m_ui->TabCirurgiasAtuais) {
        // Closing before opening runs the query again, so each visit to the page shows the
        // surgeries as they are now and not those of the last visit.
        Cirurgias->close();
        Cirurgias->open();
        return;
    }
    const qint64 cps = atendimentoAtual();
    // The team panel is headed by the page just shown: back on the
    // bulletin's own page it no longer names the page left.
    if (cps > 0) m_ui->PainelEquipe->setTitle(m_ui->PageControl1->tabText(m_ui->PageControl1->currentIndex()));
    // The bulletin's own page needs no attendance.
    if (pagina == m_ui->TabBoletim) return;
    if (cps <= 0) {
        ui::information(QStringLiteral("Favor selecionar Primeiro um Prountuário"));
        return;
    }
    // Reached for the other pages too, not just the two with images; abreImagens sorts them out by
    // index, so the order of the Pagina enum has to match the order of the tabs.
    abreImagens(m_ui->PageControl1->currentIndex());
    abreRegistrosLigados(pagina);
    if (pagina == m_ui->TabConsumo) Consumo->Abre();
    if (pagina == m_ui->TabConsumoSUS) ConsumoSUS->Abre();
    if (pagina == m_ui->TabAnestesista) {
        Kits->close();
        Kits->open();
        AbreValoresAnestesia();
    }
    if (pagina == m_ui->TabUltimas) {
        Boletim->close();
        // The patient comes from the attendance header in Paciente, so that query must already
        // hold the bulletin's attendance. Empty or non-numeric text turns into 0 here.
        Boletim->setParam(QStringLiteral("CODIGOPAC"), regra::tx(Paciente, "CODIGOPAC").toInt());
        Boletim->open();
    }
}

// Picks the image set by page index: the attendance's images go to BancoImagens1 and the surgery's
// to BancoImagens2.
void TBoletimCirurgico::abreImagens(int pagina)
{
    if (pagina == PgImagens) {
        carregaImagensAtendimento();
        return;
    }
    if (pagina == PgImagensCirurgicas) {
        // The set is named by prefix and number, so bulletin 512 uses "notasala512".
        // ImportarDicomClick builds the same name when it stores pictures; change both together or
        // imported images will not show up here.
        BancoImagens2->AbreImagens(QStringLiteral("notasala") + QString::number(numeroAtual()));
        return;
    }
    // Pages other than the two image pages hand BancoImagens1 an empty name; BancoImagens2 keeps
    // what it had.
    BancoImagens1->AbreImagens(QString());
}

// Collects up to three set names and opens them together. Attendance 900 of patient 45 with
// admission request 7 gives "cps900", "paciente45" and "sola7".
void TBoletimCirurgico::carregaImagensAtendimento()
{
    // The attendance's, the patient's and the admission request's images.
    const qint64 cps = atendimentoAtual();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, SOLICITAINTER FROM CPS1"), QStringLiteral("WHERE CODIGOCPS = :CPS")});
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    QStringList tipos{QStringLiteral("cps") + QString::number(cps)};
    // When CPS1 has no row for the attendance, only the attendance's own set is opened.
    if (!q.isEmpty()) {
        tipos << QStringLiteral("paciente") + q.field(0)->asString().trimmed();
        const QString pedido = q.field(1)->asString().trimmed();
        // An attendance may have no admission request; the test keeps a bare "sola" without a
        // number out of the list.
        if (!pedido.isEmpty()) tipos << QStringLiteral("sola") + pedido;
    }
    BancoImagens1->AbreImagens(tipos);
}

// ---------------------------------------------------------------- summaries

namespace {

// The question in the window's own TInforme, made at its first use.
int boletimPergunta(TBoletimCirurgico* w, TInforme*& dialogo, const QString& pergunta, const QStringList& respostas)
{
    // The pointer is taken by reference, so the dialog made here is kept in the window's member
    // and used again for later questions of either summary. The window is its parent and deletes
    // it.
    if (!dialogo) {
        dialogo = new TInforme(w);
        dialogo->setObjectName(QStringLiteral("Informe"));
    }
    return dialogo->Pergunta(pergunta, respostas);
}

}  // namespace

// Classifies the risk, records the owner and then offers the discharge. Only the classification is
// limited to an empty column; the other two steps run each time the summary reaches the row.
void TBoletimCirurgico::ResumoAnestesistaMudou()
{
    // The first writing of the anaesthetist's summary classifies the risk once.
    if (regra::tx(NotaSala1, "RISCOCIRURG").isEmpty()) {
        const int classe = informe ? informe(QStringLiteral("Informe o risco da cirurgia:"), boletim::classesAsa())
                                   : boletimPergunta(this, m_informe, QStringLiteral("Informe o risco da cirurgia:"),
                                                               boletim::classesAsa());
        // classeAsa turns the answer's position into the value to store, so the list from
        // classesAsa and that conversion have to stay in the same order.
        regra::poe(NotaSala1, "RISCOCIRURG", boletim::classeAsa(classe));
    }
    regra::poe(NotaSala1, "USERANESTESISTA", registro::usuario());
    // The parameter is tested first, so the question appears only where partial discharges are
    // switched on. Answering no leaves m_altaAnestesica as it was and does not clear an earlier
    // yes.
    if (LeParametro(QStringLiteral("AltasParciais")).trimmed() == QLatin1String("S") &&
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja emitir a alta anestésica do paciente agora?"), ui::Buttons::YesNo) ==
            ui::Answer::Yes)
        m_altaAnestesica = true;
}

void TBoletimCirurgico::ResumoMedicoMudou()
{
    if (regra::tx(NotaSala1, "ESTADOCIRURG").isEmpty()) {
        const QStringList respostas{QStringLiteral("Cirurgia Limpa"), QStringLiteral("Cirurgia Potencialmente Contaminada"),
                                    QStringLiteral("Cirurgia Contaminada"), QStringLiteral("Cirurgia Infectada")};
        const QString pergunta = QStringLiteral("Informe o estado de contaminação da cirurgia:");
        const int estado = informe ? informe(pergunta, respostas) : boletimPergunta(this, m_informe, pergunta, respostas);
        // The position of the answer is stored as it comes, without conversion. The order of
        // respostas is therefore part of the stored data: moving or inserting an entry would
        // change the meaning of existing bulletins.
        regra::poe(NotaSala1, "ESTADOCIRURG", estado);
    }
    // Without the password the surgeon's summary has no owner.
    if (LeParametro(QStringLiteral("SenhaBoletim")).trimmed() == QLatin1String("S")) regra::poe(NotaSala1, "USERMEDICO", registro::usuario());
}

// ---------------------------------------------------------------- models

TNotaModelo* TBoletimCirurgico::notaModelo()
{
    // Made at the first request and kept, so later calls return the same dialog with whatever
    // state it still holds.
    if (!m_notaModelo) {
        m_notaModelo = new TNotaModelo(this);
        m_notaModelo->setObjectName(QStringLiteral("NotaModelo"));
    }
    return m_notaModelo;
}

TIncNotaMed* TBoletimCirurgico::incNotaMed()
{
    if (!m_incNotaMed) {
        m_incNotaMed = new TIncNotaMed(this);
        m_incNotaMed->setObjectName(QStringLiteral("IncNotaMed"));
        // The hooks are wired once, at creation. Both choices go back through escolhe, where false
        // means the patient-attendances lookup and true the bed map, so a replacement set on this
        // window also works inside the dialog.
        m_incNotaMed->escolheAtendimento = [this] { return escolhe(false); };
        m_incNotaMed->escolheNoMapa = [this] { return escolhe(true); };
        // Lets the dialog move this window to a bulletin by number; the number travels as the
        // NAV_CHAVE parameter and is not pasted into the SQL text.
        m_incNotaMed->mostraBoletim = [this](qint64 n) { mostra(QStringLiteral("WHERE NUMERO = :NAV_CHAVE"), n); };
    }
    return m_incNotaMed;
}

void TBoletimCirurgico::NovoModeloClick()
{
    // A model is taken from a bulletin that exists and is not being edited, so nothing happens on
    // an empty window or in the middle of a change.
    if (!registro::temLinha(NotaSala1) || editando()) return;
    TNotaModelo* m = notaModelo();
    m->w_Prescricao = static_cast<int>(numeroAtual());
    m->exec();
}

void TBoletimCirurgico::CriaDoModelo(int nota, const QString& titulo)
{
    // The right is asked for before the dialog is touched. No result is tested, so stopping a user
    // without it is left to the call itself.
    ExigeDireito(this, "INCLUIR");
    TIncNotaMed* d = incNotaMed();
    d->w_Prescricao->setText(QString::number(nota));
    d->w_Modelo->setText(titulo);
    const qint64 cps = atendimentoAtual();
    if (cps > 0) d->w_Paciente->setText(QString::number(cps));
    // Must come after the field is filled: the button follows the text in w_Paciente, so it is
    // disabled while no attendance is written there.
    d->BitBtn1->setEnabled(!d->w_Paciente->text().trimmed().isEmpty());
    d->exec();
}

// ---------------------------------------------------------------- anaesthesia chart values

void TBoletimCirurgico::AbreValoresAnestesia()
{
    // Values already loaded for this bulletin are kept, which spares a query on each return to the
    // page. The test reads NOTASALA from the current row; an empty set has no row to compare and
    // is opened again.
    if (NotaSalaMM->active() && regra::tx(NotaSalaMM, "NOTASALA").toLongLong() == numeroAtual() && !NotaSalaMM->isEmpty()) return;
    NotaSalaMM->close();
    NotaSalaMM->setParam(QStringLiteral("numero"), numeroAtual());
    NotaSalaMM->open();
}

void TBoletimCirurgico::IncluiValorAnestesia(const QString& tipo, double qtde, const QString& observacao)
{
    ExigeDireito(this, "ALTERAR");
    if (numeroAtual() <= 0) return;
    // Opened again without the shortcut of AbreValoresAnestesia, so the new row is appended to a
    // set that was just read with this bulletin's number.
    NotaSalaMM->close();
    NotaSalaMM->setParam(QStringLiteral("numero"), numeroAtual());
    NotaSalaMM->open();
    NotaSalaMM->append();
    // left() cuts longer text and returns shorter text whole: a type of 20 characters keeps its
    // first 15, and an observation keeps at most 100.
    regra::poe(NotaSalaMM, "TIPO", tipo.left(15));
    regra::poe(NotaSalaMM, "QTDE", qtde);
    regra::poe(NotaSalaMM, "OBSERVACAO", observacao.left(100));
    NotaSalaMM->post();
}

// ---------------------------------------------------------------- DICOM import

void TBoletimCirurgico::ImportarDicomClick()
{
    ExigeDireito(this, "ALTERAR");
    // Read once, before the file dialogs, so that the pictures are stored under the bulletin for
    // which the import was started.
    const qint64 numero = numeroAtual();
    if (numero <= 0) return;
    const QString programa = dicom::programaConversor();
    if (programa.isEmpty()) {
        ui::error(QStringLiteral("O aplicativo dcm2jpg não está instalado. É necessário instalar para importar as imagens"));
        return;
    }
    db::Query locais(SGBD()->Fatura, SGBD()->TransFatura);
    // The inner join yields rows only when the attendance's CPS6 record points to an existing
    // DICOM location; otherwise the import ends without a message.
    locais.setSql(QStringLiteral("select dicom.servidor, dicom.caminho from cps6 inner join  dicom on (dicom.codigo = cps6.dicom) "
                                 "where cps6.codigocps6 = :CPS"));
    locais.setParam(QStringLiteral("CPS"), atendimentoAtual());
    locais.open();
    if (locais.isEmpty()) return;
    const QString prefixo =
        Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("dicom")).trimmed() : QString();
    const int limite = dicom::limiteConversaoMs();
    // Every picture is converted first and stored together: a failed
    // conversion stores none of them.
    QList<QPair<QString, QImage>> imagens;
    for (; !locais.eof(); locais.next()) {
        // The three parts are joined with no separator, so the slashes must be in the configured
        // values: "/mnt", "/srv" and "/img" give "/mnt/srv/img". Without an ini file the prefix is
        // empty.
        const QString pasta = prefixo + locais.field(0)->asString().trimmed() + locais.field(1)->asString().trimmed();
        const QString arquivo = escolheArquivoDicom ? escolheArquivoDicom(pasta)
                                                    : QFileDialog::getOpenFileName(this, QString(), pasta, QStringLiteral("Imagens DICOM (*.dcm)"));
        // Cancelling the choice skips this location only; the loop goes on to the next one.
        if (arquivo.isEmpty()) continue;
        const dicom::Conversao c = dicom::converte(programa, arquivo, limite);
        if (!c.ok) {
            ui::error(c.falha + QLatin1Char('\r') + QStringLiteral("Nenhuma imagem foi importada."));
            return;
        }
        imagens.append({c.nome, c.imagem});
    }
    if (!imagens.isEmpty()) {
        // GravaImagensNomeadas receives no set name, so the surgery's set has to be opened first;
        // otherwise the pictures would meet whatever set BancoImagens2 had open.
        BancoImagens2->AbreImagens(QStringLiteral("notasala") + QString::number(numero));
        BancoImagens2->GravaImagensNomeadas(imagens);
    }
    ui::warning(QStringLiteral("Imagens Importadas"));
}

// ---------------------------------------------------------------- text tools of the OPME editor

namespace {

// The current text attributes: the selection's, else the editor's for what is typed next.
void boletimAplicaFormato(QTextEdit* e, const QTextCharFormat& f)
{
    // Merging changes only the properties set in f, so a format holding just a size leaves bold,
    // colour and family alone. textCursor() returns a copy, but edits through it still reach the
    // editor's document.
    QTextCursor c = e->textCursor();
    if (c.hasSelection()) c.mergeCharFormat(f);
    e->mergeCurrentCharFormat(f);
}

}  // namespace

void TBoletimCirurgico::EdicaoTexto(int tag)
{
    QTextEdit* e = m_ui->w_OPME;
    if (tag == 0) e->cut();
    else if (tag == 1) e->copy();
    else e->paste();
}

void TBoletimCirurgico::FontSizeChange(int tamanho)
{
    // FUpdating is true while sincronizaBarra sets the size box. Without this test, merely showing
    // the size at the cursor would write it back, and a selection of mixed sizes would be
    // flattened to one.
    if (FUpdating || !editando()) return;
    QTextCharFormat f;
    f.setFontPointSize(tamanho);
    boletimAplicaFormato(m_ui->w_OPME, f);
}

void TBoletimCirurgico::AlinhamentoClick(int tag)
{
    if (FUpdating || !editando()) return;
    const Qt::Alignment a[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    // The tag indexes the array and is clamped to it: 0 is left, 1 right, 2 centre, and a tag of 7
    // also ends at centre.
    m_ui->w_OPME->setAlignment(a[qBound(0, tag, 2)]);
    // Sets all three alignment buttons from the text, so the one pressed before does not stay
    // checked.
    sincronizaBarra();
}

void TBoletimCirurgico::BulletsClick(bool marcado)
{
    if (FUpdating || !editando()) return;
    QTextCursor c = m_ui->w_OPME->textCursor();
    if (marcado) {
        c.createList(QTextListFormat::ListDisc);
    } else if (QTextList* l = c.currentList()) {
        // QTextList::remove moves the list's indentation onto the paragraph so that it keeps its
        // place; the indent is then set to 0 to bring it back to the margin. The block format must
        // be read after the removal.
        l->remove(c.block());
        QTextBlockFormat b = c.blockFormat();
        b.setIndent(0);
        c.setBlockFormat(b);
    }
}

void TBoletimCirurgico::FonteClick()
{
    if (!editando()) return;
    // Starts from the format at the cursor, so the dialog opens on the font in use. The hook gets
    // the whole format and may change more than the font.
    QTextCharFormat f = m_ui->w_OPME->textCursor().charFormat();
    bool ok = false;
    if (escolheFonte) {
        ok = escolheFonte(f);
    } else {
        const QFont escolhida = QFontDialog::getFont(&ok, f.font(), this);
        if (ok) f.setFont(escolhida);
    }
    if (ok) boletimAplicaFormato(m_ui->w_OPME, f);
    // The dialog took the focus; it goes back to the editor even after a cancel, so typing can
    // continue.
    m_ui->w_OPME->setFocus();
}

void TBoletimCirurgico::sincronizaBarra()
{
    FUpdating = true;
    // Clears the flag when the function is left by whatever path, including an exception; a flag
    // left true would make the size, alignment and bullet tools ignore the user.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FUpdating};
    // As a slot this follows the editor that sent the signal. Called from AlinhamentoClick, the
    // sender is no text editor, the cast gives null and w_OPME is used.
    auto* e = qobject_cast<QTextEdit*>(sender());
    if (!e) e = m_ui->w_OPME;
    const double tamanho = e->textCursor().charFormat().fontPointSize();
    // A format without an explicit size reports 0 and is shown as 10; fractions are rounded, so
    // 11.5 shows as 12.
    m_ui->FontSize->setValue(tamanho > 0 ? qRound(tamanho) : 10);
    const Qt::Alignment a = e->alignment();
    // Left is whatever is neither right nor centred, so justified text also checks this button.
    m_ui->LeftAlign->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter)));
    m_ui->RightAlign->setChecked(a & Qt::AlignRight);
    m_ui->CenterAlign->setChecked(a & Qt::AlignHCenter);
    m_ui->BulletsButton->setChecked(e->textCursor().currentList() != nullptr);
}
