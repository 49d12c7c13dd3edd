/*
 * Grafts extra tabs onto an already built prescription window and loads them from the attendance
 * of the prescription on screen. The constructor moves the pages of a designer form into the
 * window's PageControl1, builds the queries and only then connects the signals. After that,
 * loading has two main triggers: abaMudou, when another tab comes to the front, and dadosMudaram,
 * when the window's data source reaches a different prescription. Both get the attendance number
 * from atendimento(), where 0 stands for none. The heavy frames are created at first use and kept
 * in members, so later calls only load them again.
 */
#include "prescription/ContextoPrescricao.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <functional>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/xHemo_Prescc.h"
#include "clinical_documents/xfrlaudo.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "physician_record/ListaProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/EvolucaoRegras.h"
#include "prescription/EvolucoesPrescricao.h"
#include "prescription/ExamesPrescricao.h"
#include "ui_ContextoPrescricao.h"

namespace {

// The tests run left to right: a null pointer or a closed dataset answers false before isEmpty()
// is asked.
bool ctxPrescTemLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }

// Keeps a pending evolution when the window loses the focus.
class ContextoPrescricaoFoco : public QObject {
public:
    ContextoPrescricaoFoco(TEvolucoesPrescricao* e, QObject* pai) : QObject(pai), m_evolucoes(e) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt does not support exceptions that leave an event handler, so the save runs inside
        // runGuarded.
        if (e->type() == QEvent::WindowDeactivate) ui::runGuarded([this] { m_evolucoes->gravaPendente(); });
        // The event is only observed: the base class returns false, and the window still receives
        // it.
        return QObject::eventFilter(o, e);
    }

private:
    // Borrowed: TContextoPrescricao creates this object and deletes it in its destructor.
    TEvolucoesPrescricao* m_evolucoes;
};

// Odd record numbers (from 1) on light blue; the selection keeps its colours.
void ctxPrescListras(ui::DBGrid* g)
{
    // Returning false leaves the cell to the grid's own drawing; true means it was painted here.
    g->onDrawColumnCell = [](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        if (opcao.state & QStyle::State_Selected) return false;
        // linha counts from 0, so linha 0 is record 1 and gets the blue, while linha 1 is record 2
        // and stays plain.
        if (linha % 2 != 0) return false;
        p->fillRect(opcao.rect, QColor(0xBF, 0xE5, 0xF2));
        p->setPen(opcao.palette.color(QPalette::Text));
        // The text is asked for by row number, because painting goes over many rows while the
        // dataset stands on one current record.
        p->drawText(opcao.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, f->dataSet()->displayTextAt(linha, f->index()));
        return true;
    };
    g->setEditable(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
}

}  // namespace

