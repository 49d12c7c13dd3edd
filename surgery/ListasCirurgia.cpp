/*
 * Produces three printed lists of booked surgeries, two grouped by room and date and one by room,
 * and holds the helpers they share: code-to-text tables, null-tolerant formatting, heading,
 * footer, colours and the output switch. In each list the constructor prepares the SQL, and
 * Documento opens the query, builds bands over it, lays them out and closes it. Values that the
 * main query does not hold are gathered per row in the detail band's beforePrint and read back by
 * the cell expressions through shared state. emite can then preview or print a finished document,
 * or hand it to an installed emitter.
 */
#include "surgery/ListasCirurgia.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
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
#include "platform/ui/Messages.h"
#include "surgery/ListasCirurgiaComum.h"

namespace listcir {

// The codes are compared untrimmed, so a padded "1 " falls through to the empty result; the
// landscape list trims before calling. A blank code reads "Sem definição", while an unknown one
// such as "9" gives an empty text.
QString acomodacaoLista(const QString& tipo)
{
    if (tipo == QLatin1String("1")) return QStringLiteral("Enfermaria");
    if (tipo == QLatin1String("2")) return QStringLiteral("Apartamento");
    if (tipo == QLatin1String("3")) return QStringLiteral("UTI");
    if (tipo.trimmed().isEmpty()) return QStringLiteral("Sem definição");
    return {};
}

// Differs from acomodacaoLista in two results: code 2 gives the shorter "Apto", and a blank code
// gives an empty text, just as an unknown one does.
QString acomodacaoMapa(const QString& tipo)
{
    if (tipo == QLatin1String("1")) return QStringLiteral("Enfermaria");
    if (tipo == QLatin1String("2")) return QStringLiteral("Apto");
    if (tipo == QLatin1String("3")) return QStringLiteral("UTI");
    return {};
}

// Blank and unknown codes share the last text, so the result is never empty. The argument has to
// come trimmed: "1 " would read as undefined.
QString tipoCirurgia(const QString& tipo)
{
    if (tipo == QLatin1String("1")) return QStringLiteral("Centro Cirúrgio");
    if (tipo == QLatin1String("2")) return QStringLiteral("Ambulatório");
    return QStringLiteral("Sem Definição");
}

// Only a one-character text is converted; any other length becomes 0 and falls outside 1 to 4. For
// "3", '3' - '0' is 3 and nomes[2] gives "Contaminada"; "0", "7" or a letter give an empty text.
QString estadoCirurgia(const QString& estado)
{
    static const QString nomes[] = {QStringLiteral("Normal"), QStringLiteral("Potencialmente Contaminada"), QStringLiteral("Contaminada"),
                                    QStringLiteral("Infectada")};
    const int i = estado.size() == 1 ? estado.at(0).unicode() - '0' : 0;
    return i >= 1 && i <= 4 ? nomes[i - 1] : QString();
}

// Age in completed years: the difference of the years, less one while this year's birthday is
// still ahead. Born 15/06/2000 and asked on 14/06/2024, 24 becomes 23; a day later it stays 24. An
// unknown birth date gives 0, the same as a newborn, and a birth date after hoje gives a negative
// or zero result.
int idadeAnos(const QDate& nascimento, const QDate& hoje)
{
    if (!nascimento.isValid()) return 0;
    // Each date's parts read at once: a map of a year asks for thousands of ages.
    int an, mn, dn, ah, mh, dh;
    nascimento.getDate(&an, &mn, &dn);
    hoje.getDate(&ah, &mh, &dh);
    int anos = ah - an;
    if (mh < mn || (mh == mn && dh < dn)) --anos;
    return anos;
}

// Only status "0", booked in the legends below, is red; every other value, an empty one included,
// is white.
QColor corStatus(const QString& feito) { return feito == QLatin1String("0") ? QColor(Qt::red) : QColor(Qt::white); }

namespace {

// The column name is pasted into the statement, since a name cannot be a parameter, so pass only
// fixed names as the two callers below do. The company with the lowest CODIGO decides. padrao
// comes back when there is no company row, when the field is blank (ok then stays false) or when
// the text is not a colour.
QColor listCirCor(const char* coluna, const QColor& padrao)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 %1 FROM EMPRESAS ORDER BY CODIGO").arg(QLatin1String(coluna)));
    q.open();
    const QString texto = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    bool ok = false;
    const QColor cor = texto.isEmpty() ? QColor() : ui::colorFromString(texto, &ok);
    return ok ? cor : padrao;
}

}  // namespace

// Each call runs a query, so the three lists below read the colour once into a local and reuse it
// for their cells.
QColor corEmpresa1() { return listCirCor("CORRELATORIO", QColor(Qt::lightGray)); }
QColor corEmpresa2() { return listCirCor("CORRELATORIO1", QColor(Qt::lightGray)); }

// One slot for the whole process, created at first use. The reference lets a caller install its
// own emitter, which then receives the documents of later emite calls; while the slot is empty,
// emite prints or previews by itself.
Emissor& emissor()
{
    static Emissor e;
    return e;
}

// An installed emitter takes over completely and also receives documents without pages; the check
// for pages guards only the built-in routes. direto chooses printing with default options over the
// preview, and a failed print is shown to the user with the text that print left in erro.
void emite(const report::Document& doc, bool direto, QWidget* pai)
{
    if (emissor()) {
        emissor()(doc, direto, pai);
        return;
    }
    if (doc.pages.empty()) return;
    if (direto) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return;
    }
    report::preview(doc, pai);
}

// Goes between the joins and the ORDER BY of a statement that calls the table MarcaCirurgia. Such
// a query needs data1, data2, MEDICO1 and MEDICO2 set before it is opened. Both ranges include
// their ends, so the same code in MEDICO1 and MEDICO2 selects one surgeon.
QString filtroPeriodo()
{
    return QStringLiteral("WHERE (MarcaCirurgia.DATA between :data1 AND :data2) AND (MarcaCirurgia.A_MEDICOS between :MEDICO1 AND :MEDICO2)");
}

// ---- what the five forms share

