/*
 * Builds the printed guides of a hospital admission's bill: the summary, its back page with the
 * special materials, and the other-expenses guide. The constructor lays out the bands once through
 * monta, and their cells are closures that read the queries and members only when a page prints.
 * Prepara then writes the SQL for the chosen parts and period, and Documento computes what must be
 * known beforehand (merged lines, totals, team, billing period) before it runs the layout. The
 * public settings such as regras have to be filled before Documento. The queries are walked twice
 * for the summary, once to compute and once to print, and the row key INTER3NO ties the two passes
 * together. Print counters live in members that the title band resets, so one object can be laid
 * out again.
 */
#include "billing_reports/GuiasTissInternacao.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <algorithm>
#include <functional>
#include <memory>

#include "billing_reports/Impressos.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

// Pages a summary may add for its team beyond those of its lines: a team
// of up to 5 x 60 professionals more.
constexpr int kGuiasTissPaginasEquipe = 60;

// The seven columns of an OPM line (table, code, description, quantity,
// bar code, unit and total value), mm.
struct ColunaOpm {
    // Left edge and width of the column within the band.
    double x, w;
    // Right-aligns both the caption and the value; set for quantities and money.
    bool direita;
};
// Neighbouring columns leave 1 mm between them: the first ends at 14 and the second starts at 15.
// The last ends at 246 + 30 = 276, inside the 281 mm body of a landscape A4 page with 8 mm
// margins, so widening one column means moving the ones after it.
constexpr ColunaOpm kGuiasTissColunasOpm[7] = {{0, 14, false},    {15, 30, false},  {46, 120, false}, {167, 16, true},
                                               {184, 30, false}, {215, 30, true}, {246, 30, true}};

// The versions that print the summary on the shared 3.x layout. The match is on the exact text.
// LayoutOutrasDespesas keeps its own list, so a version added here does not change the layout of
// the other-expenses guide.
const QStringList& guiasTissVersoes3()
{
    static const QStringList v{QStringLiteral("3.00.01"), QStringLiteral("3.02.00"), QStringLiteral("3.03.01"), QStringLiteral("3.03.02"),
                               QStringLiteral("3.03.03"), QStringLiteral("3.04.00"), QStringLiteral("3.05.00")};
    return v;
}

// Heading and document title by guide kind. The switch has no default, so a new kind needs its own
// case or it prints with an empty title.
QString guiasTissTitulo(GuiaTiss tipo)
{
    switch (tipo) {
    case GuiaTiss::Resumo: return QStringLiteral("GUIA DE RESUMO DE INTERNAÇÃO");
    case GuiaTiss::Verso: return QStringLiteral("GUIA DE RESUMO DE INTERNAÇÃO - VERSO (OPM)");
    case GuiaTiss::OutrasDespesas: return QStringLiteral("GUIA DE OUTRAS DESPESAS");
    }
    return QString();
}

// The item lines of the summary and the other-expenses guide.
const QStringList& guiasTissSelectProc()
{
    // The statement stops after the joins so that Prepara can append the conditions and the order
    // on a copy. Both joins are inner: an item whose service or professional has no row drops out
    // of the guide. The speciality subselects use FIRST 1 so that they yield one value per item
    // and cannot multiply rows. ESPNOMECOBRADA treats a blank charged speciality like a null one
    // and falls back on the professional's.
    static const QStringList s{
        QStringLiteral("SELECT Inter3.INTER3NO, Inter3.CODIGOINT, Inter3.TRATAMENTO, Inter3.A_DATA, Inter3.A_HORA, Inter3.HORAFINAL,"),
        QStringLiteral("Inter3.CODIGOAMB, Inter3.CODIGOAMB1, Inter3.QUANTIDADE, Inter3.DHE, Inter3.A_MEDICOS, Inter3.PORTE, Inter3.TECNICA,"),
        QStringLiteral("Inter3.VALOR, Inter3.GRAUPARTICIPACAO, Inter3.CODIGOSERV, Inter3.CODESP, Servicos.TABELA, Servicos.A_NOME,"),
        QStringLiteral("Servicos.A_TIPO, Servicos.APELIDO, Servicos.PACOTE1, Servicos.ORDEM, Medicos.ESPECIAL, Medicos.A_NOME AS NOMEMEDICO, "
                       "Inter3.A_FILME, Inter3.COBRAR,"),
        QStringLiteral("(SELECT FIRST 1 E.CODESP FROM ESPECIALIDADE E WHERE E.CODESP = Inter3.CODESP) AS ESPCOBRADA, "
                       "(SELECT FIRST 1 E.CODESP FROM ESPECIALIDADE E WHERE E.CODESP = Medicos.ESPECIAL) AS ESPREGISTRADA, "
                       "(SELECT FIRST 1 E.CODIGOAMB FROM ESPECIALIDADE E WHERE E.CODESP = Medicos.ESPECIAL) AS ESPPRINCIPAL, "
                       "(SELECT FIRST 1 E.NOME FROM ESPECIALIDADE E WHERE E.CODESP = COALESCE(NULLIF(TRIM(Inter3.CODESP), ''), "
                       "Medicos.ESPECIAL)) AS ESPNOMECOBRADA, "
                       "(SELECT FIRST 1 E.NOME FROM ESPECIALIDADE E WHERE E.CODESP = Medicos.ESPECIAL) AS ESPNOMEREGISTRADA, "
                       "Servicos.TABPADRAOTISS, CAST(Inter3.VIA AS SMALLINT) AS VIA"),
        QStringLiteral("FROM INTER3 Inter3"),
        QStringLiteral("INNER JOIN SERVICOS Servicos ON (Inter3.CODIGOSERV = Servicos.CODIGOSERV)"),
        QStringLiteral("INNER JOIN MEDICOS  Medicos ON  (Inter3.A_MEDICOS = Medicos.A_MEDICOS)")};
    return s;
}

// The material lines, open-ended like the procedure statement: Prepara adds conditions and order.
// Its full text is also reused by preparaCondensadoMatMed, which reads the CODIGOMM, QUANTIDADE,
// TOTAL and INTER3NO columns, so these have to stay selected.
const QStringList& guiasTissSelectMat()
{
    static const QStringList s{
        QStringLiteral("SELECT Inter32.INTER3NO, Inter32.CODIGOINT, Inter32.TRATAMENTO, Inter32.A_DATA, Inter32.A_HORA, "),
        QStringLiteral("Inter32.CODIGOMM, Inter32.QUANTIDADE, Inter32.VALOR, Inter32.CODIGO, Inter32.TOTAL, Matmed.TUSS,"),
        QStringLiteral("Matmed.A_NOME, MatMed.A_CODAMB, MatMed.A_LABO, Inter32.LIQUIDO, MatMed.UNIDADE_MEDIDA, MatMed.SIMPRO, MatMed.TISSBRAS, "
                       "MatMed.TISSBRASG"),
        QStringLiteral("FROM INTER32 Inter32"),
        QStringLiteral("INNER JOIN MATMED Matmed ON (Inter32.CODIGOMM = Matmed.CODIGOMM)")};
    return s;
}

// The code column: a team member's fee shows the assisted procedure; any
// other code the one the insurer bills it under, masked by its length. The
// hospital's own codes (9989...) have no insurer code and print as stored.
QString guiasTissCodigo(db::Query* q)
{
    // Codes that stand for a team member's fee, beside the range tested below. A line with one of
    // them carries the assisted procedure in CODIGOAMB1.
    static const QStringList equipe{QStringLiteral("17120012"), QStringLiteral("17120020"), QStringLiteral("17120030"), QStringLiteral("17120039"),
                                    QStringLiteral("17100010"), QStringLiteral("17100020"), QStringLiteral("17100030")};
    const QString codigo = campo(q, "CODIGOAMB");
    // The range is compared as text, which works because the codes have the same length: 17120045
    // is inside, 17120050 is past the end.
    const bool membro = equipe.contains(codigo) || (codigo >= QLatin1String("17120041") && codigo <= QLatin1String("17120049"));
    if (!membro) return codigo.startsWith(QLatin1String("9989")) ? codigo : codtiss::codigoFaturado(codigo);
    // One exception prints the member's own code instead of the assisted procedure: the parameter
    // must be "S" and the insurer's FROMCONVENIO must be "22".
    if (LeParametro(QStringLiteral("ImpAuxTissINT")) == QStringLiteral("S") && campo(DadosConvenios()->Convenio, "FROMCONVENIO") == QStringLiteral("22"))
        return codtiss::mascara(codigo);
    return codtiss::mascara(campo(q, "CODIGOAMB1"));
}

// Route of access: a half-value item is multiple, a 70% one double, else single.
QString guiasTissVia(const QString& porte, int via)
{
    // The half-value test comes first, so a line marked "50%" is "M" even when its stored route is
    // 3. Callers pass 0 as the route when the layout does not use it, and then the mark alone
    // decides.
    if (porte == QLatin1String("50%") || via == 2) return QStringLiteral("M");
    if (porte == QLatin1String("70%") || via == 3) return QStringLiteral("D");
    return QStringLiteral("U");
}

// Reduction or increase of the line, as each insurer type writes it.
QString guiasTissFator(const QString& dhe, const QString& porte, int tipoConvenio, const QString& tipoGuiaParte, bool v3)
{
    // The DHE increase wins over the other marks and returns at once. Type 32 writes it as a
    // multiplier, type 3 as the full percentage and the others as the increase alone: "1,3",
    // "130%" and "30%" for the same line.
    if (dhe == QLatin1String("S")) return tipoConvenio == 32 ? QStringLiteral("1,3") : tipoConvenio == 3 ? QStringLiteral("130%") : QStringLiteral("30%");
    // Pairs of the stored mark and the text printed for it. Reductions print as they are, while
    // increases print as the resulting share: "+50%" becomes "150%" and "Apto" becomes "200%".
    static const QList<QPair<QString, QString>> marcas{{QStringLiteral("70%"), QStringLiteral("70%")}, {QStringLiteral("50%"), QStringLiteral("50%")},
                                                       {QStringLiteral("30%"), QStringLiteral("30%")}, {QStringLiteral("15%"), QStringLiteral("15%")},
                                                       {QStringLiteral("Apto"), QStringLiteral("200%")}, {QStringLiteral("+50%"), QStringLiteral("150%")},
                                                       {QStringLiteral("75%"), QStringLiteral("75%")}, {QStringLiteral("80%"), QStringLiteral("80%")}};
    // A line without a known mark prints "1.0" in the 3.x layout and stays blank in the others.
    QString f = v3 ? QStringLiteral("1.0") : QString();
    for (const auto& m : marcas)
        if (porte == m.first) f = m.second;
    // Comes after the marks because it overrides them: for insurer type 4, a part of guide type
    // "2" prints "200%" whatever the line's mark.
    if (tipoConvenio == 4 && tipoGuiaParte == QLatin1String("2")) f = QStringLiteral("200%");
    return f;
}

