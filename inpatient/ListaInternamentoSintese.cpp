/*
 * Builds the stay-length report as a finished document from a period chosen in a small dialog.
 * BitBtn1Click hands the two dates to Documento, which runs one main query of admissions and three
 * helper queries reopened for each admission, then passes the document to the saida callback, by
 * default a modal preview. The counting happens while the report is laid out: the detail band's
 * callback fills a shared state with the current row's texts and adds to running totals. The
 * summary band reads those totals, so they are complete only after the last admission.
 * diasAdmissao, diasPeriodo and media hold the arithmetic and touch no database.
 */
#include "inpatient/RelatorioInternacao.h"
#include "inpatient/ListaInternamentoSintese.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_FiltroDataInter.h"

namespace sintese {

namespace {

using namespace report;

QString siCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// In hospital during the period: admitted in it, or before it and not
// discharged before it.
const char* const siPeriodo =
    "((CAST(%1 AS DATE) BETWEEN :DATAINICIAL AND :DATAFINAL) OR (CAST(%1 AS DATE) < :DATAINICIAL AND %2 IS NULL) OR "
    "(CAST(%1 AS DATE) < :DATAINICIAL AND CAST(%2 AS DATE) >= :DATAINICIAL))";

}  // namespace

// The stay is cut to the period first, then both end days count, hence the + 1. For a period of 1
// to 31 March, in on the 10th and out on the 12th gives 2 + 1 = 3; in on 25 February and out on 4
// March starts from the 1st and gives 3 + 1 = 4.
int diasAdmissao(const QDate& admissao, const QDate& saida, const QDate& inicio, const QDate& fim, const QDate& hoje)
{
    const QDate de = std::max(admissao, inicio);
    if (saida.isValid()) return static_cast<int>(de.daysTo(saida > fim ? fim : saida)) + 1;
    // An open stay that began today stops at hoje, so it counts 1 day even when the period runs on
    // into later dates.
    if (admissao >= hoje) return static_cast<int>(de.daysTo(hoje)) + 1;
    return static_cast<int>(de.daysTo(fim)) + 1;
}

// Same clipping as diasAdmissao but without the + 1, so that the day of a move is not counted in
// both beds: one bed from the 10th to the 12th gives 2, the next from the 12th to the 15th gives
// 3, together 5. A bed taken and left on the same day gives 0.
int diasPeriodo(const QDate& comeco, const QDate& termino, const QDate& inicio, const QDate& fim, const QDate& hoje)
{
    const QDate de = std::max(comeco, inicio);
    if (termino.isValid()) return static_cast<int>(de.daysTo(termino > fim ? fim : termino));
    if (comeco >= hoje) return static_cast<int>(de.daysTo(hoje));
    return static_cast<int>(de.daysTo(fim));
}

// Rounds to hundredths before formatting: 10 days over 3 admissions is 333.33, rounded to 333,
// printed "3,33". No admissions gives "0" and avoids the division by zero.
QString media(int dias, int admissoes)
{
    if (admissoes <= 0) return QStringLiteral("0");
    // The text has two decimals at this point, so trimming zeros stops at the decimal point at the
    // latest: 40 over 4 goes "10.00", "10.", "10" and keeps its own zero.
    QString t = QString::number(qRound(dias * 100.0 / admissoes) / 100.0, 'f', 2);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The queries are local and the band callbacks hold plain pointers to them. That works because
// layout() calls the callbacks before this method returns; a report laid out later would read
// destroyed queries.
Document TListaInternamentoSintese::Documento(const QDate& data1, const QDate& data2, const QDate& hoje)
{
    auto cps1 = internacao::consulta();
    // siPeriodo is written once and filled with a pair of start and end columns, here the
    // admission's and below the bed period's, so both queries use the same idea of "in the
    // period". ORDER BY 2 is the admission date without its time, which the group header depends
    // on.
    cps1->setSql(QStringList{
        QStringLiteral("SELECT distinct C.CONVENIO, CAST(C.A_DATAFAT AS DATE) AS A_DATAFAT, C.A_HORA, C.MATRICULA, C.A_TIPO, C.CODIGO, "
                       "CAST(C.DATASAIDA AS DATE) AS DATASAIDA, C.A_CID, C.CODIGOPAC, C.CODIGOCPS, C.MEDRESP, C.TIPOATEND1, "
                       "Convenio.A_NOME, Medicos.A_NOME AS A_NOME1, Usuarios.A_NOME AS A_NOME2, Paciente.A_NOME AS A_NOME3, "
                       "C.A_LEITO, C.AUTORIZA, C.HORASAIDA, C.MOTIVO, Paciente.NASC, C.CODIGOPLA"),
        QStringLiteral("FROM CPS1 C INNER JOIN CONVENIO Convenio ON (C.CONVENIO = Convenio.CONVENIO)"),
        // An admission without a responsible physician is listed all the same.
        QStringLiteral("LEFT JOIN MEDICOS Medicos ON (C.MEDRESP = Medicos.A_MEDICOS)"),
        QStringLiteral("INNER JOIN PACIENTE Paciente ON (C.CODIGOPAC = Paciente.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN USUARIOS Usuarios ON (C.CODIGO = Usuarios.CODIGO)"),
        QStringLiteral("WHERE ((C.CODIGOPLA=3) OR (C.CODIGOPLA=7)) AND ") +
            QString::fromLatin1(siPeriodo).arg(QStringLiteral("C.A_DATAFAT"), QStringLiteral("C.DATASAIDA")),
        QStringLiteral("Order by 2, C.A_HORA, C.CODIGOCPS")});
    cps1->setParam(QStringLiteral("DATAINICIAL"), data1);
    cps1->setParam(QStringLiteral("DATAFINAL"), data2);
    auto inter4 = internacao::consulta();
    // The period is bound once, just below; the detail callback changes only CODIGOCPS for each
    // admission. The latest bed comes first, and that is the order in which the beds are printed.
    inter4->setSql(QStringList{
        QStringLiteral("SELECT Leitos.A_TIPO, Alas.A_NOME, Leitos.A_NOME AS A_NOME1, CAST(I4.DATA AS DATE) AS DATA, "
                       "CAST(I4.HORA AS TIME) AS HORA, CAST(I4.DATAFIM AS DATE) AS DATAFIM, CAST(I4.HORAFIM AS TIME) AS HORAFIM"),
        QStringLiteral("FROM INTER4 I4 INNER JOIN ALAS Alas ON (Alas.A_ALA = I4.A_ALA) INNER JOIN LEITOS Leitos ON "
                       "(Leitos.LEITO = I4.LEITO)"),
        QStringLiteral("WHERE I4.CODIGOINT = :CODIGOCPS AND ") +
            QString::fromLatin1(siPeriodo).arg(QStringLiteral("I4.DATA"), QStringLiteral("I4.DATAFIM")),
        QStringLiteral("ORDER BY I4.DATA DESC, I4.HORA DESC")});
    inter4->setParam(QStringLiteral("DATAINICIAL"), data1);
    inter4->setParam(QStringLiteral("DATAFINAL"), data2);
    auto alaLeito = internacao::consulta();
    alaLeito->setSql(QStringLiteral("SELECT FIRST 1 ALAS.a_nome || ' ' || LEITOS.A_NOME AS ALALEITO FROM LEITOS LEFT JOIN ALAS "
                                    "ON (ALAS.a_ala = LEITOS.a_grupo) WHERE (LEITOS.leito = :a_leito)"));
    auto readm = internacao::consulta();
    // The range includes :de and excludes :ate. For an admission on 31 March it covers 1 to 30
    // March, so the admission itself, or another on the same day, is not taken for an earlier one.
    readm->setSql(QStringLiteral("SELECT FIRST 1 CODIGOPAC FROM CPS1 WHERE CODIGOPLA > 2 AND CODIGOPAC = :codigopac AND "
                                 "CAST(A_DATAFAT AS DATE) >= :de AND CAST(A_DATAFAT AS DATE) < :ate"));
    const bool neo = LeParametro(QStringLiteral("pediatriaparaneonatal")) == QLatin1String("S");

    // Totals and current-row texts in one place. The totals only grow during the layout, while
    // linha, saida and leitos are overwritten by each admission.
    struct Estado {
        int tipos[5] = {};   // clinical, surgical, obstetric, paediatric, neonatal
        int dias = 0, readmissoes = 0, uti = 0, xuti = 0, naouti = 0, xnaouti = 0;
        QList<QPair<QString, int>> resumo;   // ward, days, in order of first appearance
        QStringList linha;
        QString saida, leitos;
    };
    // Shared ownership lets each callback keep its own copy of the pointer and still see the same
    // counts.
    auto st = std::make_shared<Estado>();
    db::Query* q = cps1.get();
    Report r;
    r.title = QStringLiteral("Listagem de Internamentos (Permanência)");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 7), negrito(QStringLiteral("Arial"), 7, true);
    Band& cab = r.addBand(BandType::PageHeader, 36);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, r.title, Font(QStringLiteral("Arial"), 12, true, true)).align = Align::Center;
    cab.addLabel(0, 30, L, 5,
                 QStringLiteral("Data: de %1 até %2").arg(data1.toString(QStringLiteral("dd/MM/yyyy")), data2.toString(QStringLiteral("dd/MM/yyyy"))),
                 Font(QStringLiteral("Arial"), 8));
    struct Col {
        double x, w;
        const char* titulo;
    };
    // Positions across the body: A4 landscape is 297 mm wide, less two margins of 8 leaves 281,
    // where the last column ends (272 + 9). A wider column must take its space from a neighbour.
    const Col cols[] = {{0, 10, "Ordem"}, {11, 12, "Horário"}, {24, 14, "C.P.S."}, {39, 50, "Nome do Paciente"},
                        {90, 25, "Matricula/CNS"}, {116, 35, "Profissional"}, {152, 30, "Convênio"}, {183, 8, "Tipo"},
                        {192, 10, "CID"}, {203, 30, "Ala / Leito"}, {234, 15, "Aut/AIH"}, {250, 21, "Usuário"}, {272, 9, "Perm."}};
    Band& col = r.addBand(BandType::ColumnHeader, 5);
    for (const Col& c : cols) col.addLabel(c.x, 0.5, c.w, 4, QString::fromUtf8(c.titulo), negrito);
    col.beforePrint = [](Band& b) {
        const QColor cor = ui::colorFromString(receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "CORRELATORIO"));
        for (const auto& item : b.items()) item->background = cor;
        return true;
    };
    // A new group starts when A_DATAFAT changes from one row to the next, so rows not sorted by
    // that date would repeat the same heading.
    Band& grupo = r.addGroupHeader(6, QStringLiteral("A_DATAFAT"));
    grupo.addExpression(0, 1, 80, 4.5, [q] { return QStringLiteral("Data do Internamento: ") + internacao::dia(internacao::dataDe(q, "A_DATAFAT")); })
        .font = negrito;
    Band& det = r.addBand(BandType::Detail, 5);
    // Runs before the row's cells are printed and prepares everything they show. Dates, q and st
    // are captured by copy; r is captured by reference because the row number has to be read at
    // print time.
    det.beforePrint = [=, &r, al = alaLeito.get(), ra = readm.get(), per = inter4.get()](Band&) {
        const QDate adm = internacao::dataDe(q, "A_DATAFAT").date(), saida = internacao::dataDe(q, "DATASAIDA").date();
        const int perm = diasAdmissao(adm, saida, data1, data2, hoje);
        st->dias += perm;
        const QString tipo = siCampo(q, "TIPOATEND1");
        // Each admission adds one to exactly one of the five counters, a code other than 5 to 8
        // going to the paediatric one. Their sum is therefore the number of admissions, which the
        // summary uses as the divisor of the mean.
        if (tipo == QLatin1String("5")) ++st->tipos[4];
        else if (tipo == QLatin1String("6")) ++st->tipos[0];
        else if (tipo == QLatin1String("7")) ++st->tipos[1];
        else if (tipo == QLatin1String("8")) ++st->tipos[2];
        else ++st->tipos[3];
        ra->close();
        ra->setParam(QStringLiteral("codigopac"), receita::campoInteiro(q, "CODIGOPAC"));
        ra->setParam(QStringLiteral("de"), adm.addDays(-30));
        ra->setParam(QStringLiteral("ate"), adm);
        ra->open();
        if (!ra->isEmpty()) ++st->readmissoes;
        al->close();
        al->setParam(QStringLiteral("a_leito"), receita::campoInteiro(q, "A_LEITO"));
        al->open();
        // The values follow the order of cols, since the cells find their text by column number. A
        // new column needs an entry in both and a higher loop limit below.
        st->linha = QStringList{QString::number(r.detailNumber()), internacao::dia(internacao::dataDe(q, "A_HORA"), "hh:mm"), siCampo(q, "CODIGOCPS"),
                                siCampo(q, "A_NOME3"), siCampo(q, "MATRICULA"), siCampo(q, "A_NOME1"), siCampo(q, "A_NOME"),
                                siCampo(q, "CODIGOPLA"), siCampo(q, "A_CID"), siCampo(al, "ALALEITO"), siCampo(q, "AUTORIZA"),
                                siCampo(q, "A_NOME2"), QString::number(perm)};
        static const char* const motivos[] = {"Alta", "Obito", "Transferência", "Evasão", "Suspensas", "A pedido", "Internação"};
        // Text that is not a number becomes 0, which is outside 1 to 7 and leaves the reason blank
        // instead of indexing past the table.
        const int m = siCampo(q, "MOTIVO").toInt();
        st->saida = QStringLiteral("Saida em %1 às %2    Saida por %3")
                        .arg(internacao::dia(internacao::dataDe(q, "DATASAIDA")), internacao::dia(internacao::dataDe(q, "HORASAIDA"), "hh:mm"),
                             m >= 1 && m <= 7 ? QString::fromUtf8(motivos[m - 1]) : QString());
        // The bed periods in the period: any in an intensive-care bed
        // counts the patient in the ICU transit, any other in the wards'.
        per->close();
        per->setParam(QStringLiteral("CODIGOCPS"), receita::campoInteiro(q, "CODIGOCPS"));
        per->open();
        bool temUti = false, naoTemUti = false;
        QStringList leitos;
        for (; !per->eof(); per->next()) {
            const bool uti = siCampo(per, "A_TIPO") == QLatin1String("1");
            (uti ? temUti : naoTemUti) = true;
            const QString ala = siCampo(per, "A_NOME");
            const int dias = diasPeriodo(internacao::dataDe(per, "DATA").date(), internacao::dataDe(per, "DATAFIM").date(), data1, data2, hoje);
            // Wards are matched by name, and a linear search over a list, not a map, keeps them in
            // the order in which they first appeared.
            auto it = std::find_if(st->resumo.begin(), st->resumo.end(), [&](const auto& p) { return p.first == ala; });
            if (it == st->resumo.end()) st->resumo << qMakePair(ala, dias);
            else it->second += dias;
            leitos << QStringLiteral("%1%2   %3   %4 %5   %6 %7   Permanência: %8")
                          .arg(uti ? QStringLiteral("[UTI] ") : QString(), ala, siCampo(per, "A_NOME1"), internacao::dia(internacao::dataDe(per, "DATA")),
                               internacao::dia(internacao::dataDe(per, "HORA"), "hh:mm"), internacao::dia(internacao::dataDe(per, "DATAFIM")), internacao::dia(internacao::dataDe(per, "HORAFIM"), "hh:mm"))
                          .arg(dias);
        }
        if (!leitos.isEmpty()) {
            const QDateTime nasc = internacao::dataDe(q, "NASC");
            // The age is taken at admission, not today, and below 16 is paediatric. A patient
            // without a birth date counts as an adult.
            const bool pediatrico = nasc.isValid() && core::CalculaIdade(nasc.date(), adm) < 16;
            // The two tests are independent: an admission that used both kinds of bed adds one to
            // each side, however many beds it had there.
            if (temUti) ++(pediatrico ? st->xuti : st->uti);
            if (naoTemUti) ++(pediatrico ? st->xnaouti : st->naouti);
        }
        st->leitos = leitos.join(QLatin1Char('\n'));
        return true;
    };
    // A long name, ward and bed or user goes on to a second line rather than
    // losing its end (the bed number) at the column's edge.
    det.autoStretch = true;
    for (int i = 0; i < 13; ++i) {
        Item& c = det.addExpression(cols[i].x, 0.3, cols[i].w, 4, [st, i] { return st->linha.value(i); });
        c.font = normal;
        c.wordWrap = true;
    }
    // The child band prints below its admission's row, after the callback above has set saida and
    // leitos. The bed memo starts almost flat and stretches with its lines, so an admission
    // without beds takes hardly any room.
    Band& filho = det.addChild(4);
    filho.autoStretch = true;
    filho.addExpression(11, 0, L - 11, 4, [st] { return st->saida; }).font = normal;
    filho.addMemo(11, 4, L - 11, 0.1, [st] { return st->leitos; }).font = normal;

    Band& sum = r.addBand(BandType::Summary, 28);
    sum.autoStretch = true;
    sum.addMemo(0, 2, L, 10, [st, neo] {
           // The neonatal count belongs to the divisor whether or not its figure is printed,
           // because those admissions' days are in st->dias as well.
           const int soma = st->tipos[0] + st->tipos[1] + st->tipos[2] + st->tipos[3] + st->tipos[4];
           return QStringList{QStringLiteral("Total de Internamentos Clinicos: %1    Cirúrgicos: %2    Obstetricos: %3    Pediatricos: %4")
                                      .arg(st->tipos[0]).arg(st->tipos[1]).arg(st->tipos[2]).arg(st->tipos[3]) +
                                  (neo ? QStringLiteral("    NeoNatal: %1").arg(st->tipos[4]) : QString()),
                              QStringLiteral("Média Permanência: ") + media(st->dias, soma),
                              QStringLiteral("Pacientes readmissáo prazo 30 dd: %1").arg(st->readmissoes)}
               .join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    sum.addMemo(0, 16, L / 2 - 2, 10, [st] {
           QStringList l;
           for (const auto& p : st->resumo) l << p.first + QStringLiteral(" - ") + QString::number(p.second);
           return l.join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    sum.addMemo(L / 2, 16, L / 2, 10, [st] {
           return QStringList{QStringLiteral("Pacientes que transitaram na UTI Adulto: %1").arg(st->uti),
                              QStringLiteral("Pacientes que transitaram na UTI Pediatrico: %1").arg(st->xuti),
                              QStringLiteral("Pacientes que transitaram na UTI: %1").arg(st->uti + st->xuti),
                              QStringLiteral("Pacientes que transitaram na Enfer/Apto Adulto: %1").arg(st->naouti),
                              QStringLiteral("Pacientes que transitaram na Enfer/Apto Pediatrico: %1").arg(st->xnaouti),
                              QStringLiteral("Pacientes que transitaram na Enfer/Apto: %1").arg(st->naouti + st->xnaouti)}
               .join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    internacao::rodape(r, QStringLiteral("ListaInternamentoSintese"));
    // Opened only now that the parameters are bound. layout() then walks the rows and fires the
    // callbacks, so the query must stay open until it is done.
    cps1->open();
    r.setDataSet(q);
    Document d = r.layout();
    cps1->close();
    return d;
}

}  // namespace sintese

TFiltroDataInter::TFiltroDataInter(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroDataInter>())
{
    m_ui->setupUi(this);
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Intervalo = m_ui->w_Intervalo;
    w_Data1->setDate(QDate::currentDate().addDays(-30));
    w_Data2->setDate(QDate::currentDate());
    w_Intervalo->setCurrentIndex(-1);
    // activated fires on a choice made by the user and not on setCurrentIndex, so clearing the
    // combo above leaves the default dates of the last 30 days alone.
    connect(w_Intervalo, &QComboBox::activated, this, [this] { w_IntervaloClick(); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    // The default destination. It can be replaced after construction, which lets a caller receive
    // the document without a window opening.
    saida = [this](const report::Document& d) {
        report::PreviewDialog previa(d, this);
        previa.exec();
    };
}

// Defined here, where the generated Ui class is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
TFiltroDataInter::~TFiltroDataInter() = default;

void TFiltroDataInter::w_IntervaloClick()
{
    // The combo's position itself is the period number given to core, so the order of its entries
    // carries meaning and cannot be changed freely.
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

void TFiltroDataInter::BitBtn1Click()
{
    const report::Document d = sintese::TListaInternamentoSintese::Documento(w_Data1->date(), w_Data2->date());
    if (saida) saida(d);
}
