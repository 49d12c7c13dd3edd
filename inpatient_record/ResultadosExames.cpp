/*
 * Adds two tabs with exam results to a given tab widget: one charts and lists those of the current
 * attendance, the other shows the patient's procedures, a table of laboratory values by day and a
 * report frame. Free functions turn rows into series, tables, status texts and addresses without
 * touching queries or widgets; the class feeds them and draws the outcome. Loading starts in abre,
 * which leads to MontaCaixas and then MontaGraficoExames on the first tab, and to
 * PageControl7Change on the second. Boxes, chart and list share the Exames query, so its filter
 * line and cursor are reset between uses.
 */
#include "inpatient_record/ResultadosExames.h"

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <limits>

#include "clinical_documents/xfrlaudo.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace resultadosexames {

// Reads a typed result as a number, taking a comma as the decimal sign: '7,5' gives 7.5. Text that
// is not wholly a number gives none, as do 'Reagente' and '1.250,5', which becomes '1.250.5' after
// the replacement.
std::optional<double> valorNumerico(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// Both limits belong to the interval: with 70 to 99, '99' is inside and '99,1' is outside. A text
// result or the absence of either limit counts as inside, since there is then nothing complete to
// compare with.
bool foraDoIntervalo(const QString& valor, const std::optional<double>& minimo, const std::optional<double>& maximo)
{
    const std::optional<double> v = valorNumerico(valor);
    if (!v || !minimo || !maximo) return false;
    return *v < *minimo || *v > *maximo;
}

// Spreads the results over one slot per day for each exam. A new series begins whenever the exam
// differs from the row before, so the rows must come grouped by exam, as the ORDER BY of Exames
// gives them; ungrouped rows would split an exam into several series.
QList<Serie> series(const QList<Resultado>& linhas, const QDate& primeiro, const QDate& ultimo)
{
    QList<Serie> r;
    if (!primeiro.isValid() || !ultimo.isValid() || ultimo < primeiro) return r;
    // Both ends count: 01/03 to 03/03 is 3 days, and a result of 03/03 goes to slot 2.
    const int dias = static_cast<int>(primeiro.daysTo(ultimo)) + 1;
    for (const Resultado& l : linhas) {
        if (r.isEmpty() || r.last().exame != l.exame) {
            Serie s;
            s.exame = l.exame;
            for (int i = 0; i < dias; ++i) s.valores << std::nullopt;
            r << s;
        }
        const qint64 dia = primeiro.daysTo(l.data);
        if (dia < 0 || dia >= dias) continue;
        // A text result gives no point, and leaves the day's number as it was.
        if (const std::optional<double> v = valorNumerico(l.valor)) r.last().valores[static_cast<int>(dia)] = v;
    }
    return r;
}

// One label per day, at the same index as the day's slot in series(), which lets the chart use
// that index as the position on the axis. A last day before the first gives an empty list.
QStringList rotulosDias(const QDate& primeiro, const QDate& ultimo)
{
    QStringList r;
    if (!primeiro.isValid() || !ultimo.isValid()) return r;
    for (QDate d = primeiro; d <= ultimo; d = d.addDays(1)) r << QLatin1Char(' ') + d.toString(QStringLiteral("dd/MM/yy"));
    return r;
}

// The first condition met wins: a signature outranks an unsigned report, and either outranks the
// laboratory's code, so a signed row with code 4 is 'Concluido'. The two report buttons compare
// their row with that exact text; changing it here means changing it there.
QString nomeStatus(bool assinado, bool laudado, const QString& statusLab)
{
    if (assinado) return QStringLiteral("Concluido");
    if (laudado) return QStringLiteral("Executado");
    const QString s = statusLab.trimmed();
    if (s.isEmpty()) return QStringLiteral("Processando");
    if (s == QLatin1String("3")) return QStringLiteral("Repete nova amostra");
    if (s == QLatin1String("4")) return QStringLiteral("Em andamento");
    return QStringLiteral("Pendente");
}

QString dependencia(const QString& codigoPla)
{
    const QString t = codigoPla.trimmed();
    if (t == QLatin1String("1")) return QStringLiteral("Eletivo");
    if (t == QLatin1String("2")) return QStringLiteral("Emergência");
    if (t == QLatin1String("3") || t == QLatin1String("7")) return QStringLiteral("Internamento");
    return QString();
}

// Pivots a flat list into rows of exam and variable with one value per date. Blank values are
// dropped first, so they create neither a row nor a date. A value without a valid date still
// creates its row but fills no cell.
Tabela tabula(const QList<ValorTabulado>& valores)
{
    Tabela t;
    for (const ValorTabulado& v : valores) {
        if (v.valor.trimmed().isEmpty()) continue;
        if (v.data.isValid() && !t.datas.contains(v.data)) t.datas << v.data;
        auto linha = std::find_if(t.linhas.begin(), t.linhas.end(),
                                  [&v](const LinhaTabela& l) { return l.exame == v.exame && l.variavel == v.variavel; });
        if (linha == t.linhas.end()) {
            t.linhas << LinhaTabela{v.exame, v.variavel, {}};
            // Taken again after the append, which may move the list's storage and leave the old
            // iterator invalid.
            linha = t.linhas.end() - 1;
        }
        // In the order given: a later value of the day replaces an earlier one.
        if (v.data.isValid()) linha->valores.insert(v.data, v.valor.trimmed());
    }
    std::sort(t.datas.begin(), t.datas.end());
    // Puts the variables of an exam next to each other, which MontaTabela relies on when it writes
    // the exam's name on the first row only.
    std::stable_sort(t.linhas.begin(), t.linhas.end(), [](const LinhaTabela& a, const LinhaTabela& b) {
        if (a.exame != b.exame) return a.exame < b.exame;
        return a.variavel < b.variavel;
    });
    return t;
}

// Builds the query of the report page. An invalid date still sends DATA, but empty, while an empty
// hour leaves XHORA out altogether; laboratory reports are called for in that second way.
QUrl enderecoLaudo(const QString& base, qint64 atendimento, const QString& tipo, const QDate& data, const QString& hora)
{
    QUrl endereco(base.trimmed() + QStringLiteral("/laudos/laudo.asp"));
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("indice"), QString::number(atendimento));
    consulta.addQueryItem(QStringLiteral("TIPO"), tipo);
    consulta.addQueryItem(QStringLiteral("LOG"), QStringLiteral("N"));
    consulta.addQueryItem(QStringLiteral("TRAVAR"), QStringLiteral("N"));
    consulta.addQueryItem(QStringLiteral("DATA"), data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    if (!hora.isEmpty()) consulta.addQueryItem(QStringLiteral("XHORA"), hora);
    endereco.setQuery(consulta);
    return endereco;
}

}  // namespace resultadosexames