// A summary line's value, or its unit value, without its film, as "0.00"
// with the decimal comma; a line without a quantity takes its last row's.
// Without any quantity there is no unit value to show.
QString guiasTissSemFilme(const resumo::Linha& l, const resumo::ItemProc& ultimo, bool unitario)
{
    const bool daLinha = l.quantidade != 0;
    // With a quantity the merged line's sums are used. For 3 units worth 300 with 30 of film, the
    // total prints as 270,00 and the unit value as 90,00.
    const double valor = daLinha ? l.valor - l.filme : ultimo.valor - ultimo.filme;
    const double quantidade = daLinha ? l.quantidade : ultimo.quantidade;
    // Guards the division below; the total value has no such need and still prints.
    if (unitario && quantidade == 0) return QString();
    const double v = unitario ? valor / quantidade : valor;
    // QString::number writes a point whatever the locale, so the comma is put in by hand.
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The latest end among the parts read so far (a part without end never
// wins; on a tie the earlier part keeps it) and that part's end time.
void guiasTissFimDaParte(db::Query* q, QDateTime& fim, QDateTime& horaFim)
{
    // A missing column and a null end are treated alike: the part is left out of the comparison.
    db::Field* f = q->findField(QStringLiteral("A_DATAFIM"));
    if (!f || f->isNull()) return;
    const QDateTime d = f->asDateTime();
    if (fim.isValid() && d <= fim) return;
    fim = d;
    db::Field* h = q->findField(QStringLiteral("A_HORAFIM"));
    // The time is replaced together with the date, even by an invalid one. Otherwise the time of
    // an earlier part could print beside the date of a later one.
    horaFim = h && !h->isNull() ? h->asDateTime() : QDateTime();
}

// The description of a summary line, from its last row: a visit names the
// speciality when the insurer asks for it (the one charged, else the
// professional's; in package mode the professional's); the professional's
// name follows outside package mode when the window asks for it.
QString guiasTissDescricao(db::Query* q, const resumo::Regras& r)
{
    const QString nome = campo(q, "A_NOME");
    const QString codigo = campo(q, "CODIGOAMB");
    // These two codes count as visits; only they can carry the speciality in brackets.
    const bool visita = codigo == QLatin1String("00020010") || codigo == QLatin1String("10102019");
    if (visita && r.convenioEspecialidade) {
        // An empty speciality name leaves the plain service name, without empty brackets.
        const QString esp = campo(q, r.pacote ? "ESPNOMEREGISTRADA" : "ESPNOMECOBRADA").trimmed();
        QString d = esp.isEmpty() ? nome : nome + QStringLiteral(" (") + esp + QLatin1Char(')');
        if (!r.pacote && r.nomeProfissional) d += QLatin1Char(',') + campo(q, "NOMEMEDICO");
        return d;
    }
    // Reached by lines that are not visits and also by visits of insurers that do not ask for the
    // speciality.
    if (!r.pacote && r.nomeProfissional) return nome + QStringLiteral(", ") + campo(q, "NOMEMEDICO");
    return nome;
}

// Copies the current row into a plain record for the summary rules. preparaResumo calls it for
// each row to build m_itens, and the value cells call it again for the row being printed, so both
// passes see the same fields. Text that is not a number becomes 0 in the integer fields.
resumo::ItemProc guiasTissItem(db::Query* q)
{
    resumo::ItemProc i;
    // The row key. m_linhaNaChave is indexed by it, which is how a merged line finds the row it
    // prints on.
    i.chave = campo(q, "INTER3NO").toInt();
    i.codigo = campo(q, "CODIGOAMB");
    i.codigo1 = campo(q, "CODIGOAMB1");
    i.dhe = campo(q, "DHE");
    i.cobrar = campo(q, "COBRAR");
    i.tipo = campo(q, "A_TIPO");
    i.pacote1 = campo(q, "PACOTE1");
    i.porte = campo(q, "PORTE");
    i.codesp = campo(q, "CODESP");
    i.medico = campo(q, "A_MEDICOS").toInt();
    i.espCobrada = campo(q, "ESPCOBRADA");
    i.espRegistrada = campo(q, "ESPREGISTRADA");
    i.espPrincipal = campo(q, "ESPPRINCIPAL");
    i.quantidade = numero(q, "QUANTIDADE");
    i.valor = numero(q, "VALOR");
    i.filme = numero(q, "A_FILME");
    return i;
}

}  // namespace

// Picks the layout name of the summary from the TISS version. The result is more than a label:
// monta and the methods it calls compare m_layout with these exact strings to choose columns,
// field numbers and lines per page. A version that is neither 4.01.00 nor in the 3.x list falls to
// one of the two last names, depending on guiaResumoIntNova.
QString LayoutResumoInternacao(const QString& versao, bool guiaResumoIntNova)
{
    if (versao == QStringLiteral("4.01.00")) return QStringLiteral("TFicha_InternaTISS4");
    if (guiasTissVersoes3().contains(versao)) return QStringLiteral("TFichaTissResumoInternacao_3_00_01");
    // "Modelo 2": the layout the database's procedures compute.
    return guiaResumoIntNova ? QStringLiteral("TGuiaResumoInternacao") : QStringLiteral("TFicha_InternaTISS");
}

// Chooses the number printed as the guide's own. The rules are tried in order and the first that
// applies wins: those of insurer type 3, then the part's own guide, then the attendance's guide
// with the instalment for some types, and at last the attendance's code when there is no guide.
QString NumeroGuiaResumo(const GuiaResumoDados& d)
{
    bool inteiro = false;
    // The flag tells a real zero from an empty or non-numeric setting, since toInt gives 0 for
    // both. Only a written zero turns on the composed number below.
    const int numera = d.numeraGuiaIntUnimed.trimmed().toInt(&inteiro);
    if (d.tipoConvenio == 3 && d.tipo3PeloAtendimento) return d.codigoCps;
    if (d.tipoConvenio == 3 && inteiro && numera == 0) {
        if (d.guiaAtendimento.isEmpty()) return d.codigoCps;
        // Joins the provider code, given a width of 11, and the guide number, given a width of 8.
        // The guide goes through an integer first, so text that is not a whole number counts as 0.
        return core::CompletaEspacos(d.codCred.trimmed(), 11) + core::PreencheZerosInteiro(d.guiaAtendimento.toLongLong(), 8);
    }
    // The part's guide beats the attendance's and takes no instalment suffix, so the instalment
    // rules below apply only to parts without a guide of their own.
    if (!d.guiaParte.isEmpty()) return d.guiaParte;
    const bool bradesco = d.tipoConvenio == 2 || d.tipoConvenio == 18;
    // Type 9 separates the instalment with a slash: guide 123 and instalment 2 give "123/2".
    // Without an attendance guide this type ends at the last return, with the attendance's code
    // and no instalment.
    if (!d.guiaAtendimento.isEmpty() && d.tipoConvenio == 9 && d.imprimiParcela) return d.guiaAtendimento + QLatin1Char('/') + d.parcela;
    // Types 2 and 18 append the instalment directly, so guide 123 and instalment 2 give "1232".
    // Here the attendance's code also takes the instalment when it stands in for a missing guide.
    if (bradesco && d.imprimiParcela) return (d.guiaAtendimento.isEmpty() ? d.codigoCps : d.guiaAtendimento) + d.parcela;
    return d.guiaAtendimento.isEmpty() ? d.codigoCps : d.guiaAtendimento;
}

// Chooses the layout of the other-expenses guide by exact version. Versions outside the list,
// 4.01.00 and 3.04.00 among them, take the second name, and for that name Prepara also applies the
// unmarked classes to the procedure lines.
QString LayoutOutrasDespesas(const QString& versao)
{
    static const QStringList v3{QStringLiteral("3.00.01"), QStringLiteral("3.03.01"), QStringLiteral("3.02.00"), QStringLiteral("3.03.00")};
    return v3.contains(versao) ? QStringLiteral("TFicha_TISS_Despesas1_3_02_00") : QStringLiteral("TFicha_TISS_Despesas1");
}

// Creates the four queries on one database and transaction and then builds the layout. No SQL is
// set yet; Prepara supplies it. The layout name must be the final one, because monta reads it
// while it draws and the bands are not rebuilt later.
TGuiaTissInternacao::TGuiaTissInternacao(GuiaTiss tipo, const QString& layout, QObject* parent)
    : QObject(parent), m_tipo(tipo), m_layout(layout), m_relatorio(std::make_unique<report::Report>())
{
    setObjectName(layout);
    TSGBD* s = SGBD();
    Inter2 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter3 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter32 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter32OPM = new db::Query(s->Fatura, s->TransFatura, this);
    m_fonte = new db::DataSource(Inter2, this);
    // In the other-expenses guide the report walks the parts, and the two detail queries follow
    // the current Inter2 row, which supplies CODIGOINT and TRATAMENTO. The other guides read the
    // marked treatments in one go and bind CODIGOINT in Prepara instead.
    if (tipo == GuiaTiss::OutrasDespesas) {
        Inter3->setMasterSource(m_fonte);
        Inter32->setMasterSource(m_fonte);
    }
    // Has to come last: the bands keep the pointers of the queries created above.
    monta();
}

// Defined here, where report::Report is a complete type, as the unique_ptr needs to delete it.
TGuiaTissInternacao::~TGuiaTissInternacao() = default;

// Writes the SQL of the four queries for one attendance and its marked parts, and binds the
// parameters that no master source supplies. It opens nothing; Documento and the report do. It can
// be called again with other options, as it first closes the queries and drops their parameters.
void TGuiaTissInternacao::Prepara(const OpcoesConta& o, bool retiraPacote)
{
    // The detail queries close before Inter2, their master, so that none is left following a
    // closed one.
    for (db::Query* q : {Inter32OPM, Inter32, Inter3, Inter2}) {
        q->close();
        q->clearParams();
    }
    // Kept beyond this call: the team query, the merging of materials and the period boxes of the
    // summary read the options later.
    m_opcoes = o;
    const bool despesas = m_tipo == GuiaTiss::OutrasDespesas;
    // The marked parts of the attendance. The order by date, time and A_VIA matters: the first row
    // is the "first part" whose guide, instalment and start time the summary prints.
    Inter2->setSql(QStringList{
        QStringLiteral("SELECT Inter2.CODIGOINT, Inter2.TRATAMENTO, Inter2.CONVENIO, Inter2.A_VIA,"),
        QStringLiteral("Inter2.A_DATA, Inter2.A_HORA, Inter2.A_VALOR1, Inter2.TOTAL, Tratamento.NOME, Tratamento.TIPO, Inter2.A_DATAFIM, "
                       "Inter2.A_HORAFIM, Inter2.A_ENVIO, Inter2.DOCUMENTOS,"),
        QStringLiteral("Inter2.A_DATADIA, Inter2.FATURA, Inter2.CODIGO, Inter2.INTER2NO, Inter2.A_VALOR, INTER2.PARCELA, Inter2.MOTIVOALTA,"),
        QStringLiteral("Inter2.A_GLOSA, Inter2.MARCADO, Inter2.TIPOGUIA, Inter2.A_GUIA, Inter2.TIPOALTATISS FROM INTER2 Inter2"),
        QStringLiteral("INNER JOIN TRATAMENTO Tratamento ON (Inter2.TRATAMENTO=Tratamento.TRATAMENTO)"),
        QStringLiteral("WHERE Inter2.CODIGOINT=:ATENDIMENTO AND Inter2.INTER2NO IN ") + conta::listaChaves(*Inter2, o.partes),
        QStringLiteral("ORDER BY Inter2.A_DATA, Inter2.A_HORA, Inter2.A_VIA")});
    Inter2->setParam(QStringLiteral("ATENDIMENTO"), o.atendimento);
    impresso::fixaPaciente();

    // Working copies, so the shared static lists stay without conditions.
    QStringList p = guiasTissSelectProc();
    QStringList m = guiasTissSelectMat();
    if (despesas) {
        p << QStringLiteral("WHERE Inter3.CODIGOINT=:CODIGOINT AND Inter3.TRATAMENTO=:TRATAMENTO");
        // Without the "everything" option the statement gets the period condition. The end of this
        // method binds the period under the same test, and the two have to stay in step, or a
        // parameter is left unbound or bound to nothing.
        if (!o.tudo) p << conta::linhaPeriodo(QStringLiteral("Inter3"));
        // In this guide "S/H" adds no charging condition at all. The summary has no such test and
        // hands each value of the option to condicaoCobranca.
        if (o.cobranca != QStringLiteral("S/H"))
            if (const QString c = conta::condicaoCobranca(QStringLiteral("Inter3"), o.cobranca, UsoCobranca::Guia); !c.isEmpty()) p << c;
        if (m_layout == QStringLiteral("TFicha_TISS_Despesas1")) p << conta::linhasClasses(o.classesDesmarcadas);
        // The types that belong to the summary leave this guide.
        p << QStringLiteral("AND ( Servicos.A_TIPO<>'H' AND Servicos.A_TIPO<>'R' AND Servicos.A_TIPO<>'Q' AND Servicos.A_TIPO<>'U' ")
          << QStringLiteral("AND Servicos.A_TIPO<>'M' AND Servicos.A_TIPO<>'V' AND Servicos.A_TIPO<>'O' AND Servicos.A_TIPO<>'P' ")
          << QStringLiteral("AND Servicos.A_TIPO<>'S' AND Servicos.A_TIPO<>'B' AND Servicos.A_TIPO<>'C' AND Servicos.A_TIPO<>'E' ");
        // Has to stand between the list of types and the closing bracket that the next line opens
        // with, since it is part of the same bracketed condition.
        if (retiraPacote) p << QStringLiteral("AND Servicos.A_TIPO<>'X'");
        p << QStringLiteral(") ORDER BY Servicos.ORDEM, Servicos.A_NOME, Medicos.ESPECIAL, Inter3.A_MEDICOS, Inter3.DHE") << QStringLiteral("ASC");

        // Materials are limited to the charged ones first; a blank or null mark counts as charged.
        // The chosen charging option can only narrow this further.
        m << QStringLiteral("WHERE Inter32.CODIGOINT = :CODIGOINT AND Inter32.TRATAMENTO = :TRATAMENTO and ((inter32.cobrar='S') or "
                            "(inter32.cobrar=' ') or (inter32.cobrar is null))");
        if (o.cobranca != QStringLiteral("S/H"))
            if (const QString c = conta::condicaoCobranca(QStringLiteral("Inter32"), o.cobranca, UsoCobranca::Guia); !c.isEmpty()) m << c;
        if (!o.tudo) m << conta::linhaPeriodo(QStringLiteral("Inter32"));
        // This order puts the rows of one material next to each other, which
        // preparaCondensadoMatMed needs in order to merge them as runs. INTER3NO settles the order
        // inside a run and therefore which row comes last and prints.
        m << QStringLiteral("ORDER BY MatMed.A_CODAMB, MatMed.A_NOME, Inter32.INTER3NO");
    } else {
        // The summary takes the marked treatments together in one list instead of one part at a
        // time, so equal procedures of different parts can reach the line rules in the same pass.
        const QString lista = conta::listaChaves(*Inter3, o.tratamentos, QStringLiteral("T"));
        p << QStringLiteral("WHERE Inter3.CODIGOINT=:CODIGOINT AND Inter3.TRATAMENTO in ") + lista;
        p << conta::linhasClasses(o.classesDesmarcadas);
        if (const QString c = conta::condicaoCobranca(QStringLiteral("Inter3"), o.cobranca, UsoCobranca::Guia); !c.isEmpty()) p << c;
        if (!o.tudo) p << conta::linhaPeriodo(QStringLiteral("Inter3"));
        // INTER3NO breaks the ties left by the other columns. The rows are read once in
        // preparaResumo and again while printing, and a fixed order keeps the printed sequence
        // equal to the one the lines were built from.
        p << QStringLiteral("ORDER BY Servicos.ORDEM, Servicos.A_NOME, Medicos.ESPECIAL, Inter3.A_MEDICOS, Inter3.DHE, Inter3.INTER3NO")
          << QStringLiteral("ASC");
        Inter3->setParam(QStringLiteral("CODIGOINT"), o.atendimento);

        m << QStringLiteral("WHERE Inter32.CODIGOINT = :CODIGOINT AND Inter32.TRATAMENTO in ") +
                 conta::listaChaves(*Inter32, o.tratamentos, QStringLiteral("T"));
        if (const QString c = conta::condicaoCobranca(QStringLiteral("Inter32"), o.cobranca, UsoCobranca::Guia); !c.isEmpty()) m << c;
        if (!o.tudo) m << conta::linhaPeriodo(QStringLiteral("Inter32"));
        m << QStringLiteral("ORDER BY MatMed.A_CODAMB, MatMed.A_NOME");
        Inter32->setParam(QStringLiteral("CODIGOINT"), o.atendimento);
    }
    Inter3->setSql(p);
    Inter32->setSql(m);

    // Special materials: charged orthoses, prostheses and special materials
    // of the marked parts; the back page takes them all, the summary the
    // first six, within the period.
    QStringList opm{QStringLiteral("SELECT FIRST 6 Inter32.CODIGOMM, Inter32.QUANTIDADE, Inter32.VALOR, Inter32.TOTAL, Inter32.TRATAMENTO, "
                                   "Matmed.A_NOME, MatMed.A_CODAMB, Inter32.LIQUIDO, Inter32.A_DATA, Inter32.A_HORA"),
                    QStringLiteral("FROM INTER32 Inter32"),
                    QStringLiteral("INNER JOIN INTER2 Inter2 ON ( ( Inter2.TRATAMENTO = Inter32.TRATAMENTO ) AND (Inter2.CODIGOINT = "
                                   "Inter32.CODIGOINT ) )"),
                    QStringLiteral("INNER JOIN MATMED Matmed ON  (Inter32.CODIGOMM = Matmed.CODIGOMM)"),
                    QStringLiteral("WHERE Inter32.CODIGOINT = :ATENDIMENTO AND Inter2.INTER2NO IN ") +
                        conta::listaChaves(*Inter32OPM, o.partes),
                    QStringLiteral(" and ( (inter32.cobrar = 'S' or inter32.cobrar is null) and (MatMed.A_CODAMB = '72000008' or "
                                   "MatMed.A_CODAMB = '72000000' ) )")};
    // The back page drops the limit of six and takes no period. The replacement looks for the
    // exact opening text of the statement, trailing space included, so a change there has to be
    // made here too.
    if (m_tipo == GuiaTiss::Verso) opm[0].replace(QStringLiteral("SELECT FIRST 6 "), QStringLiteral("SELECT "));
    else if (!o.tudo) opm << conta::linhaPeriodo(QStringLiteral("Inter32"));
    opm << QStringLiteral("ORDER BY MatMed.A_CODAMB, MatMed.A_NOME");
    Inter32OPM->setSql(opm);
    Inter32OPM->setParam(QStringLiteral("ATENDIMENTO"), o.atendimento);
    // Mirrors the places where the period condition was added above: both detail statements, and
    // the special materials except on the back page, whose text has no period parameters.
    if (!o.tudo) {
        conta::ligaPeriodo(*Inter3, o);
        conta::ligaPeriodo(*Inter32, o);
        if (m_tipo != GuiaTiss::Verso) conta::ligaPeriodo(*Inter32OPM, o);
    }
}

// Computes what the bands need and runs the layout, returning the finished pages. Prepara must
// have been called, since the queries open here with its SQL. The insurer's rules are read before
// anything else because both the preparation and the cells use them.
report::Document TGuiaTissInternacao::Documento()
{
    m_totalProc = m_totalMat = m_totalOpm = 0;
    // Whatever an earlier run left open is closed, so the queries open again with the current
    // parameters and from their first rows.
    for (db::Query* q : {Inter2, Inter3, Inter32, Inter32OPM}) q->close();
    m_convenio = codtiss::leConvenio(campo(DadosConvenios()->Convenio, "CONVENIO").toInt());
    if (m_tipo == GuiaTiss::Resumo) preparaResumo();
    if (m_tipo == GuiaTiss::OutrasDespesas) {
        // Both maps belong to one run; entries left from other options would attach quantities to
        // rows that are no longer theirs.
        m_matNaChave.clear();
        m_matMedConvenio.clear();
        codtiss::RegrasMatMed& r = m_regrasMatMed;
        // Starts from defaults, so no flag of an earlier insurer survives. The flags that depend
        // on parameters are read once here instead of once per line.
        r = {};
        r.convenio = m_convenio;
        // Generic names need both consents: the insurer's own setting and the general parameter.
        r.nomesGenericos = m_convenio.pagtGenerico && LeParametro(QStringLiteral("ImprimirNomeGenerico")) == QStringLiteral("S");
        r.marcaMed = campo(DadosEmpresa()->Empresas, "MARCAMED") == QStringLiteral("S");
        r.marcaMat = campo(DadosEmpresa()->Empresas, "MARCAMAT") == QStringLiteral("S");
        r.codigoNaDescricao = LeParametro(QStringLiteral("ImprimirCodTissGeral")) == QStringLiteral("S") ||
                              (m_convenio.tipo == 4 && LeParametro(QStringLiteral("GeapCodAntNomeOutDep")) == QStringLiteral("S"));
        r.codMatPetrobras = LeParametro(QStringLiteral("CodMatIntPetrobras"));
        r.cassi9MatMed = LeParametro(QStringLiteral("Cassi9MatMed")) == QStringLiteral("S");
        r.apelido = LeParametro(QStringLiteral("ExibirApelidoMatMedFTiss")) == QStringLiteral("S");
        leRegrasDespesas();
        // The annex always merges the runs of one item; the earlier guide when asked.
        if (condensado == QStringLiteral("S") || despesas3x()) preparaCondensadoMatMed();
        // A first walk over the parts finds the latest end for the stamp in the footer. It has to
        // happen before the layout, as the footer of the first page already prints it.
        Inter2->open();
        m_parte = {};
        for (Inter2->first(); !Inter2->eof(); Inter2->next()) guiasTissFimDaParte(Inter2, m_parte.fim, m_parte.horaFim);
        // The report walks Inter2 itself, so the cursor goes back to the first part. The query
        // stays open, unlike in preparaResumo.
        Inter2->first();
    }
    return m_relatorio->layout();
}

// Draws the two forms of the back page that are filled in by hand: the procedures that did not fit
// the front and the further team members. Nothing is read from the database. Each form is a child
// band of the title and carries a frame, a row of captions and rows of underscores.
void TGuiaTissInternacao::versoEmBranco(report::Band& titulo, double L)
{
    using namespace report;
    const Font secao(QStringLiteral("Arial"), 8, true);
    const Font rot(QStringLiteral("Arial"), 6);
    const Font traco(QStringLiteral("Arial"), 6.5);
    // The front page's procedure lines go on by hand from the sixth.
    Band& proc = titulo.addChild(5 + 4 + 10 * 4 + 2);
    // The band is 5 mm of heading, 4 of captions, ten lines of 4 and 2 to spare, 51 mm in all.
    proc.addLabel(0, 0, L, 5, QStringLiteral("Procedimentos e Exames Realizados (Continuação)"), secao);
    // Left edges of the twelve columns, closed by the right edge of the page. A column's width is
    // the next edge less its own, less 1 mm: the first is 25 - 7 - 1 = 17. The 7 mm before it hold
    // the line number.
    const double xp[] = {7, 25, 43, 61, 77, 105, 196, 208, 218, 226, 245, 263, L};
    // Narrow literals with accented letters, hence the fromUtf8 where they are used.
    const char* colunas[] = {"45-Data", "46-Hora Inicial", "47-Hora Final", "48-Tabela", "49-Codigo do Procedimento", "50-Descrição", "51-Qtde",
                             "52-Via", "53-Tec.", "54-% Red./Acresc.", "55-Valor Unitário", "56-Valor Total"};
    const char* brancos[] = {"__/__/__", "__:__", "__:__", "______", "______________", "________________________________________________",
                             "____", "___", "___", "______", "_____,____", "_____,____"};
    const char* numeros[] = {"6 -", "7 -", "8 -", "9 -", "10-", "11", "12", "13", "14", "15"};
    proc.addShape(0, 5, L, 4 + 10 * 4 + 1, ShapeType::Rectangle);
    for (int c = 0; c < 12; ++c) proc.addLabel(xp[c], 5.5, xp[c + 1] - xp[c] - 1, 3, QString::fromUtf8(colunas[c]), rot);
    for (int i = 0; i < 10; ++i) {
        // The last line starts at 9.5 + 9 * 4 = 45.5 and ends at 49.5, just inside the frame,
        // whose bottom is at 50. More lines need a taller band and frame.
        const double y = 9.5 + i * 4;
        proc.addLabel(1, y, 6, 4, QString::fromUtf8(numeros[i]), traco);
        for (int c = 0; c < 12; ++c) proc.addLabel(xp[c], y, xp[c + 1] - xp[c] - 1, 4, QString::fromUtf8(brancos[c]), traco);
    }
    // And the team's further members.
    Band& equipe = proc.addChild(5 + 4 + 13 * 3.5 + 2);
    equipe.addLabel(0, 0, L, 5, QStringLiteral("Identificação da Equipe (Continuação)"), secao);
    // Same scheme as above: eight columns and nine edges.
    const double xe[] = {1, 17, 33, 78, 168, 196, 226, 238, L};
    const char* cabecalhos[] = {"57-Seq.Ref", "58-Gr.Part.", "59-Código na Operadora/CPF", "60-Nome do Profissional", "61-Conselho Prof.",
                                "62-Número Conselho", "63-UF", "64-CPF"};
    const char* vazios[] = {"____", "____", "____________________", "____________________________________________________________",
                            "__________", "______________", "____", "_________________"};
    equipe.addShape(0, 5, L, 4 + 13 * 3.5 + 1, ShapeType::Rectangle);
    for (int c = 0; c < 8; ++c) equipe.addLabel(xe[c], 5.5, xe[c + 1] - xe[c] - 1, 3, QString::fromUtf8(cabecalhos[c]), rot);
    // Thirteen lines of 3.5 mm: the last starts at 51.3 and ends at 54.8, inside the frame that
    // closes at 55.5.
    for (int i = 0; i < 13; ++i)
        for (int c = 0; c < 8; ++c)
            equipe.addLabel(xe[c], 9.3 + i * 3.5, xe[c + 1] - xe[c] - 1, 3.5, QString::fromUtf8(vazios[c]), traco);
}

// Builds the bands of the chosen guide, once, from the constructor. What is decided here (layout
// tests, captions, the stamp parameter) is fixed for the object's life; what sits inside a closure
// is read when its cell prints. The common header and footer surround a switch with the body of
// each guide, and the footer is completed after it.
void TGuiaTissInternacao::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = m_tipo == GuiaTiss::OutrasDespesas ? (despesas3x() ? QStringLiteral("Anexo de Outras Despesas") : QStringLiteral("Guia de Outras Despesas"))
                                                 : guiasTissTitulo(m_tipo);
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    // 281 mm: the 297 of landscape A4 less two margins of 8. Several columns are measured from
    // this right edge.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    db::Query* cps = DadosAtendimento()->CPS1;

    Band& cab = impresso::cabecalho(r, m_tipo == GuiaTiss::OutrasDespesas ? r.title.toUpper() : guiasTissTitulo(m_tipo));
    cab.height = 40;
    // One header cell in the normal font. It takes a function, not a text, because the patient and
    // the attendance are not known while the layout is built.
    const auto linha = [&cab, normal](double x, double y, double w, std::function<QString()> texto) {
        cab.addExpression(x, y, w, 4.5, std::move(texto)).font = normal;
    };
    const double c2 = L / 3, c3 = 2 * L / 3;
    linha(0, 24, c2, [this] { return QStringLiteral("Versão TISS: ") + versao; });
    linha(c2, 24, c2, [] { return QStringLiteral("Operadora: ") + campo(DadosConvenios()->Convenio, "A_NOME"); });
    if (m_tipo == GuiaTiss::OutrasDespesas) {
        cab.addLabel(c3, 24, 46, 4.5, QStringLiteral("2-Número Guia Referenciada"), negrito);
        cab.addExpression(c3 + 47, 24, L - c3 - 47, 4.5, [this] { return numeroGuiaDespesas(); }).font = negrito;
        logoDespesas(cab);
    } else
        linha(c3, 24, L - c3, [cps] { return QStringLiteral("Nº Guia Prestador: ") + campo(cps, "CODIGOCPS"); });
    // The summary has the beneficiary and the admission in the numbered
    // boxes of its first page.
    const bool numerado = m_tipo == GuiaTiss::Resumo;
    if (!numerado) {
        linha(0, 29, c2, [] { return QStringLiteral("Beneficiário: ") + campo(DadosPacientes()->Paciente, "A_NOME"); });
        linha(c2, 29, c2, [cps] { return QStringLiteral("Carteira: ") + campo(cps, "MATRICULA"); });
        linha(c3, 29, L - c3, [cps] {
            return QStringLiteral("Internação: ") + impresso::data(cps, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("  Alta: ") +
                   impresso::data(cps, "DATASAIDA", "dd/MM/yyyy");
        });
    }
    // The summary lacks the beneficiary row, so the row of marks moves up from 34 to 29 and the
    // header shrinks from 40 to 35 mm.
    const double y3 = numerado ? 29 : 34;
    if (numerado) cab.height = 35;
    linha(0, y3, 30, [this] { return w_TpConta; });
    linha(30, y3, 40, [this] { return w_Condensa; });
    linha(70, y3, 30, [this] { return w_TPPacote; });
    SystemDataItem& paginas = cab.addSystemData(L - 40, y3, 40, 4.5, SystemData::PageNumberOfTotal, QStringLiteral("Folha %1/%2"));
    paginas.font = normal;
    paginas.align = Align::Right;
    if (m_tipo == GuiaTiss::OutrasDespesas) {
        // The contractor: field 3 by the summary's rule, field 4 the company.
        const bool anexo = despesas3x();
        // The contractor's row goes under the row of marks, and the annex puts a heading before
        // it. With the heading the header ends at 39 + 4.5 + 5.5 = 49 mm, without it at 44.5.
        double yc = y3 + 5;
        if (anexo) {
            cab.addLabel(0, yc, L, 4, QStringLiteral("Dados do Contratado do Executante"), negrito);
            yc += 4.5;
        }
        cab.addLabel(0, yc, 56, 4.5, anexo ? QStringLiteral("3 - Código na Operadora / CNPJ / CPF") : QStringLiteral("3 - Codigo na Operadora / CNPJ / CPF"),
                     normal);
        cab.addExpression(57, yc, 45, 4.5, [this] { return codigoContratado(); }).font = negrito;
        cab.addLabel(104, yc, 34, 4.5, QStringLiteral("4 - Nome do Contratado"), normal);
        cab.addExpression(139, yc, L - 139, 4.5, [] { return campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); }).font = negrito;
        cab.height = yc + 5.5;
    }

    // Adds a heading to a band that is already filled and pushes its other items down by 5 mm. It
    // has to be called after those items are laid. The heading is told from the rest by its text,
    // so an item with the same text would stay where it is.
    const auto titulo = [&](Band& b, const QString& texto) {
        b.addLabel(0, 0, L, 5, texto, Font(QStringLiteral("Arial"), 9, true));
        b.height += 5;
        for (const auto& it : b.items())
            if (it->text != texto) it->rect.translate(0, 5);
    };
    // A caption and a money value against the right edge; on the 281 mm page the value takes the
    // last 30.
    const auto total = [&](Band& b, const QString& rotulo, std::function<QString()> f) {
        b.addLabel(L - 110, 0.5, 80, 4.5, rotulo, negrito).align = Align::Right;
        Item& i = b.addExpression(L - 30, 0.5, 30, 4.5, std::move(f));
        i.font = negrito;
        i.align = Align::Right;
    };

    // Every layout counts its totals anew.
    Band& primeira = r.addBand(BandType::Title, 0);
    primeira.beforePrint = [this](Band&) {
        // These sums grow while the bands print. Without the reset a second layout of the same
        // object would add to the figures of the first.
        m_totalProc = m_totalMat = m_totalOpm = 0;
        m_contadorOpm = 0;
        m_porCd.clear();
        // The footer moves this cursor forward page by page. The title prints before the first
        // footer, so the team starts again at its first member.
        m_proximoDaEquipe = 0;
        m_nasLinhas = false;
        return true;
    };
    switch (m_tipo) {
    case GuiaTiss::Resumo: {
        // The procedure lines with the numbered columns of the layout; the
        // totals by category close the guide.
        const bool v3 = m_layout == QStringLiteral("TFichaTissResumoInternacao_3_00_01");
        // Number of the first procedure column. The twelve columns run from 34 to 45 in the 3.x
        // layout and from 45 to 56 in the others.
        const int n0 = v3 ? 34 : 45;
        cabecalhoResumo(primeira);
        // The body has no data set of its own: an empty detail band serves as the anchor, and the
        // sub-detail below walks Inter3.
        r.setDataSet(nullptr);
        r.addBand(BandType::Detail, 0);
        Band& proc = r.addSubDetail(4.5, Inter3);
        // A long description takes more lines; the row grows under it.
        proc.autoStretch = true;
        // Decides whether the current row prints. Rows merged into one line share the key of the
        // last of them, so of three merged rows the first two find no entry and return false, and
        // the third prints the line's sums. Hidden lines are dropped here too, yet they still
        // count in the totals.
        proc.beforePrint = [this](Band&) {
            m_nasLinhas = true;
            const auto it = m_linhaNaChave.find(campo(Inter3, "INTER3NO").toInt());
            if (it == m_linhaNaChave.end() || !it->second.first.visivel) return false;
            // Copied for the quantity and value cells, which print the merged line; the other
            // cells read the current Inter3 row.
            m_linha = it->second.first;
            return true;
        };
        struct Coluna {
            double x, w;
            const char* titulo;
            bool direita;
        };
        // Each caption fits its column at the caption's size; the description
        // takes what is left and wraps.
        const Coluna col[] = {{0, 16, "Data", false},          {17, 15, "Hora Inicial", false}, {33, 15, "Hora Final", false},
                              {49, 11, "Tabela", false},       {61, 29, "Codigo do Procedimento", false},
                              {91, 87, "Descrição", false},    {179, 11, "Qtde", true},         {191, 8, "Via", false},
                              {200, 8, "Tec.", false},         {209, 19, "% Red./Acresc.", false},
                              {229, 22, "Valor Unitário", true}, {252, L - 252, "Valor Total", true}};
        // Six points, the size for which the column widths above were set.
        const Font pequena(QStringLiteral("Arial"), 6, true);
        // Lays the captions of the twelve columns. It serves both the header of the lines and the
        // header of the continuation pages, so the two cannot drift apart.
        const auto titulos = [&](Band& b) {
            b.addLabel(0, 0, L - 40, 4.5, QStringLiteral("Procedimentos e Exames Realizados"), Font(QStringLiteral("Arial"), 9, true));
            for (int c = 0; c < 12; ++c) {
                QString t = QString::number(n0 + c) + QLatin1Char('-') + QString::fromUtf8(col[c].titulo);
                if (v3 && c == 9) t = QString::number(n0 + c) + QStringLiteral("-% Red./Acresc");
                Item& i = b.addLabel(col[c].x, 5, col[c].w, 4, t, pequena);
                if (col[c].direita) i.align = Align::Right;
            }
        };
        titulos(r.addSubDetailHeader(proc, 9));
        // A page that goes on with the lines heads them again, with the
        // attendance's number at the right end.
        Band& continua = cab.addChild(9);
        // Page 1 has its own captions above the lines. On later pages the captions appear only
        // while the lines run: the flag is raised by the line band and lowered by the special
        // materials' header or the closing totals, so pages after those carry none.
        continua.beforePrint = [this](Band&) { return m_relatorio->pageNumber() > 1 && m_nasLinhas; };
        titulos(continua);
        continua.addExpression(L - 40, 0, 40, 4.5, [cps] { return campo(cps, "CODIGOCPS"); }).setFont(negrito).setAlign(Align::Right);
        const auto celula = [&](int c, std::function<QString()> f) {
            Item& i = proc.addExpression(col[c].x, 0, col[c].w, 4, std::move(f));
            i.font = normal;
            if (col[c].direita) i.align = Align::Right;
        };
        celula(0, [this] { return impresso::data(Inter3, "A_DATA"); });
        celula(1, [this] { return impresso::data(Inter3, "A_HORA", "hh:mm"); });
        // A line without a final time repeats its start time.
        celula(2, [this] {
            return campo(Inter3, "HORAFINAL").isEmpty() ? impresso::data(Inter3, "A_HORA", "hh:mm") : impresso::data(Inter3, "HORAFINAL", "hh:mm");
        });
        celula(3, [this, v3] {
            return m_tabelas.resumo(campo(Inter3, "TABPADRAOTISS"), campo(Inter3, "TABELA").toInt(), campo(Inter3, "CODIGOAMB"), m_convenio, v3);
        });
        celula(4, [this] { return guiasTissCodigo(Inter3); });
        celula(5, [this] { return guiasTissDescricao(Inter3, regras); });
        celula(6, [this] { return QString::number(m_linha.quantidade); });
        // Only the 3.x layout uses the stored route. The others pass 0 and let the reduction mark
        // decide.
        celula(7, [this, v3] { return guiasTissVia(campo(Inter3, "PORTE"), v3 ? campo(Inter3, "VIA").toInt() : 0); });
        celula(8, [this] { return campo(Inter3, "TECNICA"); });
        celula(9, [this, v3] {
            return guiasTissFator(campo(Inter3, "DHE"), campo(Inter3, "PORTE"), regras.tipoConvenio, m_tipoGuiaParte, v3);
        });
        // Under the film rule the film leaves the procedure's value (the footer
        // counts it among the materials).
        celula(10, [this] {
            // The current row, read again because the unit value depends on it: it supplies the
            // value when the merged line has no quantity, and outside the film rule the unit value
            // comes from this row and not from the merged sums.
            const resumo::ItemProc ultimo = guiasTissItem(Inter3);
            if (m_regraFilme) return guiasTissSemFilme(m_linha, ultimo, true);
            // A row without quantity has no unit value; one charged by the professional shows zero.
            if (ultimo.quantidade <= 0 && ultimo.cobrar != QLatin1String("H")) return QString();
            return moeda(resumo::unitarioLinha(ultimo, regras.pacote));
        });
        celula(11, [this] { return m_regraFilme ? guiasTissSemFilme(m_linha, guiasTissItem(Inter3), false) : moeda(m_linha.valor); });

        // The totals: 55 to 61 in 4.01.00, 54 to 61 with the OPME in 3.x, 74 to 80 in the earlier layout.
        const bool antigo = m_layout == QStringLiteral("TFicha_InternaTISS");
        // Only the earlier layout prints the special materials, on a page of
        // their own after the procedure lines (3.x totals them as OPME).
        if (antigo) secaoOpm(r);
        // A caption with a function instead of a number, because the totals are computed by
        // preparaResumo, long after these boxes are laid.
        struct Total {
            QString rotulo;
            std::function<double()> valor;
        };
        std::vector<Total> totais;
        const auto num = [](int n, const char* t) { return QString::number(n) + QString::fromUtf8(t); };
        if (v3) {
            // The film moves from procedures to materials, and the OPME leaves materials for its
            // own box. With 500 of procedures, 1000 of materials, 200 of OPME and 50 of film, the
            // boxes show 450, 850 and 200, which still add up to 1500.
            totais = {{num(54, "-Total Procedimentos R$"), [this] { return m_totais.procedimentos - m_totalFilme; }},
                      {num(55, "-Total Diárias R$"), [this] { return m_totais.diarias; }},
                      {num(56, "-Taxas e Alugueis R$"), [this] { return m_totais.taxas; }},
                      {num(57, "-Total de Materiais"), [this] { return m_totais.materiais - m_totalOpme + m_totalFilme; }},
                      {num(58, "-Total de OPME"), [this] { return m_totalOpme; }},
                      {num(59, "-Total de Medicamentos"), [this] { return m_totais.medicamentos; }},
                      {num(60, "-Gases Medicinais"), [this] { return m_totais.gases; }},
                      {num(61, "-Tota Geral R$"), [this] { return m_totais.geral(); }}};
        } else {
            // First number of the seven boxes: 74 to 80 in the earlier layout, 55 to 61 in the
            // others.
            const int b = antigo ? 74 : 55;
            // Without an OPME box the special materials stay among the materials, and only the
            // film moves: 500 and 1000 with 50 of film print as 450 and 1050.
            totais = {{num(b, "-Total Procedimentos R$"), [this] { return m_totais.procedimentos - m_totalFilme; }},
                      {num(b + 1, "-Total Diárias R$"), [this] { return m_totais.diarias; }},
                      {num(b + 2, "-Taxas e Alugueis R$"), [this] { return m_totais.taxas; }},
                      {num(b + 3, "-Total de Materiais"), [this] { return m_totais.materiais + m_totalFilme; }},
                      {num(b + 4, "-Total de Medicamentos"), [this] { return m_totais.medicamentos; }},
                      {num(b + 5, "-Gases Medicinais"), [this] { return m_totais.gases; }},
                      {num(b + 6, "-Tota Geral R$"), [this] { return m_totais.geral(); }}};
        }
        Band& soma = r.addBand(BandType::Summary, 12);
        soma.beforePrint = [this](Band&) {
            // The lines are over: pages added from here on, for the team, must not repeat the
            // column captions.
            m_nasLinhas = false;
            return true;
        };
        // The boxes share the width equally, about 35 mm each for eight and 40 mm for seven.
        const double w = L / static_cast<double>(totais.size());
        for (size_t k = 0; k < totais.size(); ++k) {
            soma.addLabel(k * w, 1, w - 2, 4, totais[k].rotulo, pequena).align = Align::Right;
            // The function is copied into the cell, since the list of totals ends with this block
            // and the cell runs later.
            Item& v = soma.addExpression(k * w, 6, w - 2, 4.5, [f = totais[k].valor] { return moeda(f()); });
            v.font = negrito;
            v.align = Align::Right;
        }
        // Every professional prints once: while the footers of the pages so
        // far cannot hold the team, the guide takes one more page, whose
        // footer lists the next ones.
        const size_t porPagina = v3 ? 8 : 5;
        // Each band is a child of the one before, so the checks run one after the other, with a
        // footer printed in between. For 12 people at 5 a page: 12 > 0 + 5 opens a page and the
        // cursor goes to 5, 12 > 10 opens another, and 12 > 15 does not. The footers list 5, 5 and
        // 2. The lines per page must equal those of equipeNoRodape, or people are left out or
        // blank pages appear.
        Band* maisUma = &soma;
        for (int k = 0; k < kGuiasTissPaginasEquipe; ++k) {
            maisUma = &maisUma->addChild(0.1);
            maisUma->forceNewPage = true;
            maisUma->beforePrint = [this, porPagina](Band&) { return m_equipe.size() > m_proximoDaEquipe + porPagina; };
        }
        break;
    }
    case GuiaTiss::Verso: {
        // The blank forms hang from the title band, so they come before the list of special
        // materials.
        versoEmBranco(primeira, L);
        r.setDataSet(nullptr);
        r.addBand(BandType::Detail, 0);
        Band& opm = r.addSubDetail(4.5, Inter32OPM);
        // Each item prints once: after the six of a front page that holds them.
        opm.beforePrint = [this](Band&) {
            // Counts each row before deciding, hidden ones included. With nine items and a front
            // page that shows the special materials, rows 1 to 6 return false and 7 to 9 print.
            // The total adds up just the rows printed here.
            ++m_contadorOpm;
            if (frenteComOpm && m_contadorOpm <= 6) return false;
            m_totalOpm += numero(Inter32OPM, "TOTAL");
            return true;
        };
        Band& cabOpm = r.addSubDetailHeader(opm, 6);
        // The captions go in at 1 mm; the heading added next pushes them to 6 and makes the band
        // 11 mm high.
        linhaOpm(opm, cabOpm, 1,
                 {"85 - Tabela", "86 - Código da OPM", "87 - Descrição da OPM", "88 - Qtde.", "89 - Código de Barras",
                  "79 - Valor Unitário R$", "71 - Valor Total R$"});
        titulo(cabOpm, QStringLiteral("OPM Utilizados"));
        Band& soma = r.addBand(BandType::Summary, 8);
        total(soma, QStringLiteral("Total OPM:"), [this] { return moeda(m_totalOpm); });
        break;
    }
    case GuiaTiss::OutrasDespesas: {
        // One detail band per marked part; the expense lines under it follow the current part
        // through the master source.
        r.setDataSet(Inter2);
        Band& parte = r.addBand(BandType::Detail, 7);
        // A treatment without lines of this guide shows no heading and no
        // total (its film, when the insurer pays it apart, still has its line).
        parte.beforePrint = [this](Band&) {
            // The sums of the part start again here, before its lines print and before its footer
            // shows them.
            m_parteProc = m_parteMat = 0;
            // The detail queries are opened now because the decision to print the heading needs to
            // know whether they have rows.
            for (db::Query* q : {Inter3, Inter32})
                if (!q->active()) q->open();
            // Kept in a member because the footer of the part makes the same decision later.
            m_parteComLinhas = !Inter3->isEmpty() || !Inter32->isEmpty() || !m_filmeMediservice.isEmpty();
            return m_parteComLinhas;
        };
        parte.addLabel(0, 1, 20, 5, QStringLiteral("Tratamento"), negrito);
        parte.addExpression(21, 1, L - 21, 5, [this] { return campo(Inter2, "NOME"); }).font = negrito;
        const bool v3 = despesas3x();
        despesasLinhas(r, parte);
        // An empty header of no height, there to give each part a group and so a footer with its
        // total.
        Band& grupo = r.addGroupHeader(0, QStringLiteral("INTER2NO"));
        Band& rodParte = r.addGroupFooter(grupo, 6);
        rodParte.beforePrint = [this](Band&) { return m_parteComLinhas; };
        total(rodParte, QStringLiteral("Total do Tratamento:"), [this] { return moeda(m_parteProc + m_parteMat); });

        // The totals by expense code, as each layout captions them.
        struct Total {
            const char* rotulo;
            QStringList cds;
        };
        // Each box lists the expense codes it adds up, and an empty list means all of them. Codes
        // 6 and 7 share a box in the 3.x annex, while the other layout gives 6 a box of its own.
        // The numbers and captions are printed as written here.
        const std::vector<Total> totais =
            v3 ? std::vector<Total>{{"21-Total Gases Medicinais", {QStringLiteral("1")}},
                                    {"22-Total de Medicamentos", {QStringLiteral("2")}},
                                    {"23-Total de Materiais", {QStringLiteral("3")}},
                                    {"24-Total de OPME", {QStringLiteral("8")}},
                                    {"22-Total de Taxas e Aluguéis", {QStringLiteral("6"), QStringLiteral("7")}},
                                    {"21-Total de Diárias", {QStringLiteral("5")}},
                                    {"23-Total Geral", {}}}
               : std::vector<Total>{{"17-Total Gases Medicinais", {QStringLiteral("1")}},
                                    {"18-Total de Medicamentos", {QStringLiteral("2")}},
                                    {"19-Total de Materiais", {QStringLiteral("3")}},
                                    {"20-Total Taxas Diversas", {QStringLiteral("4")}},
                                    {"21-Total de Diárias", {QStringLiteral("5")}},
                                    {"22-Total de Aluguéis", {QStringLiteral("6")}},
                                    {"23-Total Geral", {}}};
        Band& soma = r.addBand(BandType::Summary, 12);
        const double w = L / static_cast<double>(totais.size());
        const Font pequena(QStringLiteral("Arial"), 6, true);
        for (size_t k = 0; k < totais.size(); ++k) {
            soma.addLabel(k * w, 1, w - 2, 4, QString::fromUtf8(totais[k].rotulo), pequena).align = Align::Right;
            // Adds up what the lines gathered by expense code. With 30 under code 6 and 20 under
            // code 7, the shared box shows 50. The overall box also includes codes that have no
            // box of their own. The list is copied into the cell because the table ends with this
            // block.
            Item& v = soma.addExpression(k * w, 6, w - 2, 4.5, [this, cds = totais[k].cds] {
                double t = 0;
                for (const auto& [cd, valor] : m_porCd)
                    if (cds.isEmpty() || cds.contains(cd)) t += valor;
                return moeda(t);
            });
            v.font = negrito;
            v.align = Align::Right;
        }
        break;
    }
    }
    // The summary names the user by nickname, else by name, and nothing when neither is set.
    Band& rodape = m_tipo == GuiaTiss::Resumo ? impresso::rodape(r, m_layout, [] {
        const QString apelido = campo(DadosUsuarios()->Vendedor, "APELIDO");
        return apelido.isEmpty() ? campo(DadosUsuarios()->Vendedor, "A_NOME") : apelido;
    })
                                              : impresso::rodape(r, m_layout);
    // The stamp: the latest end of the guide's parts instead of the print's
    // moment, when the company asks for it.
    if (m_tipo != GuiaTiss::Verso && LeParametro(QStringLiteral("ExibirDataHoraMaxTratTiss")) == QLatin1String("S")) {
        // The common footer's own date and time are hidden rather than removed. The choice is made
        // when the layout is built, so a later change of the parameter affects only new objects.
        for (const auto& it : rodape.items())
            if (it->kind() == ItemKind::SystemData) {
                // The cast relies on the kind tested just above.
                auto* sd = static_cast<SystemDataItem*>(it.get());
                if (sd->what == SystemData::Date || sd->what == SystemData::Time) sd->visible = false;
            }
        rodape.addExpression(0, 1, 60, 4, [this] {
                  // m_parte is filled by preparaResumo for the summary and by Documento for the
                  // other expenses. The back page fills it nowhere, which is why it keeps the
                  // moment of printing. Without an end time the date stands alone, and without an
                  // end the stamp is empty.
                  const QString d = m_parte.fim.isValid() ? m_parte.fim.toString(QStringLiteral("dd/MM/yyyy")) : QString();
                  const QString h = m_parte.horaFim.isValid() ? m_parte.horaFim.toString(QStringLiteral("hh:mm")) : QString();
                  return (d + QLatin1Char(' ') + h).trimmed();
              })
            .font = Font(QStringLiteral("Arial"), 7, m_tipo == GuiaTiss::OutrasDespesas);
    }
    if (m_tipo == GuiaTiss::Verso) {
        // Observations and the overall value, filled in by hand, above the footer's lines.
        for (const auto& it : rodape.items()) it->rect.translate(0, 11);
        // Grows by as much as the lines moved: 10 mm of boxes and 1 mm of space.
        rodape.height += 11;
        const Font rot(QStringLiteral("Arial"), 6);
        // On the 281 mm page the observations take 220 mm, then comes 1 mm of space and the 60 mm
        // box of the overall value.
        rodape.addShape(0, 0, L - 61, 10, ShapeType::Rectangle);
        rodape.addLabel(1, 0.5, 60, 3, QStringLiteral("81 - Observação"), rot);
        rodape.addShape(L - 60, 0, 60, 10, ShapeType::Rectangle);
        rodape.addLabel(L - 59, 0.5, 58, 3, QStringLiteral("72 - Valor Geral R$"), rot);
    }
    if (m_tipo == GuiaTiss::Resumo) {
        // The order matters. Each block settles above what is already in the footer, and
        // equipeNoRodape also records the final height and positions in order to shrink the footer
        // page by page, so it has to come last.
        assinaturasNoRodape(rodape);
        equipeNoRodape(rodape);
    }
}

