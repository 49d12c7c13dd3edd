/*
 * Puts a panel of document buttons beside the attendance grid and sends each document to one of
 * three outputs. Insere places the panel in the window and sets up the grid of record moves. The
 * handlers that build a document call alvo first, to settle the PDF path, and then saida, which
 * appends to the general record, exports or shows. Relatorios runs those same handlers while a
 * flag on the window and m_relatorios are set, so they collect instead of showing. Prints of other
 * modules join through ligaDocumento.
 */
#include "attendance/PainelProntuario.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuario.h"
#include "billing_reports/Ficha_Interna2.h"
#include "billing_reports/Ficha_TissSolInternacao.h"
#include "billing_reports/xFormConta.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosProntuario.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "prints/ContaAtendimento.h"
#include "ui_PainelProntuario.h"

namespace {

// Collecting the general record for the life of its build, off on every way out.
struct PainelProntUnir {
    // Sets the window's flag and the target pointer together, because saida tests both before it
    // appends. Only the address of doc is kept, so doc must outlive this object.
    PainelProntUnir(TCad_CPS* j, report::Document** alvo, report::Document* doc) : janela(j), destino(alvo)
    {
        janela->UnirRelatorio = true;
        *destino = doc;
    }
    // Clears both instead of restoring earlier values, so builds must not be nested: the inner one
    // would end the collecting of the outer.
    ~PainelProntUnir()
    {
        janela->UnirRelatorio = false;
        *destino = nullptr;
    }
    TCad_CPS* janela;
    report::Document** destino;
};

// The action another module gave a document button, empty when none did.
std::function<void()> painelProntDocumento(const std::map<QString, std::function<void()>>& documentos, const char* botao)
{
    const auto i = documentos.find(QLatin1String(botao));
    // An empty function tests false, which is how Relatorios skips a document nobody supplied.
    return i == documentos.end() ? std::function<void()>() : i->second;
}

// The document buttons whose prints other modules make, with their boxes of
// the general record: hidden until a module gives the button its action.
const std::pair<const char*, const char*> painelProntPares[] = {
    {"BitBtn160", "CheckBox26"}, {"BitBtn17", "CheckBox27"},  {"BitBtn2", "CheckBox28"},  {"BitBtn18", "CheckBox12"},
    {"BitBtn20", "CheckBox14"},  {"BitBtn21", "CheckBox18"},  {"BitBtn22", "CheckBox17"}, {"BitBtnPresc", "CheckBox22"},
    {"BitBtn26", "CheckBox21"},  {"BitBtnCtrl", "CheckBox19"}, {"BitBtn25", "CheckBox20"}, {"BitBtn23", "CheckBox15"},
    {"BitBtn24", "CheckBox16"}};

// Finds the box paired with a button, for example CheckBox27 for BitBtn17. Null for a button
// outside the table, which ligaDocumento accepts.
QCheckBox* painelProntCaixa(QWidget* painel, const QString& botao)
{
    for (const auto& [b, caixa] : painelProntPares)
        if (botao == QLatin1String(b)) return painel->findChild<QCheckBox*>(QLatin1String(caixa));
    return nullptr;
}

// A professional's picture of that name in the image bank; null when there is none.
QImage painelProntImagem(const QString& medico, const QString& nome)
{
    TSGBD* s = SGBD();
    // Tested before the query is built, since the query runs on the image bank's own connection
    // and transaction.
    if (!s->Imagens || medico.isEmpty()) return {};
    db::Query q(s->Imagens, s->TransImagens);
    // The code is joined straight to the word, so professional 12 is looked up as MEDICOS12. UPPER
    // acts on the column only, so the parameter has to be in capitals already. Among several
    // pictures the lowest NUMERO wins.
    q.setSql(QStringLiteral("SELECT FIRST 1 IMAGEM FROM IMAGENS WHERE UPPER(TIPO)=:TIPO AND NOME=:NOME ORDER BY NUMERO"));
    q.setParam(QStringLiteral("TIPO"), QStringLiteral("MEDICOS") + medico);
    q.setParam(QStringLiteral("NOME"), nome);
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return {};
    // Bytes that Qt cannot decode also give a null image, so callers see the same result as for a
    // missing picture.
    return QImage::fromData(q.field(0)->value().toByteArray());
}

}  // namespace