// The order of the steps matters: pages are placed, sorted and hidden first, then the queries and
// grids are set up, and the signals come last, so that inserting and moving tabs does not start
// any loading through abaMudou.
TContextoPrescricao::TContextoPrescricao(TCad_PrescricaoMed* janela)
    : QObject(janela), m_janela(janela), m_ui(std::make_unique<Ui::ContextoPrescricao>())
{
    setObjectName(QStringLiteral("ContextoPrescricao"));
    // Created before the tabs are sorted and hidden, because the visibility table below needs its
    // TabSinaisVitaes page.
    Evolucoes = new TEvolucoesPrescricao(janela);
    // A throwaway holder: setupUi needs a tab widget to build the pages in, but they end up in the
    // window's own tab widgets.
    auto* paginas = new QTabWidget;
    m_ui->setupUi(paginas);
    // clear() takes the pages out without deleting them, which leaves them free to be inserted
    // elsewhere.
    paginas->clear();
    auto* abas = janela->controle<QTabWidget>("PageControl1");
    // Inserting at this index pushes TabListaPrescricao to the right. With fim = 5 the new pages
    // take 5 to 9 and TabListaPrescricao ends at 10.
    const int fim = abas->indexOf(janela->controle<QWidget>("TabListaPrescricao"));
    abas->insertTab(fim, m_ui->TabImagens, QStringLiteral("IMG"));
    abas->insertTab(fim + 1, m_ui->TabHistorico, QStringLiteral("Histórico"));
    abas->insertTab(fim + 2, m_ui->TabImpressos, QStringLiteral("Impressos"));
    abas->insertTab(fim + 3, m_ui->TabCCIH, QStringLiteral("CCIH/Infecto"));
    abas->insertTab(fim + 4, m_ui->TabGraficoSinais, QStringLiteral("Grafico SV"));
    if (janela->Exames && janela->Exames->Tela4)
        if (auto* exames = janela->Exames->Tela4->findChild<QTabWidget*>(QStringLiteral("PageControl3")))
            exames->addTab(m_ui->TabSheet12, QStringLiteral("Desktop"));
    // The pages inserted above have new parents by now. A page still left in the holder is deleted
    // with it, so move any new page before this line.
    delete paginas;
    poeNaOrdem();
    // Pairs each optional tab with the parameter that can hide it.
    const struct {
        QWidget* aba;
        const char* parametro;
    } exibe[] = {{m_ui->TabImagens, "ExibeTabPrescIMG"},       {m_ui->TabHistorico, "ExibeTabPrescHistorico"},
                 {m_ui->TabImpressos, "ExibeTabPrescImpressos"}, {m_ui->TabCCIH, "ExibeTabPrescCCIH"},
                 {Evolucoes->TabSinaisVitaes, "ExibeTabPrescSV"}, {m_ui->TabGraficoSinais, "ExibeTabPrescGrafico"}};
    // Only "N", after trimming, hides a tab; any other value, blank included, leaves it shown. The
    // index is looked up here because poeNaOrdem has just changed the positions. A hidden tab
    // keeps its page and its index.
    for (const auto& e : exibe)
        if (LeParametro(QLatin1String(e.parametro)).trimmed() == QLatin1String("N")) abas->setTabVisible(abas->indexOf(e.aba), false);

    // The frames are made when their tab is first shown: they are heavy, and
    // some of their controls bear the names of the window's own.
    GraficoSV = new QChart;
    GraficoSV->setTitle(QStringLiteral("Sinais Vitaes"));
    // The view takes ownership of the chart, so GraficoSV must not be deleted separately.
    VisaoGrafico = new QChartView(GraficoSV, m_ui->PainelGrafico);
    VisaoGrafico->setObjectName(QStringLiteral("GraficoSV"));
    VisaoGrafico->setRenderHint(QPainter::Antialiasing);
    m_ui->PainelGrafico->layout()->addWidget(VisaoGrafico);
    StringGrid1 = m_ui->StringGrid1;
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setColumnWidth(0, 170);
    StringGrid1->setColumnWidth(1, 65);

    TSGBD& s = *SGBD();
    // A medicine counts as an antibiotic by its kit's mark or by a stock item of the kit marked so.
    const QString antibiotico = QStringLiteral(
        "(EXISTS (SELECT 1 FROM PACOTE2 P2 INNER JOIN MATMED M ON (M.CODIGOMM = P2.CODIGO) WHERE P2.PACOTE = N2.A_KITS AND M.ANTIBIOTICO = 'S') "
        "OR EXISTS (SELECT 1 FROM PACOTE1 P1 WHERE P1.PACOTE = N2.A_KITS AND P1.ANTIBIOTICO = 'S'))");
    // DISTINCT over the date without its time folds several prescriptions of one day into a single
    // pair. ORDER BY 2, 1 sorts by medicine and then by day, so the days of one medicine come
    // together in rising order.
    TabAntibioticos1 = new db::Query(s.Fatura, s.TransFatura, this);
    TabAntibioticos1->setObjectName(QStringLiteral("TabAntibioticos1"));
    TabAntibioticos1->setSql(QStringList{QStringLiteral("SELECT DISTINCT CAST(N.DATAHORA AS DATE) AS DIA, N2.MEDICAMENT"),
                                         QStringLiteral("FROM NOTAMED2 N2 INNER JOIN NOTAMED N ON (N.A_NOTAMED = N2.A_NOTAMED)"),
                                         QStringLiteral("WHERE N.CODIGOCPS = :CODIGOCPS AND ") + antibiotico,
                                         QStringLiteral("ORDER BY 2, 1")});
    TabAntibioticos = new db::Query(s.Fatura, s.TransFatura, this);
    TabAntibioticos->setObjectName(QStringLiteral("TabAntibioticos"));
    // A_NOTAMED is part of the row so that a double click can open that prescription. It also
    // keeps lines of two prescriptions of the same day apart under DISTINCT. Within a medicine the
    // newest day comes first.
    TabAntibioticos->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT N.A_NOTAMED, CAST(N.DATAHORA AS DATE) AS DIA, N2.MEDICAMENT, N2.QUANTIDADE, N2.POSOLOGIA, N2.VIA, N2.SUSPENSO"),
        QStringLiteral("FROM NOTAMED2 N2 INNER JOIN NOTAMED N ON (N.A_NOTAMED = N2.A_NOTAMED)"),
        QStringLiteral("WHERE N.CODIGOCPS = :CODIGOCPS AND ") + antibiotico, QStringLiteral("ORDER BY 3, 2 DESC")});
    TabAntibioticos->addField(QStringLiteral("DIA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Sinais = new db::Query(s.Fatura, s.TransFatura, this);
    Sinais->setObjectName(QStringLiteral("Sinais"));
    // A row needs at least one of the four readings to be returned, and COALESCE turns the others
    // into 0: a record with only FC = 80 arrives as 0, 80, 0, 0.
    Sinais->setSql(QStringList{QStringLiteral("SELECT E.DATAHORA, COALESCE(E.TEMPERATURA, 0) AS TEMPERATURA, COALESCE(E.FC, 0) AS FC, "
                                              "COALESCE(E.FR, 0) AS FR, COALESCE(E.PAS, 0) AS PAS"),
                               QStringLiteral("FROM EVOLUCAOENF E"),
                               QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS AND E.TIPO = '7' AND (E.TEMPERATURA IS NOT NULL OR E.FC IS NOT NULL "
                                              "OR E.FR IS NOT NULL OR E.PAS IS NOT NULL)"),
                               QStringLiteral("ORDER BY E.DATAHORA")});

    const auto c = [](const char* campo, const char* titulo, int largura) {
        return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
    };
    m_ui->DBGrid17->setDataSource(new db::DataSource(TabAntibioticos, this));
    m_ui->DBGrid17->setColumns({c("A_NOTAMED", "Prescrição", 70), c("DIA", "Data", 80), c("MEDICAMENT", "Descrição", 260),
                                c("QUANTIDADE", "Quantidade", 70), c("POSOLOGIA", "Posologia", 90), c("VIA", "Via", 80), c("SUSPENSO", "Suspenso", 60)});
    ctxPrescListras(m_ui->DBGrid17);
    // The culture query belongs to Exames, which may be absent; the grid then gets neither a
    // source nor columns.
    if (janela->Exames && janela->Exames->MapaCultura) {
        m_ui->DBGrid18->setDataSource(new db::DataSource(janela->Exames->MapaCultura, this));
        m_ui->DBGrid18->setColumns({c("NUMLAUDO", "Laudo", 60), c("DATA", "Data", 80), c("HORA", "Hora", 50), c("ASSINATURA1", "Assinado", 60),
                                    c("NOMEPROCEDIMENTO", "Descrição do Procedimento", 260), c("CODIGOAMB", "Codigo", 90)});
    }
    ctxPrescListras(m_ui->DBGrid18);

    // Puts every click handler connected through it inside ui::guarded, with this object as
    // context, so the connection ends when the object does.
    const auto clique = [this](QPushButton* b, std::function<void()> fn) { connect(b, &QPushButton::clicked, this, ui::guarded(std::move(fn))); };
    clique(m_ui->SpeedButton20, [this] {
        if (m_janela->Exames) m_janela->Exames->SpeedButton20Click();
    });
    // A change of style toggles two buttons, the one switched off and the one switched on. Testing
    // marcado makes the chart rebuild once instead of twice.
    for (QRadioButton* r : {m_ui->TipoLinhaFina, m_ui->TipoPontos, m_ui->TipoLinha, m_ui->TipoBarras})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado) ui::runGuarded([this] { MontaGraficoSinais(); });
        });
    connect(m_ui->DBGrid17, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid17DblClick(); }));
    // Connected only now, when the window's tabs are in their final places.
    connect(abas, &QTabWidget::currentChanged, this, ui::guarded([this] { abaMudou(); }));
    // The page in PageControl3 is not seen by abaMudou, which watches PageControl1, so it needs a
    // connection of its own.
    if (janela->Exames && janela->Exames->Tela4)
        if (auto* exames = janela->Exames->Tela4->findChild<QTabWidget*>(QStringLiteral("PageControl3")))
            connect(exames, &QTabWidget::currentChanged, this, ui::guarded([this, exames] {
                        if (exames->currentWidget() == m_ui->TabSheet12) TabSheet12Show();
                    }));
    // This signal may come without a change of prescription; dadosMudaram compares the key and
    // drops the repeats.
    connect(janela->DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { dadosMudaram(); }); });
    // The filter is a child of this object, and Qt removes an event filter from the window when
    // the filter is destroyed.
    janela->installEventFilter(new ContextoPrescricaoFoco(Evolucoes, this));

    // The haemodialysis prescription of the attendance, beside the other linked windows.
    Button8 = new QPushButton(QStringLiteral("Ficha Hemo"));
    Button8->setObjectName(QStringLiteral("Button8"));
    Button8->setToolTip(QStringLiteral("Ficha de Hemodiálise"));
    // In a dialog, an auto-default button can be pressed by the Enter key; this one should react
    // to a direct click.
    Button8->setAutoDefault(false);
    if (QWidget* painel = janela->controle<QWidget>("Panel22"); painel && painel->layout()) painel->layout()->addWidget(Button8);
    clique(Button8, [this] { Button8Click(); });
    if (auto* ccih = janela->controle<QPushButton>("btCCIH")) ccih->setToolTip(QStringLiteral("Solicitação de Reserva Terapeutica Antibioticos"));
}