// The computing pass of the summary: it reads the parts, the procedure rows and the materials,
// then derives the printed lines, the totals, the team and the film. Each query is closed after
// its reading, and the report opens the ones it prints again. Errors surface here, before any page
// exists.
void TGuiaTissInternacao::preparaResumo()
{
    m_itens.clear();
    m_linhaNaChave.clear();
    Inter2->open();
    // Read right after opening, while the cursor is on the first part.
    m_tipoGuiaParte = campo(Inter2, "TIPOGUIA");
    // Discharge reason 6 of the first part: a partial bill.
    m_tipoFatura = campo(Inter2, "MOTIVOALTA") == QLatin1String("6") ? QStringLiteral("P") : QStringLiteral("T");
    // The billing period: the earliest start and the latest end of the
    // parts, with the end time of the first part in guide order that ends
    // on that day (a part without end never wins).
    m_parte = {};
    // A missing column and a null both give an invalid date, which the boxes print as blank.
    const auto quando = [this](const char* c) {
        db::Field* f = Inter2->findField(QLatin1String(c));
        return f && !f->isNull() ? f->asDateTime() : QDateTime();
    };
    // The guide, the instalment, the exit reason, the start time and fimPrimeira come from the
    // first part alone. The loop below changes only the earliest start and the latest end.
    m_parte.guia = campo(Inter2, "A_GUIA");
    m_parte.parcela = campo(Inter2, "PARCELA");
    m_parte.altaTiss = campo(Inter2, "TIPOALTATISS");
    m_parte.horaInicio = quando("A_HORA");
    m_parte.fimPrimeira = quando("A_DATAFIM");
    for (bool primeiraParte = true; !Inter2->eof(); Inter2->next(), primeiraParte = false) {
        const QDateTime inicio = quando("A_DATA");
        // The first part sets the start even when it has none; an invalid start is then replaced
        // by the next valid one. After that only an earlier date wins.
        if (primeiraParte || (inicio.isValid() && (!m_parte.inicio.isValid() || inicio < m_parte.inicio))) m_parte.inicio = inicio;
        guiasTissFimDaParte(Inter2, m_parte.fim, m_parte.horaFim);
    }
    Inter2->close();
    Inter3->open();
    // Rows keep their order in m_itens, because the line rules refer to them by position.
    for (Inter3->first(); !Inter3->eof(); Inter3->next()) m_itens.push_back(guiasTissItem(Inter3));
    Inter3->close();
    std::vector<resumo::ItemMat> mats;
    m_totalOpme = 0;
    Inter32->open();
    for (Inter32->first(); !Inter32->eof(); Inter32->next()) {
        const QString classe = campo(Inter32, "A_CODAMB");
        mats.push_back({classe, numero(Inter32, "TOTAL")});
        // The OPME total takes three material classes, while the statement of special materials
        // selects two of them, 72000000 and 72000008. The amount is also inside the materials
        // total, from which the 3.x boxes take it out.
        if (classe == QLatin1String("72000000") || classe == QLatin1String("72000008") || classe == QLatin1String("72000009"))
            m_totalOpme += numero(Inter32, "TOTAL");
    }
    Inter32->close();
    std::vector<resumo::Linha> linhas;
    // The line rules need a speciality for the professional. When one is lacking, the user sees
    // the professional's number, and the abort leaves Documento without producing a guide.
    try {
        linhas = resumo::linhas(m_itens, regras);
    } catch (const resumo::SemEspecialidade& e) {
        ui::error(QStringLiteral("Favor informar a especialidade o Profissional nº: ") + QString::number(e.medico));
        throw db::Abort();
    }
    // l.ultima is a position in m_itens, and the key stored is that of the line's last row, on
    // which the line prints. m_itens therefore must not be sorted or cut after the lines are
    // built.
    for (const resumo::Linha& l : linhas) m_linhaNaChave[m_itens[l.ultima].chave] = {l, l.ultima};
    // The totals come from the rows and materials themselves, not from the printed lines, so
    // hidden lines do not fall out by way of the layout.
    m_totais = resumo::totais(m_itens, mats, regras);
    // The film rule: every line, printed or hidden, gives its film; a line
    // without a quantity gives its last row's.
    preparaEquipe();
    // Holds for insurer type 25 when the parameter has any value; its content is not compared with
    // anything.
    m_regraFilme = regras.tipoConvenio == 25 && !LeParametro(QStringLiteral("FilmeMediservice")).isEmpty();
    // Stays zero without the film rule, so the total boxes can subtract and add it without asking
    // whether the rule holds.
    m_totalFilme = 0;
    if (m_regraFilme)
        for (const resumo::Linha& l : linhas) m_totalFilme += l.quantidade != 0 ? l.filme : m_itens[l.ultima].filme;
}

