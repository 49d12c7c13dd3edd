// The specialty pages of the physician's record, each its own frame placed
// into the window here: the eye examination on the emergency page, the
// dental chart on the page "Odontologia".
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "data/CamposRegra.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaA5.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/frImpresso.h"
#include "data/Parametros.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/BalancoHidrico.h"
#include "physician_record/GravaAoSair.h"
#include "physician_record/ImprimirOculos.h"
#include "physician_record/ListaEvolucoes.h"
#include "physician_record/Odontograma.h"
#include "physician_record/PaginaOftalmo.h"
#include "physician_record/TermoOdonto.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/NomesControles.h"
#include "ui_Cad_CPSMed.h"

// Builds the specialty pages and connects their loading. It must run before especialidadesMostra,
// especialidadesTela3Show and leituraoftalmo, which use PanelOftalmologia without testing it.
// RegistroPaciente has to exist by then too, since the note's data source and its saver take the
// pointer here. Most data is read later, when a tab shows.
void TCad_CPSMed::ligaEspecialidades()
{
    PanelOftalmologia = new TPaginaOftalmo(m_ui->Tela3);
    PanelOftalmologia->setObjectName(QStringLiteral("PanelOftalmologia"));
    m_ui->layoutEmergenciaCorpo->insertWidget(1, PanelOftalmologia);
    PanelOftalmologia->ligaAtendimento(DataSource);
    // "Imprimir" of an ophthalmologist: the glasses prescription, created once.
    PanelOftalmologia->mostraReceitaOculos = [this] {
        // The search among the window's children is what keeps it to one dialog: the first click
        // finds none and creates it, later clicks find it. prepara runs before each showing, so a
        // reused dialog is set up again.
        auto* oculos = findChild<TImprimirOculos*>();
        if (!oculos) oculos = new TImprimirOculos(PanelOftalmologia->xCPSOFTALMO, this);
        oculos->prepara();
        oculos->exec();
    };
    // Anyone else's "Imprimir": the record's current document on the A5
    // sheet, titled as an eye prescription for this print only.
    PanelOftalmologia->imprimeDocumento = [this] {
        db::DataSet* documento = frImpresso1 ? frImpresso1->CPSImpresso : nullptr;
        db::DataSet* cps = DadosAtendimento()->CPS1;
        // Loads the attendance's document only if none is open; one already open is printed as it
        // stands.
        if (documento && !documento->active() && cps->active() && !cps->isEmpty())
            frImpresso1->Load(regra::inteiro(cps, "CODIGOCPS"));
        // Covers a record without the document frame, a load that opened nothing and an attendance
        // without documents: the button then does nothing.
        if (!documento || !documento->active() || documento->isEmpty()) return;
        const int indice = regra::inteiro(documento, "INDICE");
        TReceita2& forma = Receita2();
        // Comes before the header and title settings, so that those have the last word for this
        // print.
        PreparaOpcoesA5(forma.opcoes, indice, false, false, false);
        // Only the first letter counts, in either case: "NAO", "n" and "Não" all print without a
        // header. An option that isn't set falls back to "NAO".
        const bool semCabecalho =
            receita::opcaoRelatorio(QStringLiteral("imprimetituloreceita"), QStringLiteral("NAO")).left(1).toUpper() == QLatin1String("N");
        // With a header and a configured margin of 20 the height is 183; with the default margin
        // of 0 it is 163. Without a header it is 0, whatever the margin.
        forma.opcoes.alturaCabecalho = semCabecalho ? 0 : receita::opcaoRelatorioInteira(QStringLiteral("mgsupreceita"), 0) + 163;
        forma.opcoes.controlesEmpresa = !semCabecalho;
        forma.opcoes.titulo = QStringLiteral("Receita Oftalmológica");
        forma.indice = indice;
        // The document has to be built while the eye title is set. Receita2() hands out a shared
        // object, so the usual title goes back right after, or later prescriptions would carry
        // this one.
        const report::Document impresso = forma.Documento();
        forma.opcoes.titulo = QStringLiteral("Receita Médica");
        mostra(impresso, false);
    };

    // The attendance's evolutions of every profession under the record's
    // own, read again each time the page is shown.
    auto* evolucoes = new TListaEvolucoes(m_ui->TabEvolucao);
    evolucoes->setObjectName(QStringLiteral("ListaEvolucoes"));
    evolucoes->setMaximumHeight(170);
    m_ui->layoutEvolucao->addWidget(evolucoes);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this, evolucoes] {
        // The signal comes for each change of page, so every listener on these tabs first checks
        // that its own page is the one showing.
        if (m_ui->PageControl1->currentWidget() != m_ui->TabEvolucao) return;
        ui::runGuarded([evolucoes] {
            db::DataSet* cps = DadosAtendimento()->CPS1;
            // An attendance code of 0 stands for no attendance, as for the vital signs below.
            evolucoes->abre(cps->active() && !cps->isEmpty() ? regra::inteiro(cps, "CODIGOCPS") : 0);
        });
    });

    // "Sinais vitais": the attendance's vital signs and their fluid balance.
    auto* sinais = new TBalancoHidrico(m_ui->PageControl1);
    sinais->setObjectName(QStringLiteral("TabSinaisVitais"));
    m_ui->PageControl1->addTab(sinais, QStringLiteral("Sinais vitais"));
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this, sinais] {
        if (m_ui->PageControl1->currentWidget() != sinais) return;
        ui::runGuarded([sinais] {
            db::DataSet* cps = DadosAtendimento()->CPS1;
            sinais->abre(cps->active() && !cps->isEmpty() ? regra::inteiro(cps, "CODIGOCPS") : 0);
        });
    });

    // The dental chart on its own page, loaded with the patient when shown.
    tsOdontologia = new QWidget(m_ui->PageControl1);
    tsOdontologia->setObjectName(QStringLiteral("tsOdontologia"));
    auto* layout = new QVBoxLayout(tsOdontologia);
    auto* observacao = new QGroupBox(QStringLiteral("Observação Importante"), tsOdontologia);
    auto* linhaObs = new QHBoxLayout(observacao);
    DBRichEdit6 = new ui::DBRichEdit(observacao);
    DBRichEdit6->setObjectName(QStringLiteral("DBRichEdit6"));
    DBRichEdit6->setPlainField(true);
    DBRichEdit6->setMaximumHeight(70);
    // The data source is a child of the editor and goes away with it.
    DBRichEdit6->setDataSource(new db::DataSource(RegistroPaciente, DBRichEdit6));
    DBRichEdit6->setDataField(QStringLiteral("OBSERVACAOMED"));
    new TGravaAoSair(DBRichEdit6, RegistroPaciente);
    linhaObs->addWidget(DBRichEdit6, 1);
    auto* termo = new QPushButton(QStringLiteral("Termo de Consentimento"), observacao);
    termo->setObjectName(QStringLiteral("BtTermoOdonto"));
    linhaObs->addWidget(termo, 0, Qt::AlignTop);
    connect(termo, &QPushButton::clicked, this, ui::guarded([this] { BtTermoOdontoClick(); }));
    layout->addWidget(observacao);
    Odontograma1 = new TOdontograma(tsOdontologia);
    Odontograma1->setObjectName(QStringLiteral("Odontograma1"));
    layout->addWidget(Odontograma1);
    layout->addStretch();
    m_ui->PageControl1->addTab(tsOdontologia, QStringLiteral("Odontologia"));
    ligaPaginasRegistro();
    ligaPaciente();

    TabProntuario = new QWidget(m_ui->PageControl5);
    TabProntuario->setObjectName(QStringLiteral("TabProntuario"));
    // Constructed on the page, the layout installs itself there; TabProntuarioShow later fetches
    // it with layout() to place the image bank.
    new QVBoxLayout(TabProntuario);
    m_ui->PageControl5->addTab(TabProntuario, QStringLiteral("Prontuário"));
    // Only a capital "N", with spaces around it ignored, hides the tab. An empty value or a
    // lower-case "n" leaves it visible.
    m_ui->PageControl5->setTabVisible(m_ui->PageControl5->indexOf(TabProntuario), LeParametro(QStringLiteral("ExibeTabProntuario")).trimmed() != QLatin1String("N"));
    connect(m_ui->PageControl5, &QTabWidget::currentChanged, this, [this] {
        if (m_ui->PageControl5->currentWidget() == TabProntuario) ui::runGuarded([this] { TabProntuarioShow(); });
    });
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_ui->PageControl1->currentWidget() != tsOdontologia) return;
        ui::runGuarded([this] {
            Odontograma1->FrameEnter();
            // The chart is kept per patient, so this passes CODIGOPAC where the pages above pass
            // the attendance code; 0 when there is none.
            Odontograma1->carregaPaciente(DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty() ? regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPAC") : 0);
        });
    });
}

