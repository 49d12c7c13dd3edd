/*
 * Lists the attendances of a period with the cost of what each consumed, and prints that list as a
 * landscape report. Lista puts the period and type filter into the Pacientes query and opens it;
 * calcula then fills two calculated fields for each row, taking the cost from consumo::Valor,
 * which nets stock movements at the price of the latest entry. Documento lays out the rows of the
 * same open query under the dates Lista kept, so Lista has to run before it. BitBtn1Click holds
 * that order and checks the user's rights first.
 */
#include "pharmacy/FiltroPacienteConsumo.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroPacienteConsumo.h"

namespace {

// The program the menu checks, and the list's handlers again.
const char* const kConsumoPrograma = "Consumo por Paciente";

// Lines of the list: the filter line (5) is written by the list.
const int kConsumoLinhaFiltro = 5;

QString consumoMoeda(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

}  // namespace

namespace consumo {

// Both queries run on the stock connection and transaction passed in, which must stay valid as
// long as this object does.
Valor::Valor(db::Database& estoque, db::Transaction& tr)
    : m_movimentos(std::make_unique<db::Query>(&estoque, &tr)), m_entrada(std::make_unique<db::Query>(&estoque, &tr))
{
    // doAtendimento reads these columns by position (0 product, 1 type, 2 quantity), so a change
    // in the select order must be repeated there.
    m_movimentos->setSql(QStringList{QStringLiteral("select cobrado_devolvido.produto, cobrado_devolvido.tipo, cobrado_devolvido.qtd"),
                                     QStringLiteral("from cobrado_devolvido(:cps)"), QStringLiteral("ORDER BY 1")});
    // The latest entry item of the product; items without a sequence count as the oldest.
    m_entrada->setSql(QStringList{QStringLiteral("SELECT FIRST 1 entra2.unitario FROM entra2"),
                                  QStringLiteral("where entra2.numero = :produto "),
                                  QStringLiteral("order by sequencia desc nulls last, indice desc")});
}

Valor::~Valor() = default;

// Unit price of a product, remembered in m_custos so that a product used by many attendances is
// queried once until the costs are forgotten.
double Valor::custo(int produto)
{
    auto it = m_custos.constFind(produto);
    if (it != m_custos.constEnd()) return *it;
    m_entrada->close();
    m_entrada->setParam(QStringLiteral("produto"), produto);
    m_entrada->open();
    const double v = m_entrada->isEmpty() ? 0.0 : m_entrada->field(0)->asFloat();
    m_entrada->close();
    // The 0 of a product without an entry is remembered too, which saves asking for it again on
    // the next movement.
    m_custos.insert(produto, v);
    return v;
}

double Valor::doAtendimento(qint64 atendimento)
{
    m_movimentos->close();
    m_movimentos->setParam(QStringLiteral("cps"), atendimento);
    m_movimentos->open();
    double total = 0;
    // custo uses its own query, so calling it inside this loop does not disturb the position in
    // the movements.
    for (; !m_movimentos->eof(); m_movimentos->next()) {
        const int produto = m_movimentos->field(0)->asInteger();
        const double parcela = m_movimentos->field(2)->asFloat() * custo(produto);
        // Type "D" takes value away and every other type adds it. At a price of 2.50, a movement
        // of 10 gives 25.00 and a "D" movement of 2 gives -5.00, so the attendance totals 20.00.
        total += m_movimentos->field(1)->asString() == QLatin1String("D") ? -parcela : parcela;
    }
    m_movimentos->close();
    return total;
}

}  // namespace consumo

TFiltroPacienteConsumo::TFiltroPacienteConsumo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroPacienteConsumo>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FiltroPacienteConsumo"));
    setProperty("programa", QString::fromLatin1(kConsumoPrograma));
    w_Custo1 = m_ui->w_Custo1;
    w_Custo2 = m_ui->w_Custo2;
    w_CC1 = m_ui->w_CC1;
    w_CC2 = m_ui->w_CC2;
    GroupCustos = m_ui->GroupCustos;
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Intervalo = m_ui->w_Intervalo;
    CheckBox1 = m_ui->CheckBox1;
    CheckBox2 = m_ui->CheckBox2;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn3 = m_ui->BitBtn3;
    DBGrid1 = m_ui->DBGrid1;
    // The consumption of an attendance is not kept per cost centre: a range
    // of them would restrict nothing, so none is offered.
    GroupCustos->hide();

