// The bulletin's print bar and linked records: the surgeon's and the
// anaesthetist's reports with "Imprime Direto" and the signature question,
// the attendance's prescription ("Gerar"), the AIH request data, and the
// pages "Laudos", "Prontuário" and "Controles".
#include <QtCore/QMetaObject>
#include <QtGui/QImage>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <utility>

#include "clinical_documents/xfrlaudo.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "nursing/frCtrlPaciente.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "surgery/BoletimAnestQXV.h"
#include "surgery/BoletimCirurgico.h"
#include "surgery/BoletimComum.h"
#include "surgery/Ficha_RelatorioAnestesico.h"
#include "surgery/Ficha_RelatorioMedico.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/RelCirurgiaPe.h"
#include "sus/xAihpROC.h"
#include "ui_BoletimCirurgico.h"

namespace boletimprontuario {

// One record shared by the whole program, made on first use. Its two functions must be set before
// a bulletin window is built, because montaBarra tests them only once.
Quadro& quadro()
{
    static Quadro q;
    return q;
}

}  // namespace boletimprontuario

namespace {

// The professional of the bulletin's column, 0 when none.
int barraProfissional(db::Query* nota, const char* coluna) { return regra::tx(nota, coluna).toInt(); }

// Asks for the professional's picture `nome` on the print when he has one.
bool barraComAssinatura(int medico, const QString& nome)
{
    // Without a professional or a stored picture the user is not asked and the answer is no.
    if (medico <= 0 || boletim::imagemMedico(medico, nome).isNull()) return false;
    return ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                           ui::Buttons::YesNo) == ui::Answer::Yes;
}

}  // namespace

// Builds the print bar and puts the linked frames on their pages. It needs the form's widgets and
// layouts, so it can run only after setupUi.
void TBoletimCirurgico::montaBarra()
{
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("PainelImpressao"));
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 0, 0);
    // Makes one button of the bar and ties it to a member function, run through runGuarded with
    // the window as the connection's context.
    const auto botao = [this, barra, l](const char* nome, const QString& texto, void (TBoletimCirurgico::*acao)()) {
        auto* b = new QPushButton(texto, barra);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        l->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, acao] { ui::runGuarded([this, acao] { (this->*acao)(); }); });
        return b;
    };
    // The object name given here is what imprimeDireto looks up later; a box renamed in one place
    // only would read as not ticked.
    const auto direto = [barra, l](const char* nome) {
        auto* c = new QCheckBox(QStringLiteral("Imprime Direto"), barra);
        c->setObjectName(QLatin1String(nome));
        l->addWidget(c);
        return c;
    };
    botao("w_Cartao", QStringLiteral("Relatório Médico"), &TBoletimCirurgico::RelatorioMedicoClick);
    direto("CheckBox1");
    botao("BitBtn1", QStringLiteral("Relatório do Anestesista"), &TBoletimCirurgico::RelatorioAnestesistaClick);
    direto("CheckBox2");
    botao("BitBtn3", QStringLiteral("Boletim de Anestesia"), &TBoletimCirurgico::BoletimAnestesiaClick);
    direto("CheckBox3");
    auto* prescricao = new QLabel(QStringLiteral("Prescrição "), barra);
    prescricao->setObjectName(QStringLiteral("LabelPrescricao"));
    l->addSpacing(12);
    l->addWidget(prescricao);
    QPushButton* gerar = botao("Button5", QStringLiteral("Gerar"), &TBoletimCirurgico::GerarClick);
    QPushButton* aih = botao("BotaoAIH", QStringLiteral("AIH"), &TBoletimCirurgico::AIHClick);
    l->addStretch(1);
    // Only what the program has: the prescription window and the AIH dialog are registered windows.
    const bool temPrescricao = ui::windowRegistry().contains(QStringLiteral("TCad_PrescricaoMed"));
    gerar->setVisible(temPrescricao);
    prescricao->setVisible(temPrescricao);
    aih->setVisible(ui::windowRegistry().contains(QStringLiteral("TAihpROC")));
    // The cast is unchecked: the form's top layout must be a box layout.
    static_cast<QBoxLayout*>(layout())->addWidget(barra);

    // The linked records' pages.
    Laudos = new Tframe1(m_ui->TabLaudos);
    Laudos->setObjectName(QStringLiteral("Tframe1"));
    Controles = new TfrCtrlPaciente(m_ui->TabControles);
    Controles->setObjectName(QStringLiteral("frCtrlPaciente1"));
    // Both functions are needed, one to make the frame and one to load it. Otherwise the page is
    // hidden and Prontuario stays unset, which the loop below and abreRegistrosLigados test for.
    const boletimprontuario::Quadro& historico = boletimprontuario::quadro();
    if (historico.cria && historico.carrega) {
        Prontuario = historico.cria(m_ui->TabProntuario);
        Prontuario->setObjectName(QStringLiteral("frProntuario1"));
    } else {
        m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabProntuario), false);
    }
    const std::pair<QWidget*, QWidget*> paginas[] = {{m_ui->TabLaudos, Laudos}, {m_ui->TabControles, Controles}, {m_ui->TabProntuario, Prontuario}};
    for (const auto& [pagina, quadro] : paginas) {
        if (!quadro) continue;
        // Each of these pages must have a layout in the form, as lp is used without a test. Its
        // old items, such as spacers, are taken out so that the frame is the only entry.
        QLayout* lp = pagina->layout();
        while (QLayoutItem* item = lp->takeAt(0)) delete item;
        lp->addWidget(quadro);
    }
}