QString texto(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// A missing field, a null and a blank text all come out as an empty string, so callers can compare
// or print without testing first.
QString texto(const db::Field* f) { return f && !f->isNull() ? f->asString().trimmed() : QString(); }

// The field found may be null; the overload below turns that into an empty text, so a column
// absent from the query prints blank.
QString hora(db::Query* q, const char* nome, const char* formato) { return hora(q->findField(QLatin1String(nome)), formato); }

// Takes a time column as well as a timestamp, whose date part is dropped. An invalid time skips
// the cache and goes to toString, which returns an empty string for it.
QString hora(const db::Field* f, const char* formato)
{
    if (!f || f->isNull()) return {};
    const QVariant v = f->value();
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    // The lines' own format, written directly and once per minute of the
    // day (per thread), then shared: a map of a year prints the same few
    // start times thousands of times.
    if (t.isValid() && qstrcmp(formato, "hh:mm") == 0) {
        // One slot for each of the 1440 minutes of a day: 07:45 lands in slot 7 * 60 + 45 = 465,
        // and 07:45:30 shares it because seconds are not printed. A null string marks a slot not
        // filled yet. Since the table belongs to one thread, it needs no lock.
        thread_local std::vector<QString> minutos(24 * 60);
        QString& m = minutos[static_cast<size_t>(t.hour() * 60 + t.minute())];
        if (m.isNull()) {
            const char c[] = {char('0' + t.hour() / 10), char('0' + t.hour() % 10), ':', char('0' + t.minute() / 10), char('0' + t.minute() % 10)};
            // The array has no terminating zero, so the length must be passed along.
            m = QString::fromLatin1(c, 5);
        }
        return m;
    }
    return t.toString(QLatin1String(formato));
}

QString data(db::Query* q, const char* nome, const char* formato) { return data(q->findField(QLatin1String(nome)), formato); }

// The digits are written by hand only for "dd/MM/yyyy" and years of four digits; other formats and
// years go through toString, as does an invalid date, which gives an empty string. For 2024 the
// four year digits come from 2024 / 1000 = 2, 20 % 10 = 0, 202 % 10 = 2 and 2024 % 10 = 4.
QString data(const db::Field* f, const char* formato)
{
    if (!f || f->isNull()) return {};
    const QDate d = f->asDate();
    int a = 0, m = 0, dia = 0;
    if (d.isValid()) d.getDate(&a, &m, &dia);   // the parts at once, not a calendar sum for each
    if (d.isValid() && a >= 1000 && a <= 9999 && qstrcmp(formato, "dd/MM/yyyy") == 0) {
        const char c[] = {char('0' + dia / 10), char('0' + dia % 10), '/', char('0' + m / 10), char('0' + m % 10), '/',
                          char('0' + a / 1000), char('0' + a / 100 % 10), char('0' + a / 10 % 10), char('0' + a % 10)};
        return QString::fromLatin1(c, 10);
    }
    return d.toString(QLatin1String(formato));
}

// The three texts are kept as pointers and read when the expressions run, so the strings must
// outlive the layout; the lists pass their own members. A null tipos leaves out the text at the
// right. The date row ends 13 below the company block, so the band needs at least
// kAlturaCabecalhoEmpresa + 13 of height.
void cabecalho(report::Band& b, double L, const QString& titulo, const QString* de, const QString* ate, const QString* tipos)
{
    using namespace report;
    // The company's data is read once, while the band is built, and not again for later pages.
    const relsql::Empresa e = relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura);
    relsql::cabecalhoEmpresa(b, L, e, QStringLiteral("E-mail..:"));
    const double y = relsql::kAlturaCabecalhoEmpresa;
    b.addLabel(0, y, L, 7, titulo, Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    const Font f(QStringLiteral("Arial"), 9, true);
    b.addLabel(0, y + 8, 10, 5, QStringLiteral("Data:"), f);
    b.addLabel(11, y + 8, 6, 5, QStringLiteral("de"), Font(QStringLiteral("Arial"), 9));
    b.addExpression(17, y + 8, 22, 5, [de] { return *de; }).setFont(f);
    b.addLabel(40, y + 8, 8, 5, QStringLiteral("até"), Font(QStringLiteral("Arial"), 9));
    b.addExpression(48, y + 8, 22, 5, [ate] { return *ate; }).setFont(f);
    if (tipos) b.addExpression(L - 80, y + 8, 80, 5, [tipos] { return *tipos; }).setFont(f).setAlign(Align::Right);
}

// Adds the page footer band to r. The fixed cells at the left take 80 and the form's name the last
// 38, so the user's name gets what is left between them and L must be well above 120.
void rodape(report::Report& r, double L, const QString& nomeForm, bool comUsuario, const QColor& cor)
{
    using namespace report;
    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font p(QStringLiteral("Arial"), 7);
    // An empty label as wide as the body carries the background colour; it is added before the
    // texts so that it lies under them.
    Item& fundo = rod.addLabel(0, 0, L, 5, QString(), p);
    fundo.background = cor;
    rod.addLabel(1, 0.5, 9, 4, QStringLiteral("Data: "), p);
    rod.addSystemData(10, 0.5, 18, 4, SystemData::Date, QStringLiteral("dd/MM/yyyy")).font = p;
    rod.addLabel(30, 0.5, 12, 4, QStringLiteral("Horário: "), p);
    rod.addSystemData(42, 0.5, 14, 4, SystemData::Time, QStringLiteral("hh:mm")).font = p;
    rod.addLabel(58, 0.5, 12, 4, QStringLiteral("Página:"), p);
    rod.addSystemData(70, 0.5, 10, 4, SystemData::PageNumber, QStringLiteral("%1")).font = p;
    if (comUsuario) {
        // The user's name is optional: without the users module, or with its table closed or
        // empty, the label is simply blank.
        db::DataSet* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
        const QString usuario = v && v->active() && !v->isEmpty() ? receita::campo(v, "A_NOME") : QString();
        // On a portrait body of 190 the width is 68, so the name ends at 150 and the form's name
        // starts at 152.
        rod.addLabel(82, 0.5, L - 122, 4, usuario, p);
    }
    rod.addLabel(L - 38, 0.5, 37, 4, nomeForm, Font(QStringLiteral("Arial"), 6)).align = Align::Right;
}

// A heading cell of a coloured column header.
void titulo(report::Band& b, double x, double w, const QString& t, const QColor& cor, double altura)
{
    report::Item& i = b.addLabel(x, 0, w, altura, t, report::Font(QStringLiteral("Arial"), 7, true));
    i.background = cor;
}

// Codes of zero or less are answered without asking the database. An unknown patient and one
// without a birth date both give an invalid QDate, so test the result with isValid.
QDate nascimento(int codigopac)
{
    if (codigopac <= 0) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT NASC FROM PACIENTE WHERE CODIGOPAC = :P"));
    q.setParam(QStringLiteral("P"), codigopac);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QDate() : q.field(0)->asDate();
}

// The age is counted to the day of printing, not to the day of the surgery, so a list printed
// again later can show a higher one. Without a birth date the text is empty. A call with a
// positive code costs a query.
QString idadeExtenso(int codigopac)
{
    const QDate n = nascimento(codigopac);
    return n.isValid() ? core::IdadeExtenso(n, QDate::currentDate()) : QString();
}

}  // namespace listcir

