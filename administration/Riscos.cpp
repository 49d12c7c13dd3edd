/*
 * Counts recorded events by kind over a period and shows the counts of the selected kind by month.
 * Filtrar runs the first query, draws the pie and then calls abreMeses, which runs the second
 * query for the current row of the first and draws the bars. Afterwards each change of row in the
 * events grid calls abreMeses again. The flag m_filtrado keeps that reaction off while the first
 * query is being reopened and walked.
 */
#include "administration/Riscos.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <cmath>

#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace riscos {

// The result identifies a month but does not sort by date: November 2026 is 202611, larger than
// January 2027, which is 20271.
int anoMes(int ano, int mes) { return (QString::number(ano) + QString::number(mes)).toInt(); }

}  // namespace riscos

namespace {

// Makes an empty titled chart in its view. The view takes ownership of the chart, and the parent
// that of the view, so neither is deleted by hand.
QChartView* riscosGrafico(QWidget* pai, const char* nome)
{
    auto* grafico = new QChart;
    grafico->setTitle(QStringLiteral("Riscos"));
    auto* vista = new QChartView(grafico, pai);
    vista->setObjectName(QLatin1String(nome));
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumHeight(150);
    return vista;
}

}  // namespace

TRiscos::TRiscos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Riscos"));
    setWindowTitle(QStringLiteral("Riscos"));
    setProperty("programa", QStringLiteral("Gerenciamento de Risco"));
    TSGBD& s = *SGBD();
    // Events whose code left the catalogue are not counted (the join drops them).
    PorEvento = new db::DataSet(s.Fatura, s.TransFatura, this);
    PorEvento->setObjectName(QStringLiteral("PorEvento"));
    PorEvento->setSql(QStringList{QStringLiteral("SELECT P.EVENTO, E.NOME, COUNT(*) AS QUANTIDADE FROM EVENTOSPRONTUARIO P"),
                                  QStringLiteral("INNER JOIN EVENTOS E ON E.INDICE = P.EVENTO"),
                                  QStringLiteral("WHERE P.DATAHORA BETWEEN :DE AND :ATE"),
                                  QStringLiteral("GROUP BY P.EVENTO, E.NOME ORDER BY 3 DESC, 2")});
    // The numbers in GROUP BY and ORDER BY are positions in the select list: 2 is ANO_MES, 4 the
    // year and 5 the month.
    PorMes = new db::DataSet(s.Fatura, s.TransFatura, this);
    PorMes->setObjectName(QStringLiteral("PorMes"));
    // Calendar order by year and month: ANO_MES mixes five and six digits.
    PorMes->setSql(QStringList{
        QStringLiteral("SELECT E.NOME, CAST(EXTRACT(YEAR FROM P.DATAHORA) || EXTRACT(MONTH FROM P.DATAHORA) AS INTEGER) AS ANO_MES,"),
        QStringLiteral("COUNT(*) AS QUANTIDADE, EXTRACT(YEAR FROM P.DATAHORA) AS ANO, EXTRACT(MONTH FROM P.DATAHORA) AS MES"),
        QStringLiteral("FROM EVENTOSPRONTUARIO P INNER JOIN EVENTOS E ON E.INDICE = P.EVENTO"),
        QStringLiteral("WHERE P.EVENTO = :EVENTO AND P.DATAHORA BETWEEN :DE AND :ATE"),
        QStringLiteral("GROUP BY E.NOME, 2, 4, 5 ORDER BY 4, 5")});
    xPorEvento = new db::DataSource(PorEvento, this);
    xPorMes = new db::DataSource(PorMes, this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* caixa = new QGroupBox(QStringLiteral(" Intervalo"), this);
    auto* linha = new QHBoxLayout(caixa);
    linha->addWidget(new QLabel(QStringLiteral("De"), caixa));
    const QDate hoje = QDate::currentDate();
    De = new QDateEdit(hoje, caixa);
    De->setObjectName(QStringLiteral("De"));
    De->setCalendarPopup(true);
    De->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    linha->addWidget(De);
    linha->addWidget(new QLabel(QStringLiteral("Ate"), caixa));
    Ate = new QDateEdit(hoje, caixa);
    Ate->setObjectName(QStringLiteral("Ate"));
    Ate->setCalendarPopup(true);
    Ate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    linha->addWidget(Ate);
    linha->addWidget(new QLabel(QStringLiteral("Intervalo"), caixa));
    Intervalo = new QComboBox(caixa);
    Intervalo->setObjectName(QStringLiteral("Intervalo"));
    // The position of each item is the index that EscolheIntervalo hands to the core period
    // functions, so the order here has to agree with theirs.
    Intervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                         QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    linha->addWidget(Intervalo);
    BotaoFiltrar = new QPushButton(QStringLiteral("Filtrar"), caixa);
    BotaoFiltrar->setObjectName(QStringLiteral("BotaoFiltrar"));
    linha->addWidget(BotaoFiltrar);
    linha->addStretch();
    raiz->addWidget(caixa);

    // Builds one half of the window, a grid beside its chart with equal stretch. The grid and
    // chart members come in as references to pointers and are filled here, before anything draws
    // on them.
    const auto metade = [this](ui::DBGrid*& grade, db::DataSource* fonte, const char* nomeGrade, QChartView*& grafico, const char* nomeGrafico,
                               const QList<ui::GridColumn>& colunas) {
        auto* l = new QHBoxLayout;
        grade = new ui::DBGrid(this);
        grade->setObjectName(QLatin1String(nomeGrade));
        grade->setDataSource(fonte);
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setColumns(colunas);
        l->addWidget(grade, 1);
        grafico = riscosGrafico(this, nomeGrafico);
        l->addWidget(grafico, 1);
        return l;
    };
    raiz->addLayout(metade(GradeEventos, xPorEvento, "GradeEventos", GraficoEventos, "GraficoEventos",
                           {{QStringLiteral("EVENTO"), QStringLiteral("Evento"), 60},
                            {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
                            {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90}}),
                    1);
    raiz->addLayout(metade(GradeMeses, xPorMes, "GradeMeses", GraficoMeses, "GraficoMeses",
                           {{QStringLiteral("NOME"), QStringLiteral("Descrição"), 260},
                            {QStringLiteral("ANO_MES"), QStringLiteral("Ano/Mês"), 80},
                            {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90}}),
                    1);

    // The activated signal comes only from the user's choice, also when he picks the same item
    // again. Choosing a period just sets the dates; the search waits for the button.
    connect(Intervalo, &QComboBox::activated, this, [this](int i) { EscolheIntervalo(i); });
    connect(BotaoFiltrar, &QPushButton::clicked, this, ui::guarded([this] { Filtrar(); }));
    // Without the flag, the walk in desenhaEventos would reopen the months query for each row it
    // passes.
    connect(xPorEvento, &db::DataSource::recordChanged, this, [this] {
        if (m_filtrado) ui::runGuarded([this] { abreMeses(); });
    });
}

TRiscos::~TRiscos()
{
    // The sources are children of this widget and are destroyed after this destructor's body, when
    // the members are already gone. A recordChanged sent at that moment would run the lambda on a
    // dead object, so the connections are cut first.
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
}

void TRiscos::EscolheIntervalo(int indice)
{
    De->setDate(core::DataInicialPeriodo(indice));
    Ate->setDate(core::DataFinalPeriodo(indice));
}

void TRiscos::Filtrar()
{
    // Cleared before the close and set again only after the pie is drawn. If the opening throws,
    // it stays false and row changes do not touch the months. The single abreMeses at the end does
    // the work of the signals ignored meanwhile.
    m_filtrado = false;
    PorEvento->close();
    PorEvento->setParam(QStringLiteral("DE"), QDateTime(De->date(), QTime(0, 0)));
    // BETWEEN includes both ends, so the last day runs to 23:59:59; the same day in both boxes
    // covers that one day.
    PorEvento->setParam(QStringLiteral("ATE"), QDateTime(Ate->date(), QTime(23, 59, 59)));
    PorEvento->open();
    desenhaEventos();
    m_filtrado = true;
    abreMeses();
}

// With no event in the period the months query stays closed, and desenhaMeses still runs so that
// the previous bars disappear.
void TRiscos::abreMeses()
{
    PorMes->close();
    if (PorEvento->active() && !PorEvento->isEmpty()) {
        PorMes->setParam(QStringLiteral("EVENTO"), PorEvento->fieldByName(QStringLiteral("EVENTO"))->asInteger());
        PorMes->setParam(QStringLiteral("DE"), QDateTime(De->date(), QTime(0, 0)));
        PorMes->setParam(QStringLiteral("ATE"), QDateTime(Ate->date(), QTime(23, 59, 59)));
        PorMes->open();
    }
    desenhaMeses();
}

void TRiscos::desenhaEventos()
{
    QChart* grafico = GraficoEventos->chart();
    // Cleared before the test for rows, so an empty period leaves no old pie behind.
    grafico->removeAllSeries();
    if (!PorEvento->active() || PorEvento->isEmpty()) return;
    auto* pizza = new QPieSeries;
    // The walk ends past the last row. The current kind is kept here and located again afterwards,
    // so the grid's selection and the months query still refer to it.
    const QVariant atual = PorEvento->fieldByName(QStringLiteral("EVENTO"))->value();
    for (PorEvento->first(); !PorEvento->eof(); PorEvento->next())
        pizza->append(PorEvento->fieldByName(QStringLiteral("NOME"))->asString().trimmed(),
                      PorEvento->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat());
    PorEvento->locate(QStringLiteral("EVENTO"), {atual});
    pizza->setLabelsVisible(true);
    grafico->addSeries(pizza);
}

void TRiscos::desenhaMeses()
{
    QChart* grafico = GraficoMeses->chart();
    grafico->removeAllSeries();
    // Removing the series leaves the axes in place, and removeAxis hands each one back to the
    // caller, hence the delete. Otherwise each redraw would add another pair.
    for (QAbstractAxis* eixo : grafico->axes()) {
        grafico->removeAxis(eixo);
        delete eixo;
    }
    if (!PorMes->active() || PorMes->isEmpty()) return;
    // The query is limited to one event, so the first row's name serves as the title of the whole
    // set.
    auto* barras = new QBarSet(PorMes->fieldByName(QStringLiteral("NOME"))->asString().trimmed());
    QStringList meses;
    double maior = 0;
    for (PorMes->first(); !PorMes->eof(); PorMes->next()) {
        const double n = PorMes->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
        *barras << n;
        maior = qMax(maior, n);
        meses << PorMes->fieldByName(QStringLiteral("ANO_MES"))->asString();
    }
    PorMes->first();
    auto* serie = new QBarSeries;
    serie->append(barras);
    grafico->addSeries(serie);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(meses);
    grafico->addAxis(eixoX, Qt::AlignBottom);
    // An axis can be attached only once both it and the series belong to the chart, which fixes
    // the order of these calls.
    serie->attachAxis(eixoX);
    auto* eixoY = new QValueAxis;
    // Whole counts on the axis.
    const int topo = qMax(1, int(std::ceil(maior)));
    eixoY->setRange(0, topo);
    // One tick more than the intervals: a largest count of 3 gives the range 0 to 3 and 4 ticks,
    // at 0, 1, 2 and 3. The minimum of 1 for topo keeps the range from being empty.
    eixoY->setTickCount(qMin(topo, 10) + 1);
    eixoY->setLabelFormat(QStringLiteral("%d"));
    grafico->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
}