// Lays the seven columns of the special materials, captions in one band and values in the other,
// so that both share the same edges. The two callers, the back page and the section of the earlier
// layout, differ in the field numbers and in the height of the captions. The titles follow the
// order of kGuiasTissColunasOpm.
void TGuiaTissInternacao::linhaOpm(report::Band& opm, report::Band& cab, double yTitulos, const std::array<const char*, 7>& titulos)
{
    using namespace report;
    const Font pequena(QStringLiteral("Arial"), 6, true);
    const Font normal(QStringLiteral("Arial"), 8);
    // One source per column, in the same order as the captions. The table code is fixed at "00",
    // and the bar code stays blank because the statement brings none.
    const std::function<QString()> valores[7] = {[] { return QStringLiteral("00"); },
                                                 [this] { return codigoOpm(); },
                                                 [this] { return campo(Inter32OPM, "A_NOME"); },
                                                 [this] { return campo(Inter32OPM, "QUANTIDADE"); },
                                                 [] { return QString(); },
                                                 [this] { return moeda(numero(Inter32OPM, "VALOR")); },
                                                 [this] { return moeda(numero(Inter32OPM, "TOTAL")); }};
    for (size_t c = 0; c < titulos.size(); ++c) {
        const ColunaOpm& col = kGuiasTissColunasOpm[c];
        Item& t = cab.addLabel(col.x, yTitulos, col.w, 4, QString::fromUtf8(titulos[c]), pequena);
        Item& v = opm.addExpression(col.x, 0, col.w, 4, valores[c]);
        v.font = normal;
        if (col.direita) t.align = v.align = Align::Right;
    }
}