TPainelProntuario::TPainelProntuario(TCad_CPS* janela) : QFrame(janela), m_janela(janela), m_ui(std::make_unique<Ui::PainelProntuario>())
{
    m_ui->setupUi(this);
    ui::marcaEscopoProprio(this);
    setMinimumWidth(170);
    // The buttons whose prints this installation does not have stay hidden, with their boxes.
    for (const auto& [nomeBotao, nomeCaixa] : painelProntPares) {
        // The pointer is used at once, so each name in painelProntPares must match a widget of the
        // form; rename both together.
        findChild<QPushButton*>(QLatin1String(nomeBotao))->hide();
        findChild<QCheckBox*>(QLatin1String(nomeCaixa))->hide();
    }
    // No handler reads the picture boxes.
    m_ui->CheckBox23->hide();
    m_ui->CheckBox24->hide();
    // A handler can end in db::Abort, thrown by pastaprontuario, and Qt does not support
    // exceptions leaving a slot; hence the guarded wrapper on these connections.
    connect(m_ui->BitBtn14, &QPushButton::clicked, this, ui::guarded([this] { BitBtn14Click(); }));
    connect(m_ui->BitBtn19, &QPushButton::clicked, this, ui::guarded([this] { BitBtn19Click(); }));
    connect(m_ui->BitBtn27, &QPushButton::clicked, this, ui::guarded([this] { BitBtn27Click(); }));
    connect(m_ui->BitBtn29, &QPushButton::clicked, this, ui::guarded([this] { BitBtn29Click(); }));
    connect(m_ui->BitBtnRel, &QPushButton::clicked, this, ui::guarded([this] { BitBtnRelClick(); }));
    connect(m_ui->CheckBox25, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox25Click(); }));
}

TPainelProntuario::~TPainelProntuario() = default;

// Replaces the grid in the page's vertical layout with a row that holds the grid and the panel.
// Returns null, with nothing changed, when the page, its vertical layout or the grid is missing.
// The caller does not own the result: its Qt parent deletes it.
TPainelProntuario* TPainelProntuario::Insere(TCad_CPS* janela)
{
    auto* pagina = janela->controle<QWidget>("tsProntuario");
    auto* grade = janela->controle<QWidget>("DBGrid2");
    auto* vertical = pagina ? qobject_cast<QVBoxLayout*>(pagina->layout()) : nullptr;
    if (!vertical || !grade) return nullptr;
    auto* painel = new TPainelProntuario(janela);
    auto* linha = new QHBoxLayout;
    linha->setObjectName(QStringLiteral("lay_tsProntuarioPainel"));
    // Taken before the grid is removed, as its position could not be found afterwards. An index of
    // -1, for a grid not directly in this layout, puts the row at the top.
    const int i = vertical->indexOf(grade);
    vertical->removeWidget(grade);
    // Stretch 1 against the panel's 0 gives the spare width to the grid.
    linha->addWidget(grade, 1);
    linha->addWidget(painel);
    vertical->insertLayout(i < 0 ? 0 : i, linha);

    if (auto* abas = janela->controle<QTabWidget>("PageControl7")) {
        auto* mov = janela->controle<ui::DBGrid>("GridMovimentacao");
        if (mov) {
            mov->setDataSource(DadosProntuario()->xCPSProntuario);
            mov->setColumns({{QStringLiteral("PORTADOR"), QStringLiteral("Portador"), 180},
                             {QStringLiteral("SAIDA"), QStringLiteral("Saída"), 110},
                             {QStringLiteral("PREVISAO"), QStringLiteral("Previsão"), 110},
                             {QStringLiteral("ENTRADA"), QStringLiteral("Retorno"), 110},
                             {QStringLiteral("STATUS"), QStringLiteral("Condição"), 90},
                             {QStringLiteral("DETALHE"), QStringLiteral("Observação"), 300}});
            mov->setEditable(true);
            ui::GridEditor condicao;
            condicao.pickList = {QStringLiteral("Pendente"), QStringLiteral("Suspenso"), QStringLiteral("Atrasado"),
                                 QStringLiteral("Adiantado"), QStringLiteral("Atual"), QStringLiteral("Cancelado"),
                                 QStringLiteral("Concluído")};
            mov->setFieldEditor(QStringLiteral("STATUS"), condicao);
            // A new move belongs to the attendance shown (once per data module).
            db::DataSet* ds = DadosProntuario()->CPSProntuario;
            // The mark sits on the data set because that belongs to the data module and not to
            // this panel. Without it, a second panel would chain the handlers again and each post
            // would commit twice.
            if (!ds->property("painelProntLigado").toBool()) {
                ds->setProperty("painelProntLigado", true);
                db::chain(ds->onNewRecord, [](db::DataSet& d) {
                    // Read when the row is inserted, not when the handler is linked, so the move
                    // gets the attendance current at that moment.
                    d.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
                });
                // Each move is stored as it is posted or deleted.
                for (auto* evento : {&ds->afterPost, &ds->afterDelete})
                    db::chain(*evento, [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); });
            }
            // A field the data set does not have is passed over. In the format MM is the month and
            // mm the minutes.
            for (const char* campo : {"SAIDA", "PREVISAO", "ENTRADA"})
                if (db::Field* f = DadosProntuario()->CPSProntuario->findField(QLatin1String(campo)))
                    f->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
        }
        // With the panel as context object, Qt drops the connection when the panel is destroyed,
        // so the captured pointer is not used after that.
        QObject::connect(abas, &QTabWidget::currentChanged, painel, ui::guarded([painel] { painel->PageControl7Change(); }));
    }
    return painel;
}

