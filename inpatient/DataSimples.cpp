/*
 * Builds two landscape A4 reports, the patient-day list and the weekly agreed-quantity table, and
 * runs the dialog that asks for their dates and options. A click on a print button reads the
 * window caption to pick the report, calls its Documento, commits, and hands the pages to the
 * saida callback for preview or printer. Each Documento prepares its queries, declares bands whose
 * handlers read the current row, and only then opens the main query and lays it out. The handlers
 * hold raw query pointers and a shared state object, so the queries must stay alive until layout
 * returns.
 */
#include "inpatient/RelatorioInternacao.h"
#include "inpatient/DataSimples.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "inpatient/FaixaConvenios.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_DataSimples.h"

namespace pacdia {

namespace {

using namespace report;

// The caption that switches the dialog to the weekly report. FormActivate and BitBtn1Click both
// compare with it exactly, accents included, so whoever sets the caption must use this same text.
const QString dsPactuacao = QStringLiteral("Pactuação");

QString dsCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// The footer band is looked up after internacao::rodape has run, so that a band added by that call
// is found. The assignment replaces any beforePrint the band already had. The colour is read each
// time the footer prints, not when the report is declared.
void dsRodape(Report& r, const QString& identificador)
{
    internacao::rodape(r, identificador);
    if (Band* rodape = r.band(BandType::PageFooter))
        rodape->beforePrint = [](Band& b) {
            const QColor cor = ui::colorFromString(receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "CORRELATORIO"));
            for (const auto& item : b.items()) item->background = cor;
            return true;
        };
}

void dsCabecalho(Report& r, const QString& titulo, const QString& linha)
{
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 36);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true, true)).align = Align::Center;
    cab.addLabel(0, 30, L, 5, linha, Font(QStringLiteral("Arial"), 8));
}

}  // namespace

// Trims first, so a code padded with blanks still matches. Codes outside the list, and an empty
// one, give an empty string, which prints as a blank cell. The detail rows and the per-clinic
// block both use it, so they name a care type alike.
QString nomeTipoAtend(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("0")) return QStringLiteral("Nenhum");
    if (t == QLatin1String("5")) return QStringLiteral("NeoNatal");
    if (t == QLatin1String("6")) return QStringLiteral("Clínico");
    if (t == QLatin1String("7")) return QStringLiteral("Cirúrgico");
    if (t == QLatin1String("8")) return QStringLiteral("Obstétrico");
    if (t == QLatin1String("9")) return QStringLiteral("Pediátrico");
    return {};
}