namespace {

using namespace listcir;

// The lists print the raw FEITO code in their Status column, and this key is what explains it to
// the reader. A new status has to be added here and in the landscape text below.
const QString kLegendaRetrato = QStringLiteral(
    "0-Marcado  9-Já Chegou  A-Pronto para Atender 8-Realizadas 1-Suspensas 2-Obitos 3-Não Programadas -NP 4-Realizadas - NP "
    "5-Suspensas - NP 6-Obitos - NP 7-Cancelada");
// The same codes and meanings as the portrait key; only the spacing differs.
const QString kLegendaPaisagem = QStringLiteral(
    "0-Marcado 9-Já Chegou  A-Pronto para Atender 8-Realizadas  1-Suspensas  2-Obitos  3-Não Programadas -NP  4-Realizadas - NP  "
    "5-Suspensas - NP  6-Obitos - NP  7-Cancelada");

// Puts the status key in the summary band, after the rows. The key is a memo as wide as the body,
// because it is too long for one line on portrait paper.
void listCirLegenda(report::Report& r, double L, const QString& legenda)
{
    using namespace report;
    Band& s = r.addBand(BandType::Summary, 12);
    s.addLabel(0, 1, 40, 4, QStringLiteral("Status da Marcação:"), Font(QStringLiteral("Arial"), 8, true));
    s.addMemo(0, 5, L, 7, legenda).setFont(Font(QStringLiteral("Arial"), 7));
}

// Group headers by room and, inside, by date.
void listCirGrupos(report::Report& r, double L)
{
    using namespace report;
    const Font f(QStringLiteral("Arial"), 9, true);
    // The group expressions keep this pointer, so setDataSet must have been called on the report
    // before this function.
    db::Query* q = r.dataSet();
    // A group breaks when its value changes from one row to the next, so the query has to be
    // ordered by room name and then by date; otherwise the same room would get several headers.
    Band& sala = r.addGroupHeader(6, [q] { return QVariant(texto(q, "SALA")); });
    sala.addLabel(0, 1, 14, 5, QStringLiteral("Sala :"), f);
    sala.addExpression(14, 1, 80, 5, [q] { return texto(q, "SALA"); }).setFont(f);
    // The room is part of the key so that the date header also comes back when only the room
    // changes. Two rooms "A" and "B" on 05/03/2024 give "A20240305" and "B20240305", where the
    // date alone would look unchanged.
    Band& dia = r.addGroupHeader(6, [q] { return QVariant(texto(q, "SALA") + data(q, "DATA", "yyyyMMdd")); });
    dia.addLabel(6, 1, 14, 5, QStringLiteral("Data :"), f);
    dia.addExpression(20, 1, 30, 5, [q] { return data(q, "DATA", "dd/MM/yyyy"); }).setFont(f);
}

// The attendance the lists print under "CPS": the first row of `sql` for the patient and date.
struct ListCirAtendimento {
    // Stays 0 when no attendance is found, and the lists then print 0 under "CPS".
    int codigocps = 0;
    // Stays 0 when no row is found or when the statement selects no second column.
    int codigopla = 0;
};
// Columns are read by position: the statement must select codigocps first and, if wanted,
// codigopla second, and it must have the parameters pac and data. Its own ORDER BY decides which
// attendance wins when there are several.
ListCirAtendimento listCirAtendimento(const QStringList& sql, int codigopac, const QDate& dia)
{
    ListCirAtendimento a;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("pac"), codigopac);
    q.setParam(QStringLiteral("data"), dia);
    q.open();
    if (!q.isEmpty()) {
        a.codigocps = q.field(0)->asInteger();
        // The portrait list selects codigocps alone, so a second column must not be taken for
        // granted.
        if (q.fieldCount() > 1) a.codigopla = q.field(1)->asInteger();
    }
    return a;
}

// Folds a missing column, a null and a stored zero into 0, which the callers here treat as "no
// code".
int listCirInteiro(db::Query* q, const char* nome)
{
    db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asInteger() : 0;
}

}  // namespace

// ================= TListaCirurgiaSalas