namespace {

ui::GridColumn resExColuna(const char* campo, const char* titulo, int largura, bool visivel = true)
{
    return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura, visivel};
}

// Keeps a null limit apart from a limit of 0, so that foraDoIntervalo can tell a missing reference
// from a real one.
std::optional<double> resExLimite(db::Query* q, const char* campo)
{
    if (regra::nulo(q, campo)) return std::nullopt;
    return regra::num(q, campo);
}

QWidget* resExPagina(QTabWidget* paginas, const char* nome, const QString& titulo, int posicao)
{
    auto* p = new QWidget(paginas);
    p->setObjectName(QLatin1String(nome));
    p->setProperty("programa", QStringLiteral("Evolucao Medica"));
    p->setProperty("semEvolucao", true);
    paginas->insertTab(posicao, p, titulo);
    return p;
}

}  // namespace

// The tab widget is the parent, so this object is deleted with it. The queries are given their
// text here but opened later, by abre and the handlers. The two functions are kept, not their
// results: the attendance and patient may change between loads.
TResultadosExames::TResultadosExames(db::Transaction* transacao, std::function<QString()> atendimento, std::function<QString()> paciente,
                                     QTabWidget* paginas)
    : QObject(paginas), m_atendimento(std::move(atendimento)), m_paciente(std::move(paciente))
{
    setObjectName(QStringLiteral("ResultadosExames"));
    abreEndereco = [](const QUrl& u) { AbreEndereco(u); };
    TSGBD& s = *SGBD();
    Exames = new db::Query(s.Fatura, transacao, this);
    Exames->setObjectName(QStringLiteral("Exames"));
    Exames->setSql(QStringList{QStringLiteral("SELECT * FROM RESULTADOEXAMES(:CODIGOCPS)"), QStringLiteral("WHERE (1=1)"),
                               QStringLiteral("ORDER BY EXAME, DATA, HORA")});
    Exames->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Exames->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    Exames->addField(QStringLiteral("MINIMO"))->displayFormat = QStringLiteral("#,##0.00");
    Exames->addField(QStringLiteral("MAXIMO"))->displayFormat = QStringLiteral("#,##0.00");
    Exames->addCalculatedField(QStringLiteral("VALOR1"), db::FieldType::Float);
    Exames->addCalculatedField(QStringLiteral("ATENCAO"), db::FieldType::String, 1);
    // Runs for the row being calculated: a text result leaves VALOR1 null instead of 0, and
    // ATENCAO takes 'V' or 'N', the letter the grid's drawing code below looks for.
    Exames->onCalcFields = [](db::Query& q) {
        const QString valor = regra::tx(&q, "VALOR");
        const std::optional<double> v = resultadosexames::valorNumerico(valor);
        regra::poe(&q, "VALOR1", v ? QVariant(*v) : QVariant());
        const bool fora = resultadosexames::foraDoIntervalo(valor, resExLimite(&q, "MINIMO"), resExLimite(&q, "MAXIMO"));
        regra::poe(&q, "ATENCAO", fora ? QStringLiteral("V") : QStringLiteral("N"));
    };

    LAUDOSLAB = new db::Query(s.Fatura, transacao, this);
    LAUDOSLAB->setObjectName(QStringLiteral("LAUDOSLAB"));
    LAUDOSLAB->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT C2.INDICE, L.INDICE AS NUMLAUDO, C2.DATA, C2.HORA, L.ASSINATURA1, M.A_NOME AS NOMEPROFISSIONAL,"),
        QStringLiteral("S.A_NOME AS NOMEPROCEDIMENTO, C1.CODIGOPLA, S.LAB, S.A_TIPO, COALESCE(C2.GRUPOSUS,'00')||C2.CODIGOAMB AS CODIGOAMB,"),
        QStringLiteral("C2.CODIGOCPS2, C2.STATUS_LAB, C2.DATA1, L.CODIGOCPS2 AS LAUDADO"), QStringLiteral("FROM CPS2 C2"),
        QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS = C2.CODIGOCPS2)"), QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV = C2.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C2.A_MEDICOS)"), QStringLiteral("LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2 = C2.INDICE)"),
        QStringLiteral("WHERE C1.CODIGOPAC = :CODIGOPAC AND S.A_TIPO IN ('E', 'Q', 'U', 'R')"), QString(),
        QStringLiteral("ORDER BY C2.DATA DESC, C2.HORA DESC")});
    LAUDOSLAB->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    LAUDOSLAB->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    LAUDOSLAB->addField(QStringLiteral("DATA1"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    LAUDOSLAB->addCalculatedField(QStringLiteral("DEPENDENCIA"), db::FieldType::String, 15);
    LAUDOSLAB->addCalculatedField(QStringLiteral("NomeStatus"), db::FieldType::String, 30);
    LAUDOSLAB->onCalcFields = [](db::Query& q) {
        regra::poe(&q, "DEPENDENCIA", resultadosexames::dependencia(regra::tx(&q, "CODIGOPLA")));
        regra::poe(&q, "NomeStatus", resultadosexames::nomeStatus(!regra::tx(&q, "ASSINATURA1").trimmed().isEmpty(), !regra::nulo(&q, "LAUDADO"),
                                                                 regra::tx(&q, "STATUS_LAB")));
    };

    // The new pages go before TabEvoMedRN, or at the end when it is not there. With it at index 4,
    // Exames takes 4, Resultado Exames takes 5 and it moves to 6.
    int posicao = paginas->count();
    for (int i = 0; i < paginas->count(); ++i)
        if (paginas->widget(i)->objectName() == QLatin1String("TabEvoMedRN")) posicao = i;

    // "Exames": boxes and kinds above, the chart, the list below.
    TabExames = resExPagina(paginas, "TabExames", QStringLiteral("Exames"), posicao++);
    auto* layExames = new QVBoxLayout(TabExames);
    layExames->setContentsMargins(2, 2, 2, 2);
    auto* topo = new QHBoxLayout;
    ScrollExames = new QScrollArea(TabExames);
    ScrollExames->setObjectName(QStringLiteral("ScrollExames"));
    ScrollExames->setWidgetResizable(false);
    ScrollExames->setFixedHeight(84);
    ScrollExames->setMinimumWidth(5 * 150 + 24);
    topo->addWidget(ScrollExames, 1);
    auto* botoes = new QVBoxLayout;
    BotaoMarcartudo = new QToolButton(TabExames);
    BotaoMarcartudo->setObjectName(QStringLiteral("BotaoMarcartudo"));
    BotaoMarcartudo->setText(QStringLiteral("Marcar"));
    BotaoMarcartudo->setToolTip(QStringLiteral("Marcar Todos"));
    SpeedButton36 = new QToolButton(TabExames);
    SpeedButton36->setObjectName(QStringLiteral("SpeedButton36"));
    SpeedButton36->setText(QStringLiteral("Desmarcar"));
    SpeedButton36->setToolTip(QStringLiteral("Desmarcar Todos"));
    botoes->addWidget(BotaoMarcartudo);
    botoes->addWidget(SpeedButton36);
    topo->addLayout(botoes);
    // Each button's id is the option's index, and MontaGraficoExames decides by these ids: 1 is
    // the out-of-range filter, and 0 to 3 are the chart kinds. Reordering the options changes what
    // they do. With two columns, option 3 lands in row 1, column 1.
    const auto grupo = [this](QWidget* pai, const char* nome, const QStringList& opcoes, int colunas) {
        auto* caixa = new QGroupBox(QStringLiteral(" Resultados dos Exames"), pai);
        caixa->setObjectName(QLatin1String(nome));
        auto* grade = new QGridLayout(caixa);
        auto* g = new QButtonGroup(caixa);
        for (int i = 0; i < opcoes.size(); ++i) {
            auto* r = new QRadioButton(opcoes.at(i), caixa);
            r->setChecked(i == 0);
            g->addButton(r, i);
            grade->addWidget(r, i / colunas, i % colunas);
        }
        connect(g, &QButtonGroup::idClicked, this, ui::guarded([this] { MontaGraficoExames(); }));
        return std::pair{caixa, g};
    };
    auto [caixa1, g1] = grupo(TabExames, "RadioGroup1", {QStringLiteral("Todos"), QStringLiteral("Fora do intervalo de referência")}, 1);
    RadioGroup1 = g1;
    topo->addWidget(caixa1);
    auto [caixa2, g2] = grupo(TabExames, "TipodeGrafico1",
                              {QStringLiteral("Pontos"), QStringLiteral("Linha Fina"), QStringLiteral("Linha"), QStringLiteral("Barras")}, 2);
    TipodeGrafico1 = g2;
    topo->addWidget(caixa2);
    layExames->addLayout(topo);
    auto* divisor = new QSplitter(Qt::Vertical, TabExames);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Resultado de Exames"));
    chart->setPlotAreaBackgroundBrush(QColor(255, 255, 224));
    chart->setPlotAreaBackgroundVisible(true);
    GraficoExames = new QChartView(chart, divisor);
    GraficoExames->setObjectName(QStringLiteral("GraficoExames"));
    GraficoExames->setRenderHint(QPainter::Antialiasing);
    GraficoExames->setMinimumHeight(280);
    DBGrid18 = new ui::DBGrid(divisor);
    DBGrid18->setObjectName(QStringLiteral("DBGrid18"));
    DBGrid18->setDataSource(new db::DataSource(Exames, DBGrid18));
    DBGrid18->setColumns({resExColuna("ATENCAO", "!", 24), resExColuna("NOME", "Nome", 260), resExColuna("DATA", "Data", 80),
                          resExColuna("HORA", "Hora", 50), resExColuna("EXAME", "Exame", 140), resExColuna("VALOR", "Valor", 120),
                          resExColuna("MINIMO", "Min", 70), resExColuna("MAXIMO", "Máx", 70)});
    DBGrid18->setOddRowColor(QColor(191, 228, 242));
    // A result out of its interval shows the red alert; the letters are not shown.
    DBGrid18->onDrawColumnCell = [](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        if (!f || f->fieldName() != QLatin1String("ATENCAO")) return false;
        // The value is taken by row number, since painting goes through rows other than the
        // query's current one.
        const bool alerta = f->dataSet()->valueAt(linha, f->index()).toString() == QLatin1String("V");
        p->fillRect(o.rect, alerta ? QColor(200, 0, 0) : o.palette.base().color());
        if (alerta) {
            p->setPen(Qt::white);
            QFont fonte = o.font;
            fonte.setBold(true);
            p->setFont(fonte);
            p->drawText(o.rect, Qt::AlignCenter, QStringLiteral("!"));
        }
        return true;
    };
    DBGrid18->setTitleColor(QColor(QStringLiteral("navy")));
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);
    layExames->addWidget(divisor, 1);
    connect(BotaoMarcartudo, &QToolButton::clicked, this, ui::guarded([this] { MarcarTudo(true); }));
    connect(SpeedButton36, &QToolButton::clicked, this, ui::guarded([this] { MarcarTudo(false); }));

    // "Resultado Exames": the patient's procedures, the attendance's lab
    // values tabulated by day, and the patient's exam reports.
    TabSheet15 = resExPagina(paginas, "TabSheet15", QStringLiteral("Resultado Exames"), posicao++);
    auto* layResultado = new QVBoxLayout(TabSheet15);
    layResultado->setContentsMargins(2, 2, 2, 2);
    PageControl7 = new QTabWidget(TabSheet15);
    PageControl7->setObjectName(QStringLiteral("PageControl7"));
    layResultado->addWidget(PageControl7);
    TabProcedimentos = new QWidget(PageControl7);
    TabProcedimentos->setObjectName(QStringLiteral("TabProcedimentosExames"));
    PageControl7->addTab(TabProcedimentos, QStringLiteral("Exames e Laudos"));
    auto* layLista = new QVBoxLayout(TabProcedimentos);
    layLista->setContentsMargins(2, 2, 2, 2);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisa"), TabProcedimentos));
    wPesqExame = new QLineEdit(TabProcedimentos);
    wPesqExame->setObjectName(QStringLiteral("wPesqExame"));
    // textEdited is emitted for typing but not for setText, so putting the text in capitals does
    // not call this handler again. textChanged is emitted for both and runs the search.
    connect(wPesqExame, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) wPesqExame->setText(t.toUpper());
    });
    connect(wPesqExame, &QLineEdit::textChanged, this, ui::guarded([this] { wPesqExameChange(); }));
    busca->addWidget(wPesqExame, 1);
    layLista->addLayout(busca);
    DBGridExamesSolicitados = new ui::DBGrid(TabProcedimentos);
    DBGridExamesSolicitados->setObjectName(QStringLiteral("DBGridExamesSolicitados"));
    DBGridExamesSolicitados->setDataSource(new db::DataSource(LAUDOSLAB, DBGridExamesSolicitados));
    DBGridExamesSolicitados->setColumns({resExColuna("CODIGOCPS2", "Atendimento", 80), resExColuna("DEPENDENCIA", "Local", 90),
                                         resExColuna("A_TIPO", "Tipo", 40), resExColuna("DATA1", "Coleta", 125), resExColuna("DATA", "Data", 80),
                                         resExColuna("HORA", "Hora", 50), resExColuna("CODIGOAMB", "Codigo", 90), resExColuna("LAB", "MnM", 60),
                                         resExColuna("NOMEPROCEDIMENTO", "Procedimento", 300), resExColuna("NomeStatus", "Status", 120),
                                         resExColuna("NOMEPROFISSIONAL", "Profissional", 200)});
    DBGridExamesSolicitados->setOddRowColor(QColor(238, 244, 253));
    layLista->addWidget(DBGridExamesSolicitados, 1);
    auto* rodape = new QHBoxLayout;
    auto* laudo = new QPushButton(QStringLiteral("Exibir laudo"), TabProcedimentos);
    laudo->setObjectName(QStringLiteral("SpeedButton12"));
    auto* imagens = new QPushButton(QStringLiteral("Exibir Imagens"), TabProcedimentos);
    imagens->setObjectName(QStringLiteral("SpeedButton64"));
    rodape->addWidget(laudo);
    rodape->addWidget(imagens);
    rodape->addStretch(1);
    layLista->addLayout(rodape);
    connect(laudo, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton12Click(); }));
    connect(imagens, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton64Click(); }));

    TabTabulados = new QWidget(PageControl7);
    TabTabulados->setObjectName(QStringLiteral("TabResultadosTabulados"));
    PageControl7->addTab(TabTabulados, QStringLiteral("Resultados Tabulados"));
    auto* layTabela = new QVBoxLayout(TabTabulados);
    layTabela->setContentsMargins(2, 2, 2, 2);
    StringGrid2 = new QTableWidget(2, 3, TabTabulados);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->setColumnWidth(0, 191);
    StringGrid2->setColumnWidth(1, 65);
    StringGrid2->setColumnWidth(2, 64);
    layTabela->addWidget(StringGrid2);

    TabDesktop = new QWidget(PageControl7);
    TabDesktop->setObjectName(QStringLiteral("TabDesktop"));
    PageControl7->addTab(TabDesktop, QStringLiteral("Desktop"));
    auto* layDesktop = new QVBoxLayout(TabDesktop);
    layDesktop->setContentsMargins(0, 0, 0, 0);
    Frame1 = new Tframe1(TabDesktop);
    Frame1->setObjectName(QStringLiteral("frame1"));
    layDesktop->addWidget(Frame1);
    // Connected after the three pages are in, because adding the first one already changes the
    // current page and would run the handler before the widgets and queries it uses exist.
    connect(PageControl7, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl7Change(); }));

    // The description falls back to MNM when it is blank. The ORDER BY numbers are columns: exam,
    // description, date and hour, so the latest hour of a day comes last and is the one tabula
    // keeps.
    ExamesTab = new db::Query(s.Fatura, transacao, this);
    ExamesTab->setObjectName(QStringLiteral("ExamesTab"));
    // The attendance's lab values with something typed, by exam and variable.
    ExamesTab->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT S.A_NOME, C2.VARIAVELCALC, COALESCE(NULLIF(TRIM(CV.DESCRICAO), ''), CV.MNM) AS DESCRICAO, C2.DATA, C2.HORA,"),
        QStringLiteral("TRIM(CV.VALOR) AS VALOR"), QStringLiteral("FROM CPSLAUDOVAR CV"),
        QStringLiteral("INNER JOIN CPSLAUDO2 C2 ON (C2.CODIGOCPS2 = CV.CODIGOCPS)"),
        QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV = C2.CODIGOSERV)"),
        QStringLiteral("WHERE CV.CPS = :CODIGOCPS AND ((CV.VALOR IS NOT NULL) AND (TRIM(CV.VALOR)<>''))"),
        QStringLiteral("ORDER BY 1, 3, 4, 5")});

    // Only 'N', in either case, hides the tab; a missing or different value leaves it shown. The
    // page is hidden and not removed, so TabExames and its widgets stay valid for the other
    // methods.
    if (LeParametro(QStringLiteral("ExibeTabEvolExames")).trimmed().toUpper() == QLatin1String("N"))
        paginas->setTabVisible(paginas->indexOf(TabExames), false);
}