// Checks the options, prepares the queries, declares the bands and lays the report out in one
// pass. The totals are not queried: the detail handler counts them row by row, and the summary
// band reads them once the rows are done.
Document TListaPacienteDia::Documento(const Opcoes& o)
{
    // An empty code fails toInt just like text does, so both ends of the range must be filled in.
    bool ok1 = false, ok2 = false;
    const int c1 = o.convenio1.trimmed().toInt(&ok1), c2 = o.convenio2.trimmed().toInt(&ok2);
    if (!ok1 || !ok2) {
        ui::warning(QStringLiteral("Código de convênio inválido: informe os códigos De e Até."));
        return {};
    }
    // Equal dates pass and give a one-day list.
    if (!o.data1.isValid() || !o.data2.isValid() || o.data1 > o.data2) {
        ui::warning(QStringLiteral("Período inválido: a data inicial deve ser anterior ou igual à final."));
        return {};
    }
    auto cps1 = internacao::consulta();
    // Ordered by the groups it prints: the day and kind, then the insurer.
    cps1->setSql(QStringList{QStringLiteral("select * from pacientedia(:data1, :data2)"),
                             QStringLiteral("where convenio between :convenio1 and :convenio2"),
                             QStringLiteral("order by data asc, tipo asc, nomeconvenio asc, dataentrada asc, codigocps asc")});
    // Counts per insurer only the two admission kinds, so discharges and the "Pacientes Dia" rows
    // do not add to the figure.
    auto estatistica = internacao::consulta();
    estatistica->setSql(QStringLiteral("select nomeconvenio, CAST(count(pacientenome) AS INTEGER) AS QUANTIDADE from "
                                       "pacientedia(:data1, :data2) where tipo = 'Admitidos' or tipo = 'Admitidos Anteriormente' "
                                       "group by 1"));
    auto clinica = internacao::consulta();
    clinica->setSql(QStringLiteral("select nomeconvenio as nomeconvenioclinica, tipoatend as tipoatendclinica, CAST(count(tipoatend) "
                                   "AS INTEGER) as counttipoatendclinica from pacientedia(:data1, :data2) where tipo = 'Admitidos "
                                   "Anteriormente' or tipo = 'Admitidos' group by 1, 2 order by 2, 1"));
    // Orders by the count, largest first, and by ward name among equals. The inner join leaves out
    // rows whose ward is not in ALAS.
    auto estLeito = internacao::consulta();
    estLeito->setSql(QStringLiteral("SELECT ALA, ALAS.A_NOME AS NOME, CAST(COUNT(ALA) AS INTEGER) AS QUANTIDADE FROM "
                                    "PACIENTEDIA2(:data1, :data2) INNER JOIN ALAS ON (ALAS.A_ALA=PACIENTEDIA2.ALA) GROUP BY ALA, "
                                    "ALAS.A_NOME ORDER BY 3 DESC, 2"));
    // All four queries take the interval, but only the main list takes the insurer codes, so the
    // closing blocks count every insurer whatever range was typed.
    for (db::Query* q : {cps1.get(), estatistica.get(), clinica.get(), estLeito.get()}) {
        q->setParam(QStringLiteral("data1"), o.data1);
        q->setParam(QStringLiteral("data2"), o.data2);
    }
    cps1->setParam(QStringLiteral("convenio1"), c1);
    cps1->setParam(QStringLiteral("convenio2"), c2);
    // Run again for each row with that row's bed. The left join keeps a bed that has no ward:
    // A_TIPO can still be counted, while ALALEITO comes out null, because joining text to a null
    // gives null in SQL.
    auto alaLeito = internacao::consulta();
    alaLeito->setSql(QStringLiteral("SELECT FIRST 1 ALAS.a_nome || ' ' || LEITOS.A_NOME AS ALALEITO, LEITOS.A_TIPO FROM LEITOS LEFT "
                                    "JOIN ALAS alas on (alas.a_ala = leitos.a_grupo) WHERE (LEITOS.leito = :leito)"));
    auto medico = internacao::consulta();
    medico->setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :medico"));
    // The discharge reasons are read once into a hash, which saves a query per row. Keys are
    // trimmed here and again at the lookup; trimming on one side only would miss padded codes.
    auto motivos = internacao::consulta();
    motivos->setSql(QStringLiteral("SELECT CODIGO, DESCRICAO FROM TISS114 ORDER BY CODIGO"));
    motivos->open();
    QHash<QString, QString> motivo;
    for (; !motivos->eof(); motivos->next()) motivo.insert(dsCampo(motivos.get(), "CODIGO").trimmed(), dsCampo(motivos.get(), "DESCRICAO"));
    // The per-ward block is printed only when this parameter is exactly "S".
    const bool porAla = LeParametro(QStringLiteral("PDAListaPacDia")) == QLatin1String("S");

    // What the handlers pass to one another: the running totals, and in linha the texts of the
    // current row. linhas numbers the printed rows, uti counts admissions in beds of type 1 or 2.
    struct Estado {
        int anteriores[2] = {}, admitidos[2] = {}, altas[2] = {};   // female, male
        int tipos[4] = {};                                          // 6, 7, 8, other
        int uti = 0, linhas = 0;
        QStringList linha;
    };
    // Each handler keeps its own copy of this pointer, so they all work on one set of counters. A
    // new object per call makes every report start from zero.
    auto st = std::make_shared<Estado>();
    db::Query* q = cps1.get();
    const QString pacDia = QStringLiteral("Pacientes Dia");
    Report r;
    r.title = QStringLiteral("Pacientes Dia");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 7), negrito(QStringLiteral("Arial"), 7, true);
    dsCabecalho(r, QStringLiteral("Pacientes Dia"),
                QStringLiteral("Data:") + o.data1.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" até ") +
                    o.data2.toString(QStringLiteral("dd/MM/yyyy")));
    struct Col {
        double x, w;
        const char* titulo;
    };
    // First line of a row. Each column ends one unit before the next begins: "Ordem" covers 0 to
    // 10 and "Internação" starts at 11. The order must match the first eleven entries of
    // st->linha.
    const Col cols[] = {{0, 10, "Ordem"},      {11, 16, "Internação"}, {28, 16, "Data Alta"}, {45, 60, "Nome do Paciente"},
                        {106, 22, "Tipo Internação"}, {129, 10, "CID"}, {140, 9, "Idade"},   {150, 8, "Sexo"},
                        {159, 40, "Ala / Leito"}, {200, 50, "Profissional"}, {251, 12, "Perm."}};
    // Second line of the row, placed under the columns of the first at the same left edges. Its
    // five entries match positions 11 to 15 of st->linha.
    const Col cols2[] = {{11, 16, "Hora"}, {28, 16, "C.P.S."}, {45, 60, "Cidade"}, {106, 40, "Autorização"}, {159, 80, "Motivo da Alta"}};
    Band& col = r.addBand(BandType::ColumnHeader, 9);
    for (const Col& c : cols) col.addLabel(c.x, 0.5, c.w, 4, QString::fromUtf8(c.titulo), negrito);
    for (const Col& c : cols2) col.addLabel(c.x, 4.5, c.w, 4, QString::fromUtf8(c.titulo), negrito);
    // The groups and rows that show: with "Pac. Dia" only the patient days;
    // with "Resumo" no rows.
    auto cabecalhos = [=](Band&) { return o.pacienteDia ? dsCampo(q, "TIPO") == pacDia : !o.resumo; };
    // The group value is the day joined with the kind, so a change in either starts a new header.
    // This works only because the query sorts by date and kind first; otherwise the same heading
    // would come up repeatedly.
    Band& dia = r.addGroupHeader(6, [q] { return QVariant(internacao::dia(internacao::dataDe(q, "DATA")) + QLatin1Char(' ') + dsCampo(q, "TIPO")); });
    dia.beforePrint = cabecalhos;
    dia.addExpression(0, 1, 120, 4.5, [q] { return internacao::dia(internacao::dataDe(q, "DATA")) + QLatin1Char(' ') + dsCampo(q, "TIPO"); }).font =
        Font(QStringLiteral("Arial"), 8, true);
    // Nested inside the day and kind group, which is why nomeconvenio comes third in the sort
    // order.
    Band& conv = r.addGroupHeader(6, QStringLiteral("NOMECONVENIO"));
    conv.beforePrint = cabecalhos;
    conv.addShape(0, 0.5, L, 0.2, ShapeType::HorizontalLine);
    conv.addDbText(5, 1, 120, 4.5, QStringLiteral("NOMECONVENIO"), q).font = negrito;

    // The summed list reads every row into its counts and lays none out:
    // its row takes no room and shows nothing.
    Band& det = r.addBand(BandType::Detail, o.resumo ? 0 : 9);
    // Counts the row first and decides afterwards whether it shows. Moving either return above the
    // counters would drop hidden rows from the totals. Returning false leaves the row out of the
    // print.
    det.beforePrint = [=, al = alaLeito.get(), med = medico.get()](Band&) {
        const QString tipo = dsCampo(q, "TIPO");
        // Index 0 is female; any other value, an empty one included, counts under index 1.
        const int sexo = dsCampo(q, "SEXO") == QLatin1String("F") ? 0 : 1;
        const bool anterior = tipo == QLatin1String("Admitidos Anteriormente"), admitido = tipo == QLatin1String("Admitidos");
        // The bed is looked up before the early returns because its type feeds the uti counter
        // even when the row is not printed. The query is closed first so that it runs again with
        // the new bed.
        al->close();
        al->setParam(QStringLiteral("leito"), receita::campoInteiro(q, "LEITO"));
        al->open();
        if (anterior) ++st->anteriores[sexo];
        if (admitido) ++st->admitidos[sexo];
        if (tipo == QLatin1String("Altas")) ++st->altas[sexo];
        // Only admissions enter the care type and uti figures; a discharge row adds to altas
        // alone.
        if (anterior || admitido) {
            const QString ta = dsCampo(q, "TIPOATEND");
            // Turns the care type into a slot: "7" gives index 1, while "5", "9" or an empty code
            // gives index 3.
            ++st->tipos[ta == QLatin1String("6") ? 0 : ta == QLatin1String("7") ? 1 : ta == QLatin1String("8") ? 2 : 3];
            const QString leito = dsCampo(al, "A_TIPO");
            if (leito == QLatin1String("1") || leito == QLatin1String("2")) ++st->uti;
        }
        if (o.resumo) return true;
        if (o.pacienteDia && tipo != pacDia) return false;
        // Raised only for rows that print, so the "Ordem" column runs 1, 2, 3 without gaps even
        // when rows are filtered out.
        ++st->linhas;
        med->close();
        med->setParam(QStringLiteral("medico"), receita::campoInteiro(q, "MEDRESP"));
        med->open();
        const QDateTime entrada = internacao::dataDe(q, "DATAENTRADA"), alta = internacao::dataDe(q, "DATAALTA"), nasc = internacao::dataDe(q, "NASC");
        // The position in this list decides the column: 0 to 10 fill the first line, 11 to 15 the
        // second. The two empty strings hold the places of "Cidade" and "Autorização"; without
        // them the discharge reason would slide under the wrong heading. Age is taken at
        // admission, not today. The stay runs to the discharge date, or to today while there is
        // none: in on the 1st and out on the 4th gives 3, and leaving on the same day gives 0.
        st->linha = QStringList{QString::number(st->linhas), internacao::dia(entrada), internacao::dia(alta), dsCampo(q, "PACIENTENOME"),
                                nomeTipoAtend(dsCampo(q, "TIPOATEND")), dsCampo(q, "CID"),
                                nasc.isValid() ? QString::number(core::CalculaIdade(nasc.date(), entrada.date())) : QString(),
                                dsCampo(q, "SEXO"), dsCampo(al, "ALALEITO"), dsCampo(med, "A_NOME"),
                                QString::number(entrada.date().daysTo(alta.isValid() ? alta.date() : QDate::currentDate())),
                                internacao::dia(internacao::dataDe(q, "HORAENTRADA"), "hh:mm"), dsCampo(q, "CODIGOCPS"), QString(), QString(),
                                motivo.value(dsCampo(q, "TIPOALTATISS").trimmed())};
        return true;
    };
    // A long name, bed, professional, city or reason takes the lines it
    // needs in its column: the row grows, the second line moves down.
    det.autoStretch = true;
    // The cells read st->linha during layout, after the detail handler has filled it for that row.
    // In the summed list no cells are created, which keeps the zero-height row empty.
    for (int i = 0; i < 11 && !o.resumo; ++i)
        det.addExpression(cols[i].x, 0.3, cols[i].w, 4, [st, i] { return st->linha.value(i); }).font = normal;
    // The offset of 11 skips the first line's texts, so i = 4 reads entry 15, the discharge
    // reason.
    for (int i = 0; i < 5 && !o.resumo; ++i)
        det.addExpression(cols2[i].x, 4.5, cols2[i].w, 4, [st, i] { return st->linha.value(11 + i); }).font = normal;

    // The summary band comes after the last row, so its memo finds the counters complete.
    Band& sum = r.addBand(BandType::Summary, 20);
    sum.autoStretch = true;
    sum.addMemo(0, 2, L, 16, [st] {
           // Subtotals per sex: with 10 women from before and 3 admitted, f is 13, and 4
           // discharges leave a balance of 9.
           const int f = st->anteriores[0] + st->admitidos[0], m = st->anteriores[1] + st->admitidos[1];
           // A label of 30 characters and three figures of 8. The heading above uses the same
           // widths, and the fixed-width font keeps the figures under it; a proportional font
           // would break the columns.
           auto linha = [](const QString& rotulo, int fem, int masc) {
               return core::CompletaEspacos(rotulo, 30) + core::AlinhaDireita(QString::number(fem), 8) +
                      core::AlinhaDireita(QString::number(masc), 8) + core::AlinhaDireita(QString::number(fem + masc), 8);
           };
           return QStringList{QStringLiteral("Total de Clínicas Paciente Dia:"),
                              QStringLiteral("Total de Internamentos Clinicos: %1    Cirúrgicos: %2    Obstetricos: %3    "
                                             "Pediatricos: %4    UTI/SEMI: (Quant. Pessoas) %5")
                                  .arg(st->tipos[0]).arg(st->tipos[1]).arg(st->tipos[2]).arg(st->tipos[3]).arg(st->uti),
                              QString(),
                              core::CompletaEspacos(QStringLiteral("Total Geral :"), 30) + core::AlinhaDireita(QStringLiteral("Fem."), 8) +
                                  core::AlinhaDireita(QStringLiteral("Masc."), 8) + core::AlinhaDireita(QStringLiteral("Total"), 8),
                              linha(QStringLiteral("Informações do dia anterior:"), st->anteriores[0], st->anteriores[1]),
                              linha(QStringLiteral("Internamentos no Periodo:"), st->admitidos[0], st->admitidos[1]),
                              linha(QStringLiteral("Sub-Total :"), f, m),
                              linha(QStringLiteral("Altas no Periodo (-):"), st->altas[0], st->altas[1]),
                              linha(QStringLiteral("Saldo no final do periodo:"), f - st->altas[0], m - st->altas[1])}
               .join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    const struct {
        const char* texto;
        QColor cor;
    } legenda[] = {{"Pacientes Dia", Qt::darkGreen}, {"Admitidos no periodo", Qt::blue}, {"Altas no periodo", Qt::red},
                   {"Admitidos Anteriormente", Qt::magenta}};
    // Four entries spaced 4.5 apart from 2: the last starts at 15.5 and ends at 19.5, just inside
    // the band's height of 20.
    for (int i = 0; i < 4; ++i)
        sum.addLabel(L - 60, 2 + i * 4.5, 60, 4, QString::fromUtf8(legenda[i].texto), normal).color = legenda[i].cor;
    // A child band of the summary, so these lists of unknown length can grow without disturbing
    // the totals and the colour legend.
    Band& blocos = sum.addChild(10);
    blocos.autoStretch = true;
    // The statistics queries run when the memo text is asked for, not when the band is declared.
    // Closing before opening makes a repeated evaluation start again from the first row.
    blocos.addMemo(0, 1, L, 8, [=, cl = clinica.get(), es = estatistica.get(), el = estLeito.get()] {
              QStringList l{QStringLiteral("Pacientes Dia por Clínica")};
              cl->close();
              cl->open();
              for (; !cl->eof(); cl->next())
                  l << core::CompletaEspacos(dsCampo(cl, "NOMECONVENIOCLINICA") + QLatin1Char(' ') +
                                                 nomeTipoAtend(dsCampo(cl, "TIPOATENDCLINICA")),
                                             50) +
                           QStringLiteral(": ") + core::AlinhaDireita(dsCampo(cl, "COUNTTIPOATENDCLINICA"), 10);
              l << QString() << QStringLiteral("Pacientes Dia Por Convênio:");
              es->close();
              es->open();
              for (; !es->eof(); es->next())
                  l << core::CompletaEspacos(dsCampo(es, "NOMECONVENIO"), 50) + QStringLiteral(": ") +
                           core::AlinhaDireita(dsCampo(es, "QUANTIDADE"), 10);
              if (porAla) {
                  l << QString()
                    << QStringLiteral(
                           "Pacientes Dia por Ala (Quantidade de Diarias) este valor deve ser maior ou igual ao de pacientes.");
                  el->close();
                  el->open();
                  for (; !el->eof(); el->next())
                      l << core::CompletaEspacos(dsCampo(el, "NOME"), 50) + core::CompletaEspacos(QStringLiteral(":"), 2) +
                               core::AlinhaDireita(dsCampo(el, "QUANTIDADE"), 10);
                  el->close();
              }
              return l.join(QLatin1Char('\n'));
          }).font = Font(QStringLiteral("Courier New"), 8);
    dsRodape(r, QStringLiteral("ListaPacienteDia"));
    // Opening comes last, with parameters and bands already set. layout() walks the rows and calls
    // the handlers above, so the queries they point to may not be released before it returns.
    cps1->open();
    r.setDataSet(q);
    Document d = r.layout();
    cps1->close();
    return d;
}

// Prints one row per service, grouped by specialty. As in the patient-day list, the detail handler
// prepares the texts of the row and the cells only pick theirs by index.
Document TRelPactuacaoSemanal::Documento(const QDate& data1, const QDate& data2)
{
    // The agreed quantities are kept by the services catalogue; an
    // installation without them has nothing to compare.
    auto existe = internacao::consulta();
    // Asks Firebird's own catalogue whether the procedure exists, since selecting from a missing
    // one would raise an error instead of giving an empty result.
    existe->setSql(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PACTUACAOSEMANA'"));
    existe->open();
    if (existe->isEmpty()) {
        ui::information(QStringLiteral("Não há pactuação cadastrada nesta base."));
        return {};
    }
    auto pact = internacao::consulta();
    // The inner join on PACTUACAO keeps only services with an agreed quantity, while a service
    // absent from SERVICOS stays with an empty description. Sorting by E.NOME first is what keeps
    // each specialty in a single group.
    pact->setSql(QStringList{
        QStringLiteral("SELECT P.CODIGOAMB, P.QUANTIDADE, S.CODIGOSERV, S.SEMANA1, S.SEMANA2, S.SEMANA3, S.SEMANA4, S.SEMANA5, "
                       "S.ESPECIALIDADE, E.NOME AS NOMEESP, SV.A_NOME AS DESCRICAO"),
        QStringLiteral("FROM PACTUACAOSEMANA(:inicio, :fim) S INNER JOIN PACTUACAO P ON (P.CODIGOSERV = S.CODIGOSERV)"),
        QStringLiteral("INNER JOIN ESPECIALIDADE E ON (E.CODESP = S.ESPECIALIDADE) LEFT JOIN SERVICOS SV ON (SV.CODIGOSERV = "
                       "S.CODIGOSERV)"),
        QStringLiteral("ORDER BY E.NOME, P.CODIGOAMB")});
    pact->setParam(QStringLiteral("inicio"), data1);
    pact->setParam(QStringLiteral("fim"), data2);
    db::Query* q = pact.get();
    // Holds the nine texts of the current row, shared by the detail handler that writes them and
    // the cells that read them.
    auto linha = std::make_shared<QStringList>();
    Report r;
    r.title = QStringLiteral("Repactuação de Metas Quantitativas");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8), negrito(QStringLiteral("Arial"), 8, true);
    dsCabecalho(r, r.title,
                QStringLiteral("Data: de %1 até %2").arg(data1.toString(QStringLiteral("dd/MM/yyyy")), data2.toString(QStringLiteral("dd/MM/yyyy"))));
    const char* const titulos[] = {"CÓDIGO", "PROCEDIMENTOS E CONSULTAS", "Meta/Sem", "1º Sem.", "2º Sem.", "3º Sem.", "4º Sem.", "5º Sem.", "TOTAL"};
    // Left edges and widths run parallel to titulos, so a new column needs an entry in all three
    // arrays and in the row's list. The last column takes whatever is left of the page width.
    const double xs[] = {0, 25, 145, 165, 182, 199, 216, 233, 250};
    const double ws[] = {24, 118, 18, 16, 16, 16, 16, 16, L - 250};
    Band& col = r.addBand(BandType::ColumnHeader, 5);
    for (int i = 0; i < 9; ++i) col.addLabel(xs[i], 0.5, ws[i], 4, QString::fromUtf8(titulos[i]), negrito);
    Band& g = r.addGroupHeader(6, QStringLiteral("NOMEESP"));
    g.addDbText(0, 1, L, 4.5, QStringLiteral("NOMEESP"), q).font = negrito;
    Band& det = r.addBand(BandType::Detail, 4.5);
    // Adds up the five weeks as whole numbers but prints each week's own field text. The weekly
    // goal is the agreed quantity divided by 5.0, with two decimals: 12 gives 2.40, where a
    // division by the integer 5 would cut it to 2.
    det.beforePrint = [=](Band&) {
        int total = 0;
        QStringList semanas;
        for (const char* c : {"SEMANA1", "SEMANA2", "SEMANA3", "SEMANA4", "SEMANA5"}) {
            total += receita::campoInteiro(q, c);
            semanas << dsCampo(q, c);
        }
        *linha = QStringList{dsCampo(q, "CODIGOAMB"), dsCampo(q, "DESCRICAO"),
                             QString::number(receita::campoInteiro(q, "QUANTIDADE") / 5.0, 'f', 2)}
                 << semanas << QString::number(total);
        return true;
    };
    // A long procedure name takes more lines; the row grows with it.
    det.autoStretch = true;
    // Only column 1, the procedure name, is a memo; the other columns are plain expressions, and
    // the total in column 8 is bold.
    for (int i = 0; i < 9; ++i) {
        const auto valor = [linha, i] { return linha->value(i); };
        (i == 1 ? det.addMemo(xs[i], 0.3, ws[i], 4, valor) : det.addExpression(xs[i], 0.3, ws[i], 4, valor)).font = i == 8 ? negrito : normal;
    }
    dsRodape(r, QStringLiteral("RelPactuacaoSemanal"));
    pact->open();
    r.setDataSet(q);
    Document d = r.layout();
    pact->close();
    return d;
}

}  // namespace pacdia