TListaCirurgiaSalas::TListaCirurgiaSalas(QObject* parent) : QObject(parent)
{
    TodasCirurgias = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Inner joins on insurer and surgeon drop a booking whose code has no row there; room and
    // procedures are left joins and may come back null. Servicos and Servicos1 both join on
    // CODIGOPROC, so Procedimento and SERV_1 hold the same name. The ORDER BY has to match the
    // group headers of listCirGrupos.
    TodasCirurgias->setSql(QStringList{
        QStringLiteral("SELECT MarcaCirurgia.PACIENTE, MarcaCirurgia.numero, MarcaCirurgia.CODIGOPAC, MarcaCirurgia.DATA, MarcaCirurgia.HORA, "
                       "MarcaCirurgia.HORA1, MarcaCirurgia.HORA2, Convenio.A_NOME AS NOMECONVENIO, MarcaCirurgia.OBSERVACAO, "
                       "Servicos.A_NOME AS Procedimento, MarcaCirurgia.OPE, MarcaCirurgia.ANESTESIA, COALESCE(MarcaCirurgia.anotacoes, ' ' ) AS ANOTACOES, "
                       "MarcaCirurgia.FEITO, Sala.Nome Sala, Medicos.A_Nome Medico, Servicos1.A_NOME AS SERV_1, Servicos2.A_NOME AS SERV_2, "
                       "Servicos3.A_NOME AS SERV_3, Servicos1.A_CODAMB, Servicos2.A_CODAMB AS A_CODAMB1, Servicos3.A_CODAMB AS A_CODAMB2, "
                       "Servicos1.a_porte  FROM MARCACIRURGIA MarcaCirurgia"),
        QStringLiteral("INNER JOIN CONVENIO ON (Convenio.CONVENIO = MarcaCirurgia.CONVENIO )"),
        QStringLiteral("LEFT JOIN SERVICOS ON ( Servicos.CODIGOSERV = MarcaCirurgia.CODIGOPROC )"),
        QStringLiteral("LEFT JOIN SALA ON (Sala.SALA = MarcaCirurgia.SALA)"),
        QStringLiteral("INNER JOIN MEDICOS ON (Medicos.A_MEDICOS = MarcaCirurgia.A_MEDICOS)"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos1 ON ( Servicos1.CODIGOSERV = MarcaCirurgia.CODIGOPROC )"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos2 ON ( Servicos2.CODIGOSERV = MarcaCirurgia.CODIGOPROC1 )"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos3 ON ( Servicos3.CODIGOSERV = MarcaCirurgia.CODIGOPROC2 )"),
        filtroPeriodo(),
        QStringLiteral("ORDER BY Sala.Nome, MarcaCirurgia.DATA ASC, MarcaCirurgia.HORA"),
        QStringLiteral(" ASC")});
    opme = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The material lines of one booking, newest data1 first. The numero parameter is set again for
    // each booking by the detail band in Documento, so this query is not opened on its own.
    opme->setSql(QStringList{
        QStringLiteral("select  marcaciropme.marcacao, marcaciropme.codigomm, marcaciropme.descricao, marcaciropme.qtde, marcaciropme.valor,"),
        QStringLiteral(" marcaciropme.fornecedor, marcaciropme.data1, marcacirurgia.paciente from marcaciropme"),
        QStringLiteral("left join marcacirurgia on marcaciropme.marcacao = marcacirurgia.numero"),
        QStringLiteral("where  marcaciropme.marcacao = :numero"), QStringLiteral("order by marcaciropme.data1 desc")});
}

TListaCirurgiaSalas::~TListaCirurgiaSalas() = default;

// The caller sets the parameters of filtroPeriodo on TodasCirurgias and the two date texts first.
// Each booking fills one detail band, followed by a sub-detail line for each of its materials.
// When nothing is found the document returned has no pages.
report::Document TListaCirurgiaSalas::Documento()
{
    using namespace report;
    db::Query* q = TodasCirurgias;
    q->close();
    q->open();
    report::Document doc;
    if (!q->isEmpty()) {
        Report r;
        r.title = QStringLiteral("Listagem de Cirurgias por Sala");
        r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
        r.setDataSet(q);
        const double L = r.page().bodyWidth();
        const QColor cor1 = corEmpresa1();
        Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 14);
        cabecalho(cab, L, r.title, &w_DataInicial, &w_DataFinal, nullptr);
        Band& col = r.addBand(BandType::ColumnHeader, 5);
        struct Coluna {
            double x, w;
            const char* titulo;
        };
        // The columns fill the portrait body exactly: 210 less two margins of 10 is 190, and the
        // last column starts at 180 and is 10 wide. The detail cells repeat these numbers, so
        // change both together.
        static const Coluna cols[] = {{0, 8, "Ord"},         {8, 14, "CPS"},       {22, 10, "Hora"},  {32, 10, "Inicio"},
                                      {42, 10, "Fim"},       {52, 14, "Pront."},   {66, 44, "Nome do Paciente"},
                                      {110, 24, "Convênio"}, {134, 26, "Medico"}, {160, 20, "OPME"}, {180, 10, "Status"}};
        for (const Coluna& c : cols) titulo(col, c.x, c.w, QString::fromUtf8(c.titulo), cor1, 5);
        listCirGrupos(r, L);

        struct Linha {
            int codigocps = 0;
            QString idade;
        };
        // Carries the values found for the current row from beforePrint to the cell expressions.
        // Both sides hold the same shared object, so it lives as long as the band's lambdas.
        auto linha = std::make_shared<Linha>();
        const Font v(QStringLiteral("Arial"), 7);
        const Font rot(QStringLiteral("Arial"), 7, true);
        Band& det = r.addBand(BandType::Detail, 27);
        det.autoStretch = true;
        // Captures the local report by reference, which holds only because the expression runs
        // inside r.layout(), while r still exists.
        det.addExpression(0, 0, 8, 4, [&r] { return QString::number(r.detailNumber()); }).setFont(v);
        det.addExpression(8, 0, 14, 4, [linha] { return QString::number(linha->codigocps); }).setFont(v);
        det.addExpression(22, 0, 10, 4, [q] { return hora(q, "HORA", "hh:mm"); }).setFont(v);
        det.addExpression(32, 0, 10, 4, [q] { return hora(q, "HORA1", "hh:mm"); }).setFont(v);
        det.addExpression(42, 0, 10, 4, [q] { return hora(q, "HORA2", "hh:mm"); }).setFont(v);
        det.addDbText(52, 0, 14, 4, QStringLiteral("CODIGOPAC")).setFont(v);
        det.addDbText(66, 0, 44, 4, QStringLiteral("PACIENTE")).setFont(v);
        det.addDbText(110, 0, 24, 4, QStringLiteral("NOMECONVENIO")).setFont(v);
        det.addDbText(134, 0, 26, 4, QStringLiteral("MEDICO")).setFont(v);
        det.addDbText(160, 0, 20, 4, QStringLiteral("OPE")).setFont(v);
        det.addDbText(180, 0, 10, 4, QStringLiteral("FEITO")).setFont(v);
        det.addLabel(0, 5, 16, 4, QStringLiteral("Proced. 1 :"), rot);
        det.addDbText(16, 5, 16, 4, QStringLiteral("A_CODAMB")).setFont(v);
        det.addDbText(32, 5, 62, 4, QStringLiteral("SERV_1")).setFont(v);
        det.addLabel(96, 5, 16, 4, QStringLiteral("Proced. 2 :"), rot);
        det.addDbText(112, 5, 16, 4, QStringLiteral("A_CODAMB1")).setFont(v);
        det.addDbText(128, 5, 62, 4, QStringLiteral("SERV_2")).setFont(v);
        det.addLabel(0, 9.5, 16, 4, QStringLiteral("Proced. 3 :"), rot);
        det.addDbText(16, 9.5, 16, 4, QStringLiteral("A_CODAMB2")).setFont(v);
        det.addDbText(32, 9.5, 62, 4, QStringLiteral("SERV_3")).setFont(v);
        det.addLabel(96, 9.5, 10, 4, QStringLiteral("Obs :"), rot);
        det.addDbText(106, 9.5, 84, 4, QStringLiteral("OBSERVACAO")).setFont(v);
        det.addLabel(0, 14, 16, 4, QStringLiteral("Anotações:"), rot);
        det.addLabel(150, 14, 10, 4, QStringLiteral("Idade:"), rot);
        det.addExpression(160, 14, 30, 4, [linha] { return linha->idade; }).setFont(v);
        det.addLabel(0, 18.5, 16, 4, QStringLiteral("Anest.:"), rot);
        det.addDbText(16, 18.5, 80, 4, QStringLiteral("ANESTESIA")).setFont(v);
        // The notes last: they grow with their text and push nothing over.
        det.addMemo(16, 23, 174, 4, [q] { return texto(q, "ANOTACOES"); }).setFont(v);
        // Takes the highest codigocps among the patient's rows with codigopla 3 or 7 whose
        // a_datafat is on or after the surgery's date. The landscape list looks the other way, on
        // or before that date, so the two can show different numbers for one booking.
        const QStringList sqlAtendimento{QStringLiteral("select first 1 codigocps"), QStringLiteral("FROM CPS1"),
                                         QStringLiteral("where codigopac = :pac and  a_datafat >= :data and codigopla in (3,7)"),
                                         QStringLiteral("order by codigocps desc")};
        // Runs for each booking before its cells are read and replaces both members of linha, so
        // nothing remains from the previous row. It also points opme at this booking; without that
        // the sub-detail would repeat the earlier booking's materials.
        det.beforePrint = [this, q, linha, sqlAtendimento](Band&) {
            const int pac = listCirInteiro(q, "CODIGOPAC");
            linha->codigocps = listCirAtendimento(sqlAtendimento, pac, q->fieldByName(QStringLiteral("DATA"))->asDate()).codigocps;
            linha->idade = idadeExtenso(pac);
            opme->close();
            opme->setParam(QStringLiteral("numero"), q->fieldByName(QStringLiteral("NUMERO"))->value());
            opme->open();
            return true;
        };
        // Walks the rows that beforePrint has just opened in opme. A booking without materials
        // leaves the query empty and so has no such lines.
        Band& sub = r.addSubDetail(4.5, opme);
        sub.addLabel(16, 0, 14, 4, QStringLiteral("MatMed:"), rot);
        sub.addDbText(30, 0, 16, 4, QStringLiteral("CODIGOMM")).setFont(v);
        sub.addDbText(46, 0, 100, 4, QStringLiteral("DESCRICAO")).setFont(v);
        sub.addLabel(150, 0, 10, 4, QStringLiteral("Qtde:"), rot);
        sub.addDbText(160, 0, 20, 4, QStringLiteral("QTDE")).setFont(v);
        listCirLegenda(r, L, kLegendaRetrato);
        rodape(r, L, QStringLiteral("ListaCirurgiaSalas"), true, cor1);
        // Has to run before the two queries are closed, because the cells read their current rows
        // during the layout.
        doc = r.layout();
    }
    q->close();
    // After the layout opme is still open on the last booking's materials.
    opme->close();
    return doc;
}