TResultadosExames::~TResultadosExames() = default;

// Asked for at each use, so it follows the current attendance. Empty or non-numeric text gives 0.
qint64 TResultadosExames::numero() const { return m_atendimento().trimmed().toLongLong(); }

// The pointer is good only until the next MontaGraficoExames, which deletes the chart and puts in
// another.
QChart* TResultadosExames::grafico() const { return GraficoExames->chart(); }

// Loads the page being shown and closes the queries of the others. A page that is neither of the
// two closes all three queries, so nothing is held open out of sight.
void TResultadosExames::abre(QWidget* pagina)
{
    if (pagina == TabExames) MontaCaixas();
    else Exames->close();
    if (pagina == TabSheet15) {
        PageControl7Change();
    } else {
        LAUDOSLAB->close();
        ExamesTab->close();
    }
}

void TResultadosExames::PageControl7Change()
{
    // The procedure list is read again on every inner page; the page shown reads its own.
    wPesqExameChange();
    QWidget* interna = PageControl7->currentWidget();
    if (interna == TabTabulados) MontaTabela();
    else ExamesTab->close();
    if (interna == TabDesktop) Frame1->LoadLaudo(QString::number(m_paciente().trimmed().toLongLong()));
}

void TResultadosExames::MontaTabela()
{
    ExamesTab->close();
    ExamesTab->setParam(QStringLiteral("CODIGOCPS"), numero());
    ExamesTab->open();
    QList<resultadosexames::ValorTabulado> valores;
    for (ExamesTab->first(); !ExamesTab->eof(); ExamesTab->next())
        valores << resultadosexames::ValorTabulado{regra::tx(ExamesTab, "A_NOME").trimmed(), regra::tx(ExamesTab, "DESCRICAO").trimmed(),
                                                   regra::data(ExamesTab, "DATA").date(), regra::tx(ExamesTab, "VALOR")};
    ExamesTab->first();
    const resultadosexames::Tabela tabela = resultadosexames::tabula(valores);
    StringGrid2->clearContents();
    // At least 3 columns and 2 rows, so that a frame remains without results. With 4 dates and 10
    // variables the grid has 6 columns and 11 rows.
    StringGrid2->setColumnCount(std::max<int>(3, 2 + static_cast<int>(tabela.datas.size())));
    StringGrid2->setRowCount(std::max<int>(2, 1 + static_cast<int>(tabela.linhas.size())));
    const auto poe = [this](int linha, int coluna, const QString& texto, bool titulo = false) {
        auto* item = new QTableWidgetItem(texto);
        if (titulo) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(QColor(220, 220, 220));
        }
        StringGrid2->setItem(linha, coluna, item);
    };
    poe(0, 0, QStringLiteral("Exame"), true);
    poe(0, 1, QStringLiteral("Variavel"), true);
    for (int c = 0; c < tabela.datas.size(); ++c) {
        poe(0, 2 + c, tabela.datas.at(c).toString(QStringLiteral("dd/MM/yyyy")), true);
    }
    for (int l = 0; l < tabela.linhas.size(); ++l) {
        const resultadosexames::LinhaTabela& linha = tabela.linhas.at(l);
        // The exam heads its first variable's row; its other variables follow below it.
        if (l == 0 || tabela.linhas.at(l - 1).exame != linha.exame) poe(1 + l, 0, linha.exame, true);
        poe(1 + l, 1, linha.variavel);
        for (int c = 0; c < tabela.datas.size(); ++c) poe(1 + l, 2 + c, linha.valores.value(tabela.datas.at(c)));
    }
    // Wide enough for the dates and names; never narrower than drawn.
    StringGrid2->resizeColumnsToContents();
    StringGrid2->resizeRowsToContents();
}