// Exposes the form's widgets through the public pointers, sets both dates to today and connects
// the signals. The pointers belong to the form and must not be deleted through them.
TDataSimples::TDataSimples(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TDataSimples>())
{
    m_ui->setupUi(this);
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Intervalo = m_ui->w_Intervalo;
    edConvenio1 = m_ui->edConvenio1;
    edConvenio2 = m_ui->edConvenio2;
    w_Convenio1 = m_ui->w_Convenio1;
    w_Convenio2 = m_ui->w_Convenio2;
    cbResumo = m_ui->cbResumo;
    cbPacDia = m_ui->cbPacDia;
    w_Data1->setDate(QDate::currentDate());
    w_Data2->setDate(QDate::currentDate());
    // No preset is selected at first, so the combo does not claim a period that the dates do not
    // show.
    w_Intervalo->setCurrentIndex(-1);
    // Default output: prints directly, with a warning that carries the printer's error text, or
    // opens a modal preview. It is a public member, so a caller can put another destination in its
    // place.
    saida = [this](const report::Document& doc, bool imprimir) {
        if (imprimir) {
            QString erro;
            if (!report::print(doc, report::PrintOptions{}, &erro)) ui::warning(QStringLiteral("Não foi possível imprimir: ") + erro);
            return;
        }
        report::PreviewDialog previa(doc, this);
        previa.exec();
    };
    // The insurers by code; the first and the last chosen.
    faixaconvenio::carrega(w_Convenio1, w_Convenio2);
    faixaconvenio::todos(w_Convenio1, w_Convenio2, edConvenio1, edConvenio2);
    // The filter is needed because key presses go to the focused edit, not to the dialog.
    edConvenio1->installEventFilter(this);
    edConvenio2->installEventFilter(this);
    // activated fires only when the user picks an entry, so changing a combo from code does not
    // set off these handlers.
    connect(w_Intervalo, &QComboBox::activated, this, [this] { w_IntervaloChange(); });
    // Typing a code and picking an insurer update each other: leaving the edit passes the code on
    // to faixaconvenio with its combo, and picking in the combo writes the entry's stored code
    // into the edit.
    connect(edConvenio1, &QLineEdit::editingFinished, this, [this] { edConvenioExit(1); });
    connect(edConvenio2, &QLineEdit::editingFinished, this, [this] { edConvenioExit(2); });
    connect(w_Convenio1, &QComboBox::activated, this, [this] { edConvenio1->setText(w_Convenio1->currentData().toString()); });
    connect(w_Convenio2, &QComboBox::activated, this, [this] { edConvenio2->setText(w_Convenio2->currentData().toString()); });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(0); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(1); }));
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