// ================= TListaCirurgiaSalasPaisagem

TListaCirurgiaSalasPaisagem::TListaCirurgiaSalasPaisagem(QObject* parent) : QObject(parent)
{
    TodasCirurgias = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The insurer is an inner join, so a booking whose insurer code has no row is left out; the
    // surgeon is a left join here, unlike in the portrait list, so an unknown surgeon only leaves
    // the name blank. A_NOME1 is the name of the bed stored in the booking itself, not the bed the
    // patient lies in now.
    TodasCirurgias->setSql(QStringList{
        QStringLiteral("SELECT MarcaCirurgia.PACIENTE, alas.a_nome, leitos.a_nome AS A_NOME1, MarcaCirurgia.CODIGOPAC, MarcaCirurgia.ANESTESIA, "
                       "MarcaCirurgia.CODIGOPROC, MarcaCirurgia.CODIGOPROC1, MarcaCirurgia.CODIGOPROC2, MarcaCirurgia.TIPOACOM, "
                       "MarcaCirurgia.PREVISAOFIM, MarcaCirurgia.DATA, MarcaCirurgia.HORA, Convenio.A_NOME AS NOMECONVENIO, "
                       "MarcaCirurgia.OBSERVACAO, MarcaCirurgia.OPE, MarcaCirurgia.FEITO, MarcaCirurgia.TIPOCIRURGIA, Sala.Nome Sala, "
                       "Medicos.A_Nome Medico, reservasangue, reservauti, biopsiacong, ARCOC, marcacirurgia.hora2"),
        QStringLiteral("FROM MARCACIRURGIA MarcaCirurgia"),
        QStringLiteral("INNER JOIN CONVENIO ON (Convenio.CONVENIO = MarcaCirurgia.CONVENIO )"),
        QStringLiteral("LEFT JOIN SALA ON (Sala.SALA = MarcaCirurgia.SALA) left join alas on (alas.a_ala=MarcaCirurgia.a_ala) left join leitos on "
                       "(leitos.leito=MarcaCirurgia.a_leito)"),
        QStringLiteral("LEFT JOIN MEDICOS ON (Medicos.A_MEDICOS = MarcaCirurgia.A_MEDICOS)"), filtroPeriodo(),
        QStringLiteral("ORDER BY Sala.Nome, MarcaCirurgia.DATA ASC, MarcaCirurgia.HORA"), QStringLiteral("ASC"), QString()});
}

TListaCirurgiaSalasPaisagem::~TListaCirurgiaSalasPaisagem() = default;