// Opens the moves when their page comes up and closes them when another page is chosen, so coming
// back reads them afresh.
void TPainelProntuario::PageControl7Change()
{
    auto* abas = m_janela->controle<QTabWidget>("PageControl7");
    db::DataSet* mov = DadosProntuario()->CPSProntuario;
    if (!abas || !mov) return;
    // The moves are read while their page shows.
    if (abas->currentWidget() && abas->currentWidget()->objectName() == QLatin1String("tsEntregaPront")) {
        if (!mov->active()) mov->open();
    } else if (mov->active()) {
        // Leaving the page stores a move still being edited, and the afterPost handler commits it.
        // If the post throws, close is not reached and the typed values stay in the data set.
        if (mov->state() != db::State::Browse) mov->post();
        mov->close();
    }
}

// Gives the PDF folder, or an empty text when no PDF is wanted: the general record is being
// collected or chkPDF is off. A folder that cannot be had throws instead, so callers may read
// empty as "no PDF".
QString TPainelProntuario::pastaprontuario()
{
    if (m_janela->UnirRelatorio || !m_ui->chkPDF->isChecked()) return {};
    const QString pasta = PastaProntuario();
    // The error was shown: the button stops here.
    if (pasta.isEmpty()) throw db::Abort();
    return pasta;
}

// Sets the path on each call, so one left by an earlier button is wiped when no PDF is wanted.
// With folder /p, CODIGOCPS 1234 and conta.pdf the path becomes /p/prontuario_1234/conta.pdf.
void TPainelProntuario::alvo(const QString& arquivo)
{
    const QString pasta = pastaprontuario();
    m_janela->CaminhoPDF = pasta.isEmpty() ? QString()
                                           : QDir(pasta).filePath(QStringLiteral("prontuario_") +
                                                                  regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS") +
                                                                  QStringLiteral("/") + arquivo);
}

void TPainelProntuario::saida(const report::Document& doc)
{
    // Collecting is tested first and needs both the flag and the target; with the flag alone the
    // document goes on to the PDF or the screen.
    if (m_janela->UnirRelatorio && m_relatorios) {
        report::Document copia = doc;
        // The copy is given away, so the caller's document stays whole.
        m_relatorios->append(std::move(copia));
    } else if (!m_janela->CaminhoPDF.isEmpty()) {
        // A failed export is shown and not thrown, so the calling handler still runs to its end.
        QString erro;
        // A second PDF of the same document replaces the first.
        if (!report::exportPdf(doc, m_janela->CaminhoPDF, &erro)) ui::error(erro);
    } else {
        prontuariocps::Mostra(m_janela, doc);
    }
}

