/*
 * Builds a hospital account statement as a paged report: header, first-page form, one band per
 * chosen treatment with its service and product lines, a summary by category and a footer total on
 * every page. Prepara must run first, as it writes the SQL and keeps the options; Documento then
 * runs the layout that monta assembled once in the constructor. The first page header calls
 * inicio, which clears the shared Corrida state, reads each treatment's rows and works out the
 * totals before any line is laid out. Each treatment band then hands its rows to the two item
 * bands, whose handlers linhaServico and linhaMatMed fill caption strings in Corrida. The items'
 * lambdas print those captions, so a handler has to finish before its band's items are evaluated.
 */
#include "billing_reports/Ficha_Interna2.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <cstring>
#include <memory>
#include <vector>

#include "billing_reports/Impressos.h"
#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "core/Precificacao.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/ImagensBanco.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

using impresso::campo;
using impresso::moeda;
using impresso::numero;

namespace {

// One line of text and one of the heading above it: a band of 4.2 mm, or
// 8.4 with its heading.
constexpr double kInt2Linha = 4.2;

// The treatment select is kept as separate lines because Prepara replaces the one at position 6,
// counted from zero, which is the WHERE line. A line inserted or removed above it must be matched
// by the index used there, or the filter would overwrite another part of the statement.
const QStringList& interna2SqlPartes()
{
    static const QStringList sql{
        QStringLiteral("SELECT Inter2.CODIGOINT, Inter2.TRATAMENTO, Inter2.CONVENIO, Inter2.A_VIA, Inter2.RAT, Inter2.RAT_COD, Inter2.DESCONTO,"),
        QStringLiteral("Inter2.A_DATA, Inter2.A_HORA, Inter2.A_VALOR1, Inter2.TOTAL, Tratamento.TRATAMENTO AS TRATAMENTO1,"),
        QStringLiteral("Tratamento.NOME, Tratamento.TIPO, Inter2.A_DATAFIM, Inter2.A_HORAFIM, Inter2.A_ENVIO, Inter2.DOCUMENTOS,"),
        QStringLiteral("Inter2.A_DATADIA, Inter2.FATURA, Inter2.CODIGO, Inter2.INTER2NO, Inter2.A_VALOR, INTER2.PARCELA, Inter2.MOTIVOALTA,"),
        QStringLiteral("Inter2.A_GLOSA, Inter2.MARCADO, Inter2.TIPOGUIA, Inter2.TIPOENFERMARIA FROM INTER2 Inter2"),
        QStringLiteral("INNER JOIN TRATAMENTO Tratamento ON (Inter2.TRATAMENTO = Tratamento.TRATAMENTO)"),
        QStringLiteral("WHERE CODIGOINT=0"),   // the selection line, written by Prepara
        QStringLiteral("ORDER BY Inter2.A_DATA, Inter2.A_HORA, Inter2.A_VIA")};
    return sql;
}

// The locale is fixed to Brazilian Portuguese, so the decimal comma and grouping on the statement
// don't follow the regional settings of the workstation. It is built once and shared by reference.
const QLocale& int2Local()
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil;
}

// With the default of two places 1234.5 gives "1.234,50". The cost-price columns of linhaMatMed
// ask for three places, which gives "1.234,500".
QString int2Br(double v, int casas = 2) { return int2Local().toString(v, 'f', casas); }

// The text of a value already shown in this layout, by the value's bits
// (-0 and 0 apart): the lines of a statement repeat their prices and
// quantities, and the locale's formatting was most of what a line cost.
template <typename Texto>
QString int2Lembrado(QHash<quint64, QString>& feitos, double v, Texto&& texto)
{
    quint64 k;
    std::memcpy(&k, &v, sizeof k);
    auto it = feitos.constFind(k);
    // The formatter runs only when the value has not been seen in this layout. The text is
    // returned as a copy, so a later insert that rehashes the map can't disturb it.
    if (it == feitos.constEnd()) it = feitos.insert(k, texto(v));
    return *it;
}

// The 'g' form keeps up to 12 significant digits and drops trailing zeros, so whole quantities
// print without decimals: 2 gives "2" and 2.5 gives "2,5".
QString int2Quantidade(double v) { return int2Local().toString(v, 'g', 12); }