// Code printed for a special material. The class decides which field of the insurer's record is
// looked up; an empty field, or any other class, prints the class code itself.
QString TGuiaTissInternacao::codigoOpm() const
{
    // The insurer's own code for the class, when it has one.
    const QString classe = campo(Inter32OPM, "A_CODAMB");
    QString codigo;
    if (classe == QLatin1String("72000000")) codigo = campo(DadosConvenios()->Convenio, "CODESP");
    else if (classe == QLatin1String("72000008")) codigo = campo(DadosConvenios()->Convenio, "CODORTPROT");
    return codigo.isEmpty() ? classe : codigo;
}

// The special materials of the earlier summary, on a page of their own. It is called after the
// procedure lines are laid and before the totals, and the sub-details print in that order.
void TGuiaTissInternacao::secaoOpm(report::Report& r)
{
    using namespace report;
    const Font pequena(QStringLiteral("Arial"), 6, true);
    Band& opm = r.addSubDetail(4.5, Inter32OPM);
    Band& cab = r.addSubDetailHeader(opm, 10);
    cab.forceNewPage = true;
    cab.beforePrint = [this](Band&) {
        // Lowers the flag before the new page's lines, so that pages of special materials do not
        // repeat the captions of the procedures.
        m_nasLinhas = false;
        return true;
    };
    cab.addLabel(0, 0, 100, 5, QStringLiteral("OPM Utilizados"), Font(QStringLiteral("Arial"), 9, true));
    linhaOpm(opm, cab, 5.5,
             {"65- Tabela", "66 - Codigo do OPM", "67 - Descrição OPM", "68 - Quant.", "69 - Código de Barras", "70 - Valor Unitário R$",
              "71 - Valor Total R$"});
    Band& rod = r.addSubDetailFooter(opm, 6);
    // The observations box of the section and its page.
    rod.addLabel(0, 1, 60, 4, QStringLiteral("81 - Observações"), pequena);
    rod.addSystemData(62, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página %1")).font = pequena;
    rod.addLabel(kGuiasTissColunasOpm[5].x, 1, kGuiasTissColunasOpm[5].w, 4, QStringLiteral("72 -Total Geral"), pequena).align = Align::Right;
    // This is the overall total of the guide, the same figure as the last total box, and not the
    // sum of the materials above it.
    Item& t = rod.addExpression(kGuiasTissColunasOpm[6].x, 1, kGuiasTissColunasOpm[6].w, 4.5, [this] { return moeda(m_totais.geral()); });
    t.font = Font(QStringLiteral("Arial"), 8, true);
    t.align = Align::Right;
}

// The contractor's code, shared by the summary and the other-expenses guide. The provider code at
// the insurer comes first, and the company's CNPJ replaces an empty one. It relies on m_convenio,
// which Documento fills, so it gives the right answer only from then on.
QString TGuiaTissInternacao::codigoContratado() const
{
    QString codigo = campo(DadosConvenios()->Convenio, "CODCRED");
    if (codigo.isEmpty()) codigo = campo(DadosEmpresa()->Empresas, "CNPJ");
    // For types 2 and 18 a code in the configuration file overrides both. Without the file, or
    // with an empty entry, the code chosen above stays.
    if (m_convenio.tipo == 2 || m_convenio.tipo == 18) {
        const QString bradesco =
            Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("cps"), QStringLiteral("bradescoint"), QString()) : QString();
        if (!bradesco.isEmpty()) codigo = bradesco;
    }
    return codigo;
}