// Needs the same parameters and date texts as the portrait list, plus W_TIPOS for the right side
// of the heading. Procedures, attendance and current bed are not in the main query: they are
// looked up per booking in beforePrint, so the number of queries grows with the number of rows.
report::Document TListaCirurgiaSalasPaisagem::Documento()
{
    using namespace report;
    db::Query* q = TodasCirurgias;
    q->close();
    q->open();
    report::Document doc;
    if (!q->isEmpty()) {
        Report r;
        r.title = QStringLiteral(" Listagem de Cirurgias por Sala ");
        r.setPage(Paper::A4, Orientation::Landscape, {10, 10, 10, 10});
        r.setDataSet(q);
        const double L = r.page().bodyWidth();
        const QColor cor1 = corEmpresa1();
        // Read once for the whole list. With "S" the cell under "Acomodação" is hidden and the
        // line below shows the bed reserved in the booking; with any other value the cell shows
        // the type of surgery and the line shows the accommodation text.
        const bool reserva = LeParametro(QStringLiteral("LISTACIRURGSALAPERS")) == QLatin1String("S");
        Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 14);
        cabecalho(cab, L, r.title, &w_DataInicial, &w_DataFinal, &W_TIPOS);
        Band& col = r.addBand(BandType::ColumnHeader, 5);
        struct Coluna {
            double x, w;
            const char* titulo;
        };
        // The columns end at 262 + 15 = 277, which is the landscape width of 297 less two margins
        // of 10.
        static const Coluna cols[] = {{0, 8, "Ord"},          {8, 14, "CPS"},        {22, 10, "Hora"},        {32, 10, "Fim"},
                                      {42, 16, "Prontuário"}, {58, 60, "Nome do Paciente"}, {118, 34, "Convênio"},
                                      {152, 36, "Medico"},    {188, 30, "OPME"},     {218, 26, "Acomodação"}, {244, 18, "Porte"},
                                      {262, 15, "Status"}};
        for (const Coluna& c : cols) titulo(col, c.x, c.w, QString::fromUtf8(c.titulo), cor1, 5);
        listCirGrupos(r, L);

        // What beforePrint finds out for one booking: the three procedures by index, and in marca
        // an "X" or nothing for each of the four check boxes, in the order of marcas and
        // colMarcas.
        struct Linha {
            int codigocps = 0;
            QString idade, porte, tipo, leitoAtual;
            QString cod[3], nome[3];
            QString marca[4];
        };
        auto linha = std::make_shared<Linha>();
        const Font v(QStringLiteral("Arial"), 7);
        const Font rot(QStringLiteral("Arial"), 7, true);
        Band& det = r.addBand(BandType::Detail, 24);
        det.autoStretch = true;
        det.addExpression(0, 0, 8, 4, [&r] { return QString::number(r.detailNumber()); }).setFont(v);
        det.addExpression(8, 0, 14, 4, [linha] { return QString::number(linha->codigocps); }).setFont(v);
        det.addExpression(22, 0, 10, 4, [q] { return hora(q, "HORA", "hh:mm"); }).setFont(v);
        det.addExpression(32, 0, 10, 4, [q] { return hora(q, "HORA2", "hh:mm"); }).setFont(v);
        det.addDbText(42, 0, 16, 4, QStringLiteral("CODIGOPAC")).setFont(v);
        det.addDbText(58, 0, 60, 4, QStringLiteral("PACIENTE")).setFont(v);
        det.addDbText(118, 0, 34, 4, QStringLiteral("NOMECONVENIO")).setFont(v);
        det.addDbText(152, 0, 36, 4, QStringLiteral("MEDICO")).setFont(v);
        det.addDbText(188, 0, 30, 4, QStringLiteral("OPE")).setFont(v);
        Item& tipo = det.addExpression(218, 0, 26, 4, [linha] { return linha->tipo; });
        tipo.setFont(v);
        tipo.visible = !reserva;
        det.addExpression(244, 0, 18, 4, [linha] { return linha->porte; }).setFont(v);
        det.addDbText(262, 0, 15, 4, QStringLiteral("FEITO")).setFont(v);
        static const char* const rotProc[] = {"Proced. 1 :", "2 :", "Proced. 3 :"};
        for (int i = 0; i < 3; ++i) {
            // Three blocks side by side, each 90 wide: a label of 15, the code at 16 and the name
            // at 32 with 58 of width. They end at 90, 182 and 274, inside the body of 277.
            const double x = i == 0 ? 0 : (i == 1 ? 92 : 184);
            const double y = 5;
            det.addLabel(x, y, 15, 4, QString::fromUtf8(rotProc[i]), rot).align = Align::Right;
            det.addExpression(x + 16, y, 16, 4, [linha, i] { return linha->cod[i]; }).setFont(v);
            det.addExpression(x + 32, y, 58, 4, [linha, i] { return linha->nome[i]; }).setFont(v);
        }
        det.addLabel(0, 9.5, 15, 4, reserva ? QStringLiteral("Reserva:") : QStringLiteral("Leito :"), rot).align = Align::Right;
        det.addExpression(16, 9.5, 60, 4, [q, reserva] {
               return reserva ? texto(q, "A_NOME1") : acomodacaoLista(q->fieldByName(QStringLiteral("TIPOACOM"))->asString().trimmed());
           }).setFont(v);
        det.addLabel(78, 9.5, 16, 4, QStringLiteral("Anestesia :"), rot);
        det.addDbText(94, 9.5, 60, 4, QStringLiteral("ANESTESIA")).setFont(v);
        // The order must match colMarcas in beforePrint, since box and text are tied together only
        // by the index.
        static const char* const marcas[] = {"Reserva de Sangue", "Reserva de UTI", "Biopsia", "Arco Cirurgico"};
        for (int i = 0; i < 4; ++i) {
            // Boxes stand 36 apart; the last starts at 108 and its text ends at 143, just short of
            // the age label at 150.
            const double x = i * 36;
            det.addExpression(x, 14, 4, 4, [linha, i] { return linha->marca[i]; }).setFont(rot).setFrame(Frame::box()).setAlign(Align::Center);
            det.addLabel(x + 5, 14, 30, 4, QString::fromUtf8(marcas[i]), v);
        }
        det.addLabel(150, 14, 10, 4, QStringLiteral("Idade:"), rot);
        det.addExpression(160, 14, 34, 4, [linha] { return linha->idade; }).setFont(v);
        det.addLabel(196, 14, 18, 4, QStringLiteral("Leito Atual:"), rot);
        det.addExpression(214, 14, 63, 4, [linha] { return linha->leitoAtual; }).setFont(v);
        det.addLabel(0, 18.5, 15, 4, QStringLiteral("Obs :"), rot).align = Align::Right;
        det.addMemo(16, 18.5, L - 16, 4, [q] { return texto(q, "OBSERVACAO"); }).setFont(v);

        // Only attendances without a DATASAIDA count, and only those dated up to the surgery's
        // day; the highest codigocps wins. codigopla is selected too because the choice of the
        // current bed below depends on it.
        const QStringList sqlAtendimento{
            QStringLiteral("select first 1 codigocps, codigopla from cps1"),
            QStringLiteral("where codigopac = :pac and  a_datafat <= :data and codigopla in (3,7) and DATASAIDA IS NULL"),
            QStringLiteral("order by codigocps desc")};
        // One query object serves all rows: the statement is set once and only the parameter
        // changes. The lambda shares ownership, so the query lasts until the report is gone.
        auto servicos = std::make_shared<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
        servicos->setSql(QStringList{QStringLiteral("SELECT A_CODAMB, A_NOME, A_PORTE"), QStringLiteral("FROM SERVICOS"),
                                     QStringLiteral("WHERE CODIGOSERV = :CODIGOSERV")});
        // The newest stay record of one attendance up to a given moment: latest DATA first, then
        // the latest end. The inner joins need both a ward and a bed, so a record lacking either
        // is passed over.
        auto inter4 = std::make_shared<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
        inter4->setSql(QStringList{QStringLiteral("SELECT first 1 Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT,"),
                                   QStringLiteral("Inter4.LEITO, Alas.A_NOME, Leitos.A_NOME AS A_NOME1"), QStringLiteral("FROM INTER4 Inter4"),
                                   QStringLiteral("INNER JOIN ALAS alas on ( Alas.A_ALA = Inter4.A_ALA )"),
                                   QStringLiteral("INNER JOIN Leitos Leitos on ( Leitos.LEITO = Inter4.LEITO )"),
                                   QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS and INTER4.DATA <= :DATA"),
                                   QStringLiteral("ORDER BY Inter4.data desc, Inter4.DATAFIM desc, Inter4.HORAFIM"), QStringLiteral("desc")});
        // Collects everything the cells of one booking read from linha, and has to do so before
        // they are printed. Codes of zero, unknown codes and missing rows leave the matching cell
        // empty instead of stopping the list.
        det.beforePrint = [q, linha, sqlAtendimento, servicos, inter4](Band&) {
            Linha& l = *linha;
            // Starts from blank, because the code below fills some members only when a row is
            // found. Without it a booking with one procedure would show the second and third of
            // the booking before.
            l = Linha();
            const int pac = listCirInteiro(q, "CODIGOPAC");
            const ListCirAtendimento a = listCirAtendimento(sqlAtendimento, pac, q->fieldByName(QStringLiteral("DATA"))->asDate());
            l.codigocps = a.codigocps;
            l.idade = idadeExtenso(pac);
            static const char* const colMarcas[] = {"RESERVASANGUE", "RESERVAUTI", "BIOPSIACONG", "ARCOC"};
            for (int i = 0; i < 4; ++i) l.marca[i] = texto(q, colMarcas[i]) == QLatin1String("S") ? QStringLiteral("X") : QString();
            static const char* const colProc[] = {"CODIGOPROC", "CODIGOPROC1", "CODIGOPROC2"};
            for (int i = 0; i < 3; ++i) {
                const int cod = listCirInteiro(q, colProc[i]);
                // No procedure in this position, so no query is spent on it; a booking may have
                // the third filled and the second empty, hence continue and not break.
                if (cod == 0) continue;
                servicos->close();
                servicos->setParam(QStringLiteral("CODIGOSERV"), cod);
                servicos->open();
                if (servicos->isEmpty()) continue;
                l.cod[i] = texto(servicos.get(), "A_CODAMB");
                l.nome[i] = texto(servicos.get(), "A_NOME");
                // The size shown for the surgery is that of the first procedure; the other two do
                // not change it.
                if (i == 0) l.porte = texto(servicos.get(), "A_PORTE");
            }
            servicos->close();
            l.tipo = tipoCirurgia(texto(q, "TIPOCIRURGIA"));
            // No open inpatient attendance: the patient waits in the emergency.
            if (a.codigopla <= 2) {
                // The statement returns only codigopla 3 or 7, so a value up to 2 here is the 0
                // that stands for no row found.
                l.leitoAtual = QStringLiteral("Emergência");
            } else {
                inter4->close();
                inter4->setParam(QStringLiteral("CODIGOCPS"), a.codigocps);
                // The moment of printing, not the date of the booking: the cell shows where the
                // patient is now.
                inter4->setParam(QStringLiteral("DATA"), QDateTime::currentDateTime());
                inter4->open();
                // Without a stay record, or with a bed code of 0, leitoAtual keeps the empty text
                // from the reset; otherwise it reads as ward name, comma, bed name.
                if (!inter4->isEmpty() && listCirInteiro(inter4.get(), "LEITO") != 0)
                    l.leitoAtual = texto(inter4.get(), "A_NOME") + QStringLiteral(", ") + texto(inter4.get(), "A_NOME1");
                inter4->close();
            }
            return true;
        };
        listCirLegenda(r, L, kLegendaPaisagem);
        rodape(r, L, QStringLiteral("ListaCirurgiaSalasPaisagem"), true, cor1);
        doc = r.layout();
    }
    q->close();
    return doc;
}

