/*
 * Lays out a discharge report for one attendance from its newest text evolution, admission note,
 * discharge record and latest ICU records. The constructor only creates the queries; Documento
 * opens them for the given attendance, derives insurer, age and bed from the evolution, builds the
 * bands and closes the queries again. The functions in evolucaouci do the separate steps and take
 * their queries as arguments, so they rely on the caller having opened them, except for the bed
 * lookup, which opens its own. Below the heading the sections form a chain, each one a child of
 * the band before it, ending with the ICU records.
 */
#include "inpatient/Ficha_EvolucaoOutInf2.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace evolucaouci {

// Hands back a query that has its SQL but is not open yet. It is created with dono as its owner,
// and nothing in this code deletes it.
db::Query* consulta(QObject* dono, const QStringList& sql)
{
    auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, dono);
    q->setSql(sql);
    return q;
}

namespace {

// The newest row of one ICU record table of the attendance.
QStringList evolUciUltimo(const char* colunas, const char* tabela)
{
    // Column and table names are joined straight into the SQL, so pass only constants written in
    // the code; the attendance number goes in as a parameter. Descending indice with "first 1"
    // yields one row, or none when nothing was recorded.
    return {QStringLiteral("select first 1 ") + QLatin1String(colunas) + QStringLiteral(" from ") + QLatin1String(tabela),
            QStringLiteral("where codigocps = :codigocps"), QStringLiteral("order by indice desc")};
}

}  // namespace

Consultas criaConsultas(QObject* dono)
{
    Consultas c;
    // Lists the bed periods that began up to a given moment, latest first; leito() depends on this
    // order to choose between the newest and the oldest. The inner joins drop a period whose ward
    // or bed has no matching row.
    c.inter4 = consulta(dono, {QStringLiteral("SELECT Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT,"),
                               QStringLiteral("Inter4.LEITO, Alas.A_NOME, Leitos.A_NOME A_NOME1"), QStringLiteral("FROM INTER4 Inter4"),
                               QStringLiteral("INNER JOIN ALAS alas on ( Alas.A_ALA = Inter4.A_ALA )"),
                               QStringLiteral("INNER JOIN Leitos Leitos on ( Leitos.LEITO = Inter4.LEITO )"),
                               QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS and inter4.data <= :DATAHORA"),
                               QStringLiteral("ORDER BY Inter4.data DESC, Inter4.DATAFIM DESC, Inter4.HORAFIM DESC")});
    c.admissao = consulta(dono, {QStringLiteral("select motivo, historico from admissaomedica"), QStringLiteral("where codigocps = :codigocps")});
    c.culturas = consulta(dono, evolUciUltimo("tipo, coleta, agente, sensibilidade", "culturaadm"));
    c.antibiotico = consulta(dono, evolUciUltimo("antibiotico, datainicio, datafim", "antibioticos"));
    c.drogas = consulta(dono, evolUciUltimo("droga, ml, concentracao", "drogascontinuas"));
    c.ventilacao = consulta(dono, evolUciUltimo("tipovent, obs, modo, pep, fio2, relacao, ramsey", "ventilacao"));
    // The devices of this attendance only: the newest row of the whole table
    // would print another patient's devices on the sheet.
    c.outrasInf = consulta(dono, evolUciUltimo("*", "acentral"));
    return c;
}

// A missing date becomes an empty text, so captions and separators around it still print: an
// antibiotic with a start but no end shows the start followed by " / ".
QString data(db::Query* q, const char* nome, const char* formato)
{
    const QDateTime d = receita::campoData(q, nome);
    return d.isValid() ? d.toString(QLatin1String(formato)) : QString();
}