void TPainelProntuario::BitBtn14Click()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    alvo(QStringLiteral("conta.pdf"));
    const QString tipo = regra::tx(cps, "CODIGOPLA");
    // Kinds 3 and 9 leave through the account form and return; another kind, such as 1, goes on to
    // TFicha_CPSRX below.
    if (tipo == QLatin1String("3") || tipo == QLatin1String("9")) {
        // The inpatient account: every treatment marked, then its standard statement.
        TFormConta* conta = FormConta(m_janela);
        conta->LimparTratamento = QStringLiteral("S");
        conta->FormActivate();
        conta->SpeedButton1Click();
        // Mirrors the three outputs of saida: the word prepare while collecting, the path when a
        // PDF is wanted, empty otherwise. It has to be set before w_PreviewClick.
        conta->SalvarArquivo = m_janela->UnirRelatorio ? QStringLiteral("prepare") : m_janela->CaminhoPDF;
        conta->w_PreviewClick();
        // Only the collected account passes through saida here; otherwise the form has already
        // been told its output by SalvarArquivo.
        if (m_janela->UnirRelatorio && conta->ContaPreparada) {
            saida(conta->ContaPreparada->Documento());
            // Released once saida has appended its own copy. If it were kept, a later collection
            // in which the form prepared nothing would append this old account.
            conta->ContaPreparada.reset();
        }
        return;
    }
    TFicha_CPSRX ficha;
    saida(ficha.Prepara());
}

// Yes is the default, and the result is false only when the question is asked and not answered
// Yes. While collecting, with the signature box on or with prontuariototal set, nothing is asked.
bool TPainelProntuario::incluiAssinatura()
{
    if (m_janela->UnirRelatorio || m_janela->Assinatura || m_janela->prontuariototal) return true;
    // Asked only where the user looks at the record.
    auto* paginas = m_janela->controle<QTabWidget>("PageControl1");
    if (paginas && paginas->currentWidget() && paginas->currentWidget()->objectName() == QLatin1String("TabProntuario"))
        return ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                               ui::Buttons::YesNo) == ui::Answer::Yes;
    return true;
}

void TPainelProntuario::BitBtn19Click()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT SOLICITAGUIA2.CODIGOCPS2 FROM SOLICITAGUIA2 WHERE MARCACAO = :MARCACAO"));
    q.setParam(QStringLiteral("MARCACAO"), regra::inteiro(cps, "MARCACAO"));
    q.open();
    // No authorisation request of the appointment: a beep and nothing else.
    if (regra::nulo(cps, "MARCACAO") || q.isEmpty()) {
        // A null MARCACAO also ends here, whatever the query found. This comes before alvo, so no
        // folder is looked up and CaminhoPDF keeps its value.
        QApplication::beep();
        return;
    }
    alvo(QStringLiteral("autorização.pdf"));
    // Created at the first use and kept for later clicks.
    if (!m_solicitacao) m_solicitacao = new TFicha_TissSolInternacao(this);
    // Assigned on every click, with a null image for No, because the kept form would otherwise
    // still carry the signature of the previous click.
    m_solicitacao->Assinatura = incluiAssinatura() ? painelProntImagem(regra::tx(cps, "MEDRESP"), QStringLiteral("RUBRICA")) : QImage();
    saida(m_solicitacao->Documento(regra::inteiro(&q, "CODIGOCPS2")));
    // With the path left set, a document sent to saida without a new call of alvo would replace
    // this PDF.
    m_janela->CaminhoPDF.clear();
}

void TPainelProntuario::BitBtn27Click()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    // Nothing without vital-sign entries.
    const report::Document doc = prontuariocps::SinaisVitais(m_janela);
    // The document is built before alvo, so an attendance without entries returns with no folder
    // looked up.
    if (doc.pageCount() == 0) return;
    alvo(QStringLiteral("sinaisvitais.pdf"));
    saida(doc);
}

void TPainelProntuario::BitBtn29Click() { m_janela->BotaoClasseRiscoClick(); }