// A missing bar or box counts as not ticked.
bool TBoletimCirurgico::imprimeDireto(const char* caixa) const
{
    // The frames on the pages have boxes of the same names: the bar's own.
    QWidget* barra = findChild<QWidget*>(QStringLiteral("PainelImpressao"));
    auto* c = barra ? barra->findChild<QCheckBox*>(QLatin1String(caixa)) : nullptr;
    return c && c->isChecked();
}

// Loads only the frame of the page passed in. The patient comes from the Paciente query, so that
// query must already stand on the attendance shown.
void TBoletimCirurgico::abreRegistrosLigados(QWidget* pagina)
{
    const QString paciente = regra::tx(Paciente, "CODIGOPAC");
    if (pagina == m_ui->TabLaudos) Laudos->LoadLaudo(paciente);
    if (pagina == m_ui->TabControles) Controles->LoadCPS(static_cast<double>(atendimentoAtual()));
    if (pagina == m_ui->TabProntuario && Prontuario) boletimprontuario::quadro().carrega(Prontuario, paciente);
}

void TBoletimCirurgico::RelatorioMedicoClick()
{
    const qint64 numero = numeroAtual();
    if (numero <= 0) return;
    // Pending work is committed before the report reads the bulletin; the retaining commit keeps
    // the transaction and its open queries going.
    NotaSala1->transaction()->commitRetaining();
    // The installations of the state "PE" have the report of their own layout, without the signature question.
    if (regra::tx(DadosEmpresa()->Empresas, "UF").trimmed().toUpper() == QLatin1String("PE")) {
        auto* pe = ui::dialogoProprio<TRelCirurgiaPe>(this);
        pe->QRDBText1 = true;
        pe->PorBoletim(static_cast<int>(numero));
        listcir::emite(pe->Documento(static_cast<int>(atendimentoAtual())), imprimeDireto("CheckBox1"), this);
        return;
    }
    auto* ficha = ui::dialogoProprio<TFicha_RelatorioMedico>(this);
    ficha->PorBoletim(static_cast<int>(numero));
    // Starts from no signature, so that only a yes to the question below puts one on this print.
    ficha->AssinaturaDig.clear();
    if (barraComAssinatura(barraProfissional(NotaSala1, "CIRURGIAO"), QStringLiteral("RUBRICA")))
        ficha->AssinaturaDig = QStringLiteral("RUBRICA");
    listcir::emite(ficha->Documento(), imprimeDireto("CheckBox1"), this);
}

void TBoletimCirurgico::RelatorioAnestesistaClick()
{
    const qint64 numero = numeroAtual();
    if (numero <= 0) return;
    NotaSala1->transaction()->commitRetaining();
    auto* ficha = ui::dialogoProprio<TFicha_RelatorioAnestesico>(this);
    ficha->PorBoletim(static_cast<int>(numero));
    // The anaesthetist is asked about the picture "ASSINATURA", while the surgeon's report uses
    // "RUBRICA".
    ficha->Assinatura = barraComAssinatura(barraProfissional(NotaSala1, "ANESTESISTA"), QStringLiteral("ASSINATURA"));
    listcir::emite(ficha->Documento(), imprimeDireto("CheckBox2"), this);
}