// "12,5", "100": the shortest decimal form, no thousands separator.
QString int2Curto(double v)
{
    // QString::number writes a point whatever the locale, which the trimming loop relies on. The
    // loop stops once the point is gone, so 100 goes from "100.00" through "100." to "100" and
    // keeps its own zeros. The comma is put in last, since the loop looks for a point.
    QString t = QString::number(core::Arredonda(v), 'f', 2);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Separators are placed by position, so "17120012" becomes "17.12.001-2". A shorter code gets just
// the separators it reaches ("1712" gives "17.12"), an empty one stays empty, and digits beyond
// the eighth simply follow the hyphen.
QString int2Mascara(const QString& codigo)
{
    // "99\.99\.999\-9": eight digits as 2.2.3-1.
    QString r;
    const QString c = codigo.trimmed();
    for (int i = 0; i < c.size(); ++i) {
        if (i == 2 || i == 4) r += QLatin1Char('.');
        if (i == 7) r += QLatin1Char('-');
        r += c.at(i);
    }
    return r;
}

// Exact match against a fixed list, with the code trimmed here. The two tests that follow compare
// the text as given, so their callers have to pass it without padding. inicio uses this one to
// decide whether the main procedure may print the insurer's emergency code.
bool int2Consulta(const QString& c)
{
    static const QStringList t{QStringLiteral("01010014"), QStringLiteral("00010014"), QStringLiteral("10101012"), QStringLiteral("10101020"),
                               QStringLiteral("10101039")};
    return t.contains(c.trimmed());
}

// Three rules hang on this test: which visits inicio leaves out of a package, which rows
// linhaServico may join when everything is condensed, and which lines may carry the speciality's
// name.
bool int2Visita(const QString& c) { return c == QLatin1String("00020010") || c == QLatin1String("10102019"); }

bool int2Anestesia(const QString& c)
{
    // The comparison is on text, which gives numeric order here because the codes are digits of
    // equal length. "17120045" falls inside the range; "17120039" lies below it and is caught by
    // the list instead.
    if (c >= QLatin1String("17120041") && c <= QLatin1String("17120049")) return true;
    static const QStringList t{QStringLiteral("17120012"), QStringLiteral("17120020"), QStringLiteral("17120030"), QStringLiteral("17120039"),
                               QStringLiteral("17100010"), QStringLiteral("17100020"), QStringLiteral("17100030")};
    return t.contains(c);
}

// The digit is read against the position legend that monta prints in the page footer. The 1712 and
// 1710 families share positions 1 to 3, so "17100020" gives "2" just as "17120020" does, while
// position 4 comes from 17120039 alone.
QString int2PosicaoAnestesia(const QString& c)
{
    if (c == QLatin1String("17120012") || c == QLatin1String("17100010")) return QStringLiteral("1");
    if (c == QLatin1String("17120020") || c == QLatin1String("17100020")) return QStringLiteral("2");
    if (c == QLatin1String("17120030") || c == QLatin1String("17100030")) return QStringLiteral("3");
    if (c == QLatin1String("17120039")) return QStringLiteral("4");
    // 17120041 to 17120049 have no position of their own.
    return QString();
}

// The summary's category of a service type: A D E G H N O P R T S V.
int int2Categoria(const QString& tipo)
{
    // The place of a letter in this string is its index in Categorias, and the summary table in
    // monta uses the same numbers: A is 0, D is 1, H is 4, V is 11. Reordering the string would
    // move amounts under the wrong caption. C joins the fees at 4, and Q, U and M join R at 8.
    static const QString letras = QStringLiteral("ADEGHNOPRTSV");
    if (tipo == QLatin1String("C")) return 4;
    if (tipo == QLatin1String("Q") || tipo == QLatin1String("U") || tipo == QLatin1String("M")) return 8;
    // The empty case is tested first because at(0) needs at least one character. An unknown
    // letter, an empty type or a longer text ends as -1, and inicio then adds the amount to the
    // grand total but to no category.
    const qsizetype i = tipo.isEmpty() ? -1 : letras.indexOf(tipo.at(0));
    return tipo.size() == 1 ? int(i) : -1;
}

// The parameter named convenio receives the insurer's name, not its code, which is why a name
// prefix is tested for type X. For a type outside the table the marker text comes back, and
// linhaServico then keeps the heading text it already had.
QString int2TituloTipo(const QString& tipo, bool pacote, const QString& convenio)
{
    static const QHash<QString, QString> t{{QStringLiteral("A"), QStringLiteral("Aparelhos Especiais")},
                                           {QStringLiteral("C"), QStringLiteral("Procedimentos Especiais")},
                                           {QStringLiteral("D"), QStringLiteral("Diárias")},
                                           {QStringLiteral("E"), QStringLiteral("Exame Laboratório")},
                                           {QStringLiteral("G"), QStringLiteral("Gasoterapia")},
                                           {QStringLiteral("H"), QStringLiteral("Honorário Médico")},
                                           {QStringLiteral("N"), QStringLiteral("Nebulização")},
                                           {QStringLiteral("O"), QStringLiteral("Hemoterapia")},
                                           {QStringLiteral("P"), QStringLiteral("Exames Especiais")},
                                           {QStringLiteral("T"), QStringLiteral("Taxas")},
                                           {QStringLiteral("S"), QStringLiteral("Fisioterapia")},
                                           {QStringLiteral("V"), QStringLiteral("Avaliações Assistenciais")}};
    if (tipo == QLatin1String("R") || tipo == QLatin1String("Q") || tipo == QLatin1String("U") || tipo == QLatin1String("M"))
        return pacote ? QStringLiteral("Raios-X / Ultrasom") : QStringLiteral("Raios-X / Ultrasom / Bio-imagem");
    if (tipo == QLatin1String("X"))
        return convenio.startsWith(QLatin1String("PLANSERV")) ? QStringLiteral("Pacote de Cobrança") : QStringLiteral("Honorário Médico");
    return t.value(tipo, QStringLiteral("\x01"));   // \x01: not in the table
}

// A code outside the table gives an empty string. linhaMatMed still starts a new group for it, so
// that group opens with a blank heading line.
QString int2GrupoProduto(const QString& codigo)
{
    static const QHash<QString, QString> t{{QStringLiteral("72140011"), QStringLiteral("Medicamento")},
                                           {QStringLiteral("72140046"), QStringLiteral("Material Hospitalar")},
                                           {QStringLiteral("72000002"), QStringLiteral("Medicamento Especial")},
                                           {QStringLiteral("72000008"), QStringLiteral("Ortese e Protese")},
                                           {QStringLiteral("72000000"), QStringLiteral("Material Especial")},
                                           {QStringLiteral("72000001"), QStringLiteral("Contraste")}};
    return t.value(codigo);
}

// The attendance-type boxes TIPOATEND marks.
QStringList int2MarcaAtendimento(const QString& t, const QString& t1, const QString& convenio)
{
    // The labels returned here are compared whole with the box captions listed in monta, so a
    // spelling changed in one place must be changed in the other or the box is never marked. Some
    // kinds mark two boxes, the setting and the kind of care; an unknown kind marks none.
    if (t == QLatin1String("1")) return {QStringLiteral("3-Assistência Domiciliar")};
    if (t == QLatin1String("2")) return {QStringLiteral("4-Remoção")};
    if (t == QLatin1String("C")) return {QStringLiteral("5-Tratamento Seriado")};
    if (t == QLatin1String("4")) return {QStringLiteral("6-SADT")};
    if (t == QLatin1String("5") || t == QLatin1String("P")) return {QStringLiteral("11-Consulta")};
    if (t == QLatin1String("E")) return {QStringLiteral("7-Ambulatórial"), QStringLiteral("Clinico")};
    if (t == QLatin1String("F")) return {QStringLiteral("7-Ambulatórial"), QStringLiteral("Cirurgico")};
    if (t == QLatin1String("G")) return {QStringLiteral("7-Ambulatórial"), QStringLiteral("Obstetrico")};
    if (t == QLatin1String("H")) return {QStringLiteral("8-Internação"), QStringLiteral("Clinico")};
    if (t == QLatin1String("I")) return {QStringLiteral("8-Internação"), QStringLiteral("Cirurgico")};
    if (t == QLatin1String("J")) return {QStringLiteral("8-Internação"), QStringLiteral("Obstetrico")};
    if (t == QLatin1String("K")) return {QStringLiteral("9-Hospital Dia"), QStringLiteral("Cirurgico")};
    if (t == QLatin1String("M")) return {QStringLiteral("9-Hospital Dia")};
    // Kind L marks a second box only when the insurer's own parameter is "S". With that set and t1
    // equal to "7" the result is "9-Hospital Dia" and "Cirurgico"; without it, or with another t1,
    // the first box stands alone.
    if (t == QLatin1String("L")) {
        QStringList r{QStringLiteral("9-Hospital Dia")};
        if (LeParametroSistema(QStringLiteral("CONVENIO") + convenio, QStringLiteral("NaoMudarTipoAtend")).trimmed() == QLatin1String("S")) {
            if (t1 == QLatin1String("6")) r << QStringLiteral("Clinico");
            if (t1 == QLatin1String("7")) r << QStringLiteral("Cirurgico");
            if (t1 == QLatin1String("8")) r << QStringLiteral("Obstetrico");
        }
        return r;
    }
    if (t == QLatin1String("N")) return {QStringLiteral("10-Pronto socorro")};
    if (t == QLatin1String("T")) return {QStringLiteral("Suporte Medicamentoso")};
    if (t == QLatin1String("O")) return {QStringLiteral("Ambulatório Oncologia")};
    return {};
}

// largo changes both the blanks inside an empty box and the blank before the text. The attendance
// boxes pass true and the discharge boxes false, so the two groups keep their own spacing.
QString int2Caixa(const QString& texto, bool marcado, bool largo)
{
    if (marcado) return QStringLiteral("[  X  ]") + (largo ? QStringLiteral(" ") : QString()) + texto;
    return (largo ? QStringLiteral("[      ] ") : QStringLiteral("[    ]")) + texto;
}

// One value of a parameterised select on the main database.
QVariant int2Valor(const QString& sql, const QVariantList& valores)
{
    // The values are bound to :P0, :P1 and so on in list order, so the SQL has to name its
    // parameters that way. Without a row the result is an invalid QVariant: toString() gives an
    // empty text and isNull() is true, and callers rely on one or the other.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores[i]);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

}  // namespace

// The running values of one statement; every layout starts them again.
struct TFicha_Interna2::Corrida {
    // Options read at report start.
    bool pacote = false, itensCondensados = false, tudoCondensado = false, mmCondensado = false, precoCusto = false, simplificada = false;
    // semTotal has two effects: it drops the total under the materials and folds the twelve
    // summary categories into three. posAnestesico makes a service line with participation degree
    // "05" print position 5, whatever its code gave.
    bool semTotal = false, mostraProf = false, apelido = false, posAnestesico = false, generico = false, relatorio = false, coop = false;
    // mmVisivel is settled by the pre-pass in inicio. When false, the treatment band passes no
    // product rows, the section's heading and total stay out, and linhaMatMed refuses lines.
    bool informaMedida = false, marcaMat = false, marcaMed = false, mmVisivel = true;
    int fromConvenio = 0;
    // These texts belong to one insurer. inicio fills them from the first treatment, and the
    // treatment band refills them when a later treatment has another insurer, so the page header
    // and the product codes follow the treatment being printed.
    QString convenioNome, convenio, codMed, codMat, codEsp, codOrtProt, principal;
    // Running values.
    int item = 0;
    // corrida sums the lines prepared since the last page footer, and inicioLinha is what that sum
    // was before the line now being prepared. The footer prints inicioLinha, because the line in
    // hand may not fit on the page. Each handler that adds to corrida has to save it here first.
    double corrida = 0, inicioLinha = 0, honorarios = 0, matSoma = 0, medSoma = 0;
    QDateTime maisCedo, maisTarde;
    // The ORDEM of the last service line, with 0 standing for none yet. ChildBand1 puts it back to
    // 0, so the first line of every treatment is checked for a heading.
    int ordem = 0;
    // Remembers the last service heading, so that two catalogue orders with the same title print
    // it once.
    QString tituloAnterior;
    QString chCodigo, chCodigo1, chDhe, chPorte;
    int chMedico = 0;
    double chUnit = 0;
    // "X" is not one of the product group codes used here, so the first product line opens its
    // group heading.
    QString grupo = QStringLiteral("X");
    // leitos stays true until the services heading of the first treatment is prepared, which
    // limits the bed stays to that treatment. relatorioImpresso records that the admission report
    // has already gone out.
    bool leitos = true, relatorioImpresso = false;
    // What the footer and the header show.
    QString liquido1, medicoSol, servicos, codPrincipal, medico, cremeb, uf, especialidade, documento, ass;
    // Captions of the line being printed.
    QString sItem, sNome, sPos, sCodigo, sQtd, sUnit, sValor, sTitulo, sData, sDhe;
    QString sCodGen;   // the insurer's own code of the product (QRDBText9)
    // Set for each line by its handler. It doubles the band's height and makes the line's items
    // move down one row, and both must follow the same flag or heading and text would overlap.
    bool sComTitulo = false;
    // Lookups already made in this layout.
    QHash<QString, QString> apelidos, especialidades, visitas;   // apelidos: code -> its alias, masked
    // Kept apart from each other because the key is the number alone: 2 as money and 2 as a
    // quantity are different texts.
    QHash<quint64, QString> moedas, quantidades;                // value's bits -> moeda(), int2Quantidade()
    QHash<QString, QStringList> matMedConv;   // insurer|product -> TISS code, insurer's name
    // The key holds the product in the upper half and the day in the lower, see custoDoDia. inicio
    // fills the map and linhaMatMed finds the same cost there.
    QHash<qint64, double> custos;              // product and day -> unit cost, rounded
    QHash<qint64, QString> dias;               // day -> "dd/MM/yy"
    // Each treatment's rows, read once a layout, by Inter2's row number.
    struct Linhas {
        // The rows are owned here and the bands merely point at them. matMed stays null when the
        // statement leaves materials out, so it has to be tested before use.
        std::unique_ptr<db::Query> servicos, matMed;
    };
    std::vector<Linhas> partes;
};

// The report and the running state are created before the body runs, because monta stores
// references to both. The queries are children of this object and are freed by QObject's
// destructor, after the members, so the report is gone before the data sets it points at.
TFicha_Interna2::TFicha_Interna2(QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>()), m_c(std::make_unique<Corrida>())
{
    TSGBD* s = SGBD();
    Inter2 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter3 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter32 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter4 = new db::Query(s->Fatura, s->TransFatura, this);
    Inter3Cooperado = new db::Query(s->Fatura, s->TransFatura, this);
    m_fonte = new db::DataSource(Inter2, this);
    // Both item queries take their treatment from Inter2 through this link. In practice they serve
    // as models: inicio keeps them closed and copies their SQL into one query of its own per
    // treatment.
    for (db::Query* q : {Inter3, Inter32}) q->setMasterSource(m_fonte);
    Inter2->setSql(interna2SqlPartes());
    // The admission's bed stays: ward and bed by name.
    Inter4->setSql(QStringList{
        QStringLiteral("SELECT Inter4.DATA, Inter4.HORA, Alas.A_NOME AS ALA, COALESCE(Leitos.A_NOME, CAST(Inter4.LEITO AS VARCHAR(10))) AS NOMELEITO"),
        QStringLiteral("FROM INTER4 Inter4 LEFT JOIN ALAS Alas ON (Alas.A_ALA = Inter4.A_ALA) LEFT JOIN LEITOS Leitos ON (Leitos.LEITO = Inter4.LEITO)"),
        QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS"), QStringLiteral("ORDER BY Inter4.DATA,  Inter4.HORA")});
    // The same midnight is passed as both dates, so the cost is asked for a single day. custoDoDia
    // is the way to reach it, since that adds the rounding and the memory.
    custoProduto = [](int produto, const QDate& dia) {
        const QDateTime d(dia, QTime(0, 0));
        return Dados()->calProdMatMedCMU(produto, d, d, 1);
    };
    // Has to be the last step, since the bands are given Inter2 and Inter4 as data sets and both
    // must already exist.
    monta();
}

TFicha_Interna2::~TFicha_Interna2() = default;

// The port is matched as exact text after trimming: 200 at "70%" gives 140, and a port not listed,
// blank included, leaves the value whole. "Apto" ignores the value passed in and takes the fixed
// one of the code. inicio and linhaServico both price package rows through here, which keeps the
// grand total in step with the lines.
double TFicha_Interna2::ValorPorte(double valor, const QString& porte, const QString& codigoamb)
{
    const QString p = porte.trimmed();
    if (p == QLatin1String("50%")) return valor * 0.5;
    if (p == QLatin1String("70%")) return valor * 0.7;
    if (p == QLatin1String("75%")) return valor * 0.75;
    if (p == QLatin1String("30%")) return valor * 0.3;
    if (p == QLatin1String("15%")) return valor * 0.15;
    if (p == QLatin1String("Apto")) return core::ValorFixoProcedimento(codigoamb.trimmed());
    return valor;
}

// A missing or null date gives an empty text. Formatted days are remembered by Julian day number,
// so many lines of the same day format it once.
QString TFicha_Interna2::diaDaLinha(db::Query* q)
{
    db::Field* f = q->findField(QLatin1String("A_DATA"));
    if (!f || f->isNull()) return {};
    const QDate d = f->asDate();
    auto it = m_c->dias.constFind(d.toJulianDay());
    if (it == m_c->dias.constEnd()) it = m_c->dias.insert(d.toJulianDay(), d.toString(QStringLiteral("dd/MM/yy")));
    return *it;
}

double TFicha_Interna2::custoDoDia(int produto, const QDate& dia)
{
    // Product and day are packed into one 64-bit key, for example product 5 in the upper 32 bits
    // and day 2460000 in the lower. The day goes through quint32 so that it can't spread sign bits
    // over the product.
    const qint64 chave = (qint64(produto) << 32) | quint32(dia.toJulianDay());
    auto it = m_c->custos.constFind(chave);
    // The cost is rounded before it is stored, so the pre-pass and the printed line multiply
    // quantities by the same figure. Rounding at one of the two places only would let their totals
    // drift apart.
    if (it == m_c->custos.constEnd()) it = m_c->custos.insert(chave, core::Arredonda(custoProduto(produto, dia)));
    return *it;
}

// Writes the SQL and binds the values for one statement. The options are copied because inicio
// needs them again at layout time, when it binds period and business unit to its own queries.
// Calling it again replaces the earlier statement.
void TFicha_Interna2::Prepara(const OpcoesConta& o)
{
    m_opcoes = o;
    // The old parameters go along with the old rows: the period and the unit are optional in the
    // new text, and values left from an earlier statement would have no place in it.
    for (db::Query* q : {Inter4, Inter32, Inter3, Inter3Cooperado, Inter2}) {
        q->close();
        q->clearParams();
    }
    // The marked treatments of the admission, by key.
    Inter2->setSqlLine(6, QStringLiteral("WHERE CODIGOINT=:ATENDIMENTO AND INTER2NO IN ") + conta::listaChaves(*Inter2, o.partes));
    Inter2->setParam(QStringLiteral("ATENDIMENTO"), o.atendimento);
    Inter4->setParam(QStringLiteral("CODIGOCPS"), o.atendimento);

    // The field names chosen here are the ones that inicio and linhaServico look up. ESPECIAL, the
    // professional's speciality, is the fallback where the row's own CODESP is null.
    QStringList p{
        QStringLiteral("SELECT Inter3.INTER3NO, Inter3.CODIGOINT, Inter3.TRATAMENTO, Inter3.A_DATA, Inter3.A_HORA, Inter3.HORAFINAL,"),
        QStringLiteral("Inter3.CODIGOAMB, Inter3.GRAUPARTICIPACAO,Inter3.CODIGOAMB1, Inter3.QUANTIDADE, Inter3.DHE, Inter3.A_MEDICOS, "
                       "Inter3.PORTE, Inter3.TECNICA,"),
        QStringLiteral("Inter3.VALOR, Inter3.CODIGOSERV, Inter3.CODESP, Servicos.A_NOME, Servicos.TABELA, Servicos.A_TIPO, "
                       "Servicos.APELIDO, Servicos.PACOTE1, Servicos.ORDEM, Medicos.ESPECIAL, Medicos.A_NOME AS A_NOME1"),
        QStringLiteral("FROM INTER3 Inter3"),
        QStringLiteral("INNER JOIN SERVICOS Servicos ON (Inter3.CODIGOSERV=Servicos.CODIGOSERV)"),
        QStringLiteral("INNER JOIN MEDICOS  Medicos ON  (Inter3.A_MEDICOS=Medicos.A_MEDICOS)"),
        QStringLiteral("WHERE Inter3.CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO")};
    // The classes the user left out are passed to the SQL here, and both inicio and linhaServico
    // test them again, giving such a row no value in the total and no line on the page.
    p << conta::linhasClasses(o.classesDesmarcadas);
    if (const QString c = conta::condicaoCobranca(QStringLiteral("Inter3"), o.cobranca, UsoCobranca::Conta); !c.isEmpty()) p << c;
    // The period line and its parameters must go together. The same test on tudo guards the
    // binding further down and again in leLinhas, so a change to one has to reach all three. The
    // business unit works the same way.
    if (!o.tudo) p << conta::linhaPeriodo(QStringLiteral("Inter3"));
    if (o.unidadeNegocio > 0) p << QStringLiteral(" and Inter3.UnidadeNegocio = :UNIDADE");
    // linhaServico depends on this order. It opens a heading when ORDEM changes and joins
    // neighbouring rows only, so rows that can be joined have to lie side by side: same name,
    // speciality, professional and DHE. INTER3NO settles ties, so that equal rows keep one order
    // from print to print.
    p << QStringLiteral("ORDER BY Servicos.ORDEM, Servicos.A_NOME, Medicos.ESPECIAL, Inter3.A_MEDICOS, Inter3.DHE, Inter3.INTER3NO")
      << QStringLiteral("ASC");
    Inter3->setSql(p);

    // The cooperated professionals' items: charged by them.
    Inter3Cooperado->setParam(QStringLiteral("CODIGOINT"), o.atendimento);
    // This query feeds a text block under the summary and nothing from it is added to a total. It
    // takes neither period nor unit, and it is opened by the handler of ChildBandCoop, when that
    // option is on.
    Inter3Cooperado->setSql(QStringList{
        QStringLiteral("SELECT Inter3.INTER3NO, Inter3.A_DATA, Inter3.CODIGOAMB, Inter3.CODIGOAMB1, Inter3.QUANTIDADE, Inter3.PORTE, "
                       "Servicos.A_NOME, Medicos.A_NOME AS A_NOME1"),
        QStringLiteral("FROM INTER3 Inter3"), QStringLiteral("INNER JOIN SERVICOS Servicos ON  (Inter3.CODIGOSERV = Servicos.CODIGOSERV)  "),
        QStringLiteral("INNER JOIN MEDICOS   Medicos ON  (Inter3.A_MEDICOS = Medicos.A_MEDICOS)  "),
        // Every marked treatment's, not only the one the summary stands on.
        QStringLiteral("WHERE Inter3.CODIGOINT = :CODIGOINT AND TRATAMENTO IN ") + conta::listaChaves(*Inter3Cooperado, o.tratamentos, QStringLiteral("T")) +
            QStringLiteral(" and (inter3.cobrar = 'H')"),
        QStringLiteral("ORDER BY Servicos.ORDEM, Servicos.A_TIPO, Servicos.A_NOME, Medicos.ESPECIAL, Inter3.A_MEDICOS"), QStringLiteral("ASC")});

    // The code of a product is the insurer's own when it has one.
    QStringList m{
        QStringLiteral("SELECT I32.INTER3NO, I32.CODIGOINT, I32.NF, I32.TRATAMENTO, I32.A_DATA, I32.A_HORA, "),
        QStringLiteral("I32.CODIGOMM, I32.QUANTIDADE, I32.VALOR, I32.CODIGO, I32.TOTAL, M.CODIGOMM AS CODIGOMM1,"),
        QStringLiteral("M.A_NOME, CASE WHEN ((select first 1 a_codamb from matmedconv where codigomm=m.codigomm and  convenio = i2.convenio) "
                       "<> '') then (select first 1 a_codamb from matmedconv where codigomm= m.codigomm and convenio=i2.convenio) else "
                       "m.a_codamb END A_CODAMB, M.A_LABO, I32.LIQUIDO, M.APRESENTA, M.BRASINDICE AS BRASINDICE2, M.SIMPRO, M.ANVISA, I32.TISS"),
        QStringLiteral("FROM INTER32 I32"),
        QStringLiteral("inner join inter2 I2 on (i2.codigoint=i32.codigoint and i2.tratamento=i32.tratamento)"),
        QStringLiteral("INNER JOIN MATMED M ON (M.CODIGOMM=I32.CODIGOMM)"),
        QStringLiteral("WHERE I32.CODIGOINT = :CODIGOINT AND I32.TRATAMENTO=:TRATAMENTO")};
    if (const QString c = conta::condicaoCobranca(QStringLiteral("I32"), o.cobranca, UsoCobranca::Conta); !c.isEmpty()) m << c;
    if (!o.tudo) m << conta::linhaPeriodo(QStringLiteral("I32"));
    if (o.unidadeNegocio > 0) m << QStringLiteral(" and I32.UnidadeNegocio = :UNIDADE");
    // Column 14 is A_CODAMB, the code after the insurer's own has been put in place of the
    // product's. linhaMatMed opens a heading whenever that code changes, so the rows of a group
    // must come together. Adding or removing a column before it in the select shifts the number
    // and breaks the grouping.
    m << QStringLiteral("ORDER BY 14, M.A_NOME, I32.INTER3NO");
    Inter32->setSql(m);

    for (db::Query* q : {Inter3, Inter32}) {
        if (!o.tudo) conta::ligaPeriodo(*q, o);
        if (o.unidadeNegocio > 0) q->setParam(QStringLiteral("UNIDADE"), o.unidadeNegocio);
    }
    matMed = o.matMed;
}

// The totals, the item count and the page lists are results of this call and hold the figures of
// the latest one. Each call reads the database again, because the first page header starts the
// statement over.
report::Document TFicha_Interna2::Documento() { return m_relatorio->layout(); }

// Report start: the options, the pre-pass that counts every item of the
// statement, the header's lookups. Run by the first page header of every
// layout (preview, printer, PDF).
void TFicha_Interna2::inicio()
{
    Corrida& c = *m_c;
    // The bands let go of the last layout's rows before they are freed.
    m_bandaServicos->setDataSet(nullptr);
    m_bandaMatMed->setDataSet(nullptr);
    // The new state is assigned into the existing object rather than put in a new one, since the
    // lambdas made in monta hold references to it. Replacing m_c would leave them all dangling.
    c = Corrida{};
    // These results live in the object and not in Corrida, so the assignment above doesn't clear
    // them. Left alone, a second layout would add to the first one's sums.
    TotalGeral = Descontos = TotalMatMed = 0;
    TotaisPagina.clear();
    TotaisAnexos.clear();
    Itens = 0;
    Categorias.fill(0);

    // An option counts as on only when its parameter is exactly "S" after trimming; an empty or
    // other value is off.
    const auto par = [](const char* n) { return LeParametro(QLatin1String(n)).trimmed() == QLatin1String("S"); };
    // The opener's texts are compared whole, and the same fields are printed on the page as they
    // stand. Rewording one for display would therefore also switch its option off.
    c.pacote = w_TPPacote == QLatin1String("Pacote");
    c.itensCondensados = w_Condensa == QLatin1String("* Itens Condensados");
    c.tudoCondensado = w_Condensa == QLatin1String("* Tudo Condensado");
    c.mmCondensado = w_Condensa1 == QLatin1String("* Itens Condensados");
    c.precoCusto = w_Custo2 == QStringLiteral("Preço de Custo");
    c.simplificada = w_TpConta == QLatin1String("* Simpl.");
    c.semTotal = par("ContaPadraoSemTotal");
    c.apelido = par("MostraApelidoC");
    c.posAnestesico = par("CampoPosAnestesicoPlanserv");
    c.relatorio = par("ContaPadraoRelatorio");
    c.coop = par("profCoopContaPadrao");
    c.mostraProf = m_opcoes.nomeMedico;
    // The configuration file may be absent, so the pointer is tested first. A missing key reads as
    // "0" and leaves the option off.
    c.informaMedida = Arquivos::IniConfig &&
                      Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("informamedida"), QStringLiteral("0")).trimmed() ==
                          QLatin1String("1");

    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // The statements themselves stay closed: open, they would read a
    // treatment's rows again at every move of Inter2.
    for (db::Query* q : {Inter3, Inter32}) q->close();
    Inter2->close();
    Inter2->open();
    // The first treatment's insurer names the codes.
    const QVariant convenio = Inter2->isEmpty() ? cps->fieldByName(QStringLiteral("CONVENIO"))->value()
                                                : Inter2->fieldByName(QStringLiteral("CONVENIO"))->value();
    // The insurer table is shared with the rest of the program and may stand on another record, so
    // it is moved to the first treatment's insurer. Without any treatment the attendance's own
    // insurer is used.
    if (campo(conv, "CONVENIO").toInt() != convenio.toInt()) conv->locate(QStringLiteral("CONVENIO"), {convenio});
    // Copies what the lines and headers need from the current insurer record. It runs again after
    // the pre-pass, once the record has been checked a second time. The treatment band has its own
    // copy of these assignments, so a field added here is needed there too.
    const auto leConvenio = [&c, conv] {
        c.convenio = campo(conv, "CONVENIO");
        c.convenioNome = campo(conv, "A_NOME");
        c.fromConvenio = campo(conv, "FROMCONVENIO").toInt();
        c.codMed = campo(conv, "CODMED");
        c.codMat = campo(conv, "CODMAT");
        c.codEsp = campo(conv, "CODESP");
        c.codOrtProt = campo(conv, "CODORTPROT");
    };
    leConvenio();
    // Generic names need both the general parameter and the insurer's agreement. They then show
    // only on condensed product lines, the one place where linhaMatMed reads this flag.
    c.generico = par("ImprimirNomeGenerico") && campo(conv, "PAGTGENERICO") == QLatin1String("S");
    c.marcaMat = campo(DadosEmpresa()->Empresas, "MARCAMAT") == QLatin1String("S");
    c.marcaMed = campo(DadosEmpresa()->Empresas, "MARCAMED") == QLatin1String("S");
    impresso::fixaPaciente();
    {
        QImage logo;
        db::Query* emp = DadosEmpresa()->Empresas;
        if (emp->active() && emp->recNo() >= 0)
            if (db::Field* f = emp->findField(QStringLiteral("LOGO")); f && !f->isNull()) logo.loadFromData(f->asBytes());
        // Assigned even when no logo was read, so that a null image clears whatever an earlier
        // layout had left in the item.
        m_logo->image = logo;
    }

    // Insurers of form 1 get a suffix on the number, so attendance 1234 reads "1234.01" on the
    // form. The header box has its own format, with the parcel.
    c.documento = campo(cps, "CODIGOCPS") + (c.fromConvenio == 1 ? QStringLiteral(".01") : QString());
    // The company's name stands in the signature box only when the company has the option on and
    // the attendance's situation is not 4. Otherwise the box stays empty for a hand signature.
    c.ass = campo(DadosEmpresa()->Empresas, "ASSINATURA") == QLatin1String("S") && campo(cps, "A_SITUACAO") != QLatin1String("4")
                ? campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL")
                : QString();
    c.principal = campo(cps, "PRINCIPAL");
    const QString codEmerg = campo(conv, "CODEMERG");
    // The emergency code replaces the main procedure's only when three things hold: the procedure
    // is one of the consultation codes, the plan is 2, and the insurer has such a code. In any
    // other case the procedure's alias is printed, masked.
    c.codPrincipal = int2Consulta(c.principal) && campo(cps, "CODIGOPLA").toInt() == 2 && !codEmerg.isEmpty()
                         ? int2Mascara(codEmerg)
                         : core::MascaraCodAmb(PrecoProcedimento().ApelidoProc(c.principal));
    // The lookup is skipped for an empty registration number, and the requesting doctor's box then
    // stays blank.
    if (const QString sol = campo(cps, "SOLCREMEB"); !sol.isEmpty())
        c.medicoSol = int2Valor(QStringLiteral("SELECT FIRST 1 NOME FROM MEDICOSOLICITANTE WHERE CRM = :P0"), {sol}).toString().trimmed();

    // Pre-pass: every item the statement counts. Each treatment's rows are
    // read here, once, into datasets the lines are laid out from afterwards;
    // the sums are made from those rows by the rules the lines count by.
    double mmContado = 0;
    c.maisCedo = Inter2->fieldByName(QStringLiteral("A_DATA"))->asDateTime();
    c.maisTarde = Inter2->fieldByName(QStringLiteral("A_DATAFIM"))->asDateTime();
    // Opens an independent query with the model's SQL, bound to the treatment on which Inter2
    // stands now. Binding the keys by hand is what lets the rows outlive the next move of Inter2,
    // as no master link ties them to it.
    const auto leLinhas = [this](db::Query* modelo) {
        auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
        q->setSql(modelo->sql());
        q->setParam(QStringLiteral("CODIGOINT"), Inter2->fieldByName(QStringLiteral("CODIGOINT"))->value());
        q->setParam(QStringLiteral("TRATAMENTO"), Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->value());
        if (!m_opcoes.tudo) conta::ligaPeriodo(*q, m_opcoes);
        if (m_opcoes.unidadeNegocio > 0) q->setParam(QStringLiteral("UNIDADE"), m_opcoes.unidadeNegocio);
        q->open();
        q->recordCount();
        return q;
    };
    // Both maps last for the whole pre-pass, so a professional seen in several treatments, or a
    // fixed-price code on many rows, is looked up once.
    QHash<int, bool> visitaFora;       // professional -> his visits are not counted in a package
    QHash<QString, double> valorFixo;  // "Apto": the procedure's fixed value, by code
    // One entry is pushed for every row of Inter2, in order, and the treatment band later picks
    // its rows by record number. Skipping a treatment in this loop would shift all the later ones
    // onto the wrong rows.
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        Descontos += numero(Inter2, "DESCONTO");
        const QDateTime ini = Inter2->fieldByName(QStringLiteral("A_DATA"))->asDateTime();
        const QDateTime fim = Inter2->fieldByName(QStringLiteral("A_DATAFIM"))->asDateTime();
        // Widens the period to the earliest start and the latest end among the treatments. Invalid
        // dates are passed over, and a first treatment without dates is replaced by the next valid
        // one.
        if (ini.isValid() && (!c.maisCedo.isValid() || ini < c.maisCedo)) c.maisCedo = ini;
        if (fim.isValid() && (!c.maisTarde.isValid() || fim > c.maisTarde)) c.maisTarde = fim;
        Corrida::Linhas parte;
        parte.servicos = leLinhas(Inter3);
        // Materials left out of the statement are not read at all.
        if (matMed) parte.matMed = leLinhas(Inter32);

        db::Query* sv = parte.servicos.get();
        // The fields are looked up by name once, before the loop, and the pointers then read the
        // current row as the query moves. They belong to this treatment's query and can't be
        // carried over to the next.
        db::Field* fTipo = sv->fieldByName(QStringLiteral("A_TIPO"));
        db::Field* fPac1 = sv->fieldByName(QStringLiteral("PACOTE1"));
        db::Field* fEsp = sv->fieldByName(QStringLiteral("CODESP"));
        db::Field* fPorte = sv->fieldByName(QStringLiteral("PORTE"));
        db::Field* fCodigo = sv->fieldByName(QStringLiteral("CODIGOAMB"));
        db::Field* fMedico = sv->fieldByName(QStringLiteral("A_MEDICOS"));
        db::Field* fValor = sv->fieldByName(QStringLiteral("VALOR"));
        for (sv->first(); !sv->eof(); sv->next()) {
            const double valor = fValor->isNull() ? 0.0 : fValor->asFloat();
            // A speciality-57 professional's items count as fees whatever the rules below say.
            if (fEsp->asString().trimmed() == QLatin1String("57")) {
                Categorias[4] += valor;
                TotalGeral += valor;
                continue;
            }
            const QString tipo = fTipo->asString().trimmed(), pac1 = fPac1->asString().trimmed();
            // Rows marked S count in both kinds of account, rows marked D only in a package, and
            // the others only outside one. linhaServico applies the same two tests, and they must
            // change together or the grand total would no longer match the lines.
            if (c.pacote && pac1 != QLatin1String("S") && pac1 != QLatin1String("D")) continue;
            if (!c.pacote && pac1 == QLatin1String("D")) continue;
            double v = valor;
            QString codigo;
            if (c.pacote) {
                const QString porte = fPorte->asString();
                codigo = fCodigo->asString().trimmed();
                if (porte.trimmed() == QLatin1String("Apto")) {
                    // "Apto" is the procedure's fixed value on each row.
                    auto it = valorFixo.constFind(codigo);
                    // Zero is passed as the value because ValorPorte doesn't look at it for
                    // "Apto". The result depends on the code alone, which is why it can be
                    // remembered by code.
                    if (it == valorFixo.constEnd()) it = valorFixo.insert(codigo, ValorPorte(0, porte, codigo));
                    v = *it;
                } else {
                    v = ValorPorte(valor, porte, codigo);
                }
            }
            // A class left out is counted as zero here, and linhaServico takes its value back out.
            // The test for an empty type is needed because contains() is true for an empty text,
            // which would otherwise pass as a known class.
            if (QString::fromLatin1(ClassesConta).contains(tipo) && !tipo.isEmpty() && m_opcoes.classesDesmarcadas.contains(tipo)) v = 0;
            if (tipo == QLatin1String("H") && c.pacote && int2Visita(codigo)) {
                // In a package some professionals' visits are already covered. They are left out
                // when the professional's speciality is 57 or when that speciality's code equals
                // the main procedure of the attendance.
                const int medico = fMedico->asInteger();
                auto fora = visitaFora.constFind(medico);
                if (fora == visitaFora.constEnd()) {
                    db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
                    e.setSql(QStringLiteral("SELECT Especialidade.CODIGOAMB, Especialidade.CODESP FROM MEDICOS Medicos INNER JOIN ESPECIALIDADE "
                                            "Especialidade ON (Medicos.ESPECIAL = Especialidade.CODESP) WHERE Medicos.A_MEDICOS = :M"));
                    e.setParam(QStringLiteral("M"), medico);
                    e.open();
                    // Without a speciality row the answer is false and the visit counts. An empty
                    // main procedure is excluded from the comparison, or it would match each
                    // speciality that has no code.
                    fora = visitaFora.insert(medico, !e.isEmpty() && (e.field(1)->asString().trimmed() == QLatin1String("57") ||
                                                                      (!c.principal.isEmpty() && e.field(0)->asString().trimmed() == c.principal)));
                }
                if (*fora) continue;
            }
            TotalGeral += v;
            // The category may be missing (-1), in which case the amount is in the grand total but
            // under no caption of the summary.
            if (const int k = int2Categoria(tipo); k >= 0) Categorias[k] += v;
        }
        // A null pointer here means the statement was asked without materials, and mmContado then
        // stays at zero.
        if (db::Query* mm = parte.matMed.get()) {
            db::Field* fTotal = mm->fieldByName(QStringLiteral("TOTAL"));
            db::Field* fCodamb = mm->fieldByName(QStringLiteral("A_CODAMB"));
            db::Field* fProduto = mm->fieldByName(QStringLiteral("CODIGOMM"));
            db::Field* fQtd = mm->fieldByName(QStringLiteral("QUANTIDADE"));
            db::Field* fDia = mm->fieldByName(QStringLiteral("A_DATA"));
            for (mm->first(); !mm->eof(); mm->next()) {
                // A package counts its special materials only (codes from 7200).
                if (c.pacote && !fCodamb->asString().startsWith(QLatin1String("7200"))) continue;
                if (!c.precoCusto) {
                    mmContado += fTotal->isNull() ? 0.0 : fTotal->asFloat();
                } else {
                    // Cost price values each product on its day of use.
                    const double cu = custoDoDia(fProduto->asInteger(), fDia->asDate());
                    // A product without a cost for that day adds nothing, and its sale total is
                    // not used in its place. linhaMatMed follows the same rule. With a cost of
                    // 2.50 and a quantity of 4 the row counts 10.
                    if (cu > 0) mmContado += (fQtd->isNull() ? 0.0 : fQtd->asFloat()) * cu;
                }
            }
        }
        c.partes.push_back(std::move(parte));
    }
    // Products join the grand total after the loop; they are summed apart first because their sum
    // also decides whether the section appears at all.
    TotalGeral += mmContado;
    // A section that adds up to zero is hidden as a whole, even when it has rows.
    c.mmVisivel = matMed && mmContado != 0;
    // Worked out before any line is laid out, because the footer of the first page already prints
    // the grand total. Services of 1000 and products of 200 with discounts of 50 give 1150.
    // TotalGeral itself keeps the amount before discounts.
    c.liquido1 = moeda(TotalGeral - Descontos);
    // The pre-pass left Inter2 at its end. The report walks the same query for its treatment
    // bands, so it has to stand on the first row again.
    Inter2->first();
    if (campo(conv, "CONVENIO").toInt() != convenio.toInt()) conv->locate(QStringLiteral("CONVENIO"), {convenio});
    leConvenio();

    // Attending professional and speciality.
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :M"));
        q.setParam(QStringLiteral("M"), campo(cps, "MEDRESP").toInt());
        q.open();
        // A blank stands in when the attendance names no professional that can be found, and the
        // state beside it stays empty.
        c.medico = c.cremeb = QStringLiteral(" ");
        if (!q.isEmpty()) {
            c.medico = q.field(1)->asString().trimmed();
            c.cremeb = q.field(2)->asString().trimmed();
            c.uf = q.field(3)->asString().trimmed();
        }
        db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
        e.setSql(QStringLiteral("SELECT PL, NOME FROM ESPECIALIDADE WHERE CODESP = :E"));
        e.setParam(QStringLiteral("E"), campo(cps, "ESPECIALIDADE"));
        e.open();
        c.especialidade = e.isEmpty() ? QStringLiteral(" ") : e.field(0)->asString().trimmed() + QStringLiteral("-") + e.field(1)->asString().trimmed();
        c.servicos.clear();
        // The main procedure's name is looked for in the insurer's fee table first and then in its
        // tax table, and the first hit ends the search. The table numbers come from the insurer's
        // record, so the same code can have different names for different insurers.
        if (!c.principal.isEmpty())
            for (const char* tab : {"TABHON", "TABTAXA"}) {
                const QVariant n = int2Valor(QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE A_CODAMB = :P0 AND TABELA = :P1"),
                                             {c.principal, campo(conv, tab).toInt()});
                if (!n.isNull()) {
                    c.servicos = n.toString().trimmed();
                    break;
                }
            }
    }
    // Periods: the window's, or the treatments' own.
    if (LeParametro(QStringLiteral("TravaTratDias")).trimmed().isEmpty()) {
        // With the parameter empty, the dates given by the opener are overwritten with the
        // treatments' own span. With any value in it the opener's dates are printed untouched.
        w_Datax1 = c.maisCedo.isValid() ? c.maisCedo.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        // When no treatment has a valid end, or the latest end lies before the earliest start, the
        // present moment closes the period. An account still running therefore shows today as its
        // end.
        const QDateTime fim = c.maisTarde.isValid() && c.maisTarde >= c.maisCedo ? c.maisTarde : QDateTime::currentDateTime();
        w_Datax2 = fim.toString(QStringLiteral("dd/MM/yyyy"));
    }
}

