/*
 * Builds the printed lists of the appointment book: a caller hands a report object a WHERE clause
 * with its parameters, or a period, and Documento() turns the query's rows into a laid-out
 * document. condicaoPeriodo and ordemPeriodo write the condition and the order, relDefine loads
 * them into the query, and the layout then walks the rows through bands grouped by professional,
 * date, insurer or specialty. Print callbacks share counters through a reference-counted state
 * object, so a callback has to update them before the band's expressions read them. The grouping
 * depends on the sort order, so the grouped columns have to stay together in it. Where the query
 * has no rows, Documento() returns an empty document.
 */
#include "scheduling/RelatoriosMarcacao.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <functional>

#include "core/Datas.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "data/ArquivosValores.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/ui/Colors.h"
#include "scheduling/ImpressosMarcacao.h"

namespace relmarc {

namespace {

// The queries run on the shared billing connection and its transaction, so a report reads within
// the same transaction as the rest of the program that uses TransFatura.
std::unique_ptr<db::Query> relNovaQuery()
{
    return std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
}

QString relCampo(db::Query* q, const char* nome) { return db::columnText(q, nome); }

// A missing column and a NULL both give 0. The callers rely on this when they test CODIGOPAC
// against 0 to tell a slot without a registered patient.
int relInteiro(db::Query* q, const char* nome)
{
    db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asInteger() : 0;
}

// A missing column or a NULL gives an invalid QDate, which relDataCurta prints as an empty text;
// callers test isValid() before working out an age.
QDate relData(db::Query* q, const char* nome)
{
    db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asDateTime().date() : QDate();
}

QString relDataCurta(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Loads the query without opening it; Documento() does that. The query is closed and its old
// parameters dropped first, so values of a previous selection cannot linger beside the new SQL.
// Parameters are set after the text because they belong to the markers in it. The order of the
// lines matters: select and joins, then the condition, then the sort or grouping.
void relDefine(db::Query& q, const QStringList& select, const QString& where, const Parametros& p, const QString& ordem)
{
    q.close();
    q.clearParams();
    QStringList l = select;
    l << where << ordem;
    q.setSql(l);
    for (const auto& par : p) q.setParam(par.first, par.second);
}

// The colours are configured as text. One that cannot be read falls back to the given default
// instead of leaving the report with an invalid colour.
QColor relCor(const QString& texto, const QColor& padrao)
{
    bool ok = false;
    const QColor c = ui::colorFromString(texto, &ok);
    return ok && c.isValid() ? c : padrao;
}

// The company heading, the title and the period.
void relTitulo(report::Report& r, double L, const Rotulos& t, const impmarc::Empresa& e, bool periodo = true)
{
    using namespace report;
    // The period row sits at 28 mm, so a heading without it can be 5 mm shorter. The closing rule
    // is placed from the band's height and follows either case: at 33 of 34, or at 28 of 29.
    Band& b = r.addBand(BandType::Title, periodo ? 34 : 29);
    // With a logo the text moves 32 mm to the right, clear of the 30 mm image; without one it
    // starts at the margin.
    const double x = e.logo.isNull() ? 0 : 32;
    if (!e.logo.isNull()) b.addImage(0, 0, 30, 20, e.logo);
    const Font rot(QStringLiteral("Arial"), 7, true);
    const Font val(QStringLiteral("Arial"), 8);
    b.addLabel(x, 0, L - x, 6, e.razaoSocial, Font(QStringLiteral("Arial"), 12, true));
    b.addLabel(x, 7, 18, 4, QStringLiteral("Endereço:"), rot);
    // The width keeps the left block off the right one: it starts at x + 18 and ends at L - 62
    // whatever x is, while the CNPJ and telephone labels start at L - 60.
    b.addLabel(x + 18, 7, L - x - 80, 4, e.endereco, val);
    b.addLabel(x, 11, 18, 4, QStringLiteral("Cidade..:"), rot);
    b.addLabel(x + 18, 11, L - x - 80, 4, e.cidade.isEmpty() ? QString() : e.cidade + QLatin1Char('/') + e.uf, val);
    b.addLabel(x, 15, 18, 4, QStringLiteral("E-mail..:"), rot);
    b.addLabel(x + 18, 15, L - x - 80, 4, e.email, val);
    b.addLabel(L - 60, 7, 16, 4, QStringLiteral("CNPJ:"), rot);
    b.addLabel(L - 44, 7, 44, 4, e.cnpj, val);
    b.addLabel(L - 60, 11, 16, 4, QStringLiteral("Telefone:"), rot);
    b.addLabel(L - 44, 11, 44, 4, e.telefone, val);
    b.addLabel(0, 21, L, 7, t.w_Titulo, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    if (periodo) {
        b.addLabel(L / 2 - 40, 28, 10, 4.5, QStringLiteral("Data:"), rot);
        b.addLabel(L / 2 - 30, 28, 25, 4.5, t.w_DataInicial, val);
        b.addLabel(L / 2 - 4, 28, 8, 4.5, QStringLiteral("até"), rot);
        b.addLabel(L / 2 + 5, 28, 25, 4.5, t.w_DataFinal, val);
    }
    b.addShape(0, b.height - 1, L, 0.4, ShapeType::HorizontalLine);
}

// Closing strip of the page: time, date, page number, logged user and form name on the first line,
// and the two configurable footer texts on the second, each with half the width.
void relRodape(report::Report& r, double L, const Rotulos& t, const QString& nomeForm, const QColor& cor)
{
    using namespace report;
    Band& p = r.addBand(BandType::PageFooter, 9);
    const Font f(QStringLiteral("Arial"), 7);
    p.addShape(0, 0, L, 0.4, ShapeType::HorizontalLine).color = cor;
    p.addSystemData(0, 1, 14, 3.5, SystemData::Time).setFont(f);
    p.addSystemData(14, 1, 20, 3.5, SystemData::Date).setFont(f);
    p.addSystemData(36, 1, 25, 3.5, SystemData::PageNumber, QStringLiteral("Página %1")).setFont(f);
    p.addLabel(62, 1, 70, 3.5, NomeUsuarioLogado(), f);
    p.addLabel(L - 45, 1, 45, 3.5, nomeForm, f).setAlign(Align::Right);
    p.addLabel(0, 4.5, L / 2, 3.5, t.w_Rodape1, f);
    p.addLabel(L / 2, 4.5, L / 2, 3.5, t.w_Rodape2, f).setAlign(Align::Right);
}

// The professional heading of the lists: box with name and second line.
report::Band& relCabecalhoMedico(report::Report& r, double L, const QColor& cor, std::function<QString()> segunda)
{
    using namespace report;
    // Starts a new group when A_MEDICOS changes, so the rows of one professional must come
    // together in the sort. The band is returned so that a report can set its own height or page
    // break; `segunda` supplies the text to the right of the name and runs while printing, on the
    // current row.
    Band& g = r.addGroupHeader(10, QStringLiteral("A_MEDICOS"));
    g.addLabel(0, 1, 22, 5, QStringLiteral("Profissional:"), Font(QStringLiteral("Arial"), 9, true)).color = cor;
    g.addDbText(22, 1, 110, 5, QStringLiteral("MED_NOME")).setFont(Font(QStringLiteral("Arial"), 10, true)).color = cor;
    g.addExpression(135, 1, L - 135, 5, std::move(segunda)).setFont(Font(QStringLiteral("Arial"), 9)).color = cor;
    g.addShape(0, 7, L, 0.4, ShapeType::HorizontalLine).color = cor;
    return g;
}

report::Band& relCabecalhoData(report::Report& r, const QColor& cor, double altura = 8)
{
    using namespace report;
    // The date group has to be added after the professional's to be nested inside it. The data set
    // is taken from the report here and kept by the expression, so setDataSet must have been
    // called before this function.
    Band& d = r.addGroupHeader(altura, QStringLiteral("DATA"));
    ShapeItem& ponto = d.addShape(0, 1.5, 3.5, 3.5, ShapeType::Ellipse);
    ponto.background = cor;
    ponto.color = cor;
    d.addExpression(5, 1, 40, 5, [ds = r.dataSet()] { return relDataCurta(relData(ds, "DATA")); })
        .setFont(Font(QStringLiteral("Arial"), 10, true))
        .color = cor;
    return d;
}

// DATA and HORA are cast so that the grouping by day and the hour column work on a plain date and
// a plain time. The text ends in a comma and is only valid SQL when kRelSelectNomes follows it.
const char* const kRelSelectMarcacao =
    "SELECT M.NUMERO, M.PACIENTE, M.STATUS, CAST(M.DATA AS DATE) AS DATA, M.OBSERVACAO, M.TELEFONE, M.TELEFONEAUX, "
    "CAST(M.HORA AS TIME) AS HORA, M.CONVENIO, M.A_MEDICOS, M.TIPO, M.CODIGOPAC, M.CADASTRADOEM, M.CODIGO, M.DATA2, "
    "M.CONFIRMADO, M.USER2, M.DATAUSER2, M.ACOMPANHANTE, M.UNIDADENEGOCIO,";
// Relationship, specialty and business unit come from subselects limited to one row, so a repeated
// code in those tables cannot multiply the appointments. GAVETA falls back to GAVETA1 when it is
// NULL.
const char* const kRelSelectNomes =
    "Convenio.A_NOME AS CONV_NOME, S.CODIGOSERV, S.A_NOME AS SERV_NOME, Usuarios.A_NOME AS USU_NOME, U2.A_NOME AS USU2_NOME, "
    "Paciente.A_NOME AS PAC_NOME, Paciente.MATRICULA, Paciente.NASC, Paciente.TELEFONE AS PAC_TELEFONE, Paciente.CELULAR AS PAC_CELULAR, "
    "Paciente.SEGURADO, Paciente.IDENTIDADE, Paciente.A_CPF, Paciente.CERTIDAONASC, COALESCE(Paciente.GAVETA, Paciente.GAVETA1) AS GAVETA, "
    "(SELECT FIRST 1 PR.NOME FROM PARENTESCO PR WHERE PR.CODIGO = Paciente.PARENTE) AS PARENTE_NOME, "
    "Medicos.A_NOME AS MED_NOME, Medicos.ESPECIAL, Medicos.OBSERVACAO AS MED_OBS, Medicos.OPCAOTELMARC, G.A_NOMEGRUPO, "
    "(SELECT FIRST 1 E.NOME FROM ESPECIALIDADE E WHERE E.CODESP = Medicos.ESPECIAL) AS ESPEC_NOME, "
    "(SELECT FIRST 1 UN.NOME FROM UNIDADENEGOCIO UN WHERE UN.CODIGO = M.UNIDADENEGOCIO) AS UND_NOME";
// The joins are outer ones because a free slot has no patient, insurer or procedure and must still
// be listed. The aliases, such as M and Medicos, are used by the conditions and sort orders built
// elsewhere, so renaming one breaks them.
const char* const kRelFrom =
    "FROM MARCACAO M LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = M.CODIGOPAC) "
    "LEFT JOIN CONVENIO Convenio ON (M.CONVENIO = Convenio.CONVENIO) "
    "LEFT JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = M.A_MEDICOS) LEFT JOIN GRUPOMED G ON (G.A_GRUPOM = Medicos.A_GRUPOM) "
    "LEFT JOIN SERVICOS S ON (M.CODIGOPROC = S.CODIGOSERV) LEFT JOIN USUARIOS Usuarios ON (M.CODIGO = Usuarios.CODIGO) "
    "LEFT JOIN USUARIOS U2 ON (M.USER2 = U2.CODIGO)";

QStringList relSelectPadrao()
{
    return {QLatin1String(kRelSelectMarcacao), QLatin1String(kRelSelectNomes), QLatin1String(kRelFrom)};
}

// The name puts the professionals in alphabetical order, and the code after it keeps two
// professionals of the same name from mixing their rows, which would split the groups.
QString relOrdemPadrao() { return QStringLiteral("ORDER BY Medicos.A_NOME, M.A_MEDICOS, M.DATA, M.HORA"); }

}  // namespace

// ---- the filter's condition

Condicao condicaoPeriodo(const Selecao& s, Passo passo)
{
    // Only fixed text goes into the SQL; the selected values travel as parameters. Each optional
    // part appends its text and its parameter together, so a marker never stays without a value
    // nor a value without a marker.
    Condicao c;
    QString& t = c.texto;
    const auto p = [&c](const char* nome, const QVariant& v) { c.parametros.append({QLatin1String(nome), v}); };
    // The list of appointments not carried out uses only the period and the group of
    // professionals. It returns here, so the professional, hour, insurer, slot and unit choices of
    // the selection have no effect on it.
    if (passo == Passo::NaoRealizada) {
        t = QStringLiteral("WHERE M.DATA BETWEEN :F_DATA1 AND :F_DATA2 AND M.STATUS IN (0, 9, 14)");
        p("F_DATA1", s.data1);
        p("F_DATA2", s.data2);
        // A group that is absent or NULL means no restriction by group, so neither the text nor
        // the parameter is added.
        if (s.grupo.isValid() && !s.grupo.isNull()) {
            t += QStringLiteral(" AND Medicos.A_GRUPOM = :F_GRUPO");
            p("F_GRUPO", s.grupo);
        }
        return c;
    }
    // Both ends of each range are included: 08:00 to 12:00 also takes the slot at 12:00. The hour
    // is cast to a time so that a date part in the column cannot disturb the comparison.
    t = QStringLiteral("WHERE M.A_MEDICOS >= :F_MED1 AND M.A_MEDICOS <= :F_MED2 AND M.DATA >= :F_DATA1 AND M.DATA <= :F_DATA2 "
                       "AND CAST(M.HORA AS TIME) >= :F_HORA1 AND CAST(M.HORA AS TIME) <= :F_HORA2");
    p("F_MED1", s.medico1);
    p("F_MED2", s.medico2);
    p("F_DATA1", s.data1);
    p("F_DATA2", s.data2);
    p("F_HORA1", s.hora1);
    p("F_HORA2", s.hora2);
    if (s.grupo.isValid() && !s.grupo.isNull()) {
        t += QStringLiteral(" AND Medicos.A_GRUPOM = :F_GRUPO");
        p("F_GRUPO", s.grupo);
    }
    // The insurer range is added only on request. A slot whose insurer is NULL fails both
    // comparisons, so free slots drop out as soon as a range is used.
    if (!s.todosConvenios) {
        t += QStringLiteral(" AND M.CONVENIO >= :F_CONV1 AND M.CONVENIO <= :F_CONV2");
        p("F_CONV1", s.convenio1);
        p("F_CONV2", s.convenio2);
    }
    // Blocked slots: the main list leaves them out when the box is ticked,
    // the protocol list and the scratch sheets when it is not.
    const bool semTravadas = passo == Passo::Lista ? s.agendasTravadas : !s.agendasTravadas;
    // The NULL test is needed because in SQL a NULL compared with <> is not true; without it,
    // slots that have no ESTADO at all would disappear together with the blocked ones.
    if (semTravadas) t += QStringLiteral(" AND ((M.ESTADO IS NULL) OR (M.ESTADO <> 'Ï'))");
    // The scratch sheets ignore the free or filled choice, because their own detail band already
    // skips slots without a patient code. Any value other than Vagos or Preenchidos adds no
    // condition, so both kinds are listed.
    if (passo != Passo::Rascunho) {
        if (s.horarios == Selecao::Horarios::Vagos) t += QStringLiteral(" AND M.PACIENTE IS NULL");
        if (s.horarios == Selecao::Horarios::Preenchidos) t += QStringLiteral(" AND M.PACIENTE IS NOT NULL");
    }
    if (s.unidade.isValid() && !s.unidade.isNull()) {
        t += QStringLiteral(" AND (M.UNIDADENEGOCIO = :F_UNIDADE)");
        p("F_UNIDADE", s.unidade);
    }
    return c;
}

// Both orders keep unit, professional and date in front, which the report's groups need; only the
// last key changes, between patient code and hour. A professional's rows are therefore together
// within a unit.
QString ordemPeriodo(const Selecao& s)
{
    return s.ordenaPorPaciente ? QStringLiteral("ORDER BY M.UNIDADENEGOCIO, Medicos.A_NOME, M.A_MEDICOS, M.DATA, M.CODIGOPAC")
                               : QStringLiteral("ORDER BY M.UNIDADENEGOCIO, Medicos.A_NOME, M.A_MEDICOS, M.DATA, M.HORA");
}

// Formats up to two numbers and leaves out the blank ones. The digits are cut at fixed places,
// two, five and four, so the input must be bare digits: 11987654321 becomes (11)98765-4321. With
// both filled the results are joined by a comma; with none the text is empty.
QString telefones(const QString& a, const QString& b)
{
    QStringList l;
    for (const QString& n : {a.trimmed(), b.trimmed()})
        if (!n.isEmpty()) l << QLatin1Char('(') + n.mid(0, 2) + QLatin1Char(')') + n.mid(2, 5) + QLatin1Char('-') + n.mid(7, 4);
    return l.join(QStringLiteral(", "));
}

// The order of the tests decides the answer. Without a patient it is empty; a registration
// containing FUNC in any letter case wins over the rest; then equal patient and insured names, or
// the relationship "Titular", make a holder; whatever remains is a dependant. TRelMarcacao3
// compares its filter with these exact texts, so changing one here changes what it lists.
QString titularDependente(bool temPaciente, const QString& parente, const QString& nome, const QString& segurado,
                          const QString& matricula)
{
    if (!temPaciente) return {};
    if (matricula.contains(QLatin1String("FUNC"), Qt::CaseInsensitive)) return QStringLiteral("Funcionário");
    if (nome.trimmed() == segurado.trimmed() || parente.trimmed().compare(QLatin1String("Titular"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Titular");
    return QStringLiteral("Dependente");
}

// ---- the appointment list

TRelMarcacao::TRelMarcacao() : Query1(relNovaQuery())
{
    // Default title, used both for the printed heading and as the document's title.
    w_Titulo = QStringLiteral("Relatório de Marcação de Consulta");
}
// Defaulted here, where the complete db::Query is included: the unique_ptr needs the full type to
// destroy it.
TRelMarcacao::~TRelMarcacao() = default;

// Must be called before Documento(), which opens whatever SQL was loaded last. An empty `ordem`
// takes the default sort; a different one still has to keep professional and date together.
void TRelMarcacao::defineCondicao(const QString& where, const Parametros& p, const QString& ordem)
{
    relDefine(*Query1, relSelectPadrao(), where, p, ordem.isEmpty() ? relOrdemPadrao() : ordem);
}

report::Document TRelMarcacao::Documento()
{
    using namespace report;
    const impmarc::Empresa e = impmarc::leEmpresa();
    const QColor cor = relCor(e.corRelatorio, QColor(0, 0, 128));
    const QColor cor1 = relCor(e.corRelatorio1, QColor(0, 0, 128));
    const QString idadeNoRel = LeParametro(QStringLiteral("IdadeNoRelMarcacao"));
    db::Query* q = Query1.get();
    // Closing before opening makes each run read the appointments again, so a second preview shows
    // changes made since the first.
    q->close();
    q->open();
    // Cleared before the test for rows, so a run that finds nothing leaves zero totals and not
    // those of the previous run.
    totais = {};
    if (q->isEmpty()) return {};

    // What the bands print of the counters: filled before each band prints.
    struct Estado {
        int qtde = 0, qtdeMarcada = 0;
        Totais medico;
        QString marcadoEm, usuario;
        QStringList rodapeData, rodapeMedico;
    };
    // The callbacks are stored inside the report and share these counters, so each holds its own
    // reference to the state.
    auto st = std::make_shared<Estado>();

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    relTitulo(r, L, *this, e);

    // The record column: the registration, or the record drawer.
    const QString tipo = e.tipo;
    QString rotuloRegistro = QStringLiteral("Matrícula");
    const char* campoRegistro = "MATRICULA";
    // For types 3 and 4 only the heading changes, and the value still comes from MATRICULA.
    // Otherwise the workstation's setting marcacao/matricula "1" prints GAVETA in that column; the
    // pointer is tested first because the configuration may not be loaded.
    if (tipo == QLatin1String("3") || tipo == QLatin1String("4")) {
        rotuloRegistro = tipo == QLatin1String("3") ? QStringLiteral("CNS") : QStringLiteral("NIP");
    } else if (Arquivos::IniConfig &&
               Arquivos::IniConfig->readString(QStringLiteral("marcacao"), QStringLiteral("matricula")).trimmed() == QLatin1String("1")) {
        campoRegistro = "GAVETA";
        if (LeParametro(QStringLiteral("FichaPostoSaude")) == QLatin1String("S")) rotuloRegistro = QStringLiteral("Pront.");
    }

    // Columns (mm): the telephone takes the place of the booking date.
    const bool tel = xTelefone;
    double x = 0;
    // Hands out columns from left to right: it returns the current start and then advances by the
    // width, so the order of the calls is the order on paper.
    const auto coluna = [&x](double w) {
        const double inicio = x;
        x += w;
        return inicio;
    };
    // A width of 0 takes a column out without moving its neighbours. Without telephones the
    // booking column runs from 90 to 108 and the observation starts at 228; with them the
    // telephone runs from 90 to 130 and the observation starts at 250. The observation asks for 0
    // because it gets what is left of the line.
    const double xOrd = coluna(8), xHora = coluna(10), xCod = coluna(14), xPac = coluna(58), xMarc = coluna(tel ? 0 : 18),
                 xTel = coluna(tel ? 40 : 0), xConv = coluna(30), xProc = coluna(42), xUser = coluna(22), xReg = coluna(18),
                 xPA = coluna(8), xObs = coluna(0);
    const double wObs = L - xObs;
    std::vector<Item*> opcionais;   // telephone and record: hidden for professionals with OPCAOTELMARC "N"

    // The professionals-only mode prints the headings as a plain list: in black, with the
    // professional's own note in place of the group name, and without a page break between
    // professionals.
    const QColor corMedico = somenteProfissionais ? QColor(Qt::black) : cor;
    Band& gm = relCabecalhoMedico(r, L, corMedico, [this, q] {
        return somenteProfissionais ? relCampo(q, "MED_OBS") : relCampo(q, "A_NOMEGRUPO");
    });
    // The helper's 10 mm are raised to 13 because the specialty line added below its rule reaches
    // 12.5 mm.
    gm.height = 13;
    gm.addExpression(0, 8, L, 4.5, [q] { return relCampo(q, "ESPEC_NOME"); }).setFont(Font(QStringLiteral("Arial"), 8, true));
    gm.forceNewPage = !somenteProfissionais && pulaPagina;

    Band& gd = relCabecalhoData(r, cor1, 7);
    // Returning false suppresses the band. The synthetic and the professionals-only modes drop the
    // date headings this way, as they do the detail rows and the date footers.
    gd.beforePrint = [this](Band&) { return !w_Sintetico && !somenteProfissionais; };
    Band& ch = gd.addChild(5);
    const Font fc(QStringLiteral("Arial"), 7, true);
    const std::pair<double, QString> cabecalhos[] = {
        {xOrd, QStringLiteral("Ord.")},     {xHora, QStringLiteral("Hora")},     {xCod, QStringLiteral("Cod. Pac.")},
        {xPac, QStringLiteral("Paciente")}, {xConv, QStringLiteral("Convênio")}, {xProc, QStringLiteral("Procedimento")},
        {xUser, QStringLiteral("User")},    {xPA, QStringLiteral("P/A")},        {xObs, QStringLiteral("Observação")}};
    for (const auto& [cx, t] : cabecalhos) ch.addLabel(cx, 0, 28, 4, t, fc);
    // IdadeNoRelMarcacao chooses what this column holds: "S" the age, "D" the birth date, anything
    // else the booking date. The detail callback makes the same choice when it fills marcadoEm, so
    // the two must be changed together.
    if (!tel)
        ch.addLabel(xMarc, 0, 18, 4,
                    idadeNoRel == QLatin1String("S")   ? QStringLiteral("Idade")
                    : idadeNoRel == QLatin1String("D") ? QStringLiteral("Dt Nasc")
                                                       : QStringLiteral("Marcado em"),
                    fc);
    if (tel) opcionais.push_back(&ch.addLabel(xTel, 0, 40, 4, tipo == QLatin1String("4") ? QStringLiteral("Categoria") : QStringLiteral("Telefone"), fc));
    opcionais.push_back(&ch.addLabel(xReg, 0, 18, 4, rotuloRegistro, fc));

    Band& det = r.addBand(BandType::Detail, 4.5);
    det.autoStretch = esticaObservacao;
    // An empty label as wide as the row carries its status colour. It is added before the texts so
    // that they are printed over it.
    Item& fundo = det.addLabel(0, 0, L, 4.5, QString());
    const Font fd(QStringLiteral("Arial"), 7);
    det.addExpression(xOrd, 0.3, 8, 4, [st] { return QString::number(st->qtde); }).setFont(fd);
    det.addExpression(xHora, 0.3, 10, 4, [q] {
        db::Field* f = q->findField(QStringLiteral("HORA"));
        return f && !f->isNull() ? f->value().toTime().toString(QStringLiteral("hh:mm")) : QString();
    }).setFont(fd);
    det.addExpression(xCod, 0.3, 14, 4, [q] { return relInteiro(q, "CODIGOPAC") ? QString::number(relInteiro(q, "CODIGOPAC")) : QString(); }).setFont(fd);
    det.addExpression(xPac, 0.3, 58, 4, [q] { return relCampo(q, "PACIENTE"); }).setFont(fd);
    if (!tel) det.addExpression(xMarc, 0.3, 18, 4, [st] { return st->marcadoEm; }).setFont(fd);
    // The numbers noted on the appointment come first. Only when both are empty are the patient's
    // telephone and mobile used; the two sources are never mixed. A slot without a name prints
    // nothing.
    if (tel)
        opcionais.push_back(&det.addExpression(xTel, 0.3, 40, 4, [q] {
                                    if (relCampo(q, "PACIENTE").isEmpty()) return QString();
                                    const QString a = relCampo(q, "TELEFONE"), b = relCampo(q, "TELEFONEAUX");
                                    return a.isEmpty() && b.isEmpty() ? telefones(relCampo(q, "PAC_TELEFONE"), relCampo(q, "PAC_CELULAR"))
                                                                      : telefones(a, b);
                                }).setFont(fd));
    det.addExpression(xConv, 0.3, 30, 4, [q] { return relCampo(q, "CONV_NOME"); }).setFont(fd);
    det.addExpression(xProc, 0.3, 42, 4, [q] { return relCampo(q, "SERV_NOME"); }).setFont(fd);
    det.addExpression(xUser, 0.3, 22, 4, [st] { return st->usuario; }).setFont(fd);
    opcionais.push_back(&det.addExpression(xReg, 0.3, 18, 4, [q, campoRegistro] { return relCampo(q, campoRegistro); }).setFont(fd));
    det.addLabel(xPA, 0.3, 8, 4, QStringLiteral("(   )"), fd);
    // With the stretch option the observation is a memo in a band that can grow, so long notes can
    // run on to more lines; otherwise it is an ordinary one-line cell. Both start 4 mm in, leaving
    // room for the 3 mm confirmation dot.
    Item& obs = esticaObservacao ? det.addMemo(xObs + 4, 0.3, wObs - 4, 4, [q] { return relCampo(q, "OBSERVACAO"); })
                                 : det.addExpression(xObs + 4, 0.3, wObs - 4, 4, [q] { return relCampo(q, "OBSERVACAO"); });
    obs.setFont(fd);
    // The confirmation mark: a filled dot before the observation.
    ShapeItem& confirmado = det.addShape(xObs, 1, 3, 3, ShapeType::Ellipse);
    confirmado.background = QColor(0, 150, 0);
    confirmado.color = QColor(0, 150, 0);

    // Runs at the start of each professional: clears that professional's totals and decides
    // whether the telephone and record columns show, in the heading as well as in the rows. Type 4
    // shows them even when OPCAOTELMARC is "N". `opcionais` is copied into the callback, so an
    // item added to the list after this line would never be hidden.
    gm.beforePrint = [st, q, opcionais, tipo](Band&) {
        st->medico = {};
        const bool mostra = relCampo(q, "OPCAOTELMARC") != QLatin1String("N") || tipo == QLatin1String("4");
        for (Item* i : opcionais) i->visible = mostra;
        return true;
    };
    // Counts the row and prepares what its expressions print. The counting comes before the return
    // value, so the totals are also right in the synthetic and professionals-only modes, where the
    // row itself is suppressed. The order number is raised first, which makes the first row of a
    // date print 1.
    det.beforePrint = [this, st, q, &fundo, &confirmado, idadeNoRel](Band&) {
        const bool comNome = !relCampo(q, "PACIENTE").isEmpty();
        ++st->qtde;
        ++totais.horarios;
        ++st->medico.horarios;
        if (comNome) {
            ++st->qtdeMarcada;
            ++totais.marcadas;
            ++st->medico.marcadas;
        }
        db::Field* fs = q->findField(QStringLiteral("STATUS"));
        // A NULL status becomes -1, which matches none of the cases below. With 0 instead, a slot
        // without a status would be counted as absenteeism.
        const int status = fs && !fs->isNull() ? fs->asInteger() : -1;
        // The label keeps its colour from one row to the next, so it is cleared before the status
        // sets a new one. Statuses 0 and 14 count as absenteeism and turn the row pink; 13 counts
        // as cancelled and stays uncoloured.
        fundo.background = QColor();
        if (status == 0 || status == 14) {
            ++totais.absenteismo;
            ++st->medico.absenteismo;
            fundo.background = QColor(255, 215, 215);
        } else if (status == 13) {
            ++totais.cancelados;
            ++st->medico.cancelados;
        } else if (status == 2 || status == 3) {
            fundo.background = QColor(188, 213, 254);
        } else if (status == 4 || status == 8) {
            fundo.background = QColor(210, 255, 210);
        }
        st->usuario.clear();
        st->marcadoEm.clear();
        if (comNome) {
            // The second user recorded on the appointment is preferred, and the first one is shown
            // only when that name is empty.
            st->usuario = relCampo(q, "USU2_NOME").isEmpty() ? relCampo(q, "USU_NOME") : relCampo(q, "USU2_NOME");
            const QDate nasc = relData(q, "NASC");
            // The age is worked out at the date of the appointment, not at the day of printing, so
            // reprinting an old list gives the same ages. The booking date falls back to the date
            // of the appointment when CADASTRADOEM is empty.
            if (idadeNoRel == QLatin1String("S"))
                st->marcadoEm = nasc.isValid() ? core::IdadeExtenso(nasc, relData(q, "DATA")).trimmed() : QString();
            else if (idadeNoRel == QLatin1String("D"))
                st->marcadoEm = relDataCurta(nasc);
            else
                st->marcadoEm = relDataCurta(relData(q, "CADASTRADOEM").isValid() ? relData(q, "CADASTRADOEM") : relData(q, "DATA"));
        }
        confirmado.visible = relCampo(q, "CONFIRMADO") == QLatin1String("S");
        return !w_Sintetico && !somenteProfissionais;
    };

    const Font fr(QStringLiteral("Arial"), 8, true);
    Band& fd1 = r.addGroupFooter(gd, 5);
    fd1.addExpression(0, 0.5, 90, 4, [st] { return st->rodapeData.value(0); }).setFont(fr);
    fd1.addExpression(90, 0.5, 110, 4, [st] { return st->rodapeData.value(1); }).setFont(fr);
    // The texts are composed before the counters go back to zero, and the footer's cells read the
    // texts. With 12 slots and 9 of them named, the footer prints 12 and 9, and the next date
    // begins again at 1. The reset also happens when the band is suppressed, as the callback runs
    // either way.
    fd1.beforePrint = [this, st](Band&) {
        st->rodapeData = {QStringLiteral("Quantidade da Data/Médico: ") + QString::number(st->qtde),
                          QStringLiteral("Quantidade Marcada da Data/Médico: ") + QString::number(st->qtdeMarcada)};
        st->qtde = 0;
        st->qtdeMarcada = 0;
        return !w_Sintetico && !somenteProfissionais;
    };
    const auto linhasTotais = [](const Totais& t) {
        return QStringList{QStringLiteral("Horários Disponibilizados: ") + QString::number(t.horarios),
                           QStringLiteral("Total Marcada: ") + QString::number(t.marcadas),
                           QStringLiteral("absenteísmo: ") + QString::number(t.absenteismo),
                           QStringLiteral("Cancelados: ") + QString::number(t.cancelados),
                           QStringLiteral("Atendimentos Realizados: ") + QString::number(t.realizados())};
    };
    // Lays out five equal cells in a band and returns the function that fills them. The cells read
    // a shared cache, so the lines are computed once per printing and not once per cell. The
    // returned function holds the cache and the source by value, because it is stored in
    // callbacks. The number of cells must match the lines of linhasTotais.
    const auto blocoTotais = [&](Band& b, std::function<QStringList()> linhas) {
        auto cache = std::make_shared<QStringList>();
        for (int i = 0; i < 5; ++i)
            b.addExpression(i * (L / 5), 1, L / 5, 4.5, [cache, i] { return cache->value(i); }).setFont(fr);
        return [cache, linhas = std::move(linhas)] { *cache = linhas(); };
    };
    Band& fm = r.addGroupFooter(gm, 7);
    fm.addShape(0, 0.5, L, 0.2, ShapeType::HorizontalLine).color = cor;
    auto enche = blocoTotais(fm, [st, linhasTotais] { return linhasTotais(st->medico); });
    // The cells are filled first and the professional's totals cleared afterwards; the other way
    // round the footer would print zeros.
    fm.beforePrint = [enche, st](Band&) {
        enche();
        st->medico = {};
        return true;
    };
    Band& sum = r.addBand(BandType::Summary, 8);
    sum.addLabel(0, 0, 40, 4, QStringLiteral("Total Geral"), fr);
    auto encheTotal = blocoTotais(sum, [this, linhasTotais] { return linhasTotais(totais); });
    // The shared block puts its cells at 1 mm, where the "Total Geral" label is. Moving only the
    // expressions down to 4 mm places them under it and leaves the label where it was.
    for (const auto& it : sum.items())
        if (it->kind() == ItemKind::Expression) it->rect.moveTop(4);
    sum.beforePrint = [encheTotal](Band&) {
        encheTotal();
        return true;
    };
    relRodape(r, L, *this, QStringLiteral("RelMarcacao"), cor);
    // The layout reads the rows and runs the callbacks, which use references to bands and items of
    // this function and the open query. That is why the query is closed only afterwards.
    Document doc = r.layout();
    q->close();
    return doc;
}

// ---- the protocol list

TRelMarcacao3::TRelMarcacao3() : Query1(relNovaQuery())
{
    w_Titulo = QStringLiteral("Protocolo de Marcação de Consulta");
}
TRelMarcacao3::~TRelMarcacao3() = default;

void TRelMarcacao3::defineCondicao(const QString& where, const Parametros& p, const QString& ordem)
{
    relDefine(*Query1, relSelectPadrao(), where, p, ordem.isEmpty() ? relOrdemPadrao() : ordem);
}

report::Document TRelMarcacao3::Documento()
{
    using namespace report;
    const impmarc::Empresa e = impmarc::leEmpresa();
    const QColor cor = relCor(e.corRelatorio, QColor(0, 0, 128));
    const QColor cor1 = relCor(e.corRelatorio1, QColor(0, 0, 128));
    // Here only "S" changes the column, to the age; with any other value, "D" included, the list
    // prints the booking date.
    const bool idade = LeParametro(QStringLiteral("IdadeNoRelMarcacao")) == QLatin1String("S");
    db::Query* q = Query1.get();
    q->close();
    q->open();
    if (q->isEmpty()) return {};
    struct Estado {
        int qtde = 0;
        QString titular, marcadoEm;
    };
    auto st = std::make_shared<Estado>();
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    relTitulo(r, L, *this, e);
    Band& gm = relCabecalhoMedico(r, L, cor, [q] { return relCampo(q, "A_NOMEGRUPO"); });
    gm.forceNewPage = true;
    Band& gd = relCabecalhoData(r, cor1, 7);
    Band& ch = gd.addChild(5);
    const Font fc(QStringLiteral("Arial"), 7, true);
    const Font fd(QStringLiteral("Arial"), 7);
    // Starts of the nine columns in mm. Each heading is 1 mm narrower than the distance to the
    // next start, so "Paciente" from 32 to 92 gets 59. The detail cells use the same starts with
    // their own widths, so a moved column needs both looked at.
    const double xs[] = {0, 8, 18, 32, 92, 112, 160, 185, 235};
    const char* const titulos[] = {"Ord.", "Hora", "Cod. Pac.", "Paciente", "Marcado em", "Procedimento", "Titular ou Dependente",
                                   "Observação", "Assinatura"};
    // Each heading in its own column.
    for (int i = 0; i < 9; ++i) ch.addLabel(xs[i], 0, (i < 8 ? xs[i + 1] : L) - xs[i] - 1, 4, QString::fromUtf8(titulos[i]), fc);
    // Names and notes at full length take the lines they need.
    Band& det = r.addBand(BandType::Detail, 6);
    det.autoStretch = true;
    det.addExpression(xs[0], 0.5, 8, 4, [st] { return QString::number(st->qtde); }).setFont(fd);
    det.addExpression(xs[1], 0.5, 10, 4, [q] {
        db::Field* f = q->findField(QStringLiteral("HORA"));
        return f && !f->isNull() ? f->value().toTime().toString(QStringLiteral("hh:mm")) : QString();
    }).setFont(fd);
    det.addExpression(xs[2], 0.5, 14, 4, [q] { return relInteiro(q, "CODIGOPAC") ? QString::number(relInteiro(q, "CODIGOPAC")) : QString(); }).setFont(fd);
    det.addExpression(xs[3], 0.5, 60, 4, [q] { return relCampo(q, "PACIENTE"); }).setFont(fd);
    det.addExpression(xs[4], 0.5, 20, 4, [st] { return st->marcadoEm; }).setFont(fd);
    det.addExpression(xs[5], 0.5, 48, 4, [q] { return relCampo(q, "SERV_NOME"); }).setFont(fd);
    det.addExpression(xs[6], 0.5, 25, 4, [st] { return st->titular; }).setFont(fd);
    det.addExpression(xs[7] + 4, 0.5, 46, 4, [q] { return relCampo(q, "OBSERVACAO"); }).setFont(fd);
    ShapeItem& confirmado = det.addShape(xs[7], 1, 3, 3, ShapeType::Ellipse);
    confirmado.background = QColor(0, 150, 0);
    confirmado.color = QColor(0, 150, 0);
    det.addShape(xs[8], 5, L - xs[8], 0.2, ShapeType::HorizontalLine);
    det.beforePrint = [this, st, q, &confirmado, &gd, idade](Band&) {
        // Worked out before the filter, because the filter compares this text. A slot without a
        // patient code has an empty text and is left out under "T", "D" and "F" alike; another
        // filter value lets every row through.
        st->titular = titularDependente(relInteiro(q, "CODIGOPAC") != 0, relCampo(q, "PARENTE_NOME"), relCampo(q, "PAC_NOME"),
                                        relCampo(q, "SEGURADO"), relCampo(q, "MATRICULA"));
        gd.forceNewPage = PulaPagina;
        const QString f = FiltroTitularDependente;
        // A row that does not match leaves before the counter is touched, so hidden rows do not
        // take an order number.
        if ((f == QLatin1String("T") && st->titular != QLatin1String("Titular")) ||
            (f == QLatin1String("D") && st->titular != QLatin1String("Dependente")) ||
            (f == QLatin1String("F") && st->titular != QStringLiteral("Funcionário")))
            return false;
        st->marcadoEm.clear();
        // The booking date here comes from CADASTRADOEM alone and stays blank when that is empty,
        // unlike the main list, which then falls back to the date of the appointment.
        if (!relCampo(q, "PACIENTE").isEmpty())
            st->marcadoEm = idade ? (relData(q, "NASC").isValid() ? core::IdadeExtenso(relData(q, "NASC"), relData(q, "DATA")).trimmed() : QString())
                                  : relDataCurta(relData(q, "CADASTRADOEM"));
        confirmado.visible = relCampo(q, "CONFIRMADO") == QLatin1String("S");
        // The number in the first column counts confirmed appointments, so it advances only on a
        // row that shows the confirmation dot.
        if (confirmado.visible) ++st->qtde;
        return true;
    };
    // Off at the start, so the first date does not ask for a page of its own after the heading.
    // The first detail row then copies PulaPagina into the band, and the option takes effect from
    // the second date on.
    gd.forceNewPage = false;
    relRodape(r, L, *this, QStringLiteral("RelMarcacao3"), cor);
    Document doc = r.layout();
    q->close();
    return doc;
}

// ---- the scratch sheets

TRelMarcacaoRascunho::TRelMarcacaoRascunho() : Query1(relNovaQuery()) {}
TRelMarcacaoRascunho::~TRelMarcacaoRascunho() = default;

void TRelMarcacaoRascunho::defineCondicao(const QString& where, const Parametros& p, const QString& ordem)
{
    relDefine(*Query1, relSelectPadrao(), where, p, ordem.isEmpty() ? relOrdemPadrao() : ordem);
}

report::Document TRelMarcacaoRascunho::Documento()
{
    using namespace report;
    // This report has no heading, groups or footer: the whole sheet is given to the detail boxes,
    // and the selection's order decides their sequence.
    db::Query* q = Query1.get();
    q->close();
    q->open();
    if (q->isEmpty()) return {};
    Report r;
    r.title = QStringLiteral("Rascunho");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 9, true);
    const Font val(QStringLiteral("Arial"), 10);
    // 188 report units, five appointments a page, each with its box for
    // handwriting under the lines that say whose it is.
    Band& det = r.addBand(BandType::Detail, units(188));
    det.addLabel(0, 0, 12, 5, QStringLiteral("Data"), rot);
    det.addExpression(12, 0, 30, 5, [q] { return relDataCurta(relData(q, "DATA")); }).setFont(val);
    det.addLabel(50, 0, 26, 5, QStringLiteral("Cód. Paciente"), rot);
    det.addExpression(76, 0, 20, 5, [q] { return QString::number(relInteiro(q, "CODIGOPAC")); }).setFont(val);
    det.addLabel(0, 6, 12, 5, QStringLiteral("Nome"), rot);
    det.addExpression(12, 6, L - 12, 5, [q] { return relCampo(q, "PACIENTE"); }).setFont(Font(QStringLiteral("Arial"), 10, true));
    det.addLabel(0, 12, 22, 5, QStringLiteral("Profissional:"), rot);
    det.addExpression(22, 12, L - 22, 5, [q] { return relCampo(q, "MED_NOME"); }).setFont(val);
    // The rectangle starts under the text lines at 19 mm and its height follows the band's, ending
    // 1 mm above the next appointment.
    det.addShape(0, 19, L, det.height - 20, ShapeType::Rectangle, 0.4);
    // Slots without a patient leave no sheet.
    det.beforePrint = [q](Band&) { return relInteiro(q, "CODIGOPAC") != 0; };
    Document doc = r.layout();
    q->close();
    return doc;
}

// ---- the appointments not carried out

TEstMarcacaoSUSCanc::TEstMarcacaoSUSCanc() : MarcacaoCancelada(relNovaQuery())
{
    w_Titulo = QStringLiteral("Marcação de Consulta (Não Compareceu / Desistiu)");
}
TEstMarcacaoSUSCanc::~TEstMarcacaoSUSCanc() = default;

// Prepares the report for a period, with an optional group of professionals. It has to run before
// Documento(), since the SQL is loaded here and not in the constructor. The other fields of the
// selection keep their defaults, which the NaoRealizada condition does not look at.
void TEstMarcacaoSUSCanc::definePeriodo(const QDate& d1, const QDate& d2, const QVariant& grupo)
{
    Selecao s;
    s.data1 = d1;
    s.data2 = d2;
    s.grupo = grupo;
    const Condicao c = condicaoPeriodo(s, Passo::NaoRealizada);
    // One row per specialty and procedure, with its number of appointments. The specialty is
    // joined with an inner join, so appointments of a professional without a known specialty are
    // not counted. The columns selected beside the count must all appear in GROUP BY, and E.NOME
    // leads the sort because the report breaks its groups on it.
    relDefine(*MarcacaoCancelada,
              {QStringLiteral("SELECT E.NOME AS ESPECIALIDADE, M.GRUPOSUS, M.CODIGOAMB, S.A_NOME, CAST(COUNT(M.CODIGOAMB) AS INTEGER) AS QTDE"),
               QStringLiteral("FROM MARCACAO M INNER JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = M.A_MEDICOS)"),
               QStringLiteral("INNER JOIN ESPECIALIDADE E ON (E.CODESP = Medicos.ESPECIAL) "
                              "LEFT JOIN SERVICOS S ON (S.CODIGOSERV = M.CODIGOPROC AND S.A_CODAMB = M.CODIGOAMB)")},
              c.texto, c.parametros,
              QStringLiteral("GROUP BY E.NOME, M.CODIGOAMB, M.GRUPOSUS, S.A_NOME ORDER BY E.NOME, S.A_NOME"));
}

report::Document TEstMarcacaoSUSCanc::Documento()
{
    using namespace report;
    const impmarc::Empresa e = impmarc::leEmpresa();
    const QColor cor = relCor(e.corRelatorio, QColor(0, 0, 128));
    db::Query* q = MarcacaoCancelada.get();
    // Opens the query only when it is not open yet, unlike the other reports, and leaves it open
    // at the end. Fresh figures therefore come from calling definePeriodo again, since relDefine
    // closes the query.
    if (!q->active()) q->open();
    if (q->isEmpty()) return {};
    // The first number is the current specialty's sum, cleared by the group heading; the second
    // runs through the whole report and is printed in the summary.
    auto soma = std::make_shared<std::pair<int, int>>(0, 0);   // specialty, total
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 8, 10});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    relTitulo(r, L, *this, e);
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 8);
    Band& g = r.addGroupHeader(12, QStringLiteral("ESPECIALIDADE"));
    g.addLabel(0, 1, 25, 5, QStringLiteral("Especialidade:"), rot).color = cor;
    g.addDbText(25, 1, L - 25, 5, QStringLiteral("ESPECIALIDADE")).setFont(Font(QStringLiteral("Arial"), 9, true)).color = cor;
    g.addLabel(0, 7, 25, 4, QStringLiteral("Cód. Proced."), rot);
    g.addLabel(30, 7, 100, 4, QStringLiteral("Descrição"), rot);
    g.addLabel(L - 20, 7, 20, 4, QStringLiteral("Qtde"), rot).setAlign(Align::Right);
    g.beforePrint = [soma](Band&) {
        soma->first = 0;
        return true;
    };
    Band& d = r.addBand(BandType::Detail, 4.5);
    // The procedure is shown as the group code directly followed by the procedure code, without a
    // separator.
    d.addExpression(0, 0, 28, 4, [q] { return relCampo(q, "GRUPOSUS") + relCampo(q, "CODIGOAMB"); }).setFont(val);
    d.addDbText(30, 0, L - 55, 4, QStringLiteral("A_NOME")).setFont(val);
    d.addDbText(L - 20, 0, 20, 4, QStringLiteral("QTDE")).setFont(val).setAlign(Align::Right);
    d.beforePrint = [soma, q](Band&) {
        soma->first += relInteiro(q, "QTDE");
        soma->second += relInteiro(q, "QTDE");
        return true;
    };
    Band& f = r.addGroupFooter(g, 6);
    f.addLabel(L - 80, 1, 50, 4, QStringLiteral("Total por Especialidade"), rot);
    f.addExpression(L - 20, 1, 20, 4, [soma] { return QString::number(soma->first); }).setFont(rot).setAlign(Align::Right);
    Band& s = r.addBand(BandType::Summary, 7);
    s.addLabel(L - 80, 1, 50, 4, QStringLiteral("Total Geral"), rot);
    s.addExpression(L - 20, 1, 20, 4, [soma] { return QString::number(soma->second); }).setFont(rot).setAlign(Align::Right);
    relRodape(r, L, *this, QStringLiteral("EstMarcacaoSUSCanc"), cor);
    return r.layout();
}

// ---- the transport list

TRelMarcacaoRetrato::TRelMarcacaoRetrato() : Query1(relNovaQuery())
{
    w_Titulo = QStringLiteral("Relatório de Agendamentos");
}
TRelMarcacaoRetrato::~TRelMarcacaoRetrato() = default;

// Accepts any condition written on the shared aliases; with no order given, the passengers come by
// professional, date and hour.
void TRelMarcacaoRetrato::defineCondicao(const QString& where, const Parametros& p, const QString& ordem)
{
    relDefine(*Query1, relSelectPadrao(), where, p, ordem.isEmpty() ? relOrdemPadrao() : ordem);
}

report::Document TRelMarcacaoRetrato::Documento()
{
    using namespace report;
    const impmarc::Empresa e = impmarc::leEmpresa();
    const QColor cor = relCor(e.corRelatorio, QColor(0, 0, 128));
    const QColor cor1 = relCor(e.corRelatorio1, QColor(0, 0, 128));
    db::Query* q = Query1.get();
    q->close();
    q->open();
    if (q->isEmpty()) return {};
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    relTitulo(r, L, *this, e);
    // Each professional asks for a page of its own, so the lists can be handed out separately.
    relCabecalhoMedico(r, L, cor, [q] { return relCampo(q, "A_NOMEGRUPO"); }).forceNewPage = true;
    Band& gd = relCabecalhoData(r, cor1, 7);
    Band& ch = gd.addChild(5);
    const Font fc(QStringLiteral("Arial"), 7, true);
    const Font fd(QStringLiteral("Arial"), 7);
    const double xs[] = {0, 13, 27, 87, 112, 140, 158};
    const char* const t[] = {"Poltrona", "Cod. Pac.", "Paciente", "Acompanhante", "Documento", "Data Nasc.", "Hospital"};
    for (int i = 0; i < 7; ++i) ch.addLabel(xs[i], 0, 30, 4, QString::fromUtf8(t[i]), fc);
    Band& d = r.addBand(BandType::Detail, 4.5);
    d.autoStretch = true;
    d.addSystemData(xs[0], 0.3, 12, 4, SystemData::DetailNumber).setFont(fd);
    d.addExpression(xs[1], 0.3, 14, 4, [q] { return relInteiro(q, "CODIGOPAC") ? QString::number(relInteiro(q, "CODIGOPAC")) : QString(); }).setFont(fd);
    d.addExpression(xs[2], 0.3, 60, 4, [q] { return relCampo(q, "PACIENTE"); }).setFont(fd);
    d.addExpression(xs[3], 0.3, 25, 4, [q] { return relCampo(q, "ACOMPANHANTE"); }).setFont(fd);
    // Prints one document, the first that is filled in, in this order: identity card, CPF, birth
    // certificate. The cell is blank when the patient has none of them.
    d.addExpression(xs[4], 0.3, 28, 4, [q] {
        for (const char* c : {"IDENTIDADE", "A_CPF", "CERTIDAONASC"})
            if (!relCampo(q, c).isEmpty()) return relCampo(q, c);
        return QString();
    }).setFont(fd);
    d.addExpression(xs[5], 0.3, 18, 4, [q] {
        const QDate n = relData(q, "NASC");
        return n.isValid() ? n.toString(QStringLiteral("dd/MM/yy")) : QString();
    }).setFont(fd);
    // The observation is a memo that uses the rest of the line from 158 mm, and the band stretches
    // with it, so a long hospital name is not cut.
    d.addMemo(xs[6], 0.3, L - xs[6], 4, [q] { return relCampo(q, "OBSERVACAO"); }).setFont(fd);
    relRodape(r, L, *this, QStringLiteral("RelMarcacaoRetrato"), cor);
    Document doc = r.layout();
    q->close();
    return doc;
}

// ---- the attended list

TRelMarcacaoRetrato2::TRelMarcacaoRetrato2() : Query1(relNovaQuery())
{
    w_Titulo = QStringLiteral("Lista de Atendidos");
}
TRelMarcacaoRetrato2::~TRelMarcacaoRetrato2() = default;

// The extra tests are appended to the caller's text, so `where` must already hold a complete WHERE
// clause. A NULL status is left out as well, because the comparison with NULL is not true.
void TRelMarcacaoRetrato2::defineCondicao(const QString& where, const Parametros& p)
{
    relDefine(*Query1, relSelectPadrao(), where + QStringLiteral(" AND M.STATUS <> 0 AND M.STATUS <> 1"), p, relOrdemPadrao());
}

report::Document TRelMarcacaoRetrato2::Documento()
{
    using namespace report;
    const impmarc::Empresa e = impmarc::leEmpresa();
    const QColor cor = relCor(e.corRelatorio, QColor(0, 0, 128));
    db::Query* q = Query1.get();
    q->close();
    q->open();
    if (q->isEmpty()) return {};
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    relTitulo(r, L, *this, e);
    relCabecalhoMedico(r, L, cor, [q] { return relCampo(q, "A_NOMEGRUPO"); }).forceNewPage = true;
    Band& gd = r.addGroupHeader(6, QStringLiteral("DATA"));
    gd.addExpression(0, 0.5, 40, 5, [q] { return relDataCurta(relData(q, "DATA")); }).setFont(Font(QStringLiteral("Arial"), 9, true));
    Band& ch = gd.addChild(5);
    const Font fc(QStringLiteral("Arial"), 7, true);
    const Font fd(QStringLiteral("Arial"), 7);
    const double xs[] = {0, 10, 22, 92, 130};
    const char* const t[] = {"Ord.", "Hora", "Paciente", "Convênio", "Observação"};
    // Headings take the width up to the next column less 1 mm, and the last one runs to the
    // margin: "Hora" from 10 to 22 gets 11.
    for (int i = 0; i < 5; ++i) ch.addLabel(xs[i], 0, (i < 4 ? xs[i + 1] : L) - xs[i] - 1, 4, QString::fromUtf8(t[i]), fc);
    // Names and notes at full length take the lines they need.
    Band& d = r.addBand(BandType::Detail, 4.5);
    d.autoStretch = true;
    d.addSystemData(xs[0], 0.3, 10, 4, SystemData::DetailNumber).setFont(fd);
    d.addExpression(xs[1], 0.3, 12, 4, [q] {
        db::Field* f = q->findField(QStringLiteral("HORA"));
        return f && !f->isNull() ? f->value().toTime().toString(QStringLiteral("hh:mm")) : QString();
    }).setFont(fd);
    d.addExpression(xs[2], 0.3, 70, 4, [q] { return relCampo(q, "PACIENTE"); }).setFont(fd);
    d.addExpression(xs[3], 0.3, 38, 4, [q] { return relCampo(q, "CONV_NOME"); }).setFont(fd);
    d.addExpression(xs[4], 0.3, L - xs[4], 4, [q] { return relCampo(q, "OBSERVACAO"); }).setFont(fd);
    // The page break is switched on by the detail rows and not when the band is created, so the
    // first date heading is printed before PulaPagina can apply to it.
    d.beforePrint = [this, &gd](Band&) {
        gd.forceNewPage = PulaPagina;
        return true;
    };
    relRodape(r, L, *this, QStringLiteral("RelMarcacaoRetrato2"), cor);
    Document doc = r.layout();
    q->close();
    return doc;
}

// ---- the appointments by insurer

TRelMarcacao2::TRelMarcacao2() : Query1(relNovaQuery())
{
    w_Titulo = QStringLiteral("Relatório de Marcação de Consulta");
}
TRelMarcacao2::~TRelMarcacao2() = default;

// The order is fixed because the report groups by insurer and then by professional. The insurer's
// code follows its name so that two insurers with the same name stay apart.
void TRelMarcacao2::defineCondicao(const QString& where, const Parametros& p)
{
    relDefine(*Query1, relSelectPadrao(), where, p, QStringLiteral("ORDER BY Convenio.A_NOME, M.CONVENIO, Medicos.A_NOME, M.A_MEDICOS, M.DATA, M.HORA"));
}

// Tells where an admitted patient lies. It takes the newest attendance with CODIGOPLA 3 or 7 that
// has no discharge date, then its latest bed record dated up to `amanha`. With records of the 10th
// and the 12th and `amanha` on the 11th, the bed of the 10th is given. No patient or no open
// attendance gives an empty text.
QString TRelMarcacao2::leito(int codigoPac, const QDate& amanha)
{
    if (!codigoPac) return {};
    db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
    a.setSql(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1 WHERE CODIGOPAC = :P AND ((CODIGOPLA = 3) OR (CODIGOPLA = 7)) "
                            "AND DATASAIDA IS NULL ORDER BY CODIGOCPS DESC"));
    a.setParam(QStringLiteral("P"), codigoPac);
    a.open();
    if (a.isEmpty()) return {};
    db::Query l(SGBD()->Fatura, SGBD()->TransFatura);
    l.setSql(QStringLiteral("SELECT FIRST 1 A.A_NOME AS NOMEALA, L.A_NOME AS NOMELEITO FROM INTER4 I "
                            "INNER JOIN ALAS A ON (A.A_ALA = I.A_ALA) INNER JOIN LEITOS L ON (L.LEITO = I.LEITO) "
                            "WHERE I.CODIGOINT = :C AND I.DATA <= :AMANHA ORDER BY I.DATA DESC, I.HORA DESC"));
    l.setParam(QStringLiteral("C"), a.fieldByName(QStringLiteral("CODIGOCPS"))->asInteger());
    l.setParam(QStringLiteral("AMANHA"), amanha);
    l.open();
    // An open attendance without a bed record up to that date, or whose ward or bed is not
    // registered, is reported as an observation bed, which keeps it apart from a patient who is
    // not admitted.
    if (l.isEmpty()) return QStringLiteral("Leito de Observação");
    return relCampo(&l, "NOMEALA") + QStringLiteral(" - ") + relCampo(&l, "NOMELEITO");
}

report::Document TRelMarcacao2::Documento()
{
    using namespace report;
    const impmarc::Empresa e = impmarc::leEmpresa();
    const QColor cor = relCor(e.corRelatorio, QColor(0, 0, 128));
    const QColor cor1 = relCor(e.corRelatorio1, QColor(0, 0, 128));
    db::Query* q = Query1.get();
    q->close();
    q->open();
    if (q->isEmpty()) return {};
    struct Estado {
        int qtde = 0;
        QString leito;
    };
    auto st = std::make_shared<Estado>();
    // Taken once, so a report printed around midnight uses the same limit for all its rows.
    const QDate amanha = QDate::currentDate().addDays(1);
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    relTitulo(r, L, *this, e);
    // The day is printed once, as a continuation of the title, from the row the query stands on at
    // that moment. This report has no date group, because its rows are sorted by insurer first.
    Band& dia = r.band(BandType::Title)->addChild(7);
    ShapeItem& ponto = dia.addShape(0, 1.5, 3.5, 3.5, ShapeType::Ellipse);
    ponto.background = cor1;
    ponto.color = cor1;
    dia.addExpression(5, 1, 40, 5, [q] { return relDataCurta(relData(q, "DATA")); }).setFont(Font(QStringLiteral("Arial"), 10, true)).color = cor1;
    const Font rot(QStringLiteral("Arial"), 8, true);
    Band& gc = r.addGroupHeader(7, QStringLiteral("CONVENIO"));
    gc.addLabel(0, 1, 18, 5, QStringLiteral("convênio:"), rot).color = cor;
    gc.addDbText(18, 1, L - 18, 5, QStringLiteral("CONV_NOME")).setFont(Font(QStringLiteral("Arial"), 9, true)).color = cor;
    Band& gm = r.addGroupHeader(12, QStringLiteral("A_MEDICOS"));
    gm.addLabel(0, 1, 22, 5, QStringLiteral("Profissional:"), rot).color = cor;
    gm.addDbText(22, 1, L - 22, 5, QStringLiteral("MED_NOME")).setFont(Font(QStringLiteral("Arial"), 9, true)).color = cor;
    const Font fc(QStringLiteral("Arial"), 7, true);
    const Font fd(QStringLiteral("Arial"), 7);
    const double xs[] = {0, 8, 18, 32, 92, 108, 155, 215, 240};
    const char* const t[] = {"Ord.", "Hora", "Cod. Pac.", "Paciente", "Marcado", "Procedimento", "Observação", "User", "Leito"};
    for (int i = 0; i < 9; ++i) gm.addLabel(xs[i], 7, (i < 8 ? xs[i + 1] : L) - xs[i] - 1, 4, QString::fromUtf8(t[i]), fc);
    // Names and notes at full length take the lines they need.
    Band& d = r.addBand(BandType::Detail, 4.5);
    d.autoStretch = true;
    d.addExpression(xs[0], 0.3, 8, 4, [st] { return QString::number(st->qtde); }).setFont(fd);
    d.addExpression(xs[1], 0.3, 10, 4, [q] {
        db::Field* f = q->findField(QStringLiteral("HORA"));
        return f && !f->isNull() ? f->value().toTime().toString(QStringLiteral("hh:mm")) : QString();
    }).setFont(fd);
    d.addExpression(xs[2], 0.3, 14, 4, [q] { return relInteiro(q, "CODIGOPAC") ? QString::number(relInteiro(q, "CODIGOPAC")) : QString(); }).setFont(fd);
    d.addExpression(xs[3], 0.3, 60, 4, [q] { return relCampo(q, "PACIENTE"); }).setFont(fd);
    d.addExpression(xs[4], 0.3, 16, 4, [q] {
        const QDate m = relData(q, "DATAUSER2");
        return m.isValid() ? m.toString(QStringLiteral("dd/MM/yy")) : QString();
    }).setFont(fd);
    d.addExpression(xs[5], 0.3, 46, 4, [q] { return relCampo(q, "SERV_NOME"); }).setFont(fd);
    d.addExpression(xs[6] + 4, 0.3, 56, 4, [q] { return relCampo(q, "OBSERVACAO"); }).setFont(fd);
    ShapeItem& confirmado = d.addShape(xs[6], 1, 3, 3, ShapeType::Ellipse);
    confirmado.background = QColor(0, 150, 0);
    confirmado.color = QColor(0, 150, 0);
    d.addExpression(xs[7], 0.3, 25, 4, [q] { return relCampo(q, "USU2_NOME"); }).setFont(fd);
    d.addExpression(xs[8], 0.3, L - xs[8], 4, [st] { return st->leito; }).setFont(fd);
    // Looks up the bed for the row about to be printed. This can run two further queries per
    // appointment, so the time for a long list depends mainly on leito(). The order number
    // advances only on confirmed rows.
    d.beforePrint = [st, q, &confirmado, amanha](Band&) {
        confirmado.visible = relCampo(q, "CONFIRMADO") == QLatin1String("S");
        if (confirmado.visible) ++st->qtde;
        st->leito = leito(relInteiro(q, "CODIGOPAC"), amanha);
        return true;
    };
    relRodape(r, L, *this, QStringLiteral("RelMarcacao2"), cor);
    Document doc = r.layout();
    q->close();
    return doc;
}

// ---- the agenda configuration

TRelConfigAGENDA::TRelConfigAGENDA() : ConfigAgenda(relNovaQuery())
{
    w_Titulo = QStringLiteral("Configuração da Agenda");
    // The query takes no parameters and is complete from the constructor on, so Documento() can be
    // called directly. It lists the professionals that have AGENDA, ATIVO and AMB all set to "S",
    // and keeps those without a registered specialty.
    ConfigAgenda->setSql(QStringList{
        QStringLiteral("SELECT M.A_MEDICOS, E.NOME AS NOMEESPEC, M.A_NOME, M.SEGUNDAH, M.TERCAH, M.QUARTAH, M.QUINTAH, M.SEXTAH, "
                       "M.SABADOH, M.DOMINGOH, M.SEGUNDAHT, M.TERCAHT, M.QUARTAHT, M.QUINTAHT, M.SEXTAHT, M.SABADOHT, M.DOMINGOHT"),
        QStringLiteral("FROM MEDICOS M LEFT JOIN ESPECIALIDADE E ON (E.CODESP = M.ESPECIAL)"),
        QStringLiteral("WHERE M.AGENDA = 'S' AND M.ATIVO = 'S' AND M.AMB = 'S'"), QStringLiteral("ORDER BY E.NOME, M.A_NOME")});
}
TRelConfigAGENDA::~TRelConfigAGENDA() = default;

report::Document TRelConfigAGENDA::Documento()
{
    using namespace report;
    const impmarc::Empresa e = impmarc::leEmpresa();
    const QColor cor = relCor(e.corRelatorio, QColor(0, 0, 128));
    db::Query* q = ConfigAgenda.get();
    q->close();
    q->open();
    if (q->isEmpty()) return {};
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(q);
    const double L = r.page().bodyWidth();
    // This list describes the standing configuration and has no dates, so the heading is printed
    // without the period row.
    relTitulo(r, L, *this, e, false);
    Band& ch = r.addBand(BandType::ColumnHeader, 10);
    const Font fc(QStringLiteral("Arial"), 7, true);
    const Font fd(QStringLiteral("Arial"), 7);
    const char* const dias[] = {"Seg.", "Ter.", "Qua.", "Qui.", "Sex.", "Sáb.", "Dom."};
    // The fourteen day columns share what is left after specialty and name: with 281 mm of body,
    // 166 / 14 gives about 11.9 mm each.
    const double x0 = 115, w = (L - x0) / 14;
    ch.addLabel(x0, 0, w * 7, 4, QStringLiteral("Manhã"), fc).setAlign(Align::Center);
    ch.addLabel(x0 + w * 7, 0, w * 7, 4, QStringLiteral("Tarde"), fc).setAlign(Align::Center);
    ch.addLabel(0, 5, 45, 4, QStringLiteral("Especialidade"), fc);
    ch.addLabel(45, 5, 70, 4, QStringLiteral("Nome Prof."), fc);
    // The seven day names are used twice, for the morning half and then the afternoon half: column
    // 8 gives 8 % 7 = 1, the afternoon "Ter.".
    for (int i = 0; i < 14; ++i) ch.addLabel(x0 + i * w, 5, w, 4, QString::fromUtf8(dias[i % 7]), fc);
    Band& d = r.addBand(BandType::Detail, 4.5);
    d.addDbText(0, 0.3, 45, 4, QStringLiteral("NOMEESPEC")).setFont(fd);
    d.addDbText(45, 0.3, 70, 4, QStringLiteral("A_NOME")).setFont(fd);
    // The order must follow the headings: Monday to Sunday for the morning, then the same days
    // with the final T for the afternoon. Column 8 is TERCAHT, under the afternoon "Ter.".
    const char* const campos[] = {"SEGUNDAH",  "TERCAH",  "QUARTAH",  "QUINTAH",  "SEXTAH",  "SABADOH",  "DOMINGOH",
                                  "SEGUNDAHT", "TERCAHT", "QUARTAHT", "QUINTAHT", "SEXTAHT", "SABADOHT", "DOMINGOHT"};
    for (int i = 0; i < 14; ++i) {
        const char* c = campos[i];
        // The field name is captured by value because the expression runs during the layout, after
        // the loop has ended.
        d.addExpression(x0 + i * w, 0.3, w, 4, [q, c] {
            db::Field* f = q->findField(QLatin1String(c));
            if (!f || f->isNull()) return QString();
            const QVariant v = f->value();
            // The column may arrive as a time or as a full timestamp, so the type is tested before
            // the hour is taken. A day without an hour stays blank.
            const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
        }).setFont(fd);
    }
    relRodape(r, L, *this, QStringLiteral("RelConfigAGENDA"), cor);
    Document doc = r.layout();
    q->close();
    return doc;
}

}  // namespace relmarc