// Builds one ticked box per exam of the attendance, then draws the chart. It runs each time abre
// is given the first tab, so earlier ticks are not kept.
void TResultadosExames::MontaCaixas()
{
    // The boxes go before their container does; a deleted child leaves its parent, so replacing
    // the container later does not delete it twice. The list is cleared so that no dead pointer is
    // read by MontaGraficoExames.
    qDeleteAll(caixas);
    caixas.clear();
    Exames->close();
    // Puts back the neutral filter: with the one left by the last chart, exams it excluded would
    // get no box.
    Exames->setSqlLine(1, QStringLiteral("WHERE (1=1)"));
    Exames->clearParams();
    Exames->setParam(QStringLiteral("CODIGOCPS"), numero());
    Exames->open();
    auto* area = new QWidget;
    QStringList vistos;
    for (Exames->first(); !Exames->eof(); Exames->next()) {
        const QString exame = regra::tx(Exames, "EXAME");
        if (vistos.contains(exame)) continue;
        vistos << exame;
        const int i = static_cast<int>(caixas.size());
        auto* c = new QCheckBox(exame, area);
        c->setObjectName(QStringLiteral("CheckBoxExame%1").arg(i));
        c->setChecked(true);
        QFont f = c->font();
        f.setPointSize(8);
        c->setFont(f);
        // Five to a row, wide enough for the exam's short name.
        c->setGeometry(150 * (i % 5), 20 * (i / 5), 148, 20);
        c->setToolTip(exame);
        connect(c, &QCheckBox::clicked, this, ui::guarded([this] {
                    if (!m_marcando) MontaGraficoExames();
                }));
        caixas << c;
    }
    // Adding 4 before dividing rounds the rows up: 7 boxes need (7 + 4) / 5 = 2 rows, a height of
    // 40, and no boxes give 0.
    area->resize(5 * 150, 20 * ((static_cast<int>(caixas.size()) + 4) / 5));
    ScrollExames->setWidget(area);
    MontaGraficoExames();
}