// Runs once, from the constructor, when no attendance's rows have been read. Whatever depends on
// the account is therefore wrapped in a lambda that reads the state at print time; a value taken
// directly here would stay the same on every statement.
void TFicha_Interna2::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    Corrida& c = *m_c;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    r.setDataSet(Inter2);
    r.printPageHeaderOnFirstPage = true;
    r.printPageFooterOnLastPage = true;
    // Positions are in millimetres from the body's left edge. The last column of most rows is
    // given as L minus its start, so it ends at the right margin.
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 7);
    const Font n(QStringLiteral("Arial"), 7, true);
    const Font p(QStringLiteral("Arial"), 6);
    db::Query* cps = DadosAtendimento()->CPS1;
    // Every band that is not an item line: what stood before it is on the page.
    const auto assenta = [&c] { c.inicioLinha = c.corrida; };
    // One boxed field, 7 mm high: the frame, a small caption at the top and the value below it.
    // The value is a function, called each time the band prints.
    const auto caixa = [&](Band& b, double x, double y, double w, const QString& rotulo, std::function<QString()> valor) {
        b.addLabel(x, y, w, 7, QString(), p).setFrame(Frame::box());
        b.addLabel(x + 0.5, y + 0.2, w - 1, 3, rotulo, p);
        b.addExpression(x + 0.5, y + 3.2, w - 1, 3.5, std::move(valor)).font = f;
    };

    // Band_Titulo: the page header, every page; the first one starts the statement.
    Band& Band_Titulo = r.addBand(BandType::PageHeader, 30);
    // The page header is the first band of a layout, so the other bands can count on inicio having
    // run. The test on page 1 keeps later headers from starting the statement over halfway
    // through.
    Band_Titulo.beforePrint = [this, &r](Band&) {
        if (r.pageNumber() == 1) inicio();
        return true;
    };
    // The company's logo (EMPRESAS.LOGO), decoded by the report start once for every page.
    m_logo = &Band_Titulo.addImage(0, 0, 28, 12, QImage());
    Band_Titulo.addLabel(30, 0, L - 60, 5, QStringLiteral("AUTORIZAÇÃO DE PAGAMENTO E CONTA DE SERVIÇOS MÉDICO/HOSPITALARES"),
                         Font(QStringLiteral("Arial"), 9, true))
        .align = Align::Center;
    Band_Titulo.addExpression(L - 30, 0, 30, 5, [cps] { return campo(cps, "CONFERIDO") == QLatin1String("1") ? QStringLiteral("DEFINITIVA") : QString(); })
        .font = n;
    caixa(Band_Titulo, 30, 6, 80, QStringLiteral("Convênio"), [&c] { return c.convenioNome; });
    caixa(Band_Titulo, 110, 6, 20, QStringLiteral("Cód. Convênio"), [&c] { return c.convenio; });
    caixa(Band_Titulo, 130, 6, 18, QStringLiteral("Cód. Plano"), [cps] { return campo(cps, "CODIGOPLA"); });
    // The parcel is padded to two digits, so attendance 1234 with parcel 1 reads "1234/01". It is
    // read from Inter2 at print time and follows the treatment on which the query stands.
    caixa(Band_Titulo, 148, 6, L - 148, QStringLiteral("Nº do Documento"),
          [this, cps] { return campo(cps, "CODIGOCPS") + QStringLiteral("/") + core::PreencheZeros(numero(Inter2, "PARCELA"), 2); });
    caixa(Band_Titulo, 0, 13, 90, QStringLiteral("Prestador"), [] { return campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); });
    caixa(Band_Titulo, 90, 13, 40, QStringLiteral("CNPJ(MF):"), [] { return campo(DadosEmpresa()->Empresas, "CNPJ"); });
    caixa(Band_Titulo, 130, 13, 30, QStringLiteral("Código do Prestador"), [] { return campo(DadosConvenios()->Convenio, "CODCRED"); });
    caixa(Band_Titulo, 160, 13, L - 160, QStringLiteral("Guia"), [cps] { return campo(cps, "A_GUIA"); });
    caixa(Band_Titulo, 0, 20, 90, QStringLiteral("Nome do Beneficiário"),
          [cps] { return campo(cps, "CODIGOPAC") + QStringLiteral(" ") + campo(cps, "A_NOME"); });
    caixa(Band_Titulo, 90, 20, 30, QStringLiteral("Identificação"), [cps] { return campo(cps, "MATRICULA"); });
    caixa(Band_Titulo, 120, 20, 30, QStringLiteral("nº da Autorização ou Senha"), [cps] { return campo(cps, "AUTORIZA"); });
    caixa(Band_Titulo, 150, 20, L - 150, QStringLiteral("Data da Autorização"), [cps] { return impresso::data(cps, "DATAAUTORIZA", "dd/MM/yyyy"); });
    Band& solic = Band_Titulo.addChild(7);
    caixa(solic, 0, 0, 140, QStringLiteral("Nome do Médico Solicitante"), [&c] { return c.medicoSol; });
    caixa(solic, 140, 0, L - 140, QStringLiteral("CRM"), [cps] { return campo(cps, "SOLCREMEB"); });

    // QRBand5: the first-page block, once.
    Band& QRBand5 = r.addBand(BandType::Title, 72);
    QRBand5.beforePrint = [assenta](Band&) {
        assenta();
        return true;
    };
    QRBand5.addLabel(0, 0, L, 3, QStringLiteral("Exija a apresentação do cartão de identificação conjuntamente com a carteira de identidade"), p);
    QRBand5.addLabel(0, 3, L, 3, QStringLiteral("Verifique a elebigilidade do Paciente"), n);
    QRBand5.addMemo(0, 6, L, 6,
                    QStringLiteral("A autorização concedida está lastreada no diagnóstico indicado no relatório médico. Eventuais cobranças "
                                   "divergentes do autorizado, deverão ser justificadas para analise. O beneficiário só esta obrigado a assinar "
                                   "esta guia após o seu preenchimento"))
        .font = p;
    double y = 13;
    QRBand5.addLabel(0, y, 40, 3.5, QStringLiteral("Tipo de Acomodação"), n);
    QRBand5.addExpression(0, y + 3.5, 40, 3.5, [cps] {
        return campo(cps, "TIPOACOMODACAO") == QLatin1String("1") ? QStringLiteral("[  X  ] 1 - Enfermaria") : QStringLiteral("[     ] 1 - Enfermaria");
    }).font = p;
    QRBand5.addExpression(0, y + 7, 40, 3.5, [cps] {
        return campo(cps, "TIPOACOMODACAO") == QLatin1String("2") ? QStringLiteral("[  X  ] 2 - Quarto Individual")
                                                                  : QStringLiteral("[     ] 2 - Quarto Individual");
    }).font = p;
    QRBand5.addLabel(42, y, 60, 3.5, QStringLiteral("Tipo de Atendimento"), n);
    const QStringList caixas{QStringLiteral("3-Assistência Domiciliar"), QStringLiteral("4-Remoção"),     QStringLiteral("5-Tratamento Seriado"),
                             QStringLiteral("6-SADT"),                  QStringLiteral("7-Ambulatórial"), QStringLiteral("8-Internação"),
                             QStringLiteral("Clinico"),                 QStringLiteral("Cirurgico"),      QStringLiteral("Obstetrico"),
                             QStringLiteral("11-Consulta"),             QStringLiteral("9-Hospital Dia"), QStringLiteral("10-Pronto socorro"),
                             QStringLiteral("Suporte Medicamentoso"),   QStringLiteral("Ambulatório Oncologia")};
    // Fills a grid of three columns, row by row. Box 7 lands in column 1 of row 2, at 76 mm across
    // and 22.9 mm down, so the order of the list decides the layout while the marking goes by
    // text.
    for (int i = 0; i < caixas.size(); ++i) {
        const QString texto = caixas[i];
        QRBand5.addExpression(42 + (i % 3) * 34, y + 3.5 + (i / 3) * 3.2, 34, 3.2, [cps, texto] {
            return int2Caixa(texto, int2MarcaAtendimento(campo(cps, "TIPOATEND"), campo(cps, "TIPOATEND1"), campo(cps, "CONVENIO")).contains(texto), true);
        }).font = p;
    }
    QRBand5.addLabel(146, y, L - 146, 3.5, QStringLiteral("Tipo de Alta"), n);
    const QStringList altas{QStringLiteral("12-Médica"), QStringLiteral("13-Por óbito"), QStringLiteral("14-Administrativa"),
                            QStringLiteral("15-Por Transfêrencia")};
    for (int i = 0; i < altas.size(); ++i) {
        const QString texto = altas[i];
        QRBand5.addExpression(146, y + 3.5 + i * 3.2, L - 146, 3.2, [cps, texto] {
            // Reasons 1, 2 and 3 mark the medical, death and transfer boxes; note that 3 marks the
            // box numbered 15. Any other value, an empty one included, marks the administrative
            // box, so one box is marked on every account.
            const QString m = campo(cps, "MOTIVO");
            const QString marcada = m == QLatin1String("1")   ? QStringLiteral("12-Médica")
                                    : m == QLatin1String("2") ? QStringLiteral("13-Por óbito")
                                    : m == QLatin1String("3") ? QStringLiteral("15-Por Transfêrencia")
                                                              : QStringLiteral("14-Administrativa");
            if (texto != marcada) return int2Caixa(texto, false, false);
            // The administrative box has always been marked a blank narrower.
            return texto == QLatin1String("14-Administrativa") ? QStringLiteral("[ X  ]") + texto : int2Caixa(texto, true, false);
        }).font = p;
    }
    y = 33;
    QRBand5.addExpression(0, y, 40, 3.5, [&c] { return QStringLiteral("CPS nº: ") + c.documento; }).font = n;
    QRBand5.addLabel(42, y, 40, 3.5, QStringLiteral("Especialidade:"), n);
    QRBand5.addExpression(64, y, 60, 3.5, [&c] { return c.especialidade; }).font = p;
    QRBand5.addExpression(124, y, 40, 3.5, [this] { return w_TipoAtend; }).font = p;
    QRBand5.addExpression(164, y, L - 164, 3.5, [this] { return w_Custo2; }).font = n;
    QRBand5.addExpression(164, y, L - 164, 3.5, [this] { return QString(); }).setFrame(Frame::box());
    y = 37;
    QRBand5.addLabel(0, y, 45, 3.5, QStringLiteral("Unidade de Terapia Intensiva"), n);
    QRBand5.addExpression(45, y, 40, 3.5, [cps] {
        return campo(cps, "A_TIPO") == QLatin1String("3") ? QStringLiteral("[  X  ] Sim    [    ] Não") : QStringLiteral("[    ] Sim    [  X  ] Não");
    }).font = p;
    QRBand5.addExpression(86, y, 50, 3.5, [this] { return QStringLiteral("Inicio ") + w_Datax1 + QStringLiteral("  Fim ") + w_Datax2; }).font = p;
    const QStringList pedidos{QStringLiteral("[    ] Autorização "), QStringLiteral("[    ] Prorrogação"), QStringLiteral("[    ] Procedimento"),
                              QStringLiteral("[    ] Exames Especiais"), QStringLiteral("[    ] OPME")};
    for (int i = 0; i < pedidos.size(); ++i) QRBand5.addLabel(i * 38, y + 3.5, 38, 3.2, pedidos[i], p);
    y = 44;
    QRBand5.addLabel(0, y, 60, 3.5, QStringLiteral("Periodo de Internação/Atendimento"), n);
    QRBand5.addExpression(0, y + 3.5, 60, 3.2, [cps] {
        return QStringLiteral("Entrada ") + impresso::data(cps, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral(" ") + impresso::data(cps, "A_HORA", "hh:mm");
    }).font = p;
    QRBand5.addExpression(0, y + 6.7, 60, 3.2, [cps] {
        return QStringLiteral("Saida ") + impresso::data(cps, "DATASAIDA", "dd/MM/yyyy") + QStringLiteral(" ") + impresso::data(cps, "HORASAIDA", "hh:mm");
    }).font = p;
    QRBand5.addLabel(62, y, 60, 3.5, QStringLiteral("Periodo de Cobrança"), n);
    QRBand5.addExpression(62, y + 3.5, 60, 3.2, [this] { return QStringLiteral("De ") + w_Datax1 + QStringLiteral(" até ") + w_Datax2; }).font = p;
    QRBand5.addExpression(62, y + 6.7, 60, 3.2, [this] { return QStringLiteral("Parcela ") + campo(Inter2, "PARCELA"); }).font = p;
    QRBand5.addLabel(124, y, L - 124, 3.5, QStringLiteral("Nº do RG do Beneficiário ou Responsável"), n);
    QRBand5.addExpression(124, y + 3.5, L - 124, 3.2, [] { return campo(DadosPacientes()->Paciente, "IDENTIDADE"); }).font = p;
    y = 54;
    QRBand5.addLabel(0, y, 60, 7, QString(), p).setFrame(Frame::box());
    QRBand5.addLabel(0, y + 7, 60, 3, QStringLiteral("Assinatura do Beneficiário ou Responsável"), p);
    QRBand5.addLabel(62, y, 60, 7, QString(), p).setFrame(Frame::box());
    // Assinatura: the company's stamp, when the image bank has one.
    auto carimbo = std::make_shared<QImage>();
    ImageItem& Assinatura = QRBand5.addImage(63, y + 0.3, 58, 4.5, QImage());
    // Assigning the handler replaces the one set when the band was created, so this one calls
    // assenta itself. The stamp is fetched when the block prints, which lets a changed image show
    // without building the report again.
    QRBand5.beforePrint = [assenta, carimbo, &Assinatura](Band&) {
        assenta();
        Assinatura.image = ImagemBanco(QStringLiteral("empresa"), QStringLiteral("CARIMBO"));
        return true;
    };
    QRBand5.addExpression(62, y + 4.5, 60, 2.5, [&c] { return c.ass; }).setAlign(Align::Center).font = p;
    QRBand5.addLabel(62, y + 7, 60, 3, QStringLiteral("Prestador (Assinatura sobre Carimbo)"), p);
    QRBand5.addExpression(124, y, L - 124, 3.2, [&c] { return QStringLiteral("Nome do Serviço Principal: ") + c.servicos; }).font = p;
    QRBand5.addExpression(124, y + 3.2, 40, 3.2, [cps] { return QStringLiteral("CID: ") + campo(cps, "A_CID"); }).font = p;
    QRBand5.addExpression(164, y + 3.2, L - 164, 3.2, [&c] { return QStringLiteral("Codigo do Serviço: ") + c.codPrincipal; }).font = p;
    QRBand5.addExpression(0, y + 11, 140, 3.2, [&c] { return QStringLiteral("Nome do Médico Assistente: ") + c.medico; }).font = p;
    QRBand5.addExpression(140, y + 11, L - 140, 3.2, [&c] { return QStringLiteral("C.R.M. ") + c.cremeb + QStringLiteral("  U.F. ") + c.uf; })
        .font = p;

    // BandaTratamentos: each marked treatment.
    Band& BandaTratamentos = r.addBand(BandType::Detail, 9);
    BandaTratamentos.beforePrint = [this, assenta, &c](Band&) {
        assenta();
        // The lines below are this treatment's rows, read by the report start.
        const int n = Inter2->recNo();
        // Guards the index in case the query stands on no row or holds more rows than the pre-pass
        // read. The item bands then get no data set instead of reading past the end.
        const bool lida = n >= 0 && n < int(c.partes.size());
        m_bandaServicos->setDataSet(lida ? c.partes[n].servicos.get() : nullptr);
        // The pointer may also be null because materials were not read at all, which has the same
        // effect as a hidden section: no product lines.
        m_bandaMatMed->setDataSet(lida && c.mmVisivel ? c.partes[n].matMed.get() : nullptr);
        c.grupo = QStringLiteral("X");
        db::Query* conv = DadosConvenios()->Convenio;
        // Treatments of one admission may have different insurers. The record is moved only when
        // the code really differs, as the change also costs the remembered aliases.
        if (campo(conv, "CONVENIO") != campo(Inter2, "CONVENIO")) {
            conv->locate(QStringLiteral("CONVENIO"), {campo(Inter2, "CONVENIO").toInt()});
            c.convenio = campo(conv, "CONVENIO");
            c.convenioNome = campo(conv, "A_NOME");
            c.fromConvenio = campo(conv, "FROMCONVENIO").toInt();
            c.codMed = campo(conv, "CODMED");
            c.codMat = campo(conv, "CODMAT");
            c.codEsp = campo(conv, "CODESP");
            c.codOrtProt = campo(conv, "CODORTPROT");
            // The aliases are stored by procedure code alone, so they are dropped and looked up
            // again under the new insurer. The visit and product lookups carry the insurer in
            // their key and can stay.
            c.apelidos.clear();
        }
        return true;
    };
    BandaTratamentos.addShape(0, 0.3, L, 0.2, ShapeType::HorizontalLine);
    BandaTratamentos.addExpression(0, 1, 100, 4, [this] { return campo(Inter2, "TRATAMENTO") + QStringLiteral(" - ") + campo(Inter2, "NOME"); }).font = n;
    BandaTratamentos.addExpression(100, 1, L - 100, 4, [this] {
        return QStringLiteral("Data: ") + impresso::data(Inter2, "A_DATA", "dd/MM/yyyy") + QStringLiteral(" ") + impresso::data(Inter2, "A_HORA", "hh:mm") +
               QStringLiteral(" até ") + impresso::data(Inter2, "A_DATAFIM", "dd/MM/yyyy") + QStringLiteral(" ") + impresso::data(Inter2, "A_HORAFIM", "hh:mm");
    }).font = f;
    BandaTratamentos.addExpression(0, 5, 40, 4, [this] {
        // Via 1 reads 70%, via 2 reads 50%, and anything else, an empty field included, reads
        // 100%. This is a caption only and no amount is changed by it.
        const QString v = campo(Inter2, "A_VIA");
        return QStringLiteral("Via: ") + (v == QLatin1String("1") ? QStringLiteral("70%") : v == QLatin1String("2") ? QStringLiteral("50%") : QStringLiteral("100%"));
    }).font = f;
    BandaTratamentos.addExpression(40, 5, 50, 4, [this] {
        const QString t = campo(Inter2, "TIPOGUIA");
        return QStringLiteral("Tipo de Guia: ") +
               (t == QLatin1String("2") ? QStringLiteral("Apto") : t == QLatin1String("+") ? QStringLiteral("UTI") : QStringLiteral("Enf."));
    }).font = f;
    BandaTratamentos.addExpression(90, 5, 45, 4, [this] {
        // The reason is a number from 1 and the array starts at 0, hence the shift by one: reason
        // 2 gives "Obito". The length test refuses forms such as "01", and a value outside 1 to 6
        // leaves the caption without a text.
        static const char* const s[] = {"Alta", "Obito", "Transferência Externa", "Suspensas", "Alta a pedido", "Parcial"};
        const int m = campo(Inter2, "MOTIVOALTA").toInt();
        return QStringLiteral("Situação: ") + (m >= 1 && m <= 6 && campo(Inter2, "MOTIVOALTA").size() == 1 ? QString::fromUtf8(s[m - 1]) : QString());
    }).font = f;
    // The work-accident report and its employer, each captioned only when the part has it.
    BandaTratamentos.addExpression(135, 5, 30, 4, [this] {
        const QString rat = campo(Inter2, "RAT");
        return rat.isEmpty() ? QString() : QStringLiteral("RAT: ") + rat;
    }).font = f;
    BandaTratamentos.addExpression(165, 5, L - 165, 4, [this] {
        const QString emp = campo(Inter2, "RAT_COD");
        return emp.isEmpty() ? QString() : QStringLiteral("Emp. RAT: ") + emp;
    }).font = f;

    // Bed stays, with the first treatment only.
    Band& SubDetalheLeitos = r.addSubDetail(kInt2Linha, Inter4);
    // Inter4 is bound to the admission and not to the treatment, so its rows would come back under
    // each treatment. The leitos flag stops them after the first.
    SubDetalheLeitos.beforePrint = [this, assenta, &c](Band&) {
        assenta();
        return transferencia && c.leitos;
    };
    SubDetalheLeitos.addExpression(0, 0, 60, 4, [this] { return campo(Inter4, "ALA"); }).font = f;
    SubDetalheLeitos.addExpression(60, 0, 60, 4, [this] { return campo(Inter4, "NOMELEITO"); }).font = f;
    SubDetalheLeitos.addExpression(120, 0, 30, 4, [this] { return impresso::data(Inter4, "DATA", "dd/MM/yyyy"); }).font = f;
    SubDetalheLeitos.addExpression(150, 0, 20, 4, [this] { return impresso::data(Inter4, "HORA", "hh:mm"); }).font = f;
    Band& QRBand1 = r.addSubDetailHeader(SubDetalheLeitos, 5);
    QRBand1.beforePrint = [this, assenta, &c](Band&) {
        assenta();
        return transferencia && c.leitos;
    };
    QRBand1.addLabel(0, 0.5, 60, 4, QStringLiteral("Tipo de Acomodação"), n);
    QRBand1.addLabel(60, 0.5, 60, 4, QStringLiteral("Descrição do Leito"), n);
    QRBand1.addLabel(120, 0.5, 30, 4, QStringLiteral("Data"), n);
    QRBand1.addLabel(150, 0.5, 20, 4, QStringLiteral("Horário"), n);
    // ChildBand2: the admission report, once.
    Band& ChildBand2 = r.addSubDetailFooter(SubDetalheLeitos, 5);
    ChildBand2.autoStretch = true;
    ChildBand2.beforePrint = [this, assenta, &c](Band&) {
        assenta();
        // Needs leitos still true, which works because this footer of the bed stays comes before
        // the services heading that clears the flag. The report is remembered as printed in the
        // same step, so it can't appear twice.
        const bool vai = c.relatorio && !c.relatorioImpresso && c.leitos && transferencia;
        c.relatorioImpresso = c.relatorioImpresso || vai;
        return vai;
    };
    ChildBand2.addLabel(0, 0, 20, 4, QStringLiteral("Relatório"), n);
    // The field may be missing from the attendance query, and the memo is then empty. The text can
    // hold RTF and is turned into plain text, or its control words would be printed.
    ChildBand2.addMemo(20, 0, L - 20, 4, [cps] {
        db::Field* d = cps->findField(QStringLiteral("DIAGNOSTICO"));
        return d ? text::plainTextOf(d->asString()) : QString();
    }).font = f;

    // Services: QRBand2 (column heading) with ChildBand1 ("Honorários e Taxas").
    const double x[] = {0, 9, 95, 103, 110, 126, 136, 154, 164, 178};
    // Each width reaches exactly to the next column's start, as in 9 + 86 = 95, and the last one
    // runs to the margin. Headings, service lines and product lines share these arrays, so moving
    // a column here moves it in all three.
    const double w[] = {9, 86, 8, 7, 16, 10, 18, 10, 14, L - 178};
    // Its rows are the treatment's own, given by BandaTratamentos.
    Band& SubDetServ = r.addSubDetail(kInt2Linha, nullptr);
    m_bandaServicos = &SubDetServ;
    SubDetServ.autoStretch = true;
    Band& QRBand2 = r.addSubDetailHeader(SubDetServ, 7);
    QRBand2.beforePrint = [this, assenta, &c](Band&) {
        assenta();
        // The bed stays go with the first treatment only.
        c.leitos = false;
        return true;
    };
    const QString cab[][2] = {{QStringLiteral("Item"), {}},       {QStringLiteral("Descrição do Serviço / Procedimento"), {}},
                              {QStringLiteral("Emerg"), {}},      {QStringLiteral("DHE"), {}},
                              {QStringLiteral("Data de"), QStringLiteral("Realização")}, {QStringLiteral("Pos."), {}},
                              {QStringLiteral("Código do"), QStringLiteral("Serviço")}, {QStringLiteral("Qtde"), {}},
                              {QStringLiteral("Unitário"), {}},   {QStringLiteral("Total do"), QStringLiteral("Item")}};
    for (int i = 0; i < 10; ++i) {
        // Columns are hidden by blanking their heading and their values, not by closing the gap.
        // In audit mode that is column 3, the DHE, and column 8, the unit price; column 4, the
        // date, depends on its own option.
        const bool semAuditoria = i == 3 || i == 8;
        const bool dataCol = i == 4;
        for (int k = 0; k < 2; ++k) {
            if (cab[i][k].isEmpty()) continue;
            const QString t = cab[i][k];
            // The options are read inside the lambda because their owner sets them after the
            // report has been built. The plain flags and the text are copied, since the loop
            // variables are gone by print time.
            Item& QRLabel28 = QRBand2.addExpression(x[i], 0.3 + k * 3.2, w[i], 3.2, [this, t, semAuditoria, dataCol] {
                if ((semAuditoria && auditoria) || (dataCol && !imprimeData)) return QString();
                return t;
            });
            QRLabel28.font = n;
        }
    }
    Band& ChildBand1 = QRBand2.addChild(5);
    // Starts the services of a treatment afresh, and does so even in audit mode, where the band
    // itself is not printed. The item counter isn't touched, so numbering runs on across
    // treatments and into the products.
    ChildBand1.beforePrint = [this, &c](Band&) {
        c.honorarios = 0;
        c.chUnit = 0;
        c.chCodigo.clear();
        c.chCodigo1.clear();
        c.chDhe.clear();
        c.chPorte.clear();
        c.chMedico = 0;
        c.ordem = 0;
        c.tituloAnterior.clear();
        return !auditoria;
    };
    ChildBand1.addLabel(0, 0.5, L, 4, QStringLiteral("Honorários e Taxas"), n);
    // The line: its labels under the category heading when there is one
    // (the handler moves them down by a line).
    auto linhaServ = std::make_shared<std::vector<Item*>>();
    // The items are kept from line to line, so the position has to be set both ways: 4.2 mm down
    // under a heading, and back to 0 on a line without one.
    const auto desce = [&c](const std::vector<Item*>& itens) {
        for (Item* i : itens) i->rect.moveTop(c.sComTitulo ? kInt2Linha : 0);
    };
    // The line is worked out first, since it decides whether there is a heading, and the items are
    // moved afterwards. A refused line leaves the items where they were.
    SubDetServ.beforePrint = [this, linhaServ, desce](Band& b) {
        if (!linhaServico(b)) return false;
        desce(*linhaServ);
        return true;
    };
    // Kept out of the list that moves, so the heading stays on the upper row while the rest of the
    // line goes below it.
    Item& w_TituloTipo = SubDetServ.addExpression(x[1], 0, w[1] + w[2], 4, [&c] { return c.sComTitulo ? c.sTitulo : QString(); });
    w_TituloTipo.font = n;
    {
        // The handler above captured this list while it was still empty. That works because it
        // shares the list and reads it when printing, so every item of the line has to be added
        // here to move with the others.
        auto& l = *linhaServ;
        // The columns read captions from Corrida rather than fields, because a condensed line has
        // already moved the data set past its first row by the time the items are evaluated.
        l.push_back(&SubDetServ.addExpression(x[0], 0, w[0], 4, [&c] { return c.sItem; }));
        l.push_back(&SubDetServ.addMemo(x[1], 0, w[1], 4, [&c] { return c.sNome; }));
        l.push_back(&SubDetServ.addExpression(x[2], 0, w[2], 4, [cps] { return campo(cps, "CODIGOPLA") == QLatin1String("2") ? QStringLiteral("S") : QString(); }));
        l.push_back(&SubDetServ.addExpression(x[3], 0, w[3], 4, [this, &c] { return auditoria ? QString() : c.sDhe; }));
        l.push_back(&SubDetServ.addExpression(x[4], 0, w[4], 4, [this, &c] { return imprimeData ? c.sData : QString(); }));
        l.push_back(&SubDetServ.addExpression(x[5], 0, w[5], 4, [&c] { return c.sPos; }));
        l.push_back(&SubDetServ.addExpression(x[6], 0, w[6], 4, [&c] { return c.sCodigo; }));
        l.push_back(&SubDetServ.addExpression(x[7], 0, w[7], 4, [&c] { return c.sQtd; }).setAlign(Align::Right));
        l.push_back(&SubDetServ.addExpression(x[8], 0, w[8], 4, [this, &c] { return auditoria ? QString() : c.sUnit; }).setAlign(Align::Right));
        l.push_back(&SubDetServ.addExpression(x[9], 0, w[9], 4, [&c] { return c.sValor; }).setAlign(Align::Right));
        for (Item* i : l) i->font = f;
    }
    // SumarioHonorario: the treatment's services.
    Band& SumarioHonorario = r.addSubDetailFooter(SubDetServ, 5);
    SumarioHonorario.beforePrint = [this, assenta](Band&) {
        assenta();
        return !auditoria;
    };
    SumarioHonorario.addExpression(100, 0.5, 60, 4, [this] {
        QString t = QStringLiteral("Total ");
        // Names the classes that the total covers, leaving out those the user unmarked, so the
        // caption changes with the options.
        for (const QChar l : QStringLiteral("ACDEGHMNOPQRTSU"))
            if (!m_opcoes.classesDesmarcadas.contains(l)) t += QLatin1Char(',') + l;
        return t;
    }).font = n;
    SumarioHonorario.addExpression(160, 0.5, L - 160, 4, [&c] { return moeda(c.honorarios); }).setAlign(Align::Right).font = n;

    // Materials and medicines.
    Band& SubDetMatMed = r.addSubDetail(kInt2Linha, nullptr);
    m_bandaMatMed = &SubDetMatMed;
    SubDetMatMed.autoStretch = true;
    Band& TituloMatMed = r.addSubDetailHeader(SubDetMatMed, 5);
    // The sums by medicine and material restart for every treatment, while TotalMatMed goes on
    // through the whole statement for the summary.
    TituloMatMed.beforePrint = [this, assenta, &c](Band&) {
        assenta();
        c.matSoma = c.medSoma = 0;
        c.grupo = QStringLiteral("X");
        m_c->sNome.clear();
        return c.mmVisivel && !auditoria;
    };
    TituloMatMed.addLabel(0, 0.5, L, 4, QStringLiteral("Material / Medicamento"), n);
    Item& w_TituloTipo1 = SubDetMatMed.addExpression(x[1], 0, w[1], 4, [this, &c] { return c.sComTitulo && !auditoria ? c.sTitulo : QString(); });
    w_TituloTipo1.font = n;
    auto linhaMM = std::make_shared<std::vector<Item*>>();
    SubDetMatMed.beforePrint = [this, linhaMM, desce](Band& b) {
        if (!linhaMatMed(b)) return false;
        desce(*linhaMM);
        return true;
    };
    {
        auto& l = *linhaMM;
        l.push_back(&SubDetMatMed.addExpression(x[0], 0, w[0], 4, [&c] { return c.sItem; }));
        l.push_back(&SubDetMatMed.addMemo(x[1], 0, w[1] + w[2] + w[3], 4, [&c] { return c.sNome; }));
        l.push_back(&SubDetMatMed.addExpression(x[4], 0, w[4], 4, [this, &c] { return imprimeData ? c.sData : QString(); }));
        // QRDBText9: insurers of form 3 read the product by their own code as well.
        l.push_back(&SubDetMatMed.addExpression(x[5] - 2, 0, w[5] + 2, 4, [&c] { return c.fromConvenio == 3 ? c.sCodGen : QString(); }));
        l.push_back(&SubDetMatMed.addExpression(x[6], 0, w[6], 4, [&c] { return c.sCodigo; }));
        l.push_back(&SubDetMatMed.addExpression(x[7], 0, w[7], 4, [&c] { return c.sQtd; }).setAlign(Align::Right));
        l.push_back(&SubDetMatMed.addExpression(x[8], 0, w[8], 4, [this, &c] { return auditoria ? QString() : c.sUnit; }).setAlign(Align::Right));
        l.push_back(&SubDetMatMed.addExpression(x[9], 0, w[9], 4, [&c] { return c.sValor; }).setAlign(Align::Right));
        for (Item* i : l) i->font = f;
        // Index 3 is the insurer's own product code, by the order of the lines above, and it gets
        // the smaller font to fit its narrow column. Inserting an item before it would shrink the
        // wrong one.
        l[3]->font = p;
    }
    Band& SumarioMatMed = r.addSubDetailFooter(SubDetMatMed, kInt2Linha);
    // Besides the options, at least one of the two sums must differ from zero, so a treatment
    // without priced products has no total line.
    SumarioMatMed.beforePrint = [this, assenta, &c](Band&) {
        assenta();
        return c.mmVisivel && !auditoria && !c.semTotal && (c.matSoma != 0 || c.medSoma != 0);
    };
    SumarioMatMed.addExpression(60, 0, 50, 4, [&c] { return QStringLiteral("Total Mat/Med: ") + moeda(c.matSoma + c.medSoma); }).font = n;
    SumarioMatMed.addExpression(110, 0, 45, 4, [&c] { return QStringLiteral("Medicamento: ") + moeda(c.medSoma); }).font = n;
    SumarioMatMed.addExpression(155, 0, L - 155, 4, [&c] { return QStringLiteral("Material: ") + moeda(c.matSoma); }).font = n;

    // QRBand3: the summary by category.
    Band& QRBand3 = r.addBand(BandType::Summary, 14);
    QRBand3.beforePrint = [assenta](Band&) {
        assenta();
        return true;
    };
    QRBand3.addShape(0, 0.3, L, 0.2, ShapeType::HorizontalLine);
    struct Cat {
        const char* rotulo;
        int k;
    };
    // The number is the index in Categorias as int2Categoria assigns it, while the order of the
    // list is just the order on the page.
    const Cat cats[] = {{"Honorários:", 4}, {"Diárias:", 1},  {"Taxas:", 9},     {"Gasoterapia:", 3},       {"Nebulização:", 5}, {"Apar. Especiais:", 0},
                        {"Exames Especiais:", 7}, {"RX/Ultrassom:", 8}, {"Exames:", 2}, {"Av. Assistenciais:", 11}, {"Hemoterapia:", 6}, {"Fisioterapia:", 10}};
    for (int i = 0; i < 12; ++i) {
        const Cat k = cats[i];
        // Four captions to a row: entry 5 stands in the second column of the second row, at L / 4
        // across and 5 mm down.
        const double cx = (i % 4) * (L / 4), cy = 1 + (i / 4) * 4;
        QRBand3.addExpression(cx, cy, 24, 4, [&c, k] {
            if (!c.semTotal) return QString::fromUtf8(k.rotulo == std::string_view("Taxas:") ? "Taxas::" : k.rotulo);
            if (k.k == 4) return QStringLiteral("Honorários:");
            if (k.k == 1) return QStringLiteral("SADT:");
            if (k.k == 9) return QStringLiteral("Desp. Hosp:");
            return QString();
        }).font = n;
        QRBand3.addExpression(cx + 24, cy, L / 4 - 26, 4, [this, &c, k] {
            // With semTotal the twelve categories are folded into three sums, shown in the places
            // of entries 1, 4 and 9. Each index from 0 to 11 belongs to exactly one of the sums,
            // and the products are added to the hospital expenses. TotalMatMed is complete at this
            // point because the product lines come before the summary.
            const auto& t = Categorias;
            if (!c.semTotal) return moeda(t[k.k]);
            if (k.k == 1) return moeda(t[2] + t[3] + t[5] + t[6] + t[8]);
            if (k.k == 4) return moeda(t[4] + t[7] + t[11] + t[10]);
            if (k.k == 9) return moeda(t[9] + t[1] + t[0] + TotalMatMed);
            return QString();
        }).setAlign(Align::Right).font = f;
    }
    // ChildBandCoop: the items the cooperated professionals bill.
    Band& ChildBandCoop = QRBand3.addChild(4);
    ChildBandCoop.autoStretch = true;
    auto coop = std::make_shared<QString>();
    // The block is composed as one text and kept in a shared string, which the memo reads
    // afterwards and stretches to. Returning false when the option is off or there are no rows
    // leaves no empty space under the summary.
    ChildBandCoop.beforePrint = [this, &c, coop](Band&) {
        if (!c.coop) return false;
        Inter3Cooperado->close();
        Inter3Cooperado->open();
        if (Inter3Cooperado->isEmpty()) return false;
        QStringList l{core::CompletaEspacos(QStringLiteral("Prof. Cooperado/Credenciado: "), 30) + core::CompletaEspacos(QStringLiteral(" Data: "), 8) +
                      core::CompletaEspacos(QStringLiteral("  Cod.Proc.: "), 10) + QStringLiteral(" ") +
                      core::CompletaEspacos(QStringLiteral("   Procedimento:"), 20) + QStringLiteral(" ") +
                      core::AlinhaDireita(QStringLiteral("Qtde: Percentual:"), 33)};
        for (Inter3Cooperado->first(); !Inter3Cooperado->eof(); Inter3Cooperado->next()) {
            const QString codigo = campo(Inter3Cooperado, "CODIGOAMB");
            // For the codes that int2Anestesia accepts the procedure stands in CODIGOAMB1, so the
            // line shows that one; otherwise it shows the row's own code.
            const QString base = int2Anestesia(codigo) ? campo(Inter3Cooperado, "CODIGOAMB1") : codigo;
            const QString porte = Inter3Cooperado->fieldByName(QStringLiteral("PORTE"))->asString();
            // Names are cut to 28 characters and then padded to the same width. The columns line
            // up only because each piece has a fixed length and the memo uses a fixed-width font.
            l << core::CompletaEspacos(campo(Inter3Cooperado, "A_NOME1").left(28), 28) + QStringLiteral(" ") +
                     core::AlinhaDireita(impresso::data(Inter3Cooperado, "A_DATA", "dd/MM/yy"), 10) + QStringLiteral(" ") +
                     core::CompletaEspacos(int2Mascara(PrecoProcedimento().ApelidoProc(base)), 11) + QStringLiteral(" ") +
                     core::CompletaEspacos(campo(Inter3Cooperado, "A_NOME").left(28), 28) + QStringLiteral(" ") +
                     core::AlinhaDireita(campo(Inter3Cooperado, "QUANTIDADE"), 8) + QStringLiteral("    ") +
                     core::AlinhaDireita(porte == QLatin1String(" ") ? QStringLiteral("100%") : porte, 5);
        }
        *coop = l.join(QLatin1Char('\n'));
        return true;
    };
    Item& QRMemoCoop = ChildBandCoop.addMemo(0, 0, L, 4, [coop] { return *coop; });
    QRMemoCoop.font = Font(QStringLiteral("Courier New"), 8);

    // QRBand4: the page footer, with what this page holds.
    Band& QRBand4 = r.addBand(BandType::PageFooter, 18);
    // The footer's handler changes the running sum before its items are evaluated, so the figures
    // to print are put aside here, shared between handler and items.
    auto rodape = std::make_shared<double>(0), anexos = std::make_shared<double>(0);
    // Suppose lines of 100 and 50 are on the page and one of 30 was prepared but doesn't fit:
    // corrida is 180 and inicioLinha 150. The page total printed is 150, and the 30 left in
    // corrida opens the next page. Taking corrida itself would count that line on both pages.
    QRBand4.beforePrint = [this, &c, rodape, anexos](Band&) {
        *rodape = c.inicioLinha;
        TotaisPagina << c.inicioLinha;
        // The remainder is taken from the total before discounts, while the grand total printed
        // below it has the discounts off. With discounts the two page figures therefore don't add
        // up to the printed total.
        TotaisAnexos << TotalGeral - c.inicioLinha;
        *anexos = TotaisAnexos.last();
        // What stays is a line prepared for this page that went to the next.
        c.corrida -= c.inicioLinha;
        c.inicioLinha = 0;
        return true;
    };
    QRBand4.addShape(0, 0.2, L, 0.2, ShapeType::HorizontalLine);
    const QStringList legenda{QStringLiteral("Código da Posição"),     QStringLiteral("0 - Cirurgião/Clinico"), QStringLiteral("1 - Assistente"),
                              QStringLiteral("2 - 2º Assistente"),     QStringLiteral("3 - 3º Assistente"),     QStringLiteral("4 - Instrumentador"),
                              QStringLiteral("5 - Anestesiologista"), QStringLiteral("6 - Consultor")};
    for (int i = 0; i < legenda.size(); ++i) QRBand4.addLabel((i % 4) * 24, 1 + (i / 4) * 3.2, 24, 3.2, legenda[i], p);
    QRBand4.addLabel(100, 1, 45, 3.5, QStringLiteral("(97) Total Página"), n);
    QRBand4.addExpression(150, 1, L - 150, 3.5, [rodape] { return moeda(*rodape); }).setAlign(Align::Right).font = f;
    // "(98) Total em Anexos": what the other pages hold; kept on the footer but not printed.
    QRBand4.addLabel(100, 5, 45, 3.5, QStringLiteral("(98) Total em Anexos"), n).visible = false;
    QRBand4.addExpression(150, 5, L - 150, 3.5, [anexos] { return moeda(*anexos); }).visible = false;
    QRBand4.addLabel(100, 5, 45, 3.5, QStringLiteral("(99) Total Geral"), n);
    // The same figure on every page, taken from the pre-pass and not from the lines laid out so
    // far.
    QRBand4.addExpression(150, 5, L - 150, 3.5, [&c] { return c.liquido1; }).setAlign(Align::Right).font = n;
    QRBand4.addExpression(0, 8, 20, 3.5, [this] { return w_TPPacote; }).font = p;
    QRBand4.addExpression(20, 8, 30, 3.5, [this] { return w_Condensa; }).font = p;
    QRBand4.addExpression(50, 8, 20, 3.5, [this] { return w_TpConta; }).font = p;
    QRBand4.addExpression(0, 12, 80, 3.5, [] {
        const QString apelido = campo(DadosUsuarios()->Vendedor, "APELIDO");
        return QStringLiteral("Impressão: ") + (apelido.isEmpty() ? campo(DadosUsuarios()->Vendedor, "A_NOME") : apelido);
    }).font = p;
    QRBand4.addSystemData(80, 12, 40, 3.5, SystemData::DateTime, QStringLiteral("dd/MM/yyyy hh:mm")).font = p;
    QRBand4.addSystemData(120, 12, 30, 3.5, SystemData::PageNumber, QStringLiteral("Página %1")).font = p;
    QRBand4.addLabel(150, 12, L - 150, 3.5, QStringLiteral("TFicha_Interna2"), p).align = Align::Right;
}