TDataSimples::~TDataSimples() = default;

// The caption is examined on showing rather than in the constructor, because the caller can set it
// only once the dialog exists.
void TDataSimples::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Hides the options that the weekly report does not use and shows them again for any other
// caption, so a dialog reused under a new caption is set right when it is next shown.
void TDataSimples::FormActivate()
{
    const bool pactuacao = windowTitle() == pacdia::dsPactuacao;
    cbResumo->setVisible(!pactuacao);
    cbPacDia->setVisible(!pactuacao);
    // The agreed quantities are not kept per insurer: the range would do nothing.
    if (auto* convenio = findChild<QWidget*>(QStringLiteral("GrupoConvenio"))) convenio->setVisible(!pactuacao);
}

// Returning true swallows the key, so the edit does not handle it as well; everything else goes on
// to the base class.
bool TDataSimples::eventFilter(QObject* alvo, QEvent* e)
{
    // F1 in an insurer code opens the insurer lookup.
    if (faixaconvenio::teclaF1(alvo, e, edConvenio1, w_Convenio1, edConvenio2, w_Convenio2)) return true;
    return QDialog::eventFilter(alvo, e);
}

// Passes the combo's position straight to the period functions, so the order of its entries must
// agree with the numbering those functions expect. Both dates are overwritten, including ones
// typed by hand.
void TDataSimples::w_IntervaloChange()
{
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

// 1 means the lower end of the range; any other value means the upper end.
void TDataSimples::edConvenioExit(int qual)
{
    faixaconvenio::codigoDigitado(qual == 1 ? edConvenio1 : edConvenio2, qual == 1 ? w_Convenio1 : w_Convenio2);
}

// Builds the report chosen by the caption and sends it on: tag 0 to the preview, anything else to
// the printer. Both buttons stay disabled until it ends, so a second click cannot start another
// report meanwhile.
void TDataSimples::BitBtn1Click(int tag)
{
    m_ui->BitBtn2->setEnabled(false);
    m_ui->BitBtn3->setEnabled(false);
    // Enables the buttons again in its destructor, which covers a normal end as well as an
    // exception thrown by a query.
    struct Reabilita {
        Ui::TDataSimples* u;
        ~Reabilita()
        {
            u->BitBtn2->setEnabled(true);
            u->BitBtn3->setEnabled(true);
        }
    } reabilita{m_ui.get()};
    report::Document doc;
    if (windowTitle() == pacdia::dsPactuacao) {
        doc = pacdia::TRelPactuacaoSemanal::Documento(w_Data1->date(), w_Data2->date());
    } else {
        // The codes go over as typed; Documento checks them and shows the message, so there is no
        // second check here.
        pacdia::Opcoes o;
        o.data1 = w_Data1->date();
        o.data2 = w_Data2->date();
        o.convenio1 = edConvenio1->text();
        o.convenio2 = edConvenio2->text();
        o.pacienteDia = cbPacDia->isChecked();
        o.resumo = cbResumo->isChecked();
        doc = pacdia::TListaPacienteDia::Documento(o);
    }
    // Runs after the queries are finished and before the modal preview opens, even when no report
    // came out. Commit retaining ends the pending work but keeps the transaction usable for the
    // rest of the program.
    if (TSGBD* s = SGBD(); s && s->TransFatura) s->TransFatura->commitRetaining();
    // A report without pages, as when Documento refused the input, opens no preview and prints
    // nothing; an empty saida is skipped too, since calling it would throw.
    if (!doc.pages.empty() && saida) saida(doc, tag != 0);
}