// Stored on the window, where incluiAssinatura reads it: a checked box answers the signature
// question in advance, and unchecking brings the question back.
void TPainelProntuario::CheckBox25Click() { m_janela->Assinatura = m_ui->CheckBox25->isChecked(); }

report::Document TPainelProntuario::Relatorios()
{
    report::Document doc;
    doc.title = QStringLiteral("Prontuário Geral");
    // Declared after doc and so destroyed before it, which means m_relatorios never points to a
    // dead document.
    PainelProntUnir unir(m_janela, &m_relatorios, &doc);
    // In the order of the general record; a hidden button adds nothing.
    const std::pair<QCheckBox*, std::function<void()>> ordem[] = {
        {m_ui->CheckBox4, [this] { BitBtn14Click(); }},  {m_ui->CheckBox28, painelProntDocumento(m_documentos, "BitBtn2")},
        {m_ui->CheckBox22, painelProntDocumento(m_documentos, "BitBtnPresc")}, {m_ui->CheckBox21, painelProntDocumento(m_documentos, "BitBtn26")},
        {m_ui->CheckBox8, [this] { BitBtn27Click(); }},  {m_ui->CheckBox27, painelProntDocumento(m_documentos, "BitBtn17")},
        {m_ui->CheckBox12, painelProntDocumento(m_documentos, "BitBtn18")}, {m_ui->CheckBox13, [this] { BitBtn19Click(); }},
        {m_ui->CheckBox14, painelProntDocumento(m_documentos, "BitBtn20")}, {m_ui->CheckBox18, painelProntDocumento(m_documentos, "BitBtn21")},
        {m_ui->CheckBox17, painelProntDocumento(m_documentos, "BitBtn22")}, {m_ui->CheckBox15, painelProntDocumento(m_documentos, "BitBtn23")},
        {m_ui->CheckBox16, painelProntDocumento(m_documentos, "BitBtn24")}, {m_ui->CheckBox19, painelProntDocumento(m_documentos, "BitBtnCtrl")},
        {m_ui->CheckBox20, painelProntDocumento(m_documentos, "BitBtn25")}};
    // Uses isHidden, not isVisible: a box on a page that is not showing is not visible, yet still
    // counts if it was never hidden itself. For example, once BitBtn17 has an action, CheckBox27
    // is shown and, when checked, that action runs here. An exception from one action ends the
    // whole build.
    for (const auto& [caixa, acao] : ordem)
        if (acao && caixa->isChecked() && !caixa->isHidden()) acao();
    return doc;
}

// Brings a document button to life: shows it with its box and keeps the action both for the click
// and for Relatorios. A name without a button is ignored. Call it once for each button, since a
// second call replaces the stored action but adds a click connection beside the first.
void TPainelProntuario::ligaDocumento(const QString& botao, std::function<void()> acao)
{
    auto* b = findChild<QPushButton*>(botao);
    if (!b) return;
    b->show();
    if (QCheckBox* caixa = painelProntCaixa(this, botao)) caixa->show();
    m_documentos[botao] = acao;
    connect(b, &QPushButton::clicked, this, ui::guarded([acao] { acao(); }));
}

void TPainelProntuario::BitBtnRelClick()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    // An attendance already at CONFERIDO 1 is not asked about again. Answering No skips the
    // marking only; the record is still built and shown.
    if (regra::tx(cps, "CONFERIDO") != QLatin1String("1") &&
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Impressão definitiva?"), ui::Buttons::YesNo) == ui::Answer::Yes) {
        // A record already being edited is left in that state, so what the user typed is stored by
        // the same post.
        if (cps->state() == db::State::Browse) cps->edit();
        regra::poe(cps, "CONFERIDO", QStringLiteral("1"));
        regra::poe(cps, "TRAVATUDO", QStringLiteral("S"));
        regra::poe(cps, "TRAVADIA", QDate::currentDate());
        // Posted before Relatorios runs, so a build that stops halfway leaves the attendance
        // already marked.
        cps->post();
    }
    // The general record goes straight to the viewer and not through saida, even with chkPDF
    // checked. Collecting is already off when Mostra is called, because Relatorios has returned.
    prontuariocps::Mostra(m_janela, Relatorios());
}