void TBoletimCirurgico::BoletimAnestesiaClick()
{
    const qint64 numero = numeroAtual();
    if (numero <= 0) return;
    // Made for this print and freed after it.
    TBoletimAnestQXV ficha;
    // DoBoletim also writes w_Cirurgiao, so the window's text can replace it only afterwards.
    ficha.DoBoletim(static_cast<int>(numero));
    // The surgeon as his list shows him on the window.
    ficha.w_Cirurgiao = m_ui->w_CIRURGIAO->currentText();
    listcir::emite(ficha.Documento(), imprimeDireto("CheckBox3"), this);
}

// Opens the prescription window for the attendance, then either opens its first prescription or
// has the window create one. The search and the creation share one transaction unit.
void TBoletimCirurgico::GerarClick()
{
    ExigeDireito(this, "INCLUIR");
    const qint64 cps = atendimentoAtual();
    // The code below counts on recusa not returning, since cps is not tested again.
    if (cps <= 0) regra::recusa(ui::MsgKind::Information, QStringLiteral("Favor selecionar Primeiro um Prountuário"));
    QWidget* janela = nullptr;
    // Inside the main frame the window is opened as a registered one. Without a main frame it is
    // made by its factory, once, and kept in m_prescricao.
    if (ui::MainFrame* principal = ui::MainFrame::find()) {
        janela = principal->openRegistered(QStringLiteral("TCad_PrescricaoMed"));
    } else if (const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(QStringLiteral("TCad_PrescricaoMed"))) {
        if (!m_prescricao) {
            m_prescricao = fabrica();
            // Qt::Window keeps it a window of its own although it has a parent. setParent hides a
            // widget, hence the show() below on each use.
            m_prescricao->setParent(this, Qt::Window);
        }
        janela = m_prescricao;
        janela->show();
    }
    if (!janela) return;
    // Set before any of the calls below, so the window already has the attendance when they run.
    janela->setProperty("numeroprontuario", static_cast<int>(cps));
    // One prescription per attendance from here: the attendance's row is
    // claimed in the unit that looks for its prescription and writes it, so
    // a second press (or station) finds the first one.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    {
        db::Query trava(SGBD()->Fatura, SGBD()->TransFatura);
        trava.setSql(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOCPS = :CPS WITH LOCK"));
        trava.setParam(QStringLiteral("CPS"), cps);
        // Opening the query is what claims the row; the result itself is not used.
        trava.open();
    }
    db::Query notas(SGBD()->Fatura, SGBD()->TransFatura);
    notas.setSql(QStringList{QStringLiteral("SELECT A_NOTAMED FROM NOTAMED"), QStringLiteral("WHERE CODIGOCPS = :CPS ORDER BY A_NOTAMED")});
    notas.setParam(QStringLiteral("CPS"), cps);
    notas.open();
    // The lowest number wins when the attendance has several prescriptions, and 0 stands for none.
    const int nota = notas.isEmpty() ? 0 : notas.field(0)->asInteger();
    notas.close();
    if (nota == 0) {
        // The window is known here only as a QWidget, so its functions are called by name. It
        // lives in the same thread, so the call has finished before the query is opened again to
        // see whether a row was written.
        QMetaObject::invokeMethod(janela, "ActIncluir");
        // The prescription window says its own refusal; success only when the prescription is there.
        notas.open();
        const bool criada = !notas.isEmpty();
        notas.close();
        unidade.store();
        if (criada) ui::warning(QStringLiteral("Prescrição criada com sucesso.\rNecessário completar a prescrição"));
    } else {
        // Nothing is to be written on this path, so the unit ends before the existing prescription
        // is opened.
        unidade.store();
        QMetaObject::invokeMethod(janela, "AbrePrescricao", Q_ARG(int, nota));
    }
    QMetaObject::invokeMethod(janela, "MostraMedicacoes");
}

void TBoletimCirurgico::AIHClick()
{
    const qint64 cps = atendimentoAtual();
    if (cps <= 0) regra::recusa(ui::MsgKind::Information, QStringLiteral("Favor selecionar Primeiro um Prountuário"));
    auto* aih = ui::dialogoProprio<TAihpROC>(this);
    aih->veiodeonde = QStringLiteral("C");
    aih->codigocps = QString::number(cps);
    // Only the value "S" locks the CID in the dialog; a blank or other value leaves it open.
    aih->cidSomenteLeitura = LeParametro(QStringLiteral("CIDPROCAIH")).trimmed() == QLatin1String("S");
    aih->exec();
}