    TSGBD* s = SGBD();
    Pacientes = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Pacientes->setObjectName(QStringLiteral("Pacientes"));
    // The statement is kept as separate lines because Lista replaces one by its index. Counting
    // from 0, SELECT is 0, FROM 1, the joins 2 and 3, WHERE 4, and the blank slot 5 matches
    // kConsumoLinhaFiltro. Adding or removing a line above the slot means changing that constant.
    Pacientes->setSql(QStringList{
        QStringLiteral("SELECT distinct C.CODIGOPLA, CAST(C.A_DATAFAT AS DATE) AS DATA, C.A_HORA, CAST(C.DATASAIDA AS DATE) AS DATASAIDA, "
                       "C.A_CID, C.CODIGOPAC, C.CODIGOCPS, M.A_NOME AS NOMEPROFISSIONAL, P.A_NOME AS NOMEPACIENTE, C.HORASAIDA , "
                       "C.MOTIVO, P.NASC, C.CORONAVIRUS"),
        QStringLiteral("FROM CPS1 C"), QStringLiteral("INNER JOIN MEDICOS M ON (C.MEDRESP = M.A_MEDICOS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (C.CODIGOPAC = P.CODIGOPAC)"),
        QStringLiteral("WHERE (C.CODIGOPLA>1) AND (C.CODIGOPLA <> 9)"), QString(),
        QStringLiteral("Order by C.A_DATAFAT, C.A_HORA")});
    // These two are not in the SELECT: calcula supplies them row by row, so their names here,
    // there and in the grid and report columns must agree.
    Pacientes->addCalculatedField(QStringLiteral("RESPIRADOR"), db::FieldType::String, 1);
    Pacientes->addCalculatedField(QStringLiteral("CONSUMO"), db::FieldType::Float);
    Pacientes->addField(QStringLiteral("CONSUMO"))->displayFormat = QStringLiteral("#,##0.00");
    for (const char* c : {"DATA", "DATASAIDA", "NASC"}) Pacientes->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy");
    for (const char* c : {"A_HORA", "HORASAIDA"}) Pacientes->addField(QLatin1String(c))->displayFormat = QStringLiteral("hh:mm");
    Pacientes->onCalcFields = [this](db::Query& q) { calcula(q); };
    m_fonte = new db::DataSource(Pacientes, this);
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({{QStringLiteral("CODIGOPLA"), QStringLiteral("Tipo"), 40},
                         {QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                         {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 45},
                         {QStringLiteral("CODIGOPAC"), QStringLiteral("Prontuário"), 80},
                         {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 88},
                         {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Paciente"), 210},
                         {QStringLiteral("NASC"), QStringLiteral("Nasc"), 85},
                         {QStringLiteral("RESPIRADOR"), QStringLiteral("Respirador"), 80},
                         {QStringLiteral("CONSUMO"), QStringLiteral("R$ Consumo"), 90},
                         {QStringLiteral("A_CID"), QStringLiteral("CID"), 45},
                         {QStringLiteral("DATASAIDA"), QStringLiteral("Data Saida"), 85},
                         {QStringLiteral("HORASAIDA"), QStringLiteral("Hora"), 45},
                         {QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 55},
                         {QStringLiteral("CORONAVIRUS"), QStringLiteral("Covid?"), 55},
                         {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Profissional"), 170}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LigaPintaLinhasGrade(*DBGrid1);
    if (TDados* d = Dados()) DBGrid1->setTitleColor(d->CorDBGridTit);

    // Held as a replaceable callable, so printing can be redirected without touching BitBtn1Click,
    // which tests that it is set before calling it. A failed print is reported to the user and
    // leaves the list as it is.
    imprime = [](const report::Document& doc) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::warning(QStringLiteral("Não foi possível imprimir: ") + erro);
    };

    // The first two buttons share one handler and differ only in whether the list is also printed;
    // the third closes the dialog as rejected.
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(false); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(true); }));
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on the user's own choice, also when the same entry is picked again. The
    // setCurrentIndex call below therefore does not trigger it and the starting dates stay as set.
    connect(w_Intervalo, &QComboBox::activated, this, ui::guarded([this] { w_IntervaloChange(); }));

    // FormCreate: the period the form was laid out with; "Hoje" shown.
    w_Data1->setDate(QDate(2020, 1, 1));
    w_Data2->setDate(QDate(2020, 12, 31));
    w_Intervalo->setCurrentIndex(0);
}

TFiltroPacienteConsumo::~TFiltroPacienteConsumo() = default;

// Only fills in the two dates, which stay editable; the rows on screen do not change until a list
// is asked for again.
void TFiltroPacienteConsumo::w_IntervaloChange()
{
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

// Runs for each row whose calculated fields are needed, so its queries are created on first use
// and then kept. Each row costs one ventilation lookup, one movement query and a price query for
// each product not yet remembered.
void TFiltroPacienteConsumo::calcula(db::Query& q)
{
    TSGBD* s = SGBD();
    const qint64 cps = q.fieldByName(QStringLiteral("CODIGOCPS"))->value().toLongLong();
    if (!m_ventilacao) {
        m_ventilacao = std::make_unique<db::Query>(s->Fatura, s->TransFatura);
        m_ventilacao->setSql(QStringList{QStringLiteral("SELECT FIRST 1 VENTMECANICA FROM AVALIACAOENF"),
                                         QStringLiteral("WHERE CODIGOCPS = :CPS"), QStringLiteral("ORDER BY DATAHORA DESC")});
    }
    m_ventilacao->close();
    m_ventilacao->setParam(QStringLiteral("CPS"), cps);
    m_ventilacao->open();
    // The descending order with FIRST 1 takes the most recent evaluation; an attendance that has
    // none shows a blank.
    q.fieldByName(QStringLiteral("RESPIRADOR"))->setValue(m_ventilacao->isEmpty() ? QString() : m_ventilacao->field(0)->asString());
    m_ventilacao->close();
    // One Valor serves all rows, which is what lets attendances share remembered prices. It works
    // on the stock database, while the ventilation lookup uses the billing connection.
    if (!m_valor) m_valor = std::make_unique<consumo::Valor>(*s->Almoxa, *s->TransAlmoxa);
    q.fieldByName(QStringLiteral("CONSUMO"))->setValue(m_valor->doAtendimento(cps));
}

// Access is checked before the right to print, and both before Lista runs, so a refusal leaves the
// previous list on screen.
void TFiltroPacienteConsumo::BitBtn1Click(bool imprimir)
{
    // The window may stay open while the rights change: each list asks again.
    const QString programa = ProgramaDaJanela(this);
    if (!programa.isEmpty() && !ChecaAcessoPrograma(programa, 2, 6, 2, QStringLiteral("T"))) {
        ui::warning(QStringLiteral("Você não tem permissão de acesso a: '") + programa + QStringLiteral("'"));
        return;
    }
    if (imprimir && !programa.isEmpty() && !DireitoPrograma(programa, "IMPRIMIR")) {
        ui::warning(QStringLiteral("Você não tem permissão para Imprimir!"));
        return;
    }
    // Lista must come first even when printing: it opens the rows and sets the dates that
    // Documento reads.
    Lista();
    if (imprimir) {
        const report::Document doc = Documento();
        if (imprime) imprime(doc);
    }
}

void TFiltroPacienteConsumo::Lista()
{
    // The first box restricts to type 2, the second to types 3 and 7, and both together to all
    // three. With neither ticked, only the fixed WHERE conditions limit the type. The parentheses
    // keep each OR from escaping the AND conditions before it.
    QString tipo;
    if (CheckBox1->isChecked() && CheckBox2->isChecked())
        tipo = QStringLiteral(" AND ((C.CODIGOPLA=2) OR (C.CODIGOPLA=3) OR (C.CODIGOPLA=7)) ");
    else if (CheckBox1->isChecked())
        tipo = QStringLiteral(" AND C.CODIGOPLA=2 ");
    else if (CheckBox2->isChecked())
        tipo = QStringLiteral(" AND ((C.CODIGOPLA=3) OR (C.CODIGOPLA=7)) ");
    Pacientes->close();
    // The whole line is replaced, so filters from earlier lists do not pile up. This is done while
    // the query is closed and before the parameters are set, since DATA1 and DATA2 exist only in
    // this line.
    Pacientes->setSqlLine(kConsumoLinhaFiltro, QStringLiteral(" AND C.A_DATAFAT>=:DATA1 AND C.A_DATAFAT<=:DATA2") + tipo);
    // Both dates at midnight, as the attendances are dated.
    m_de = w_Data1->date();
    // The dates are kept apart from the edit boxes so that the report heading names the period
    // that was really queried, even if the boxes have been changed since.
    m_ate = w_Data2->date();
    Pacientes->setParam(QStringLiteral("DATA1"), QDateTime(m_de, QTime(0, 0)));
    Pacientes->setParam(QStringLiteral("DATA2"), QDateTime(m_ate, QTime(0, 0)));
    // Costs are read afresh for each list: entries may have come since.
    if (m_valor) m_valor->esquece();
    // Opening comes last because reading the rows leads to calcula, which needs the new parameters
    // and the cleared prices.
    Pacientes->open();
}

// Describes the bands first and lays them out only at the end. It adds no filter of its own: the
// rows are those Pacientes holds at the time.
report::Document TFiltroPacienteConsumo::Documento()
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("Consumo por Paciente");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(Pacientes);
    const double largura = r.page().bodyWidth();
    TSGBD* s = SGBD();
    const QColor cor = relsql::corRelatorio(*s->Fatura, *s->TransFatura);
    const Font normal(QStringLiteral("Arial"), 7);
    const Font negrito(QStringLiteral("Arial"), 7, true);

    Band& t = r.addBand(BandType::Title, relsql::kAlturaCabecalhoEmpresa + 7);
    const QString empresa = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa"))
                                                 : QString();
    relsql::cabecalhoEmpresa(t, largura, relsql::leEmpresa(*s->Fatura, *s->TransFatura, empresa), QStringLiteral("E-mail..:"));
    t.addLabel(0, relsql::kAlturaCabecalhoEmpresa, 120, 6, QStringLiteral("Consumo por Paciente"), Font(QStringLiteral("Arial"), 11, true));
    t.addLabel(120, relsql::kAlturaCabecalhoEmpresa + 1, largura - 120, 5,
               QStringLiteral("Período: ") + m_de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
                   m_ate.toString(QStringLiteral("dd/MM/yyyy")),
               negrito)
        .align = Align::Right;

    // One entry drives the heading label and the data field alike, so the two cannot drift apart.
    // A largura of 0 means the rest of the page width.
    struct Coluna {
        const char* campo;
        const char* titulo;
        double largura;
        bool direita;
    };
    // 281 mm of a landscape sheet; the patient's and professional's names take what is left.
    const Coluna colunas[] = {{"CODIGOPLA", "Tipo", 8, false},        {"DATA", "Data", 16, false},
                              {"A_HORA", "Hora", 9, false},           {"CODIGOPAC", "Prontuário", 15, true},
                              {"CODIGOCPS", "Atendimento", 17, true}, {"NOMEPACIENTE", "Paciente", 58, false},
                              {"NASC", "Nasc", 16, false},            {"RESPIRADOR", "Resp.", 9, false},
                              {"CONSUMO", "R$ Consumo", 20, true},    {"A_CID", "CID", 9, false},
                              {"DATASAIDA", "Data Saida", 16, false}, {"HORASAIDA", "Hora", 9, false},
                              {"MOTIVO", "Mot.", 8, false},           {"CORONAVIRUS", "Covid?", 10, false},
                              {"NOMEPROFISSIONAL", "Profissional", 0, false}};
    Band& cab = r.addBand(BandType::ColumnHeader, 5);
    Band& det = r.addBand(BandType::Detail, 4.2);
    det.autoStretch = true;
    double x = 0;
    double fimConsumo = 0;   // the right edge of the amounts, where the total stands
    for (const Coluna& c : colunas) {
        // The fixed widths add up to 220, so on a 281 mm body the last column gets 61. Only the
        // last entry may be 0: placed earlier, it would take the whole remainder and push the
        // following columns off the page.
        const double w = c.largura > 0 ? c.largura : largura - x;
        // Figures keep a blank before the next column's text.
        const double util = c.direita ? w - 2 : w - 0.5;
        Item& titulo = cab.addLabel(x, 0.5, util, 4, QString::fromUtf8(c.titulo), negrito);
        titulo.background = cor;
        // Lightness runs from 0 to 255, so the heading text turns white on the darker half of the
        // possible backgrounds and black on the rest.
        titulo.color = cor.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
        Item& valor = det.addDbText(x, 0, util, 4, QLatin1String(c.campo));
        valor.font = normal;
        if (c.direita) {
            titulo.align = Align::Right;
            valor.align = Align::Right;
        }
        // The amounts column starts at 148 and is 20 wide less the 2 of blank, so its right edge
        // is 166.
        if (QLatin1String(c.campo) == QLatin1String("CONSUMO")) fimConsumo = x + util;
        // Names wrap; their row grows.
        if (QLatin1String(c.campo) == QLatin1String("NOMEPACIENTE") || QLatin1String(c.campo) == QLatin1String("NOMEPROFISSIONAL"))
            valor.wordWrap = true;
        x += w;
    }

    // The period's total, summed from the rows as they print.
    auto soma = std::make_shared<double>(0.0);
    // Shared pointers let the detail callback and the summary expressions use the same counters,
    // each holding its own reference. They start at zero with each call of Documento and nothing
    // resets them, so this report should be laid out once only.
    auto linhas = std::make_shared<int>(0);
    det.beforePrint = [this, soma, linhas](Band&) {
        *soma += Pacientes->fieldByName(QStringLiteral("CONSUMO"))->asFloat();
        ++*linhas;
        return true;
    };
    Band& resumo = r.addBand(BandType::Summary, 6);
    resumo.addShape(0, 0.3, largura, 0.2, ShapeType::HorizontalLine);
    // Given as an expression because the count is still 0 while the bands are being described; it
    // has its final value only after the detail rows have passed.
    resumo.addExpression(0, 1, 100, 4, [linhas] { return QStringLiteral("Atendimentos: %1").arg(*linhas); }).font = negrito;
    // With the right edge at 166 this box runs from 116 to 166, which puts the total under the
    // amounts it sums and clear of the count, whose box ends at 100.
    resumo.addExpression(fimConsumo - 50, 1, 50, 4, [soma] { return QStringLiteral("Total: ") + consumoMoeda(*soma); })
        .setFont(negrito)
        .setAlign(Align::Right);

    Band& pe = r.addBand(BandType::PageFooter, 6);
    pe.addShape(0, 0, largura, 5.5, ShapeType::Rectangle).color = cor;
    pe.addSystemData(1, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'HH:mm")).font = normal;
    pe.addSystemData(31, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = normal;
    const QString usuario = Dados() ? DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed() : QString();
    pe.addLabel(65, 1, 90, 4, usuario, normal);
    pe.addLabel(160, 1, 50, 4, QStringLiteral("FiltroPacienteConsumo"), normal);
    pe.addSystemData(largura - 30, 1, 29, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = normal;
    // The callbacks set above do their work during this step, so Pacientes must still be open
    // here.
    return r.layout();
}