// The evolutions go with the tabs, before the window's datasets they read.
TContextoPrescricao::~TContextoPrescricao() { delete Evolucoes; }

// Puts the context tabs directly after Tela4, in the order of the list. Each tab found is moved to
// destino, which then advances by one. With Tela4 at 3, TabImagens goes to 4, TabHistorico to 5,
// and so on.
void TContextoPrescricao::poeNaOrdem()
{
    auto* abas = m_janela->controle<QTabWidget>("PageControl1");
    const char* const ordem[] = {"TabImagens", "TabHistorico", "TabSheet5", "TabImpressos", "TabCCIH", "TabSinaisVitaes", "TabGraficoSinais"};
    // indexOf gives -1 when Tela4 is not a page here, and the sequence then starts at 0.
    int destino = abas->indexOf(m_janela->controle<QWidget>("Tela4")) + 1;
    for (const char* nome : ordem) {
        const int i = abas->indexOf(m_janela->controle<QWidget>(nome));
        // A tab that is not in this widget is skipped without advancing destino, so it leaves no
        // gap.
        if (i < 0) continue;
        // Moving through the tab bar makes QTabWidget move the page along with its tab.
        abas->tabBar()->moveTab(i, destino);
        ++destino;
    }
}

// Answers 0 when no prescription is open, so callers test for a positive number before they look
// anything up.
int TContextoPrescricao::atendimento() const
{
    db::DataSet* n = m_janela->NotaMed;
    return ctxPrescTemLinha(n) ? regra::inteiro(n, "CODIGOCPS") : 0;
}