QString nomeConvenio(const QString& codigo)
{
    // An empty code is caught here because toInt() would turn it into 0 and the query would then
    // search for insurer 0.
    if (codigo.isEmpty()) return {};
    db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
    c.setSql(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :C"));
    c.setParam(QStringLiteral("C"), codigo.toInt());
    c.open();
    return c.isEmpty() ? QString() : c.field(0)->asString().trimmed();
}

// Finds the ward and bed for a moment in time, as "ward,bed". For periods begun on days 1, 4 and 9
// and a moment on day 5, the query returns 4 and then 1: maisAntigo picks day 1, otherwise day 4
// is used. The query stays open afterwards, and closing it is left to the caller.
QString leito(db::Query* inter4, qint64 codigocps, const QDateTime& quando, bool maisAntigo)
{
    // Without a moment there is nothing to compare the periods with, so the query is left
    // untouched and the bed stays empty.
    if (!quando.isValid()) return {};
    inter4->close();
    inter4->setParam(QStringLiteral("CODIGOCPS"), codigocps);
    inter4->setParam(QStringLiteral("DATAHORA"), quando);
    inter4->open();
    if (maisAntigo) inter4->last();
    // A bed number of 0, which is also what an empty or non-numeric value converts to, counts as
    // no bed.
    if (inter4->isEmpty() || receita::campo(inter4, "LEITO").toInt() == 0) return {};
    return receita::campo(inter4, "A_NOME") + QStringLiteral(",") + receita::campo(inter4, "A_NOME1");
}

QString titulo(const QString& padrao)
{
    // The user's settings may not be loaded, hence the pointer test. A title that is missing or
    // consists only of spaces falls back to the caller's default.
    if (Arquivos::IniUsuario) {
        const QString t = Arquivos::IniUsuario->readString(QStringLiteral("Evolucao"), QStringLiteral("Titulo"), QString()).trimmed();
        if (!t.isEmpty()) return t;
    }
    return padrao;
}

// Adds the patient's lines as a page header band. The evolution query must already be open, as
// name and birth date are read from it here; insurer, bed and age arrive as finished texts.
void cabecalhoPaciente(report::Report& r, double largura, qint64 codigocps, db::Query* evolucao, const QString& convenio, const QString& leito,
                       const QString& idade)
{
    using namespace report;
    const double L = largura;
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    Band& corpo = r.addBand(BandType::PageHeader, 17);
    const auto par = [&normal, &negrito](Band& b, double x, double y, double wr, const QString& rotulo, double wv, const QString& valor) {
        b.addLabel(x, y, wr, 4.5, rotulo, negrito);
        b.addLabel(x + wr, y, wv, 4.5, valor, normal);
    };
    par(corpo, 0, 1, 22, QStringLiteral("Prontuário"), 25, QString::number(codigocps));
    par(corpo, 50, 1, 12, QStringLiteral("Nome:"), L - 62, receita::campo(evolucao, "A_NOME"));
    par(corpo, 0, 6, 18, QStringLiteral("Convênio:"), 70, convenio);
    // A long ward and bed go on in the line below, where nothing stands on that side.
    corpo.addLabel(90, 6, 18, 4.5, QStringLiteral("Ala/Leito:"), negrito);
    // The height of 9.5 gives room for two lines and ends at 15.5, just above the rule at 16. The
    // row at 11 leaves this side free, since its last field ends at 50 + 12 + 20 = 82.
    corpo.addLabel(108, 6, L - 108, 9.5, leito, normal).wordWrap = true;
    par(corpo, 0, 11, 12, QStringLiteral("Nasc:"), 30, data(evolucao, "NASC"));
    par(corpo, 50, 11, 12, QStringLiteral("Idade:"), 20, idade);
    corpo.addShape(0, 16, L, 0.3, ShapeType::HorizontalLine);
}

// Draws the ICU block as a single band below ant, with y as the running height that every block
// moves on. From 1 it goes to 12 after the cultures, 23 after the drugs, 30 after the antibiotic,
// 46 after the ventilation and 51 for the devices, so changing one step shifts everything after
// it.
void registros(report::Band& ant, double largura, const Consultas& c, bool concentracaoCultura)
{
    using namespace report;
    const double L = largura;
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    const auto tx = [](db::Query* q, const char* nome) { return receita::campo(q, nome); };
    Band& uti = ant.addChild(92);
    // A long value takes the lines it needs in its column; what is below moves down.
    uti.autoStretch = true;
    double y = 1;
    // Prints a block name at the left and, from 40 on, columns of width w with the heading above
    // the value. The step of 11 covers two lines of 4.5 and a gap of 2. y is captured by
    // reference, so each call leaves it ready for the next block.
    const auto colunas = [&uti, &normal, &negrito, &y](const QString& bloco, const QList<QPair<QString, QString>>& cols, double w) {
        uti.addLabel(0, y, 40, 4.5, bloco, negrito);
        double x = 40;
        for (const auto& col : cols) {
            uti.addLabel(x, y, w, 4.5, col.first, negrito);
            uti.addLabel(x, y + 4.5, w, 4.5, col.second, normal);
            x += w;
        }
        y += 11;
    };
    QList<QPair<QString, QString>> culturas = {{QStringLiteral("Tipo"), tx(c.culturas, "TIPO")},
                                               {QStringLiteral("Coleta"), tx(c.culturas, "COLETA")},
                                               {QStringLiteral("Agente"), tx(c.culturas, "AGENTE")}};
    if (concentracaoCultura) culturas.append({QStringLiteral("Concentração"), tx(c.culturas, "AGENTE")});
    // A fourth column needs narrower ones to stay on the sheet: three of 49 end at 40 + 147 = 187
    // and four of 37 at 40 + 148 = 188, whereas four of 49 would reach 236.
    colunas(QStringLiteral("Culturas:"), culturas, concentracaoCultura ? 37 : 49);
    colunas(QStringLiteral("Drogas:"),
            {{QStringLiteral("Droga"), tx(c.drogas, "DROGA")},
             {QStringLiteral("ml / h"), tx(c.drogas, "ML")},
             {QStringLiteral("Concentração"), tx(c.drogas, "CONCENTRACAO")}},
            49);
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Antibióticos:"), negrito);
    uti.addLabel(40, y, 70, 4.5, tx(c.antibiotico, "ANTIBIOTICO"), normal);
    uti.addLabel(112, y, 30, 4.5, QStringLiteral("Data Início/Fim:"), negrito);
    uti.addLabel(142, y, L - 142, 4.5, data(c.antibiotico, "DATAINICIO") + QStringLiteral(" / ") + data(c.antibiotico, "DATAFIM"), normal);
    y += 7;
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Ventilação:"), negrito);
    uti.addLabel(40, y, 40, 4.5, tx(c.ventilacao, "TIPOVENT"), normal);
    uti.addLabel(82, y, L - 82, 4.5, tx(c.ventilacao, "OBS"), normal);
    y += 5;
    // The empty block name leaves the left side blank, as these values continue the ventilation
    // line above. Five columns of 30 end at 190, so there is no room for another at this width.
    colunas(QString(),
            {{QStringLiteral("Modo:"), tx(c.ventilacao, "MODO")},
             {QStringLiteral("PEEP"), tx(c.ventilacao, "PEP")},
             {QStringLiteral("FiO2"), tx(c.ventilacao, "FIO2")},
             {QStringLiteral("Relação"), tx(c.ventilacao, "RELACAO")},
             {QStringLiteral("Ramsey"), tx(c.ventilacao, "RAMSEY")}},
            30);
    uti.addLabel(0, y, 40, 4.5, QStringLiteral("Outras Informações:"), negrito);
    y += 5;
    // The first three are printed as stored, the other four as dates, and the abdominal drain also
    // with its time. The order here is the order on the sheet.
    const QList<QPair<QString, QString>> dispositivos = {
        {QStringLiteral("A. Central:"), tx(c.outrasInf, "ACENTRAL")},
        {QStringLiteral("P.A.M.:"), tx(c.outrasInf, "PAM")},
        {QStringLiteral("Foley:"), tx(c.outrasInf, "FOLEY")},
        {QStringLiteral("S.Enteral:"), data(c.outrasInf, "ENTERAL")},
        {QStringLiteral("Sorensen"), data(c.outrasInf, "SORENSEN")},
        {QStringLiteral("Tubo Traqueal"), data(c.outrasInf, "TUBOTRAQUEAL")},
        {QStringLiteral("Dreno Abd"), data(c.outrasInf, "DRENOABD", "dd/MM/yyyy hh:mm")}};
    // Four devices to a row: the remainder gives the column and the quotient the row. Index 5
    // lands in column 1 of the second row, at x = L / 4 and y + 5. An eighth entry still fits
    // there; a ninth would start a third row.
    for (int i = 0; i < dispositivos.size(); ++i) {
        const double x = (i % 4) * (L / 4);
        const double yy = y + (i / 4) * 5;
        uti.addLabel(x, yy, 24, 4.5, dispositivos[i].first, negrito);
        uti.addLabel(x + 24, yy, L / 4 - 25, 4.5, dispositivos[i].second, normal);
    }
    // Passes the two device rows, which take 10, and leaves 8 more as space to sign above the
    // line.
    y += 18;
    uti.addShape(L / 2 - 50, y, 100, 0.3, ShapeType::HorizontalLine);
    uti.addLabel(L / 2 - 50, y + 1, 100, 4.5, QStringLiteral("Médico Responsável - CRM"), normal).align = Align::Center;
}

}  // namespace evolucaouci