// Draws the numbered boxes at the top of the summary, in one of three arrangements chosen by
// layout. A cursor y runs down the band: each row and heading is placed at it and then moves it,
// so the order of the calls is the order on paper. The values are functions shared by the
// arrangements where the fields agree and are read when the page prints.
void TGuiaTissInternacao::cabecalhoResumo(report::Band& titulo)
{
    using namespace report;
    const double L = m_relatorio->page().bodyWidth();
    const bool v4 = m_layout == QStringLiteral("TFicha_InternaTISS4");
    const bool v3 = m_layout == QStringLiteral("TFichaTissResumoInternacao_3_00_01");
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* conv = DadosConvenios()->Convenio;
    db::DataSet* emp = DadosEmpresa()->Empresas;
    const Font legenda(QStringLiteral("Arial"), v4 ? 6 : 5.5);
    const Font secao(QStringLiteral("Arial"), 6.5, true);
    const Font valor(QStringLiteral("Arial"), v4 ? 7.5 : 6.5, true);
    // The earlier layouts have more boxes: their rows are lower.
    const double alto = v4 ? 6.6 : 5.8;
    const double vao = v4 ? 0.4 : 0.25, alturaSecao = v4 ? 3.1 : 2.8;
    double y = 0;
    using Valor = std::function<QString()>;
    // A framed box: its caption above, its value bold beneath.
    const auto caixa = [&](double x, double w, const QString& rotulo, Valor f) {
        // The frame is an empty label of its own, so the caption and the value can keep their own
        // fonts and margins inside it.
        titulo.addLabel(x, y, w, alto, QString()).setFrame(Frame::box(0.2));
        // Clipped, so that a caption longer than its box does not run into the neighbour.
        titulo.addLabel(x + 0.5, y + 0.1, w - 1, 2.6, rotulo, legenda).setFit(Fit::Clip);
        // The value sits under the caption and ends just above the frame: 2.8 + 3.7 = 6.5 of 6.6
        // mm in the 4.01.00 layout, 2.65 + 3.1 = 5.75 of 5.8 in the others.
        titulo.addExpression(x + 0.5, v4 ? y + alto - 3.8 : y + 2.65, w - 1, v4 ? 3.7 : alto - 2.7, std::move(f)).font = valor;
    };
    // One row of boxes, each width and caption paired with a value by position. Both lists need
    // the same length, as the values are taken without a check.
    const auto fila = [&](std::initializer_list<std::pair<double, const char*>> larguras, std::initializer_list<Valor> valores) {
        double x = 0;
        auto v = valores.begin();
        size_t k = 0;
        for (const auto& [w, rotulo] : larguras) {
            // The last box ignores its width, written as 0, and takes what is left. In the first
            // row of 4.01.00 the others use 224 mm, so it gets 57.
            const double largura = ++k == larguras.size() ? L - x : w;
            caixa(x, largura, QString::fromUtf8(rotulo), *v++);
            x += largura;
        }
        y += alto + vao;
    };
    const auto titulo_ = [&](const char* texto) {
        titulo.addLabel(0, y, L, alturaSecao - 0.1, QString::fromUtf8(texto), secao);
        y += alturaSecao;
    };
    // A legend under the row just laid, at the left edge of a box.
    const auto nota = [&](double x, double w, const char* texto, Align a = Align::Left) {
        // The cursor is already past the row, so a small step back brings the legend close under
        // it. The caller then makes room by moving the cursor 2.4 mm.
        titulo.addLabel(x, y - 0.3, w, 2.6, QString::fromUtf8(texto), legenda).align = a;
    };
    const auto dataDe = [](const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    // Wraps a column of the attendance as a cell value. The closure keeps the pointer to the name,
    // not a copy, so it has to be given string literals.
    const auto de = [cps](const char* c) -> Valor { return [cps, c] { return campo(cps, c); }; };
    const auto dataCps = [cps](const char* c) -> Valor { return [cps, c] { return impresso::data(cps, c, "dd/MM/yyyy"); }; };
    const auto vazio = [] { return QString(); };

    // Field 7 of 4.01.00, field 2 of the others: the insurer's numbering rules.
    const Valor guia = [this, cps, conv, v3] {
        // Filled anew for each print, because the part's guide and instalment are known only after
        // preparaResumo.
        GuiaResumoDados d;
        d.tipoConvenio = regras.tipoConvenio;
        d.numeraGuiaIntUnimed = LeParametro(QStringLiteral("NumeraGuiaIntUnimed"));
        // Only the 3.x layout makes type 3 insurers show the attendance's code directly, skipping
        // the composed number.
        d.tipo3PeloAtendimento = v3;
        d.imprimiParcela = LeParametro(QStringLiteral("ImprimiParcela")) == QStringLiteral("S");
        d.codCred = campo(conv, "CODCRED");
        d.guiaAtendimento = campo(cps, "A_GUIA");
        d.codigoCps = campo(cps, "CODIGOCPS");
        d.guiaParte = m_parte.guia;
        d.parcela = m_parte.parcela;
        return NumeroGuiaResumo(d);
    };
    // Field 3 of the earlier layouts repeats it, unless the Bradesco routines hide it.
    const Valor guiaPrincipal = [guia] { return LeParametro(QStringLiteral("Bradesco2010")) == QStringLiteral("S") ? QString() : guia(); };
    const Valor contratado = [this] { return codigoContratado(); };
    const Valor razao = [emp] { return emp->fieldByName(QStringLiteral("RAZAOSOCIAL"))->asString(); };
    const Valor cnes = [emp] { return emp->fieldByName(QStringLiteral("CNES"))->asString(); };
    // Origins 1 and 4 print as elective; any other, a blank one included, prints as urgent.
    const Valor carater = [cps] {
        const QString origem = campo(cps, "ORIGEM");
        return origem == QLatin1String("1") || origem == QLatin1String("4") ? QStringLiteral("E") : QStringLiteral("U");
    };
    // Attendance types 1 and 3 give "01" and "03"; everything else, blank included, gives "07".
    const Valor tipoLeito = [cps] {
        const QString tipo = campo(cps, "A_TIPO");
        return tipo == QLatin1String("1") ? QStringLiteral("01") : tipo == QLatin1String("3") ? QStringLiteral("03") : QStringLiteral("07");
    };
    // The period: the opener's dates under TravaTratDias; the attendance's
    // under DataSaidaTotal (its exit only when it has one).
    const Valor inicio = [this, cps, dataDe] {
        // Three sources in order: the attendance's own date, the period chosen by the user when
        // the guide is limited to one, and the earliest start of the parts.
        if (LeParametro(QStringLiteral("DataSaidaTotal")) == QStringLiteral("S")) return impresso::data(cps, "A_DATAFAT", "dd/MM/yyyy");
        if (!LeParametro(QStringLiteral("TravaTratDias")).isEmpty() && !m_opcoes.tudo) return dataDe(m_opcoes.inicio);
        return dataDe(m_parte.inicio);
    };
    // The chosen period has no say in the time, so under TravaTratDias the date can come from the
    // options while the time is still the first part's.
    const Valor horaInicio = [this, cps] {
        if (LeParametro(QStringLiteral("DataSaidaTotal")) == QStringLiteral("S")) return impresso::data(cps, "A_HORA", "hh:mm");
        return m_parte.horaInicio.isValid() ? m_parte.horaInicio.toString(QStringLiteral("hh:mm")) : QString();
    };
    const Valor fim = [this, cps, dataDe] {
        if (LeParametro(QStringLiteral("DataSaidaTotal")) == QStringLiteral("S")) {
            const QString saida = impresso::data(cps, "DATASAIDA", "dd/MM/yyyy");
            // An attendance that has not ended yet falls through to the same sources as the start
            // date.
            if (!saida.isEmpty()) return saida;
        }
        if (!LeParametro(QStringLiteral("TravaTratDias")).isEmpty() && !m_opcoes.tudo) return dataDe(m_opcoes.fim);
        return dataDe(m_parte.fim);
    };
    // Midnight is taken as no time recorded and prints blank. This time comes from the part with
    // the latest end, also when the date was taken from the attendance.
    const Valor horaFim = [this] {
        const QString h = m_parte.horaFim.isValid() ? m_parte.horaFim.toString(QStringLiteral("hh:mm:ss")) : QString();
        return h == QLatin1String("00:00:00") ? QString() : h;
    };
    const Valor tipoInternacao = [cps] {
        bool ok = false;
        const int tipo = campo(cps, "TIPOATEND1").toInt(&ok);
        // Admission kinds 6 to 9 are the types 1 to 4; any other attendance kind has none.
        return ok && tipo > 5 ? QString::number(tipo - 5) : QString();
    };
    // A fixed value: in the legend of the form 1 stands for a hospital stay.
    const Valor regime = [] { return QStringLiteral("1"); };
    const Valor motivoSaida = [this, cps] {
        // The TISS exit reason of the part, else of the attendance, when the table knows it.
        QString codigo = m_parte.altaTiss.isEmpty() ? campo(cps, "TIPOALTATISS") : m_parte.altaTiss;
        // With no reason recorded there is nothing to look up, so no query is made.
        if (codigo.isEmpty()) return QString();
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT CODIGO FROM TISS114 WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), codigo);
        q.open();
        // A code absent from the table prints blank instead of as an unknown reason.
        return q.eof() ? QString() : q.field(0)->asString().trimmed();
    };
    // The death's CID and certificate only when the attendance left on the
    // day the guide's first part ends.
    const auto obito = [this, cps](const char* c) -> Valor {
        return [this, cps, c] {
            const QString saida = impresso::data(cps, "DATASAIDA", "dd/MM/yyyy");
            // The comparison is by day, with both dates as text. An attendance that ended on 10/05
            // shows the data when the first part ends on 10/05, and leaves them blank on a guide
            // whose first part ends on 30/04. A missing date on either side also leaves them
            // blank.
            const bool mesmoDia = !saida.isEmpty() && m_parte.fimPrimeira.isValid() && saida == m_parte.fimPrimeira.toString(QStringLiteral("dd/MM/yyyy"));
            return mesmoDia ? campo(cps, c) : QString();
        };
    };
    const Valor paciente = [] {
        // The real name takes precedence, and the registered one fills in when it is empty.
        const QString real = campo(DadosPacientes()->Paciente, "NOMEREAL");
        return real.isEmpty() ? campo(DadosPacientes()->Paciente, "A_NOME") : real;
    };
    const Valor cartao = [] { return campo(DadosPacientes()->Paciente, "CARTAO"); };

    if (v4) {
        // The layout mark and the attendance and part under the company's heading.
        titulo.addLabel(L - 60, y, 60, 3.5, QStringLiteral("4_01_00"), legenda).align = Align::Right;
        titulo.addExpression(0, y, 80, 3.5, [this, cps] { return campo(cps, "CODIGOCPS") + QLatin1Char('/') + m_parte.parcela; }).font = valor;
        y += 3.7;
        // Field 3: the request guide's number, which the form kept out of its box.
        fila({{34, "1- Registro ANS"}, {30, "2- Nº"}, {56, "3-Nº Guia da Solicitação da Internação"}, {30, "4 -Data Autorização"},
              {36, "5 -Senha"}, {38, "6 -Data de Validade da Senha"}, {0, "7 -Número da Guia Atribuido Operadora"}},
             {[conv] { return campo(conv, "ANS"); }, de("CODIGOCPS"), de("A_GUIA"), dataCps("DATAAUTORIZA"), de("AUTORIZA"),
              dataCps("VALIDGUIA"), guia});
        titulo_("Dados do beneficiário");
        fila({{50, "8 -Número da Carteira"}, {34, "9 -Validade da Carteira"}, {110, "10 -Nome"}, {60, "66 - Nome Social"},
              {0, "12 -Atenddimento a RN"}},
             {de("MATRICULA"), dataCps("A_VALIDADE"), paciente, [] { return campo(DadosPacientes()->Paciente, "APELIDO"); },
              [] { return QStringLiteral("N"); }});
        titulo_("Dados do Contratado Executante");
        fila({{60, "13 -Código na Operadora / CNPJ "}, {170, "14 -Nome do Contratado"}, {0, "15 - Código CNES"}}, {contratado, razao, cnes});
        titulo_("Dados da Internação");
        fila({{38, "16 -Carácter do Atendimento"}, {28, "17-Tipo de Faturamento"}, {40, "18-Data do Inicio do Faturamento "},
              {38, "19-Hora Inicio do Faturamento"}, {34, "20-Data Fim Faturamento"}, {34, "21 -Hora Fim Faturamento"},
              {26, "22-Tipo Internação"}, {0, "29-Regime de Internação"}},
             {carater, tipoLeito, inicio, horaInicio, fim, horaFim, tipoInternacao, regime});
        nota(1, 36, "E - Eletiva      U - Urgência");
        nota(L - 62, 61, "1 - Hospitalar  2 - Hospital-dia  3 - Domiciliar", Align::Right);
        // Leaves room for the two legends laid under the row.
        y += 2.4;
        titulo_("Dados da Saída de Internação");
        fila({{26, "24-Cid 10 Principal"}, {20, "25-Cid 10 (2)"}, {20, "26-Cid 10 (3)"}, {20, "27-Cid 10 (4)"}, {30, "28-Indicador de Acidente"},
              {22, "29-Motivo Saida"}, {38, "30 - Qtde. Nasc. Vivos a Termo"}, {20, "31-Cid Obito"}, {30, "44-Certidão de Obito"},
              {0, "33 Indicador D.O de RN"}},
             {de("A_CID"), vazio, vazio, vazio, de("INDICAACIDENTE"), motivoSaida, de("QUANTNASCVIVOS"), obito("CIDOBITO"),
              obito("NUMEROOBITO"), vazio});
    } else if (v3) {
        // The attendance alone under the company's heading.
        titulo.addExpression(0, y, 80, 3.5, de("CODIGOCPS")).font = valor;
        y += 3.7;
        fila({{34, "1- Registro ANS"}, {40, "2- Nº"}, {45, "3-Nº Guia Principal"}, {30, "4 -Data Autorização"}, {36, "5 -Senha"},
              {38, "6 -Data de Validade da Senha"}, {0, "7 -Número da Guia Operadora"}},
             {[conv] { return campo(conv, "ANS"); }, guia, guiaPrincipal, dataCps("DATAAUTORIZA"), de("AUTORIZA"), dataCps("VALIDGUIA"),
              de("A_GUIA")});
        titulo_("Dados do Beneficiário");
        fila({{50, "8 -Número da Carteira"}, {34, "9 -Validade da Carteira"}, {110, "10 -Nome"}, {55, "11 -Nº do Cartão Nacional de Saúde"},
              {0, "12 - Atend. a RN"}},
             {de("MATRICULA"), dataCps("A_VALIDADE"), paciente, cartao, [cps] {
                  // A newborn is one admitted within 29 days of birth.
                  db::Field* nasc = DadosPacientes()->Paciente->findField(QStringLiteral("NASC"));
                  db::Field* entrada = cps->findField(QStringLiteral("A_DATAFAT"));
                  // When either date is unknown the field says no.
                  if (!nasc || nasc->isNull() || !entrada || entrada->isNull()) return QStringLiteral("Não");
                  // The limit is inclusive: born on 1 March and admitted on 30 March is 29 days
                  // and prints "Sim"; admitted on the 31st prints "Não".
                  return nasc->asDateTime().date().daysTo(entrada->asDateTime().date()) > 29 ? QStringLiteral("Não") : QStringLiteral("Sim");
              }});
        titulo_("Dados do Contratado Executante");
        fila({{60, "13 -Código na Operadora / CNPJ "}, {170, "14 -Nome do Contratado"}, {0, "15 - Código CNES"}}, {contratado, razao, cnes});
        titulo_("Dados da Internação");
        fila({{40, "16 -Carácter da Atendimento"}, {30, "17-Tipo de Faturamento"}, {34, "18-Data Inicio"}, {26, "19-Hora In"},
              {34, "20-Data Final"}, {26, "21-Hora Fim"}, {30, "22-Tipo Internação"}, {0, "23-Regime de Internação"}},
             {carater,
              [] {
                  // This is the query of DadosInternacao, not the member of the same name. It may
                  // be closed or empty when the guide prints, and then the field stays blank.
                  db::Query* parte = DadosInternacao()->Inter2;
                  return parte && parte->active() && !parte->isEmpty() ? campo(parte, "TIPOFATURAMENTO_TISS") : QString();
              },
              inicio, horaInicio, fim, horaFim,
              [cps] {
                  // Unlike the shared rule of the other layouts, kind 5 also maps to type 4 here.
                  // A kind outside the table gives an empty text.
                  static const QMap<QString, QString> tipos{{QStringLiteral("6"), QStringLiteral("1")}, {QStringLiteral("7"), QStringLiteral("2")},
                                                             {QStringLiteral("8"), QStringLiteral("3")}, {QStringLiteral("9"), QStringLiteral("4")},
                                                             {QStringLiteral("5"), QStringLiteral("4")}};
                  return tipos.value(campo(cps, "TIPOATEND1").trimmed());
              },
              regime});
        // The legends beside the values, inside their boxes.
        titulo.addLabel(6, y - alto - vao + 2.65, 33, 2.6, QStringLiteral("1 - Eletiva  2 - Urg/Emerg."), legenda);
        titulo_("Dados da Saída da Internação");
        fila({{24, "24-Cid 10 Principal"}, {18, "25-Cid 10 (2)"}, {18, "26-Cid 10 (3)"}, {18, "27-Cid 10 (4)"}, {46, "28-Indicador de Acidente"},
              {24, "29-Motivo da Saida"}, {34, "30 - Nº Decl. Nasc. Vivos"}, {22, "31-Cid 10 Obito"}, {30, "32-Certidão de Obito"},
              {0, "33-Ind. D. Óbito RN"}},
             {de("A_CID"), vazio, vazio, vazio, de("INDICAACIDENTE"), motivoSaida, de("NASCIDOVIVOS"), obito("CIDOBITO"), obito("NUMEROOBITO"),
              vazio});
        // 78 is the left edge of box 28, after widths of 24 and three times 18. The cursor has
        // already left the row, so the height and the gap are taken off again to reach its value
        // line.
        titulo.addLabel(78 + 6, y - alto - vao + 2.65, 39, 2.6, QStringLiteral("(Acidente ou doença relacionada)"), legenda);
    } else {
        titulo.addExpression(0, y, 80, 3.5, [this, cps] { return campo(cps, "CODIGOCPS") + QLatin1Char('/') + m_parte.parcela; }).font = valor;
        y += 3.7;
        fila({{34, "1- Registro ANS"}, {40, "2- Nº"}, {45, "3-Nº Guia Principal"}, {30, "4 -Data Autorização"}, {36, "5 -Senha"},
              {38, "6 -Data de Validade da Senha"}, {0, "7 -Data de Emissão da Guia"}},
             {[conv] { return campo(conv, "ANS"); }, guia, guiaPrincipal, dataCps("DATAAUTORIZA"), de("AUTORIZA"), dataCps("VALIDGUIA"),
              dataCps("A_DATA")});
        titulo_("Dados do Beneficiário");
        fila({{50, "8 -Número da Carteira"}, {50, "9 -Plano"}, {34, "10 -Validade da Carteira"}, {100, "11 -Nome"},
              {0, "12 -Nº do Cartão Nacional de Saúde"}},
             {de("MATRICULA"),
              [cps] {
                  // The attendance holds just the code of the plan; its description is looked up
                  // while the cell prints. No code, or one not in the table, prints blank.
                  if (campo(cps, "PLANO").isEmpty()) return QString();
                  db::Query q;
                  NaPrincipal(q);
                  q.setSql(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CODIGO = :P"));
                  q.setParam(QStringLiteral("P"), campo(cps, "PLANO").toInt());
                  q.open();
                  return q.eof() ? QString() : q.field(0)->asString().trimmed();
              },
              dataCps("A_VALIDADE"), paciente, cartao});
        titulo_("Dados do Contratado Executante");
        fila({{60, "13 -Código na Operadora / CNPJ "}, {170, "14 -Nome do Contratado"}, {0, "15 - Código CNES"}}, {contratado, razao, cnes});
        const auto daEmpresa = [emp](const char* c) -> Valor { return [emp, c] { return campo(emp, c); }; };
        fila({{16, "16. T.L."}, {120, "17-18-19 Logradouro - Número - Complemento"}, {60, "20-Município"}, {14, "21-UF"}, {30, "22-Código IBGE"},
              {0, "23-CEP"}},
             {[] {
                  // "081" is the answer both without a configuration file and without the entry in
                  // it.
                  return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("xml"), QStringLiteral("logradouro"), QStringLiteral("081"))
                                             : QStringLiteral("081");
              },
              daEmpresa("ENDERECO"), daEmpresa("CIDADE"), daEmpresa("UF"), daEmpresa("CIDADEIBGE"), daEmpresa("CEP")});
        titulo_("Dados da Internação");
        // The two functions are captured by copy, since the parameters are references that end
        // with the call. Trimming leaves no stray space when the date or the time is missing.
        const auto comHora = [](const Valor& d, const Valor& h) -> Valor { return [d, h] { return (d() + QLatin1Char(' ') + h()).trimmed(); }; };
        fila({{40, "24 -Carácter da Internação"}, {40, "25-Tipo Acomodação Autorizada"}, {54, "26-Data/Hora da Internação"},
              {54, "27-Data/Hora da Saída Internação"}, {30, "28-Tipo Internação"}, {0, "29-Regime de Internação"}},
             {carater, tipoLeito, comHora(inicio, horaInicio), comHora(fim, horaFim), tipoInternacao, regime});
        // Field 30: the kind of obstetric admission, an "X" in its box.
        const char* obstetricos[] = {"Em gestação", "Aborto", "Transtorno materno relacionado à gravidez", "Complicação no puerpério",
                                     "Atendimento ao RN na sala de parto", "Complicação neonatal", "Baixo peso < 2,5 kg", "Parto cesáreo",
                                     "Parto Normal"};
        // Taller than a normal row, 8.8 mm, because the captions beside the small boxes wrap: they
        // start at 2.7 and may use 5.6, ending at 8.3.
        const double altoObstetrico = alto + 3;
        titulo.addLabel(0, y, L, altoObstetrico, QString()).setFrame(Frame::box(0.2));
        titulo.addLabel(0.5, y + 0.1, L - 1, 2.6, QStringLiteral("30-Se Internação Obstétrica"), legenda);
        const double w9 = L / 9;
        for (int k = 0; k < 9; ++k) {
            const double x = k * w9 + 1;
            titulo.addLabel(x, y + 2.6, 3, 3, QString()).setFrame(Frame::box(0.2));
            titulo.addExpression(x, y + 2.5, 3, 3.2, [cps, k] {
                       // The stored kinds count from 1, so a value of "3" marks the third box; a
                       // blank or unknown one marks none.
                       return campo(cps, "TIPOINTERNAOBSTR") == QString::number(k + 1) ? QStringLiteral("X") : QString();
                   })
                .setFont(valor)
                .setAlign(Align::Center);
            titulo.addLabel(x + 3.5, y + 2.7, w9 - 5, 5.6, QString::fromUtf8(obstetricos[k]), legenda).setWordWrap();
        }
        y += altoObstetrico + vao;
        fila({{44, "31-Se Óbito em Mulher"}, {38, "32-Se óbito neonatal"}, {38, "Qtde óbito neonatal tardio"}, {40, "33 - Nº Decl. Nasc. Vivos"},
              {42, "34 - Qtde. Nasc. Vivos a Termo"}, {38, "35 - Qtde. Nasc. Mortos"}, {0, "36-Qtde. Nasc. Vivos Prematuro"}},
             {de("OBTOMULHER"), de("OBTONEONATAL"), de("OBTONEONATALTARDIO"), de("NASCIDOVIVOS"), de("QUANTNASCVIVOS"), de("QUANTNASCMORTOS"),
              de("QUANTNASCPREMAT")});
        nota(0.5, 140, "1-Grávida  2-até 42 dias após término gestação  3-de 43 dias a 12 meses após término gestação");
        y += 2.4;
        titulo_("Dados da Saída da Internação");
        fila({{26, "37-Cid 10 Principal"}, {20, "38-Cid 10 (2)"}, {20, "39-Cid 10 (3)"}, {20, "40-Cid 10 (4)"}, {60, "41-Indicador de Acidente"},
              {30, "42-Motivo Saida"}, {30, "43-Cid Obito"}, {0, "44-Certidão de Obito"}},
             {de("A_CID"), vazio, vazio, vazio, de("INDICAACIDENTE"), motivoSaida, obito("CIDOBITO"), obito("NUMEROOBITO")});
        // 86 is the left edge of box 41, after widths of 26 and three times 20, so these widths
        // and the legend move together.
        nota(86, 140, "0 - Acidente ou doença relacionado ao trabalho  1 - Trânsito   2 - Outros ");
        y += 2.4;
    }
    // The title band was created with no height; it gets its real one only now that the last row
    // is placed.
    titulo.height = y + 0.5;
}