void TCad_CPSMed::BtTermoOdontoClick()
{
    // Without a patient there is no term to open, and the dialog isn't even created.
    if (!RegistroPaciente->active() || RegistroPaciente->isEmpty()) return;
    // Created once, owned by the window, shown without waiting.
    auto* termo = ui::dialogoProprio<TTermoOdonto>(this);
    // The dialog is reused, so it is loaded with the current patient on each click before it
    // shows.
    termo->abre(regra::inteiro(RegistroPaciente, "CODIGOPAC"));
    termo->show();
    // As the window doesn't block the record, it may already be open behind it; this brings it
    // forward.
    termo->raise();
}

void TCad_CPSMed::TabProntuarioShow()
{
    // The image bank comes on first showing: its own controls repeat names of
    // the window's, and a window that never shows the page keeps them out.
    if (!BancoImagensPront) {
        BancoImagensPront = new TBancoImagens(TabProntuario);
        BancoImagensPront->setObjectName(QStringLiteral("BancoImagensPront"));
        ui::marcaEscopoProprio(BancoImagensPront);
        TabProntuario->layout()->addWidget(BancoImagensPront);
    }
    db::Query* cps1 = DadosAtendimento()->CPS1;
    const bool temPaciente = cps1->active() && !cps1->isEmpty() && !regra::nulo(cps1, "CODIGOPAC");
    // Patient 1234 opens the images stored under "prontuario1234". Without a patient the owner is
    // empty, so the bank doesn't stay on the patient before.
    BancoImagensPront->AbreImagens(temPaciente ? QStringLiteral("prontuario") + regra::tx(cps1, "CODIGOPAC") : QString());
}