namespace {

// Used for the memo sections, which are printed in one font; the evolution itself goes through a
// rich text document instead.
QString fichaUciTexto(db::Query* q, const char* nome) { return text::plainTextOf(receita::campo(q, nome)); }

}  // namespace

TFicha_EvolucaoOutInf2::TFicha_EvolucaoOutInf2(QObject* parent) : QObject(parent)
{
    // Takes the latest evolution of kind '2' along with the patient's name, birth date and insurer
    // code, so the sheet's heading needs no patient query of its own. Because of the inner joins,
    // an attendance without its patient row gives no evolution either.
    Evolucao = evolucaouci::consulta(
        this, {QStringLiteral("select first 1 EVOLUCAOENF.CODIGOCPS, EVOLUCAOENF.DATAHORA, EVOLUCAOENF.CONTEUDO, EVOLUCAOENF.EVOLUCAO, "
                              "EVOLUCAOENF.DATA1, EVOLUCAOENF.DATA2, EVOLUCAOENF.USER1, EVOLUCAOENF.USER2, EVOLUCAOENF.IMPRESSO, "
                              "CPS1.CONVENIO, Paciente.A_NOME, Paciente.NASC"),
               QStringLiteral("from EVOLUCAOENF EvolucaoEnf"), QStringLiteral("INNER JOIN CPS1 Cps1 ON ( CPS1.CODIGOCPS = EvolucaoEnf.CODIGOCPS)"),
               QStringLiteral("INNER JOIN PACIENTE Paciente ON ( Paciente.CODIGOPAC = CPS1.CODIGOPAC )"),
               QStringLiteral("WHERE EvolucaoEnf.CODIGOCPS = :CODIGOCPS and EvolucaoEnf.tipo = '2' /* a text: other kinds are letters */"),
               QStringLiteral("ORDER BY EVOLUCAOENF.DATAHORA desc")});
    // Only a carrier for the pointers: the queries are created with this object as their owner, so
    // they outlive the local struct. All of them are query pointers, so the compiler would not
    // notice two swapped in the assignments below or in the list handed to registros.
    const evolucaouci::Consultas c = evolucaouci::criaConsultas(this);
    Inter4 = c.inter4;
    admissao = c.admissao;
    culturas = c.culturas;
    antibiotico = c.antibiotico;
    drogas = c.drogas;
    ventilacao = c.ventilacao;
    outrasInf = c.outrasInf;
    Alta = evolucaouci::consulta(
        this, {QStringLiteral("select paciente.a_nome,alta.codigocps, paciente.nasc, paciente.sexo, paciente.naturalidade,cps1.a_datafat,"
                              "cps1.datasaida,alta.historico,alta.evolucao, alta.diagnostico,alta.condicao, alta.plano,alta.medicamento, "
                              "alta.medresp, alta.a_medico, alta.data, cps1.A_CID  "),
               QStringLiteral(" from alta"), QStringLiteral("inner join cps1"), QStringLiteral("on cps1.codigocps = alta.codigocps"),
               QStringLiteral("inner join paciente"), QStringLiteral("on cps1.codigopac = paciente.codigopac"),
               QStringLiteral("where alta.codigocps  = :codigocps")});
}