// Puts the professionals into the page footer, a fixed number of them on each page, and continues
// the list on the next. The cells are laid once per slot and look up, while printing, which member
// falls to their slot on the current page. Outside the 3.x layout the footer also shrinks to the
// lines it uses.
void TGuiaTissInternacao::equipeNoRodape(report::Band& rod)
{
    using namespace report;
    const double L = m_relatorio->page().bodyWidth();
    const bool v3 = m_layout == QStringLiteral("TFichaTissResumoInternacao_3_00_01");
    const bool antigo = m_layout == QStringLiteral("TFicha_InternaTISS");
    // The same figures as in monta, which counts the extra pages from them.
    const int porPagina = v3 ? 8 : 5;
    const int n0 = antigo ? 57 : 46;
    // Heading and captions take 10 mm, each member 4, and 6 are left below: 36 mm for five lines
    // and 48 for eight.
    const double altura = 10 + 4 * porPagina + 6;
    // The team block goes above the footer's own lines.
    for (const auto& it : rod.items()) it->rect.translate(0, altura);
    rod.height += altura;
    rod.beforePrint = [this, porPagina](Band&) {
        // Sets the slice of m_equipe for this page and then moves the cursor past it. With 12
        // members and the cursor at 10, the page shows 2 and the cursor ends at 12.
        m_inicioDaPagina = m_proximoDaEquipe;
        // The sizes are unsigned: the inner minimum keeps the subtraction from going below zero
        // once the list is used up.
        m_linhasDaPagina = std::min<size_t>(porPagina, m_equipe.size() - std::min(m_equipe.size(), m_proximoDaEquipe));
        m_proximoDaEquipe += m_linhasDaPagina;
        return true;
    };
    const Font titulo(QStringLiteral("Arial"), 8, true);
    const Font pequena(QStringLiteral("Arial"), 6, true);
    const Font normal(QStringLiteral("Arial"), 7);
    rod.addLabel(0, 0, L, 4.5, QStringLiteral("Identificação da Equipe"), titulo);
    struct Coluna {
        double x, w;
        const char* titulo;
    };
    const Coluna col[] = {{0, 16, "Seq.Ref"},  {17, 14, "Gr.Part."},           {32, 46, "Código na Operadora/CPF"},
                          {79, 90, "Nome do Profissional"}, {170, 24, "Conselho Prof."}, {195, 30, "Número Conselho"},
                          {226, 10, "UF"},       {237, L - 237, v3 ? "CBO" : "CPF"}};
    // Captions run from 57 to 64 in the earlier layout and from 46 to 53 in the others.
    for (int c = 0; c < 8; ++c)
        rod.addLabel(col[c].x, 5, col[c].w, 4, QString::number(n0 + c) + QLatin1Char('-') + QString::fromUtf8(col[c].titulo), pequena);
    // The items of each team line, for the pages that show fewer lines.
    std::vector<std::vector<Item*>> itensDaLinha(static_cast<size_t>(porPagina));
    for (int k = 0; k < porPagina; ++k) {
        // Remembers how many items the footer had, so that those added for this slot can be
        // gathered at the end of the loop.
        const size_t antes = rod.items().size();
        const double y = 9.5 + 4 * k;
        const auto celula = [&](int c, std::function<QString(const Profissional&)> f) {
            rod.addExpression(col[c].x, y, col[c].w, 4, [this, k, f = std::move(f)] {
                   // The test comes before the access: an unused slot would otherwise read past
                   // the end of m_equipe.
                   return static_cast<size_t>(k) < m_linhasDaPagina ? f(m_equipe[m_inicioDaPagina + k]) : QString();
               }).font = normal;
        };
        rod.addExpression(col[0].x, y, col[0].w, 4, [this, k] {
               // Numbers run on across the pages: with five a page, the second page starts at 6.
               return static_cast<size_t>(k) < m_linhasDaPagina ? QString::number(m_inicioDaPagina + k + 1) : QString();
           }).font = normal;
        celula(1, [](const Profissional& p) { return p.grau; });
        celula(2, [](const Profissional& p) { return p.operadora; });
        celula(3, [](const Profissional& p) { return p.nome; });
        celula(4, [](const Profissional& p) { return p.conselho; });
        celula(5, [](const Profissional& p) { return p.numero; });
        celula(6, [](const Profissional& p) { return p.uf; });
        celula(7, [](const Profissional& p) { return p.cpfOuCbo; });
        for (size_t i = antes; i < rod.items().size(); ++i) itensDaLinha[static_cast<size_t>(k)].push_back(rod.items()[i].get());
    }
    // The billing type: "T" in the "Total" box, "P" in the "Parcial" box.
    if (!v3) {
        // Just under the last team line, at 30 mm for five lines.
        const double y = 10 + 4 * porPagina;
        rod.addLabel(0, y, 40, 4, QString::number(antigo ? 73 : 54) + QStringLiteral("-Tipo de Faturamento"), pequena);
        rod.addLabel(42, y, 12, 4, QStringLiteral("Total"), pequena);
        rod.addExpression(55, y, 5, 4, [this] { return m_tipoFatura == QLatin1String("T") ? m_tipoFatura : QString(); }).font = titulo;
        rod.addLabel(62, y, 12, 4, QStringLiteral("Parcial"), pequena);
        rod.addExpression(75, y, 5, 4, [this] { return m_tipoFatura == QLatin1String("P") ? m_tipoFatura : QString(); }).font = titulo;
    }
    // The 4.01.00 and earlier layouts: a page's footer is as tall as the
    // team lines it fills (its title and captions stay), so a page with
    // fewer professionals shows no empty lines and its procedure lines take
    // the room. The 3.x footer keeps its eight lines on every page. The page
    // header sets it, before the page measures its body.
    if (v3) return;
    // Taken after everything is in place. The positions and heights of each page are worked out
    // from these full values, so the shrinking does not add up from page to page.
    const double alturaCheia = rod.height;
    // Separates the team lines from what stands below them. With five lines the limit is 29.49:
    // the fifth line at 25.5 stays out and the billing type at 30 is in. The hundredth absorbs
    // rounding.
    const double abaixoDasLinhas = 9.5 + 4 * porPagina - 0.01;
    std::vector<std::pair<Item*, double>> abaixo;
    for (const auto& it : rod.items())
        if (it->rect.top() >= abaixoDasLinhas) abaixo.emplace_back(it.get(), it->rect.top());
    Band* cabecalho = m_relatorio->band(BandType::PageHeader);
    if (!cabecalho) return;
    // Runs in front of the header's earlier handler, which is kept and decides whether the header
    // prints. The lists are captured by copy because they end with this method, while the footer
    // belongs to the report and is held by reference.
    cabecalho->beforePrint = [this, &rod, porPagina, alturaCheia, itensDaLinha, abaixo, antes = cabecalho->beforePrint](Band& b) {
        // Counted from the page number, since the footer that moves the cursor has not printed
        // yet. On page 3 with five a page, 10 members are done; of 12 there remain 2, and the
        // footer gets 3 * 4 = 12 mm lower.
        const size_t ja = static_cast<size_t>(porPagina) * static_cast<size_t>(std::max(0, m_relatorio->pageNumber() - 1));
        const size_t linhas = std::min<size_t>(porPagina, m_equipe.size() - std::min(m_equipe.size(), ja));
        const double menos = 4.0 * static_cast<double>(static_cast<size_t>(porPagina) - linhas);
        rod.height = alturaCheia - menos;
        // Lines are shown again as well as hidden, because the same items serve each page.
        for (size_t k = 0; k < itensDaLinha.size(); ++k)
            for (Item* i : itensDaLinha[k]) i->visible = k < linhas;
        for (const auto& [item, y] : abaixo) item->rect.moveTop(y - menos);
        return antes ? antes(b) : true;
    };
}