// Reads the patient from the attendance row at each call and caches nothing. The result is 0
// without an attendance or when CPS1 has no row for it.
int TContextoPrescricao::paciente() const
{
    const int cps = atendimento();
    if (cps <= 0) return 0;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

// Callers compare the page pointer and not an index, since tabs are reordered and some are hidden.
QWidget* TContextoPrescricao::abaAtual() const { return m_janela->controle<QTabWidget>("PageControl1")->currentWidget(); }

// Loads the tab that came to the front and closes datasets that only the other tabs use. Each
// condition looks at the same aba, taken once at the start.
void TContextoPrescricao::abaMudou()
{
    QWidget* aba = abaAtual();
    const int cps = atendimento();
    // Evolutions: the bottom buttons give way to the evolution's own.
    QWidget* rodape = m_janela->controle<QWidget>("PanelBottom");
    if (aba == Evolucoes->TabSheet5) {
        Evolucoes->abreEvolucoes(cps);
        if (rodape) rodape->hide();
    } else {
        // Nothing typed is lost by leaving the tab.
        Evolucoes->gravaPendente();
        // Closed after gravaPendente, so the save runs while the dataset is still open.
        // dadosMudaram relies on this close too: it takes an active dataset as the sign that
        // evolutions are on show.
        Evolucoes->Evolucoes->close();
        if (rodape) rodape->show();
    }
    if (aba == Evolucoes->TabSinaisVitaes) Evolucoes->abreSinaisVitais(cps);
    else Evolucoes->Evolucao->close();
    if (aba == m_ui->TabGraficoSinais) MontaGraficoSinais();
    if (aba == m_ui->TabCCIH) CarregaCCIH();
    else {
        // Closes what CarregaCCIH opened; coming back to the tab reads it again.
        TabAntibioticos->close();
        if (m_janela->Exames && m_janela->Exames->MapaCultura) m_janela->Exames->MapaCultura->close();
    }
    if (aba == m_ui->TabImagens) {
        // A prescription still being inserted has not been stored yet, so the user is sent back to
        // Tela3 to save it first.
        if (m_janela->NotaMed->active() && m_janela->NotaMed->state() == db::State::Insert) {
            ui::information(QStringLiteral("É necessário primeiro Gravar a Prescrição para acessar as imagens"));
            // This changes the tab, so abaMudou runs again for Tela3 before the call returns. The
            // return below then keeps the outer call from opening the images.
            m_janela->controle<QTabWidget>("PageControl1")->setCurrentWidget(m_janela->controle<QWidget>("Tela3"));
            return;
        }
        abreImagens();
    }
    if (aba == m_ui->TabHistorico) TabHistoricoShow();
    if (aba == m_ui->TabImpressos) TabImpressosShow();
}

// Reacts only to a change of A_NOTAMED. m_notaMostrada starts at -1, so the first signal counts
// even with no prescription (0); after that, 0 to 0 is ignored and 120 to 121 reloads.
void TContextoPrescricao::dadosMudaram()
{
    const int nota = ctxPrescTemLinha(m_janela->NotaMed) ? regra::inteiro(m_janela->NotaMed, "A_NOTAMED") : 0;
    const bool outra = nota != m_notaMostrada;
    // Stored before any reload, so a further signal for the same prescription during the reload
    // ends at the next line.
    m_notaMostrada = nota;
    if (!outra) return;
    const int cps = atendimento();
    QWidget* aba = abaAtual();
    if (Evolucoes->Evolucoes->active()) Evolucoes->abreEvolucoes(cps);
    if (aba == Evolucoes->TabSinaisVitaes) Evolucoes->abreSinaisVitais(cps);
    if (aba == m_ui->TabImagens) abreImagens();
    // Navigation draws the chart of the prescription moved to.
    if (aba == m_ui->TabGraficoSinais) MontaGraficoSinais();
    if (aba == m_ui->TabCCIH) CarregaCCIH();
}

void TContextoPrescricao::abreImagens()
{
    // Created at first use and owned by the tab page; later calls reuse it.
    if (!BancoImagens1) {
        BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
        BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
        m_ui->TabImagens->layout()->addWidget(BancoImagens1);
    }
    const int cps = atendimento();
    if (cps <= 0) return BancoImagens1->AbreImagens(QString());
    // Both keys are built from the attendance number: 512 gives "cps512" and "prontuario512".
    BancoImagens1->AbreImagens(QStringList{QStringLiteral("cps") + QString::number(cps), QStringLiteral("prontuario") + QString::number(cps)});
}

void TContextoPrescricao::abreSinais()
{
    // A query takes a new parameter value when it is opened again, hence close, set, open.
    // CarregaCCIH follows the same order.
    Sinais->close();
    Sinais->setParam(QStringLiteral("CODIGOCPS"), atendimento());
    Sinais->open();
}

// ------------------------------------------------------------------ CCIH/Infecto

void TContextoPrescricao::CarregaCCIH()
{
    // Fills the tab in three parts from one attendance number: the courses worked out from the
    // antibiotic days, the antibiotic lines, and the cultures when Exames provides them.
    const int cps = atendimento();
    TabAntibioticos1->close();
    TabAntibioticos1->setParam(QStringLiteral("CODIGOCPS"), cps);
    TabAntibioticos1->open();
    QList<evolucaoprescricao::DiaAntibiotico> pares;
    for (TabAntibioticos1->first(); !TabAntibioticos1->eof(); TabAntibioticos1->next())
        pares << evolucaoprescricao::DiaAntibiotico{regra::data(TabAntibioticos1, "DIA").date(), regra::tx(TabAntibioticos1, "MEDICAMENT").trimmed()};
    // The days are already copied into pares, so this query need not stay open as the one behind
    // the grid does.
    TabAntibioticos1->close();
    // Today's date is passed in, so the calculation of the courses gets it from its caller.
    const QList<evolucaoprescricao::Curso> cursos = evolucaoprescricao::Cursos(pares, QDate::currentDate());
    // clearContents keeps the column headers, which clear() would remove.
    StringGrid1->clearContents();
    StringGrid1->setRowCount(static_cast<int>(cursos.size()));
    for (int i = 0; i < cursos.size(); ++i) {
        const evolucaoprescricao::Curso& c = cursos.at(i);
        // The table takes ownership of each item and deletes it when it is replaced or cleared.
        StringGrid1->setItem(i, 0, new QTableWidgetItem(c.medicamento));
        StringGrid1->setItem(i, 1, new QTableWidgetItem(c.textoInicio()));
        StringGrid1->setItem(i, 2, new QTableWidgetItem(c.textoFim()));
    }
    TabAntibioticos->close();
    TabAntibioticos->setParam(QStringLiteral("CODIGOCPS"), cps);
    TabAntibioticos->open();
    if (m_janela->Exames && m_janela->Exames->MapaCultura) {
        db::Query* m = m_janela->Exames->MapaCultura;
        m->close();
        m->setParam(QStringLiteral("CODIGOCPS"), cps);
        m->open();
    }
}

void TContextoPrescricao::DBGrid17DblClick()
{
    // A double click with no line loaded has no prescription to open.
    if (!ctxPrescTemLinha(TabAntibioticos)) return;
    m_janela->AbrePrescricao(regra::inteiro(TabAntibioticos, "A_NOTAMED"));
}

// ------------------------------------------------------------------ vital-signs chart

void TContextoPrescricao::MontaGraficoSinais()
{
    // The chart is rebuilt from nothing at each call. removeAllSeries also deletes the series, so
    // they go before the axes they were attached to.
    GraficoSV->removeAllSeries();
    for (QAbstractAxis* eixo : GraficoSV->axes()) {
        GraficoSV->removeAxis(eixo);
        // removeAxis hands ownership back to the caller, so without this delete each rebuild would
        // leave two axes behind.
        delete eixo;
    }
    abreSinais();
    QList<evolucaoprescricao::LinhaSinais> linhas;
    for (Sinais->first(); !Sinais->eof(); Sinais->next())
        linhas << evolucaoprescricao::LinhaSinais{regra::data(Sinais, "DATAHORA"), regra::num(Sinais, "TEMPERATURA"), regra::num(Sinais, "FC"),
                                                  regra::num(Sinais, "FR"), regra::num(Sinais, "PAS")};
    const QList<evolucaoprescricao::PontoSinais> pontos = evolucaoprescricao::PontosSinais(linhas);
    // The old series and axes are already gone, so an attendance without readings shows an empty
    // chart.
    if (pontos.isEmpty()) return;

    const bool linhaFina = m_ui->TipoLinhaFina->isChecked();
    const bool pontosSo = m_ui->TipoPontos->isChecked();
    const bool barras = m_ui->TipoBarras->isChecked();
    const QStringList titulos = linhaFina || m_ui->TipoLinha->isChecked()
                                    ? QStringList{QStringLiteral("TEMPERATURA"), QStringLiteral("FC"), QStringLiteral("FR"), QStringLiteral("PAS")}
                                    : QStringList{QStringLiteral("Temperatura"), QStringLiteral("FC"), QStringLiteral("FR"), QStringLiteral("PAS")};
    QStringList dias;
    double maximo = 0;
    // One maximum over all four readings, since they share a single vertical axis.
    for (const auto& p : pontos) {
        dias << p.rotulo;
        maximo = std::max({maximo, p.temperatura, p.fc, p.fr, p.pas});
    }
    const auto valor = [](const evolucaoprescricao::PontoSinais& p, int serie) {
        return serie == 0 ? p.temperatura : serie == 1 ? p.fc : serie == 2 ? p.fr : p.pas;
    };
    auto* eixoX = new QBarCategoryAxis;
    // The axis keeps only distinct labels, so each rotulo has to be unique for category i to match
    // point i.
    eixoX->append(dias);
    auto* eixoY = new QValueAxis;
    // Leaves 15% of room above the highest value for the labels: 120 gives an axis up to 138. If
    // every value is 0 the axis runs to 1, as a range from 0 to 0 has no height.
    eixoY->setRange(0, maximo > 0 ? maximo * 1.15 : 1);
    // Axes and series must both belong to the chart before attachAxis can join them.
    GraficoSV->addAxis(eixoX, Qt::AlignBottom);
    GraficoSV->addAxis(eixoY, Qt::AlignLeft);
    if (barras) {
        auto* serie = new QBarSeries;
        for (int s = 0; s < 4; ++s) {
            auto* conjunto = new QBarSet(titulos.at(s));
            // Values go in the order of pontos, so the i-th bar of each set falls in the i-th
            // category.
            for (const auto& p : pontos) *conjunto << valor(p, s);
            serie->append(conjunto);
        }
        serie->setLabelsVisible(true);
        GraficoSV->addSeries(serie);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
        return;
    }
    for (int s = 0; s < 4; ++s) {
        QXYSeries* serie = nullptr;
        if (pontosSo) {
            auto* pts = new QScatterSeries;
            pts->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
            pts->setMarkerSize(10);
            serie = pts;
        } else {
            auto* linha = new QLineSeries;
            // The Qt colours after red are green, blue and cyan, so s = 0 to 3 gives temperature
            // red, FC green, FR blue and PAS cyan. Reordering the series changes their colours.
            if (linhaFina) linha->setPen(QPen(QColor(Qt::GlobalColor(Qt::red + s)), 1));
            else linha->setPointsVisible(true);
            serie = linha;
        }
        serie->setName(titulos.at(s));
        // A category axis centres category i on the value i, so the index serves as x and the
        // point stands over its label.
        for (int i = 0; i < pontos.size(); ++i) serie->append(i, valor(pontos.at(i), s));
        serie->setPointLabelsVisible(true);
        // Qt replaces @yPoint with the y value of each point.
        serie->setPointLabelsFormat(QStringLiteral("@yPoint"));
        GraficoSV->addSeries(serie);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
    }
}

// ------------------------------------------------------------------ frames and linked windows

void TContextoPrescricao::TabHistoricoShow()
{
    const int cps = atendimento();
    // The attendance is set in the shared Dados before the frame is created or loaded.
    if (cps > 0) Dados()->FixaCPS(QString::number(cps));
    if (!frProntuario1) {
        frProntuario1 = new TfrProntuario(m_ui->TabHistorico);
        frProntuario1->setObjectName(QStringLiteral("frProntuario1"));
        m_ui->TabHistorico->layout()->addWidget(frProntuario1);
    }
    const int pac = paciente();
    // The history is loaded by patient and not by attendance, hence the extra lookup in
    // paciente().
    if (pac > 0) frProntuario1->LoadProntuario(QString::number(pac));
}

void TContextoPrescricao::TabImpressosShow()
{
    if (!frImpresso1) {
        frImpresso1 = new TfrImpresso(m_ui->TabImpressos);
        frImpresso1->setObjectName(QStringLiteral("frImpresso1"));
        m_ui->TabImpressos->layout()->addWidget(frImpresso1);
    }
    const int cps = atendimento();
    // Without an attendance the frame exists but nothing is loaded into it.
    if (cps <= 0) return;
    frImpresso1->Load(cps);
    // Only the procedure authorisations of the attendance.
    frImpresso1->cbTipoReceita->setCurrentIndex(7);
    // setCurrentIndex signals only when the index changes. The direct call applies the choice even
    // if 7 was already selected from an earlier visit.
    frImpresso1->cbTipoReceitaChange();
    frImpresso1->CheckBox10->setChecked(false);
    // Hidden as well as unchecked, so the user cannot turn it back on here; CheckBox7 is only
    // unchecked.
    frImpresso1->CheckBox10->hide();
    frImpresso1->CheckBox7->setChecked(false);
}

void TContextoPrescricao::TabSheet12Show()
{
    if (!Frame11) {
        Frame11 = new Tframe1(m_ui->TabSheet12);
        Frame11->setObjectName(QStringLiteral("Frame11"));
        m_ui->TabSheet12->layout()->addWidget(Frame11);
    }
    // These reports follow the patient, so the attendance is first turned into a patient number.
    const int pac = paciente();
    if (pac > 0) Frame11->LoadLaudo(QString::number(pac));
}

void TContextoPrescricao::Button8Click()
{
    const int cps = atendimento();
    if (cps <= 0) return;
    TPRESCR_HEMOD* hemo = PrescricaoHemodialise();
    // The attendance is loaded before the window is shown.
    hemo->Abre(cps);
    hemo->show();
    // show() alone does not bring a window that is already open to the front, so it is raised and
    // activated too.
    hemo->raise();
    hemo->activateWindow();
}

namespace contextoprescricao {

// The object becomes a child of the window, which deletes it; the caller must not.
TContextoPrescricao* Liga(TCad_PrescricaoMed* janela) { return new TContextoPrescricao(janela); }

}  // namespace contextoprescricao