// One service line (SubDetServ): what prints, condensed or not, and what it adds.
bool TFicha_Interna2::linhaServico(report::Band& b)
{
    // Called once for each row the band reaches. It saves the running sum, works out the line,
    // adds its value and leaves the captions in Corrida; false means that nothing prints for the
    // row. When it condenses, it also moves the data set over the rows it has joined.
    Corrida& c = *m_c;
    db::Query* q = b.dataSet();
    // 1.
    c.inicioLinha = c.corrida;
    // Taken before any row is joined, since the data set moves on later and these texts are what
    // the following rows are compared with.
    const QString codigo = campo(q, "CODIGOAMB"), codigo1 = campo(q, "CODIGOAMB1");
    // The alias of a code is looked up once for each insurer in a run of treatments; the treatment
    // band empties this memory when the insurer changes.
    const auto codigoMascarado = [&c](const QString& cod) {
        auto it = c.apelidos.constFind(cod);
        if (it == c.apelidos.constEnd()) it = c.apelidos.insert(cod, core::MascaraCodAmb(PrecoProcedimento().ApelidoProc(cod)));
        return *it;
    };
    // 2. Each line its own position and code.
    if (int2Anestesia(codigo)) {
        // For these codes the row's code gives the position and CODIGOAMB1 the code to print. With
        // 17120020 and a second code of 30710010 the line shows position "2" and "30.71.001-0".
        c.sPos = int2PosicaoAnestesia(codigo);
        c.sCodigo = int2Mascara(codigo1);
    } else {
        c.sPos = codigo.startsWith(QLatin1String("9989")) ? QStringLiteral("5") : QString();
        c.sCodigo = codigoMascarado(codigo);
    }
    // 3.
    if (c.posAnestesico && campo(q, "GRAUPARTICIPACAO") == QLatin1String("05")) c.sPos = QStringLiteral("5");
    // 4. The insurer's visit code of the professional's speciality.
    const auto espProfissional = [&c](int medico) {
        // This lookup and the next share one map, and the first letter of the key keeps them
        // apart: "p" for a professional, "r" for a row's speciality with its professional. A
        // professional without speciality is stored as empty, so it is queried once, and reads as
        // "0000".
        const QString k = QStringLiteral("p%1").arg(medico);
        auto it = c.especialidades.constFind(k);
        if (it == c.especialidades.constEnd())
            it = c.especialidades.insert(k, int2Valor(QStringLiteral("SELECT Especialidade.CODESP FROM MEDICOS Medicos INNER JOIN ESPECIALIDADE "
                                                                     "Especialidade ON (Medicos.ESPECIAL = Especialidade.CODESP) WHERE "
                                                                     "Medicos.A_MEDICOS = :P0"),
                                                      {medico})
                                                .toString()
                                                .trimmed());
        return it->isEmpty() ? QStringLiteral("0000") : *it;
    };
    const auto espLinha = [&c, &espProfissional](const QString& codesp, int medico) {
        const QString k = QStringLiteral("r") + codesp + QLatin1Char('|') + QString::number(medico);
        auto it = c.especialidades.constFind(k);
        if (it == c.especialidades.constEnd()) {
            // The row's speciality counts only if it exists in the table; otherwise the
            // professional's own takes its place. Two rows can thus be equal even when just one of
            // them names the speciality.
            QString e = codesp.isEmpty() ? QString()
                                         : int2Valor(QStringLiteral("SELECT CODESP FROM ESPECIALIDADE WHERE CODESP = :P0"), {codesp}).toString().trimmed();
            if (e.isEmpty()) e = espProfissional(medico);
            // The iterator is taken anew from this insert. The call to espProfissional may have
            // added to the same map, and an iterator found before that could no longer be used.
            it = c.especialidades.insert(k, e);
        }
        return *it;
    };
    const int medico = campo(q, "A_MEDICOS").toInt();
    if (codigo == QLatin1String("00020010")) {
        // The speciality written on the row goes first, and the professional's own serves when the
        // row has none. If the insurer has no code for it, the code chosen above stays.
        const QString esp = q->fieldByName(QStringLiteral("CODESP"))->isNull() ? campo(q, "ESPECIAL") : campo(q, "CODESP");
        const QString k = c.convenio + QLatin1Char('|') + esp;
        auto it = c.visitas.constFind(k);
        if (it == c.visitas.constEnd())
            it = c.visitas.insert(k, int2Valor(QStringLiteral("select first 1 codigoamb from especconvenio where convenio = :P0 and especialidade = "
                                                              ":P1 and (codigoamb is not null)"),
                                               {c.convenio.toInt(), esp})
                                         .toString()
                                         .trimmed());
        if (!it->isEmpty()) c.sCodigo = core::MascaraCodAmb(*it);
    }
    // 5.
    const QString pac1 = campo(q, "PACOTE1"), tipo = campo(q, "A_TIPO"), porte = campo(q, "PORTE");
    // A row refused here has added nothing yet, so there is nothing to take back. The pre-pass
    // skips the same rows.
    if (c.pacote && pac1 != QLatin1String("S") && pac1 != QLatin1String("D")) return false;
    // 6.
    double valor = numero(q, "VALOR"), qtd = numero(q, "QUANTIDADE");
    // Rounded so that tiny differences in the division don't keep equal prices apart when rows are
    // joined. A quantity of zero gives a price of 0 instead of a division by zero.
    const double unitario = qtd > 0 ? core::Arredonda(valor / qtd) : 0;
    bool condensada = false;
    if (!c.pacote) {
        if (pac1 == QLatin1String("D")) return false;
        // Codes from 33000000 to 34999999 are never joined for insurers of form 3; each row of
        // theirs stays a line of its own even in a condensed account.
        const bool faixa = codigo >= QLatin1String("33000000") && codigo <= QLatin1String("34999999") && c.fromConvenio == 3;
        if (!faixa && (c.itensCondensados || c.tudoCondensado)) {
            condensada = true;
            const QString dhe = campo(q, "DHE"), codesp = campo(q, "CODESP");
            // The two modes differ in what may be joined. With items condensed, professional and
            // speciality must both match. With everything condensed, rows of different
            // professionals join, except that visits also need the same speciality. The text left
            // empty switches its comparison off.
            const QString esp = c.itensCondensados ? espLinha(codesp, medico) : QString();
            const QString espProf = c.tudoCondensado && int2Visita(codigo) ? espProfissional(medico) : QString();
            // Starts from zero because the loop begins at the current row and adds it again.
            valor = qtd = 0;
            bool fora = false;
            // Joins neighbouring rows while code, second code, DHE, port and unit price stay the
            // same. Rows of 1 for 50, 2 for 100 and 1 for 60 have unit prices 50, 50 and 60, so
            // the first two make a line of 3 for 150 and the third ends the loop.
            for (; !q->eof(); q->next()) {
                const double v = numero(q, "VALOR"), n = numero(q, "QUANTIDADE");
                const bool mesma = campo(q, "CODIGOAMB") == codigo && campo(q, "CODIGOAMB1") == codigo1 && campo(q, "DHE") == dhe &&
                                   campo(q, "PORTE") == porte && (n > 0 ? core::Arredonda(v / n) : 0) == unitario &&
                                   (!c.itensCondensados || (campo(q, "A_MEDICOS").toInt() == medico && espLinha(campo(q, "CODESP"), campo(q, "A_MEDICOS").toInt()) == esp)) &&
                                   (espProf.isEmpty() || espProfissional(campo(q, "A_MEDICOS").toInt()) == espProf);
                if (!mesma) {
                    fora = true;
                    break;
                }
                valor += v;
                qtd += n;
            }
            // The engine's next step lands on the first row of the next line
            // (at the end it stays there).
            if (fora) q->prior();
            c.chCodigo = codigo;
            c.chCodigo1 = codigo1;
            c.chDhe = dhe;
            c.chPorte = porte;
            c.chUnit = unitario;
            c.chMedico = medico;
        }
    } else {
        // Package: each row a line of its own, at its port's value.
        valor = ValorPorte(valor, porte, codigo);
    }
    // Added before the class test at the end of the method, which takes the value back out if the
    // line is not to print.
    c.corrida += valor;
    c.honorarios += valor;
    ++c.item;
    Itens = c.item;
    c.sItem = QString::number(c.item);
    c.sValor = int2Lembrado(c.moedas, valor, moeda);
    c.sQtd = int2Lembrado(c.quantidades, qtd, int2Quantidade);
    c.sDhe = campo(q, "DHE");
    // When a different row ended a condensed line, the data set has stepped back to the last row
    // that was joined, so the date shown is that one's and not the first's.
    c.sData = diaDaLinha(q);
    // 7. The category heading above the first line of each catalogue order.
    const int ordem = campo(q, "ORDEM").toInt();
    c.sComTitulo = false;
    // The second test covers a start of treatment and also services whose ORDEM is 0, which are
    // checked on each line; outside a package the comparison of titles below keeps the heading
    // from repeating.
    if (ordem != c.ordem || c.ordem == 0) {
        c.ordem = ordem;
        const QString titulo = int2TituloTipo(tipo, c.pacote, c.convenioNome);
        // For a type outside the table the previous title stays in place, so outside a package
        // such a line gets no heading of its own when one has already been shown.
        if (titulo != QLatin1String("\x01")) c.sTitulo = titulo;
        c.sComTitulo = !auditoria;
        // Outside a package the heading is dropped when its text is the same as the last: orders 3
        // and 4, both "Taxas", show it once. In a package the heading comes back at each new
        // order.
        if (!c.pacote) {
            if (c.sTitulo == c.tituloAnterior) c.sComTitulo = false;
            c.tituloAnterior = auditoria ? QString() : c.sTitulo;
        }
    }
    // The height is set for every line, because the band keeps the value of the line before: 8.4
    // mm with a heading, 4.2 without. The memo with the name may still stretch it.
    b.height = c.sComTitulo ? 2 * kInt2Linha : kInt2Linha;
    // 8 and 11.
    if (condensada && qtd != 0)
        c.sUnit = int2Curto(valor / qtd);
    else if (qtd > 0)
        c.sUnit = int2Lembrado(c.moedas, valor / qtd, moeda);
    else
        c.sUnit.clear();
    // 9.
    const QString apelidoServ = campo(q, "APELIDO");
    // The short name is used only when the option is on and the service has one, so a service
    // without it still prints its full name.
    QString base = c.apelido && !apelidoServ.isEmpty() ? apelidoServ : campo(q, "A_NOME");
    // Needs both the insurer's option and one of the two visit codes; any other line is named by
    // its service alone.
    const bool nomeadaPorEspecialidade = campo(DadosConvenios()->Convenio, "ESPECIALIDADE") == QLatin1String("S") && int2Visita(codigo);
    if (nomeadaPorEspecialidade) {
        QString nome;
        if (!c.pacote) {
            // Outside a package the speciality of the row is named, with the professional's own as
            // the fallback. In a package, the branch below, it is taken from the professional
            // alone.
            const QString codesp = q->fieldByName(QStringLiteral("CODESP"))->isNull() ? campo(q, "ESPECIAL") : campo(q, "CODESP");
            nome = int2Valor(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :P0"), {codesp}).toString().trimmed();
        } else {
            nome = int2Valor(QStringLiteral("SELECT Especialidade.NOME FROM MEDICOS Medicos INNER JOIN ESPECIALIDADE Especialidade ON "
                                            "(Medicos.ESPECIAL = Especialidade.CODESP) WHERE Medicos.A_MEDICOS = :P0"),
                             {medico})
                       .toString()
                       .trimmed();
            // In a package the short name is used whenever a speciality was found, even with the
            // option for short names off.
            if (!nome.isEmpty() && !apelidoServ.isEmpty()) base = apelidoServ;
        }
        // The speciality goes in brackets after the name; when none was found the name stands
        // alone, without empty brackets.
        c.sNome = nome.isEmpty() ? base : base + QStringLiteral(" (") + nome + QStringLiteral(")");
        if (!c.pacote && c.mostraProf) c.sNome += QStringLiteral(",") + campo(q, "A_NOME1");
    } else {
        c.sNome = base;
        if (!c.pacote && c.mostraProf) c.sNome += QStringLiteral(", ") + campo(q, "A_NOME1");
    }
    // 10. A type the window left out prints nothing and counts nothing.
    if (QString::fromLatin1(ClassesConta).contains(tipo) && !tipo.isEmpty() && m_opcoes.classesDesmarcadas.contains(tipo)) {
        // Both sums go back to what they were, so the page total and the treatment's total leave
        // the row out, just as the pre-pass counted it as zero.
        c.honorarios -= valor;
        c.corrida -= valor;
        return false;
    }
    return true;
}

// One material/medicine line (SubDetMatMed).
bool TFicha_Interna2::linhaMatMed(report::Band& b)
{
    // The product counterpart of linhaServico, with the same duties: save the running sum, join
    // rows where asked, add the value and leave the captions. It also feeds TotalMatMed and the
    // separate sums for medicine and material.
    Corrida& c = *m_c;
    db::Query* q = b.dataSet();
    if (!c.mmVisivel) return false;
    // 1. The insurer's TISS code and name of the product.
    const int produto = campo(q, "CODIGOMM").toInt();
    // Read once a layout per insurer and product.
    const QString chave = c.convenio + QLatin1Char('|') + QString::number(produto);
    // An entry found but empty means that the insurer has nothing for this product. It is stored
    // like any other, so the query isn't repeated for it.
    auto conv = c.matMedConv.constFind(chave);
    if (conv == c.matMedConv.constEnd()) {
        db::Query mc(SGBD()->Fatura, SGBD()->TransFatura);
        mc.setSql(QStringLiteral("SELECT FIRST 1 Matmedconv.CODIGOMM, matmedconv.codigoconv, MatmedConv.codtiss, MatMedConv.NOVONOME FROM MATMEDCONV "
                                 "INNER JOIN MATMED Matmed ON (Matmedconv.CODIGOMM = Matmed.CODIGOMM) WHERE (MatMedConv.CONVENIO = :CONVENIO) and "
                                 "(matmedconv.codigomm = :codigoMM) and (not matmedconv.codtiss is null) ORDER BY  MatMed.A_NOME ASC"));
        mc.setParam(QStringLiteral("CONVENIO"), c.convenio.toInt());
        mc.setParam(QStringLiteral("codigoMM"), produto);
        mc.open();
        QStringList v;
        // The order in the list is TISS code, new name, own code, and the lines below read it by
        // those positions, not in the order of the select.
        if (!mc.isEmpty()) v << mc.field(2)->asString().trimmed() << mc.field(3)->asString().trimmed() << mc.field(1)->asString().trimmed();
        conv = c.matMedConv.insert(chave, v);
    }
    const bool temConv = !conv->isEmpty();
    const QString codTiss = temConv ? conv->at(0) : QString();
    const QString novoNome = temConv ? conv->at(1) : QString();
    c.sCodGen = temConv ? conv->at(2) : QString();
    c.inicioLinha = c.corrida;
    const QString codamb = campo(q, "A_CODAMB");
    // 2.
    if (c.pacote && !codamb.startsWith(QLatin1String("7200"))) return false;
    // This one code decides three things: the insurer's code printed, the sum the value goes to,
    // and which of the two maker options applies.
    const bool medicamento = codamb == QLatin1String("72140011");
    const double cu = c.precoCusto ? custoDoDia(produto, q->fieldByName(QStringLiteral("A_DATA"))->asDate()) : 0;
    // Rounded like the price it is compared with in the loop below, so rows that differ only
    // beyond the rounding count as equal.
    const double precoLinha = core::Arredonda(numero(q, "VALOR"));
    double valor = 0, qtd = 0;
    QString nome;
    if (!c.mmCondensado) {
        // 3.
        qtd = numero(q, "QUANTIDADE");
        nome = campo(q, "CODIGOMM") + QStringLiteral("-") + campo(q, "A_NOME");
        const QString geral = medicamento ? c.codMed : c.codMat;
        // The insurer's general code goes first, then its TISS code, then the product's own. The
        // comparison is on text, so an empty code, zeros or "00000001" itself count as not set and
        // let the next choice through.
        c.sCodigo = geral > QLatin1String("00000001") ? int2Mascara(geral) : !codTiss.isEmpty() ? int2Mascara(codTiss) : int2Mascara(codamb);
        valor = c.precoCusto ? (cu > 0 ? qtd * cu : 0) : numero(q, "TOTAL");
    } else {
        // 4. The rows of the product at the same price make one line.
        if (c.generico)
            nome = campo(q, "CODIGOMM") + QStringLiteral("-") + core::DescricaoMatMed(produto, QStringLiteral("N"), QStringLiteral("N")).trimmed();
        else if (c.informaMedida)
            nome = campo(q, "CODIGOMM") + QStringLiteral("-") + campo(q, "A_NOME") + QStringLiteral(" - ") + campo(q, "APRESENTA").left(3);
        else
            nome = campo(q, "CODIGOMM") + QStringLiteral("-") + campo(q, "A_NOME");
        // The loop starts at the current row, so soma and qtd both begin at zero. Two rows of one
        // product at 2.00, with quantities 3 and 5 and totals 6 and 10, make a line of 8 for 16.
        double soma = 0;
        bool fora = false;
        for (; !q->eof(); q->next()) {
            // Only neighbouring rows are joined, and they are told apart by product and rounded
            // price; a difference in date doesn't split the line. When another product ends the
            // loop, the step back lets the engine's next move land on it.
            if (campo(q, "CODIGOMM").toInt() != produto || core::Arredonda(numero(q, "VALOR")) != precoLinha) {
                fora = true;
                break;
            }
            soma += numero(q, "TOTAL");
            qtd += numero(q, "QUANTIDADE");
        }
        if (fora) q->prior();
        valor = c.precoCusto ? (cu > 0 ? qtd * cu : 0) : soma;
        if (medicamento) {
            c.sCodigo = int2Mascara(c.codMed);
        } else {
            // Product codes from 7200 take the insurer's code for special items when it is set,
            // then the general material code, then their own. The two tests that follow can
            // overwrite this choice for certain groups, so their order matters.
            c.sCodigo = codamb.startsWith(QLatin1String("7200")) && c.codEsp > QLatin1String("00000001") ? int2Mascara(c.codEsp)
                        : c.codMat > QLatin1String("00000001")                                        ? int2Mascara(c.codMat)
                                                                                                        : int2Mascara(codamb);
            if (codamb == QLatin1String("72000008") || codamb == QLatin1String("72000009")) c.sCodigo = int2Mascara(c.codOrtProt);
            if (codamb == QLatin1String("72000000")) c.sCodigo = int2Mascara(c.codEsp);
        }
        // Comes last on purpose of precedence: for insurers of form 3 the TISS code wins over all
        // the choices above, for medicines as well.
        if (!codTiss.isEmpty() && c.fromConvenio == 3) c.sCodigo = int2Mascara(codTiss);
    }
    // The three sums serve different ends: corrida the page footer, TotalMatMed the folded
    // summary, and the pair after it the treatment's own total line.
    c.corrida += valor;
    TotalMatMed += valor;
    (medicamento ? c.medSoma : c.matSoma) += valor;
    ++c.item;
    Itens = c.item;
    c.sItem = QString::number(c.item);
    c.sQtd = int2Lembrado(c.quantidades, qtd, int2Quantidade);
    // Cost price is shown with three places, so it can't use the remembered money texts, which are
    // in the format of moeda.
    c.sValor = c.precoCusto ? int2Br(valor, 3) : int2Lembrado(c.moedas, valor, moeda);
    // The maker is added to nome before the insurer's entry is looked at, so a new name from the
    // insurer, which replaces the whole text below, drops it again.
    if ((medicamento && c.marcaMed) || (!medicamento && c.marcaMat)) nome += QStringLiteral(", ") + campo(q, "A_LABO");
    // 6.
    c.sComTitulo = false;
    // The rows arrive sorted by this code, so each change means a new group. The comparison is
    // with the last line that got this far; rows a package skips don't count.
    if (codamb != c.grupo) {
        c.grupo = codamb;
        c.sTitulo = int2GrupoProduto(codamb);
        c.sComTitulo = true;
    }
    b.height = c.sComTitulo ? 2 * kInt2Linha : kInt2Linha;
    // 7.
    if (c.precoCusto)
        c.sUnit = int2Br(cu > 0 ? cu : 0, 3);
    else
        c.sUnit = int2Lembrado(c.moedas, numero(q, "QUANTIDADE") != 0 ? numero(q, "TOTAL") / numero(q, "QUANTIDADE") : 0.0, moeda);
    // 8.
    const QDate dia = q->fieldByName(QStringLiteral("A_DATA"))->asDate();
    // A day later than the end of the last treatment is shown as that end: with an end on 10/03, a
    // product dated 12/03 prints 10/03. The date is only displayed so; the cost still uses the
    // row's real day.
    c.sData = c.maisTarde.isValid() && dia > c.maisTarde.date() ? c.maisTarde.toString(QStringLiteral("dd/MM/yy")) : diaDaLinha(q);
    // 9.
    if (temConv) {
        // With a new name the text is rebuilt from the product number, as in "123-NAME (TISS)";
        // without one the TISS code is added to the text made so far. Products with no entry for
        // the insurer show their BRASINDICE code, or failing that the SIMPRO one.
        nome = novoNome.isEmpty() ? nome + QStringLiteral(" (") + codTiss + QStringLiteral(")")
                                  : campo(q, "CODIGOMM") + QStringLiteral("-") + novoNome + QStringLiteral(" (") + codTiss + QStringLiteral(")");
    } else if (!q->fieldByName(QStringLiteral("BRASINDICE2"))->isNull()) {
        nome += QStringLiteral("(") + campo(q, "BRASINDICE2") + QStringLiteral(")");
    } else if (!q->fieldByName(QStringLiteral("SIMPRO"))->isNull()) {
        nome += QStringLiteral("(") + campo(q, "SIMPRO") + QStringLiteral(")");
    }
    // Added after the name is settled, so the authorisation survives whichever form of the name
    // was chosen.
    if (const QString tiss = campo(q, "TISS"); !tiss.isEmpty()) nome += QStringLiteral(" Autoriz. ") + tiss;
    // By this point the sums already hold the line's value, so in a simplified account the page
    // total and the section total include it although the band is refused. Moving the final test
    // higher up would lose those amounts.
    c.sNome = nome;
    // A simplified account counts its materials without printing them.
    return !c.simplificada;
}