// Reads the professionals of the marked treatments into m_equipe, in the order the footer lists
// them. Professionals without a CPF are left out, as are the items of service types T, D, N, A and
// G. It runs its own query and uses the options kept by Prepara.
void TGuiaTissInternacao::preparaEquipe()
{
    m_equipe.clear();
    const bool v3 = m_layout == QStringLiteral("TFichaTissResumoInternacao_3_00_01");
    db::Query q;
    NaPrincipal(q);
    const QString lista = conta::listaChaves(q, m_opcoes.tratamentos, QStringLiteral("T"));
    // One line per item for the insurer that wants the team item by item
    // (type 26 with CAMEDEquipeItemaItem); in the services' order when the
    // company asks, each professional (and degree) then at his first item.
    const bool itemAItem = regras.tipoConvenio == 26 && LeParametro(QStringLiteral("CAMEDEquipeItemaItem")) == QStringLiteral("S");
    const bool porServico = LeParametro(QStringLiteral("OrdemGuiaCamedEquipe")) == QStringLiteral("S") ||
                            LeParametro(QStringLiteral("OrdemGuiaResuIntEquipe")) == QStringLiteral("S");
    // With distinct, each professional and degree gives one row; the 3.x layout also tells them
    // apart by speciality, since the column is selected. The item-by-item list wants the repeats,
    // and the services' order sorts by columns that are not selected, so both do without distinct.
    QStringList sql{
        (itemAItem || porServico ? QStringLiteral("select ") : QStringLiteral("select distinct ")) +
            QStringLiteral("inter3.a_medicos, inter3.grauparticipacao, medicos.a_nome, medicos.a_cpf, medicos.tipoconselho, "
                           "medicos.a_cremeb, medicos.ufcremeb, medicos.unimed") +
            (v3 ? QStringLiteral(", inter3.codesp from inter3") : QStringLiteral(" from inter3")),
        QStringLiteral("inner join inter2 on (inter2.codigoint = inter3.codigoint and inter2.tratamento = inter3.tratamento)"),
        QStringLiteral("inner join medicos on (medicos.a_medicos = inter3.a_medicos) inner join servicos on (servicos.codigoserv = "
                       "inter3.codigoserv)"),
        QStringLiteral("where inter3.codigoint = :CODIGOINT and (medicos.a_cpf is not null)"),
        QStringLiteral("and inter2.tratamento in ") + lista + QStringLiteral(" and (not Servicos.a_tipo in ('T','D','N', 'A','G'))")};
    // Extends the last condition, so it has to run before the order is appended.
    if (LeParametro(QStringLiteral("TiraMedicoDifS")) == QStringLiteral("S")) sql.last() += QStringLiteral(" and (inter3.cobrar = 'S')");
    // When both options are on, the services' order wins over the order by degree.
    sql << (porServico ? QStringLiteral("order by Servicos.ORDEM, Servicos.A_NOME, Medicos.ESPECIAL, Inter3.A_MEDICOS, Inter3.INTER3NO")
                       : itemAItem ? QStringLiteral("order by inter3.GRAUPARTICIPACAO, medicos.a_nome, inter3.INTER3NO")
                                   : QStringLiteral("order by inter3.GRAUPARTICIPACAO, medicos.a_nome"));
    q.setSql(sql);
    q.setParam(QStringLiteral("CODIGOINT"), m_opcoes.atendimento);
    q.open();
    const int tipo = regras.tipoConvenio;
    // Types 3 and 27 count as cooperatives in every layout. The 3.x layout also lets a setting of
    // the single insurer put it in this group, in order to print the CPF in the field.
    const bool cooperativa = tipo == 3 || tipo == 27 ||
                             (v3 && LeParametroSistema(QStringLiteral("CONVENIO") + campo(DadosConvenios()->Convenio, "CONVENIO"),
                                                       QStringLiteral("IMPRIMECPFCAMPO48_RESUMOINT")) == QStringLiteral("S"));
    const QString codCred = campo(DadosConvenios()->Convenio, "CODCRED");
    const QString cnpj = campo(DadosEmpresa()->Empresas, "CNPJ");
    QSet<QString> vistos;
    for (q.first(); !q.eof(); q.next()) {
        // Does what distinct would have done, but keeps the order: the first row of a professional
        // and degree stays, later ones are skipped. When the list goes item by item, repeats are
        // wanted and nothing is skipped.
        if (porServico && !itemAItem) {
            const QString chave = campo(&q, "A_MEDICOS") + QLatin1Char('|') + campo(&q, "GRAUPARTICIPACAO") +
                                  (v3 ? QLatin1Char('|') + campo(&q, "CODESP") : QString());
            if (vistos.contains(chave)) continue;
            vistos.insert(chave);
        }
        // Filled by position, so the values follow the order of the fields in Profissional. The
        // second, the code at the insurer, is left empty and decided below; the last holds the CPF
        // for now.
        Profissional p{campo(&q, "GRAUPARTICIPACAO"), {}, campo(&q, "A_NOME"), campo(&q, "TIPOCONSELHO"),
                       campo(&q, "A_CREMEB"), campo(&q, "UFCREMEB"), campo(&q, "A_CPF")};
        // Field 48: the cooperative code for a cooperative insurer, else the
        // hospital's provider code at the insurer, else the company's CNPJ.
        const QString unimed = campo(&q, "UNIMED").trimmed();
        // The 3.x layouts: the cooperative code only for a cooperative's own
        // types (3 and 27), else the CPF (also where the insurer asks for it).
        if (cooperativa && v3) p.operadora = !unimed.isEmpty() && (tipo == 3 || tipo == 27) ? unimed : p.cpfOuCbo;
        else if (cooperativa) p.operadora = unimed;
        else p.operadora = !codCred.isEmpty() ? codCred : cnpj;
        // In the 3.x layout the last column shows the fifth item of the guide data instead of the
        // CPF. This must follow the choice of the operator code, which may still need the CPF held
        // in that field. When the list is shorter, value(4) gives an empty text.
        if (v3) {
            QStringList dados;
            core::DadosProfissionalGuia(campo(&q, "A_MEDICOS").toInt(), campo(&q, "CODESP"), campo(DadosAtendimento()->CPS1, "ESPECIALIDADE"), dados);
            p.cpfOuCbo = dados.value(4);
        }
        m_equipe.push_back(p);
    }
}

// Finds, before printing, the sums of each run of equal materials and stores them under the key of
// the run's last row. Documento clears the map first. It relies on the SQL set by Prepara and on
// its order.
void TGuiaTissInternacao::preparaCondensadoMatMed()
{
    // The same statement per marked part, read ahead: each run of rows of
    // one item ends on the row that prints it.
    for (const int tratamento : m_opcoes.tratamentos) {
        // A separate query on the same connection and transaction, so the cursor of Inter32 and
        // its link to the parts stay untouched.
        db::Query q(Inter32->database(), Inter32->transaction());
        q.setSql(Inter32->sql());
        // Both keys are bound by hand, as this query has no master source to supply them.
        q.setParam(QStringLiteral("CODIGOINT"), m_opcoes.atendimento);
        q.setParam(QStringLiteral("TRATAMENTO"), tratamento);
        if (!m_opcoes.tudo) conta::ligaPeriodo(q, m_opcoes);
        q.open();
        // Zero means that no row has been read yet. The variables start anew for each treatment,
        // so a run does not extend from one part into the next.
        int chave = 0;
        QString item;
        double quantidade = 0, total = 0;
        for (q.first(); !q.eof(); q.next()) {
            const QString codigo = campo(&q, "CODIGOMM");
            // A change of item closes the run on the row before. Rows 11 and 12 of one item with 2
            // and 3 units, then row 13 of another with 1, give 5 units under key 12 and 1 under
            // key 13.
            if (chave != 0 && codigo != item) {
                m_matNaChave[chave] = {quantidade, total};
                quantidade = total = 0;
            }
            item = codigo;
            chave = campo(&q, "INTER3NO").toInt();
            quantidade += numero(&q, "QUANTIDADE");
            total += numero(&q, "TOTAL");
        }
        // The last run has no following row to close it. Without rows the key is still zero and
        // nothing is stored.
        if (chave != 0) m_matNaChave[chave] = {quantidade, total};
    }
}