// Changes the boxes first and draws once at the end, instead of running the query again for each
// box.
void TResultadosExames::MarcarTudo(bool marcar)
{
    m_marcando = true;
    for (QCheckBox* c : caixas) c->setChecked(marcar);
    m_marcando = false;
    MontaGraficoExames();
}

// Reopens Exames with the ticked boxes and the chosen range, then draws its rows. The grid shares
// the query, so list and chart follow the same selection.
void TResultadosExames::MontaGraficoExames()
{
    // A new chart each time: the point labels of removed series would stay painted on the old one.
    QChart* antigo = grafico();
    auto* chart = new QChart;
    chart->setTitle(antigo->title());
    chart->setPlotAreaBackgroundBrush(antigo->plotAreaBackgroundBrush());
    chart->setPlotAreaBackgroundVisible(true);
    // setChart hands the former chart back to the caller, so it is deleted here, after its title
    // and background were copied.
    GraficoExames->setChart(chart);
    delete antigo;
    Exames->close();
    // The exams ticked go as parameters, never inside the statement's text.
    QString filtro = QStringLiteral("WHERE (1=1)");
    // The comparison is left to the database. A row whose VALORNUM is null, or whose limits are
    // both null, meets neither condition and is left out.
    if (RadioGroup1->checkedId() == 1) filtro += QStringLiteral(" AND (VALORNUM < MINIMO OR VALORNUM > MAXIMO)");
    Exames->clearParams();
    QStringList marcados;
    for (QCheckBox* c : caixas)
        if (c->isChecked()) marcados << c->text();
    // IN with an empty list is not valid SQL, so with no box ticked the condition is left out and
    // the exams are not filtered by name. Two ticked boxes give ' AND EXAME IN (:E0, :E1)'.
    if (!marcados.isEmpty()) {
        QStringList nomes;
        for (int i = 0; i < marcados.size(); ++i) nomes << QStringLiteral(":E%1").arg(i);
        filtro += QStringLiteral(" AND EXAME IN (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    Exames->setSqlLine(1, filtro);
    Exames->setParam(QStringLiteral("CODIGOCPS"), numero());
    for (int i = 0; i < marcados.size(); ++i) Exames->setParam(QStringLiteral("E%1").arg(i), marcados.at(i));
    Exames->open();

    // The days of all the attendance's results, whatever the filter.
    db::Query dias(SGBD()->Fatura, Exames->transaction());
    dias.setSql(QStringLiteral("SELECT MIN(DATA) AS PRIMEIRO, MAX(DATA) AS ULTIMO FROM RESULTADOEXAMES(:CODIGOCPS)"));
    dias.setParam(QStringLiteral("CODIGOCPS"), numero());
    dias.open();
    const QDate primeiro = regra::data(&dias, "PRIMEIRO").date();
    const QDate ultimo = regra::data(&dias, "ULTIMO").date();
    dias.close();
    // Without a first day there is no axis to draw; the new chart stays empty, and the list is
    // already open.
    if (!primeiro.isValid()) return;
    QList<resultadosexames::Resultado> linhas;
    for (Exames->first(); !Exames->eof(); Exames->next())
        linhas << resultadosexames::Resultado{regra::tx(Exames, "EXAME"), regra::data(Exames, "DATA").date(), regra::tx(Exames, "VALOR")};
    Exames->first();
    const QList<resultadosexames::Serie> series = resultadosexames::series(linhas, primeiro, ultimo);
    const QStringList rotulos = resultadosexames::rotulosDias(primeiro, ultimo);
    const int tipo = TipodeGrafico1->checkedId();
    // algum tells 'no number yet' from a real 0, so the first number sets both extremes instead of
    // being compared with the initial 0.
    double menor = 0, maior = 0;
    bool algum = false;
    for (const auto& s : series)
        for (const auto& v : s.valores)
            if (v) {
                menor = algum ? std::min(menor, *v) : *v;
                maior = algum ? std::max(maior, *v) : *v;
                algum = true;
            }
    auto* eixoY = new QValueAxis;
    // The axis includes 0 and has a fifth of headroom above the highest number: 4 and 10 give 0 to
    // 12, -2 and 10 give -2 to 12. With no number above 0 the top is 1, so the range never
    // collapses.
    eixoY->setRange(std::min(0.0, menor), algum && maior > 0 ? maior * 1.2 : 1.0);
    chart->addAxis(eixoY, Qt::AlignLeft);
    auto* eixoX = new QCategoryAxis;
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Each category sits at the day's index, the same x the points use. The axis requires distinct
    // labels, which one label per day provides.
    for (int i = 0; i < rotulos.size(); ++i) eixoX->append(rotulos.at(i), i);
    // Half a step is left on both sides, so the first and last days are not drawn on the border: 3
    // days run from -0.5 to 2.5.
    eixoX->setRange(-0.5, rotulos.size() - 0.5);
    chart->addAxis(eixoX, Qt::AlignBottom);
    if (tipo == 3) {
        // Bars: a day without a number of the exam has an empty bar.
        auto* barras = new QBarSeries;
        for (const auto& s : series) {
            auto* conjunto = new QBarSet(s.exame);
            // A bar set is matched to the axis by position, so a missing day has to add a 0;
            // leaving it out would shift the later days to the left.
            for (const auto& v : s.valores) conjunto->append(v ? *v : 0.0);
            barras->append(conjunto);
        }
        chart->addSeries(barras);
        barras->attachAxis(eixoY);
        barras->attachAxis(eixoX);
        return;
    }
    for (const auto& s : series) {
        QXYSeries* serie = nullptr;
        if (tipo == 0) {
            auto* pontos = new QScatterSeries;
            pontos->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
            pontos->setMarkerSize(10);
            serie = pontos;
        } else {
            auto* linha = new QLineSeries;
            linha->setPointsVisible(tipo == 2);
            serie = linha;
        }
        serie->setName(s.exame);
        // A day without a number adds no point, so a line runs straight from the number before it
        // to the one after it.
        for (int i = 0; i < s.valores.size(); ++i)
            if (s.valores.at(i)) serie->append(i, *s.valores.at(i));
        serie->setPointLabelsVisible(true);
        serie->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart->addSeries(serie);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
    }
}

void TResultadosExames::wPesqExameChange()
{
    LAUDOSLAB->close();
    const QString texto = wPesqExame->text().trimmed();
    LAUDOSLAB->clearParams();
    LAUDOSLAB->setSqlLine(9, texto.isEmpty() ? QString() : QStringLiteral(" AND S.A_NOME LIKE :BUSCA"));
    if (!texto.isEmpty()) LAUDOSLAB->setParam(QStringLiteral("BUSCA"), QLatin1Char('%') + texto + QLatin1Char('%'));
    LAUDOSLAB->setParam(QStringLiteral("CODIGOPAC"), m_paciente().trimmed().toLongLong());
    LAUDOSLAB->open();
}

// Opens the report of the selected procedure. Types U, Q and R are addressed by their own type,
// date and hour, once signed; the remaining type, E by the list's WHERE, goes out as L with the
// collection day and no hour.
void TResultadosExames::SpeedButton12Click()
{
    if (!LAUDOSLAB->active() || LAUDOSLAB->isEmpty()) return;
    const QString base = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    if (base.isEmpty()) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    const QString tipo = regra::tx(LAUDOSLAB, "A_TIPO").trimmed();
    const qint64 atendimento = regra::inteiro(LAUDOSLAB, "CODIGOCPS2");
    if (tipo == QLatin1String("U") || tipo == QLatin1String("Q") || tipo == QLatin1String("R")) {
        if (regra::tx(LAUDOSLAB, "NomeStatus") != QLatin1String("Concluido")) {
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Laudo em Edição. Favor aguardar o laudo ser assinado"));
            return;
        }
        abreEndereco(resultadosexames::enderecoLaudo(base, atendimento, tipo, regra::data(LAUDOSLAB, "DATA").date(),
                                                     regra::data(LAUDOSLAB, "HORA").time().toString(QStringLiteral("hh:mm"))));
        return;
    }
    // Exams are laboratory reports, by their collection day.
    abreEndereco(resultadosexames::enderecoLaudo(base, atendimento, QStringLiteral("L"), regra::data(LAUDOSLAB, "DATA1").date(), QString()));
}

// Opens the images of the selected procedure, for types Q and R; on another type the button does
// nothing, without a message. The status is tested before the parameter, so an unsigned report is
// announced first.
void TResultadosExames::SpeedButton64Click()
{
    if (!LAUDOSLAB->active() || LAUDOSLAB->isEmpty()) return;
    const QString tipo = regra::tx(LAUDOSLAB, "A_TIPO").trimmed();
    if (tipo != QLatin1String("Q") && tipo != QLatin1String("R")) return;
    if (regra::tx(LAUDOSLAB, "NomeStatus") != QLatin1String("Concluido")) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Laudo em Edição. Favor aguardar o laudo ser assinado"));
        return;
    }
    const QString base = LeParametro(QStringLiteral("enderecowebimagens")).trimmed();
    if (base.isEmpty()) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Parametro enderecowebimagens não definido para exibição de imagens"));
        return;
    }
    // The images of the procedure's own attendance: the list spans all the patient's attendances.
    abreEndereco(QUrl(base + QLatin1Char('/') + QString::number(regra::inteiro(LAUDOSLAB, "CODIGOCPS2"))));
}