// ================= TRelMarcacaoCir3

TRelMarcacaoCir3::TRelMarcacaoCir3(QObject* parent) : QObject(parent)
{
    TodasCirurgias = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // This statement has no parameters: it selects the bookings whose A_MEDICOS is 0, and the
    // dates in the heading do not filter it. The lookup tables are all left joins, so a missing
    // room, insurer, bed or procedure leaves blanks without losing the booking. NOME, the room's
    // name, leads the ORDER BY because the group header breaks on it.
    TodasCirurgias->setSql(QStringList{
        QStringLiteral("SELECT Leitos.A_NOME AS NOMELEITO, Alas.A_NOME AS NOMEALA, MarcaCirurgia.ANOTACOES, MarcaCirurgia.CODIGOAMB, "
                       "MarcaCirurgia.CODIGOAMB1, MarcaCirurgia.CODIGOAMB2, MarcaCirurgia.CODIGOAMB3, MarcaCirurgia.CODIGOAMB4, "
                       "MarcaCirurgia.CODIGOCPS, MarcaCirurgia.PACIENTE, MarcaCirurgia.DATA, MarcaCirurgia.A_ALA, MarcaCirurgia.A_LEITO, "
                       "MarcaCirurgia.OBSERVACAO, MarcaCirurgia.TELEFONE, MarcaCirurgia.HORA, MarcaCirurgia.CONVENIO, MarcaCirurgia.A_MEDICOS, "
                       "MarcaCirurgia.TIPO, MarcaCirurgia.SALA, MarcaCirurgia.ANESTESIA, MarcaCirurgia.CODIGOPAC, MarcaCirurgia.FEITO, "
                       "Convenio.CONVENIO AS CONVENIO1, Convenio.A_NOME, Servicos1.A_NOME as NOMEPROCEDIMENTO, Sala.SALA AS SALA1, Sala.NOME, "
                       "Servicos1.A_NOME AS SERV_1, Servicos2.A_NOME AS SERV_2, Servicos3.A_NOME AS SERV_3, Servicos4.A_NOME AS SERV_4, "
                       "Servicos5.A_NOME AS SERV_5, MEDICOS.A_NOME NOMEMEDICO"),
        QStringLiteral("FROM MARCACIRURGIA MarcaCirurgia"),
        QStringLiteral("LEFT JOIN SALA Sala ON  (MarcaCirurgia.SALA = Sala.SALA)  "),
        QStringLiteral("LEFT JOIN CONVENIO Convenio ON  (MarcaCirurgia.CONVENIO = Convenio.CONVENIO)  "),
        QStringLiteral("LEFT JOIN MEDICOS Medicos     ON  (Medicos.A_MEDICOS = MarcaCirurgia.A_MEDICOS)  "),
        QStringLiteral("LEFT JOIN ALAS Alas ON ( ALAS.A_ALA  = MarcaCirurgia.A_ALA )"),
        QStringLiteral("LEFT JOIN LEITOS Leitos ON ( LEITOS.LEITO  = MarcaCirurgia.A_LEITO )"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos1 ON ( Servicos1.CODIGOSERV   = MarcaCirurgia.CODIGOPROC )"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos2 ON ( Servicos2.CODIGOSERV = MarcaCirurgia.CODIGOPROC1 )"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos3 ON ( Servicos3.CODIGOSERV = MarcaCirurgia.CODIGOPROC2 )"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos4 ON ( Servicos4.CODIGOSERV = MarcaCirurgia.CODIGOPROC3 )"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos5 ON ( Servicos5.CODIGOSERV = MarcaCirurgia.CODIGOPROC4 )"),
        QStringLiteral("where MarcaCirurgia.A_Medicos = 0"), QStringLiteral("ORDER BY Sala.NOME, MarcaCirurgia.DATA, MarcaCirurgia.HORA"),
        QStringLiteral("ASC")});
}

TRelMarcacaoCir3::~TRelMarcacaoCir3() = default;

// Works without per-row lookups: everything printed comes from the one query, apart from the
// running number in Qtde. The heading texts w_DataInicial, w_DataFinal and W_TIPOS must be set
// before the call.
report::Document TRelMarcacaoCir3::Documento()
{
    using namespace report;
    db::Query* q = TodasCirurgias;
    q->close();
    // Numbering starts again with each call; otherwise a second document from the same object
    // would go on from the last number of the first.
    Qtde = 0;
    q->open();
    report::Document doc;
    if (!q->isEmpty()) {
        Report r;
        r.title = QStringLiteral("Listagem de Cirurgia por Sala");
        r.setPage(Paper::A4, Orientation::Landscape, {10, 10, 10, 10});
        r.setDataSet(q);
        const double L = r.page().bodyWidth();
        const QColor cor1 = corEmpresa1();
        const Font v(QStringLiteral("Arial"), 8);
        const Font rot(QStringLiteral("Arial"), 8, true);
        // Heading and column names sit in the title band, not in a page header as in the other two
        // lists. The names start 14 below the company block and are 5 high, which fits the extra
        // 20.
        Band& tit = r.addBand(BandType::Title, relsql::kAlturaCabecalhoEmpresa + 20);
        cabecalho(tit, L, r.title, &w_DataInicial, &w_DataFinal, &W_TIPOS);
        struct Coluna {
            double x, w;
            const char* titulo;
        };
        // The last column ends at 234 + 43 = 277, the full landscape body.
        static const Coluna cols[] = {{0, 10, "Ord."},      {10, 12, "Hora"},      {22, 16, "Atend."}, {38, 16, "Cod. Pac."},
                                      {54, 80, "Paciente"}, {134, 60, "Convênio"}, {194, 40, "Ala"},   {234, 43, "Leito"}};
        for (const Coluna& c : cols)
            tit.addLabel(c.x, relsql::kAlturaCabecalhoEmpresa + 14, c.w, 5, QString::fromUtf8(c.titulo), rot);
        // Breaks on the room's name alone, so a change of date inside one room does not start a
        // new header.
        Band& sala = r.addGroupHeader(7, [q] { return QVariant(texto(q, "NOME")); });
        sala.addLabel(0, 1, 12, 5, QStringLiteral("Sala:"), Font(QStringLiteral("Arial"), 10, true)).setColor(cor1);
        sala.addExpression(12, 1, 100, 5, [q] { return texto(q, "NOME"); }).setFont(Font(QStringLiteral("Arial"), 10, true)).setColor(cor1);
        sala.addLabel(120, 1, 12, 5, QStringLiteral("Data:"), rot);
        sala.addExpression(132, 1, 30, 5, [q] { return data(q, "DATA", "dd/MM/yyyy"); }).setFont(rot);

        Band& det = r.addBand(BandType::Detail, 34);
        det.autoStretch = true;
        // Reads the counter that beforePrint has already raised for this row, so the first booking
        // shows 1. The count runs through the whole list and does not restart with each room.
        det.addExpression(0, 0, 10, 4.5, [this] { return QString::number(Qtde); }).setFont(v);
        det.addExpression(10, 0, 12, 4.5, [q] { return hora(q, "HORA", "hh:mm"); }).setFont(v);
        det.addDbText(22, 0, 16, 4.5, QStringLiteral("CODIGOCPS")).setFont(v);
        det.addDbText(38, 0, 16, 4.5, QStringLiteral("CODIGOPAC")).setFont(v);
        det.addDbText(54, 0, 80, 4.5, QStringLiteral("PACIENTE")).setFont(v);
        det.addDbText(134, 0, 60, 4.5, QStringLiteral("A_NOME")).setFont(v);
        det.addDbText(194, 0, 40, 4.5, QStringLiteral("NOMEALA")).setFont(v);
        det.addDbText(234, 0, 43, 4.5, QStringLiteral("NOMELEITO")).setFont(v);
        det.addLabel(0, 5, 22, 4.5, QStringLiteral("Profissional:"), rot);
        det.addDbText(22, 5, 100, 4.5, QStringLiteral("NOMEMEDICO")).setFont(v);
        det.addLabel(150, 5, 25, 4.5, QStringLiteral("Observação"), rot);
        // Starts at 150 because the procedure names to its left end at 148, and takes the rest of
        // the width. Being a memo, it can grow with long text, which autoStretch lets the band
        // follow.
        det.addMemo(150, 10, L - 150, 4.5, [q] { return texto(q, "OBSERVACAO"); }).setFont(v);
        static const char* const cods[] = {"CODIGOAMB", "CODIGOAMB1", "CODIGOAMB2", "CODIGOAMB3", "CODIGOAMB4"};
        static const char* const nomes[] = {"SERV_1", "SERV_2", "SERV_3", "SERV_4", "SERV_5"};
        for (int i = 0; i < 5; ++i) {
            const double y = 10 + i * 4.8;
            det.addLabel(0, y, 20, 4.5, QStringLiteral("Proced. %1:").arg(i + 1), rot);
            det.addDbText(20, y, 20, 4.5, QLatin1String(cods[i])).setFont(v);
            det.addDbText(40, y, 108, 4.5, QLatin1String(nomes[i])).setFont(v);
        }
        // Counts a booking just before its cells are read; Qtde therefore ends as the number of
        // bookings laid out and can still be read after Documento returns.
        det.beforePrint = [this](Band&) {
            ++Qtde;
            return true;
        };
        // The false leaves the user's name out of the footer, unlike in the two other lists.
        rodape(r, L, QStringLiteral("RelMarcacaoCir3"), false, cor1);
        doc = r.layout();
    }
    q->close();
    return doc;
}