TFicha_EvolucaoOutInf2::~TFicha_EvolucaoOutInf2() = default;

report::Document TFicha_EvolucaoOutInf2::Documento(qint64 codigocps)
{
    using namespace report;
    // Closing first lets the same object print several attendances: each query is run again with
    // the new number and not left on the earlier result.
    const auto abre = [codigocps](db::Query* q) {
        q->close();
        q->setParam(QStringLiteral("codigocps"), codigocps);
        q->open();
    };
    // No query here depends on another's result, so their order is free. Inter4 is left out
    // because it also needs the evolution's moment, which is known only after Evolucao has been
    // opened.
    for (db::Query* q : {Evolucao, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf, Alta}) abre(q);
    // With no evolution the moment stays invalid, and from that follow an empty age, an empty bed
    // and an empty date line, while the other sections can still print.
    const QDateTime quando = Evolucao->isEmpty() ? QDateTime() : receita::campoData(Evolucao, "DATAHORA");

    // The insurer's name and the age at the evolution.
    const QString convenio = evolucaouci::nomeConvenio(receita::campo(Evolucao, "CONVENIO"));
    const QDate nasc = Evolucao->isEmpty() ? QDate() : receita::campoData(Evolucao, "NASC").date();
    // Counted at the evolution's date rather than today, so printing the report again later does
    // not change it.
    const QString idade = nasc.isValid() && quando.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, quando.date())) : QString();

    // The earliest bed period that began up to the evolution.
    const QString leito = evolucaouci::leito(Inter4, codigocps, quando, true);
    // The bed is already held as text. Inter4 is still passed on with the other queries below, but
    // registros does not read it.
    Inter4->close();

    const QString titulo = evolucaouci::titulo(QStringLiteral("Relatório de Alta"));

    Report r;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& cab = r.addBand(BandType::Title, 33);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 7, titulo, Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;

    evolucaouci::cabecalhoPaciente(r, L, codigocps, Evolucao, convenio, leito, idade);

    // One row: the evolution with the admission note and the discharge report.
    Band& det = r.addBand(BandType::Detail, 6);
    det.autoStretch = true;
    // Points at the last band of the chain. Every section attaches itself here and then takes its
    // place, so sections print in the order they are added, and the ICU block must be attached
    // last.
    Band* ant = &det;
    // ant is captured by reference because the lambda moves it on; with a copy, every section
    // would hang on the detail band. The starting height of 11 holds the caption and one line, and
    // autoStretch lets a longer memo grow.
    const auto secao = [&ant, L, &normal, &negrito](const QString& rotulo, const QString& texto) {
        Band& b = ant->addChild(11);
        b.autoStretch = true;
        b.addLabel(0, 1, L, 4.5, rotulo, negrito);
        b.addMemo(0, 5.5, L, 5, texto).font = normal;
        ant = &b;
    };
    det.addLabel(0, 1, L, 4.5, quando.isValid() ? QStringLiteral("Data Evolução: ") + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString(),
                 normal);
    secao(QStringLiteral("Admissão:"), fichaUciTexto(admissao, "HISTORICO"));
    {
        // Written out instead of using secao because this text keeps its formatting: RTF is
        // converted, anything else is set as plain text. The braces also keep this doc apart from
        // the report document of the same name below.
        Band& b = ant->addChild(11);
        b.autoStretch = true;
        b.addLabel(0, 1, L, 4.5, QStringLiteral("Evolução do Internamento:"), negrito);
        QTextDocument doc;
        const QString conteudo = receita::campo(Evolucao, "CONTEUDO");
        if (text::isRtf(conteudo)) text::rtfToDocument(conteudo, &doc);
        else doc.setPlainText(conteudo);
        b.addRichText(0, 5.5, L, 5, doc);
        ant = &b;
    }
    secao(QStringLiteral("Suspeita(s) Diagnósticas:"), fichaUciTexto(Alta, "DIAGNOSTICO"));
    secao(QStringLiteral("Condição da Alta:"), fichaUciTexto(Alta, "CONDICAO"));
    secao(QStringLiteral("Orientações após Alta:"), fichaUciTexto(Alta, "PLANO"));

    // The ICU records: the newest row of each.
    evolucaouci::registros(*ant, L, {Inter4, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf}, true);

    internacao::rodape(r, QStringLiteral("Ficha_EvolucaoOutInf2"));
    // The finished layout is kept in a local so that the queries can be closed before it is
    // returned.
    report::Document doc = r.layout();
    for (db::Query* q : {Evolucao, admissao, culturas, antibiotico, drogas, ventilacao, outrasInf, Alta}) q->close();
    return doc;
}