// The eye panel shows for an ophthalmic user or a doctor whose setting is "S"; the dental page
// depends on the setting alone. Pages are hidden, not removed, and the index is looked up each
// time because it depends on the tabs added before.
void TCad_CPSMed::especialidadesMostra()
{
    PanelOftalmologia->setVisible(TPaginaOftalmo::usuarioOftalmo() || medicoPagina("OFTALMO") == QLatin1String("S"));
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(tsOdontologia), medicoPagina("ODONTOLOGIA") == QLatin1String("S"));
    paginasRegistroMostra();
}

void TCad_CPSMed::especialidadesTela3Show()
{
    if (!TPaginaOftalmo::usuarioOftalmo()) return;
    db::DataSet* o = PanelOftalmologia->CPSOFTALMO;
    // A dataset in browse is closed and opened again to read the current attendance. One being
    // edited or inserted is left alone, as reopening would drop what was typed.
    if (!o->active()) o->open();
    else if (o->state() == db::State::Browse) {
        o->close();
        o->open();
    }
}

bool TCad_CPSMed::especialidadesGrava()
{
    // Run first and kept in a variable: placed after the || it would be skipped whenever the eye
    // panel had saved. The result is true if either part reports true, and a panel not yet created
    // counts as false.
    const bool paginas = paginasRegistroGrava();
    return (PanelOftalmologia && PanelOftalmologia->grava()) || paginas;
}

QString TCad_CPSMed::leituraoftalmo()
{
    // Reads from the previous attendance, not the current one; with none open the text is empty.
    if (!AtendAnterior->active() || AtendAnterior->isEmpty()) return QString();
    return PanelOftalmologia->leituraoftalmo(regra::num(AtendAnterior, "CODIGOCPS"), TPaginaOftalmo::usuarioOftalmo());
}
