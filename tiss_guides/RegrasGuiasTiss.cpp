/*
 * Turns values already read from an attendance and its insurer into the texts, choices and counts
 * the guides print. The routines are independent of each other's results and keep no state beyond
 * constant lists, so they can be called in any order. Most are chains of tests where the first
 * match wins, which makes the order of the branches part of the rule. The two guide-number
 * routines share a parser and a zero-padding helper, and a failed parse is what sends them to
 * their fallback number.
 */
#include "tiss_guides/RegrasGuiasTiss.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <algorithm>

#include "core/Formatacao.h"

namespace regrastiss {

bool versaoTiss3(const QString& versao)
{
    // Versions are compared as whole texts after trimming, not by order, so a version outside this
    // list, such as "4.01.00", answers false.
    static const QStringList v3{QStringLiteral("3.00.01"), QStringLiteral("3.02.00"), QStringLiteral("3.03.00"), QStringLiteral("3.03.01"),
                                QStringLiteral("3.03.02"), QStringLiteral("3.03.03"), QStringLiteral("3.04.00"), QStringLiteral("3.04.01"),
                                QStringLiteral("3.05.00")};
    return v3.contains(versao.trimmed());
}

namespace {

// A whole number read from a text; false for an empty or non-numeric one.
bool regrasTissInteiro(const QString& texto, qint64& valor)
{
    bool ok = false;
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    // A failed conversion leaves 0 in valor, and 0 is a meaningful setting for the callers, so
    // they must test the returned flag before the number.
    valor = t.toLongLong(&ok);
    if (ok) return true;
    // A stored number with decimals counts by its value ("57.0").
    const double d = QLocale::c().toDouble(t, &ok);
    // Casting to a whole number and back exposes a fraction: "57.0" survives as 57, while "57.5"
    // comes back as 57 and is refused.
    if (!ok || d != static_cast<double>(static_cast<qint64>(d))) return false;
    valor = static_cast<qint64>(d);
    return true;
}

// The value travels as a double, which is exact for whole numbers up to 2^53, well beyond the 8
// and 9 digits asked for here.
QString regrasTissZeros(qint64 valor, int largura) { return core::PreencheZeros(static_cast<double>(valor), largura); }

QString regrasTissTexto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

QString numeroGuiaSADT(const DadosNumeroGuia& d)
{
    const QString codigo = QString::number(d.atendimento);
    const QString guia = regrasTissTexto(d.aGuia);
    // Any failing conversion outside types 3 and 20: the guide as typed, else the attendance.
    const QString comum = guia.trimmed().isEmpty() ? codigo : guia;
    // Insurer types without a branch below keep this value, as does type 3 when the Unimed
    // parameter is blank or a number other than zero.
    QString r = comum;
    qint64 unimed = 0;
    const bool numeraUnimed = regrasTissInteiro(d.numeraGuiaUnimed, unimed);
    qint64 n = 0;
    // The flag is needed beside the zero test because a blank parameter also leaves unimed at 0.
    // Guide 4711 becomes the contractor code filled to 11 places followed by "00004711"; a guide
    // that is no number gives the attendance number.
    if (d.tipo == 3 && numeraUnimed && unimed == 0) {
        if (d.aGuia.isNull() || !regrasTissInteiro(guia, n)) r = codigo;
        else r = core::CompletaEspacos(d.codCred.trimmed(), 11) + regrasTissZeros(n, 8);
    } else if (d.tipo == 3 && !d.numeraGuiaUnimed.trimmed().isEmpty() && !numeraUnimed) {
        r = comum;
    } else if (d.tipo == 20) {
        // Both parts must be whole numbers, otherwise the attendance number prints and not the
        // guide as typed. Code "123456789" with guide 4711 gives "123456789" + "22" + "000004711".
        qint64 cred = 0;
        if (d.aGuia.isNull() || !regrasTissInteiro(guia, n) || !regrasTissInteiro(d.codCred.left(9), cred)) r = codigo;
        else r = regrasTissZeros(cred, 9) + QStringLiteral("22") + regrasTissZeros(n, 9);
    } else if (d.tipo == 12) {
        // Guide 4711 prints as "000004711400".
        r = regrasTissInteiro(guia, n) ? regrasTissZeros(n, 9) + QStringLiteral("400") : comum;
    }
    // Runs last because a numeric sum replaces whatever the branches chose: attendance 1500 with a
    // sum of 1000000 prints 1001500. A sum of 0 still replaces the guide, by the plain attendance
    // number; a sum that is no number is ignored.
    qint64 soma = 0;
    if (!d.somaGuia.isNull() && regrasTissInteiro(d.somaGuia.toString(), soma)) r = QString::number(d.atendimento + soma);
    return r;
}

QString numeroGuiaConsulta(const DadosNumeroGuia& d, bool layout3x)
{
    const QString codigo = QString::number(d.atendimento);
    const QString guia = regrasTissTexto(d.aGuia);
    // Only a null guide falls back to the attendance number here; a blank one stays blank, unlike
    // in numeroGuiaSADT.
    const QString ultima = d.aGuia.isNull() ? codigo : guia;
    QString r = ultima;
    qint64 unimed = 0, n = 0, cred = 0;
    const bool unimedZero = regrasTissInteiro(d.numeraGuiaUnimed, unimed) && unimed == 0;
    // For type 3 with the parameter at zero, a null or blank guide prints blank in both layouts:
    // here because it fails to parse, in the next branch directly.
    if (d.tipo == 3 && unimedZero && (!layout3x || !guia.trimmed().isEmpty())) {
        r = regrasTissInteiro(guia, n) ? core::CompletaEspacos(d.codCred.trimmed(), 11) + regrasTissZeros(n, 8) : guia;
    } else if (d.tipo == 3 && unimedZero) {
        r = guia;
    } else if (d.tipo == 17 || (!layout3x && d.mensagemAutorizacao)) {
        // Type 17 takes the attendance number in both layouts, the authorization parameter only
        // outside 3.x. Type 3 with a zero parameter was settled above and does not get here.
        r = codigo;
    } else if (d.tipo == 12) {
        // A guide that is no whole number prints as the last rule gives it.
        r = regrasTissInteiro(guia, n) ? regrasTissZeros(n, 9) + QStringLiteral("100") : ultima;
    } else if ((d.tipo == 2 || d.tipo == 18) && (!d.aGuia.isNull() || layout3x)) {
        // A null guide reaches this line only in the 3.x layout, where the box stays blank; in the
        // other layout the condition fails and the attendance number set at the start remains.
        if (d.aGuia.isNull()) r = QString();
        else r = regrasTissInteiro(guia, n) ? regrasTissZeros(n, 9) : guia;
    } else if (d.tipo == 20) {
        // If either part is no number, r keeps the last rule's value, so a typed guide prints as
        // typed, where numeroGuiaSADT would give the attendance number.
        if (regrasTissInteiro(guia, n) && regrasTissInteiro(d.codCred.left(9), cred))
            r = regrasTissZeros(cred, 9) + QStringLiteral("12") + regrasTissZeros(n, 9);
    } else if (d.tipo == 21) {
        if (regrasTissInteiro(guia, n)) r = d.numeraGuiaTissConab + regrasTissZeros(n, 8);
    }
    // Placed after all the branches for the same reason as in numeroGuiaSADT: the sum overrides
    // them, including a box left blank.
    qint64 soma = 0;
    if (!d.somaGuia.isNull() && regrasTissInteiro(d.somaGuia.toString(), soma)) r = QString::number(d.atendimento + soma);
    return r;
}

// Needs the bare guide number on each call, not the result for the previous page: "4711" gives
// "47111" on page 1 and "47113" on page 3. A page below 1 counts as page 1.
QString guiaDaPagina(const QString& guia, int pagina)
{
    // Page 1 appends "1"; a later page writes its number over that "1".
    return guia + QString::number(std::max(1, pagina));
}

bool recemNascido(const QDate& nascimento, const QDate& atendimento)
{
    if (!nascimento.isValid() || !atendimento.isValid()) return false;
    // The count is negative when the birth date lies after the attendance, hence the lower bound.
    // Born on 1 March, a patient still counts on 30 March (29 days) and no longer on 31 March (30
    // days).
    const qint64 dias = nascimento.daysTo(atendimento);
    return dias >= 0 && dias <= 29;
}

QString fatorLinha(const QString& dhe, const QString& via, int tipo, bool layoutAntigo, bool viaAcessoCbhpm)
{
    const QString v = via.trimmed();
    // Tested before the route, so a line with both special hours and a reduced route prints only
    // the increase. Types 32 and 4 get a multiplier, type 3 the full percentage and the others
    // just the added part.
    if (dhe == QLatin1String("S")) {
        if (tipo == 32 || tipo == 4) return QStringLiteral("1,3");
        return tipo == 3 ? QStringLiteral("130%") : QStringLiteral("30%");
    }
    if (v == QLatin1String("1")) {
        if (tipo == 32) return QStringLiteral("0,7");
        // Type 32 has already returned, so the layout and the parameter decide only for the other
        // types; the old layout without the parameter leaves the factor blank.
        return (!layoutAntigo || viaAcessoCbhpm) ? QStringLiteral("70%") : QString();
    }
    if (v == QLatin1String("4")) return tipo == 32 ? QStringLiteral("0,8") : QStringLiteral("80%");
    if (v == QLatin1String("2") || v == QLatin1String("3")) return tipo == 32 ? QStringLiteral("0,5") : QStringLiteral("50%");
    return QString();
}

QString letraVia(const QString& via)
{
    const QString v = via.trimmed();
    if (v == QLatin1String("0")) return QStringLiteral("U");
    if (v == QLatin1String("2")) return QStringLiteral("M");
    if (v == QLatin1String("1") || v == QLatin1String("3") || v == QLatin1String("4") || v == QLatin1String("5"))
        return QStringLiteral("D");
    return QString();
}

bool foraDoHorario(const HorarioConvenio& h, const QDate& data, const QTime& hora)
{
    // Without a valid time the answer is no, even on a Sunday.
    if (!hora.isValid()) return false;
    // The two normal limits apply whatever the day and are exclusive: with normal1 at 18:00, 18:00
    // itself is within hours and 18:01 is not. A limit that is not set is skipped.
    if (h.normal1.isValid() && hora > h.normal1) return true;
    if (h.normal2.isValid() && hora < h.normal2) return true;
    // An invalid date becomes 0, which matches no weekday, so only the time limits above can then
    // answer yes.
    const int dia = data.isValid() ? data.dayOfWeek() : 0;
    if (dia == Qt::Saturday && h.sabado1.isValid() && hora >= h.sabado1) return true;
    return dia == Qt::Sunday;
}

bool codigoConsulta(const QString& codigo)
{
    static const QStringList c{QStringLiteral("00010014"), QStringLiteral("10101012"), QStringLiteral("10101020"),
                               QStringLiteral("10101039")};
    return c.contains(codigo.trimmed());
}

Categoria categoriaServico(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("T") || t == QLatin1String("A")) return Categoria::Taxa;
    if (t == QLatin1String("G") || t == QLatin1String("N")) return Categoria::Gases;
    if (t == QLatin1String("D")) return Categoria::Diaria;
    // Unknown and blank types end up here as procedures.
    return Categoria::Procedimento;
}

bool linhaDoSADT(const QString& tipo)
{
    // The same five letters that categoriaServico places outside Procedimento; a letter changed in
    // one routine must change in the other, or the two will disagree about an item.
    static const QStringList fora{QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("G")};
    return !fora.contains(tipo.trimmed());
}

ClasseMatMed classeMatMed(const QString& classe, bool comOpme)
{
    const QString c = classe.trimmed();
    if (c == QLatin1String("72140011") || c == QLatin1String("72000002")) return ClasseMatMed::Medicamento;
    // Without comOpme these three codes fall through to Material.
    if (comOpme && (c == QLatin1String("72000000") || c == QLatin1String("72000008") || c == QLatin1String("72000009")))
        return ClasseMatMed::Opme;
    return ClasseMatMed::Material;
}

QString caraterAtendimento(int tipoAtendimento, const QString& origem)
{
    if (tipoAtendimento == 2) return QStringLiteral("2");
    // Only for kind 3 does the origin count, and anything but "2" there gives "1".
    if (tipoAtendimento == 3) return origem.trimmed() == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    return QStringLiteral("1");
}

QString regimeAtendimento(int tipoAtendimento)
{
    if (tipoAtendimento == 1) return QStringLiteral("01");
    if (tipoAtendimento == 2) return QStringLiteral("04");
    // Admissions (kinds 3, 7 and 9) are hospital stays.
    if (tipoAtendimento == 3 || tipoAtendimento == 7 || tipoAtendimento == 9) return QStringLiteral("02");
    return QString();
}

QString siglaConselho(const QString& tipo, bool layout3x)
{
    const QString t = tipo.trimmed();
    const auto em = [&t](std::initializer_list<const char*> l) {
        return std::any_of(l.begin(), l.end(), [&t](const char* c) { return t == QLatin1String(c); });
    };
    if (em({"02", "17"})) return QStringLiteral("CRO");
    if (em({"03"})) return QStringLiteral("CREFITO");
    // The layout changes two codes: with layout3x "04" is CRP and "09" drops to the closing CRM,
    // otherwise "04" is CREFONO and "09" is CRP.
    if (em({"04"})) return layout3x ? QStringLiteral("CRP") : QStringLiteral("CREFONO");
    if (layout3x ? em({"35"}) : em({"09", "35"})) return QStringLiteral("CRP");
    if (em({"05"})) return QStringLiteral("CRF");
    if (em({"07", "08", "10", "12", "21"})) return QStringLiteral("CFF");
    if (em({"11"})) return QStringLiteral("CRB");
    if (em({"36"})) return QStringLiteral("CRN");
    if (em({"37"})) return QStringLiteral("CRBM");
    return QStringLiteral("CRM");
}

QString serieNumero(int numero) { return QString::number(numero) + QStringLiteral(" -"); }

QString serieRestoVazio() { return QStringLiteral("        /         /          _____________"); }

QString serieRestoComData(const QDate& data)
{
    return QLatin1Char(' ') + data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("      _____________");
}

QString serieVazia(int numero) { return serieNumero(numero) + serieRestoVazio(); }

QString serieComData(int numero, const QDate& data) { return serieNumero(numero) + serieRestoComData(data); }

PlanoPaginas planoPaginas(int linhas, int pedidos, int series, int linhasPorPagina)
{
    PlanoPaginas p;
    // At least one line a page, since the count is divided by this below.
    p.linhasPorPagina = std::max(1, linhasPorPagina);
    // Rounds up, and an empty list still takes one page. With 5 lines a page, 12 lines, 6 requests
    // and 21 dates need 3, 2 and 3 pages, so the guide has 3.
    const auto paginasDe = [](int n, int porPagina) { return n <= 0 ? 1 : (n + porPagina - 1) / porPagina; };
    p.paginas = std::max({paginasDe(linhas, p.linhasPorPagina), paginasDe(pedidos, 5), paginasDe(series, 10)});
    return p;
}

int itemBradesco(const std::vector<ItemBradesco>& itens)
{
    if (itens.empty()) return -1;
    if (itens.front().tipo != QLatin1String("T")) return 0;
    // The type is the outer loop, so its rank beats the position in the list: for items T, E, H
    // the answer is index 2, the fee, not the exam at 1. With none of these types the tax item at
    // 0 stays.
    for (const char* t : {"H", "E", "R", "Q", "U"})
        for (size_t k = 0; k < itens.size(); ++k)
            if (itens[k].tipo == QLatin1String(t)) return static_cast<int>(k);
    return 0;
}

QString codigoBradesco(const ItemBradesco& item, int tipoAtendimento, const QString& principal, const QString& bradescoint,
                       const std::function<QString(const QString&)>& parametro)
{
    if (tipoAtendimento == 2 && !bradescoint.isEmpty()) return bradescoint;
    const QString c = item.codigo;
    const auto em = [&c](std::initializer_list<const char*> l) {
        return std::any_of(l.begin(), l.end(), [&c](const char* x) { return c == QLatin1String(x); });
    };
    // Compares as text, which equals numeric order only between codes of the same length; a short
    // code such as "3201" also falls between "32000000" and "32999999".
    const auto faixa = [&c](const char* de, const char* ate) { return c >= QLatin1String(de) && c <= QLatin1String(ate); };
    // The order is the priority, as ranges overlap: 21010056 fits bradescopreventivo,
    // bradescoanatomia and the bradescosadt range. The conditions are all worked out here, but a
    // parameter is read only when its turn comes.
    const struct {
        const char* parametro;
        bool vale;
    } regras[] = {
        {"bradescosadt", principal == QLatin1String("10101012")},
        {"bradescoemergencia", tipoAtendimento == 2},
        {"bradescoexame", em({"20010010", "22010025"})},
        {"bradescolitotripsia", c == QLatin1String("56030460") && tipoAtendimento == 1},
        {"bradescopreventivo", em({"21010056", "21010145"})},
        {"bradescocooperado", item.cobrar == QLatin1String("N")},
        {"bradescofisioterapia", faixa("25000000", "25999999")},
        {"bradescoendoscopia", faixa("24010014", "24050091") || faixa("23010010", "23020326")},
        {"bradescolaboratorio", faixa("28000000", "28999999")},
        {"bradescoacupuntura", faixa("25100157", "25100165") && tipoAtendimento == 1},
        {"bradescoremocao", c == QLatin1String("00040037") && tipoAtendimento == 1},
        {"bradescocardiologia", faixa("20010028", "20030053")},
        {"bradescoanatomia", faixa("21010013", "21010340")},
        {"bradescosadt", faixa("20010010", "22020012")},
        {"bradescomamografia", em({"32080050", "32080131", "32110014", "32110030"})},
        {"bradescousg", faixa("33010013", "33800014")},
        {"bradescopuncao", c == QLatin1String("32130040")},
        {"bradescoColposcopia", c == QLatin1String("45010021")},
        {"bradescoGinecoObst", faixa("45010013", "45090012")},
        {"bradescoGinecoObstNovo", faixa("40808033", "40901319")},
        {"bradescoUrologia", faixa("56010010", "56130031")},
        {"bradescoAngiologia", faixa("39010015", "39130177")},
        {"bradescorx", faixa("32000000", "32999999")},
        {"bradescoTomografia", faixa("34000000", "34010149")},
    };
    for (const auto& r : regras) {
        if (!r.vale) continue;
        const QString v = parametro(QLatin1String(r.parametro));
        // A rule whose parameter is empty does not end the search: with bradescopreventivo empty,
        // a charged item 21010056 goes on to bradescoanatomia.
        if (!v.isEmpty()) return v;
    }
    return QString();
}

QString moeda(double valor)
{
    // A fixed locale keeps the output independent of the machine's settings: 1234.5 gives
    // "1.234,50".
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(valor, 'f', 2);
}

// Divides the line's total, so 100 for a quantity of 4 gives "25,00"; the test also keeps a zero
// quantity out of the division.
QString valorUnitario(double valor, double quantidade) { return quantidade > 0 ? moeda(valor / quantidade) : QString(); }

// QString::number writes a point and no thousands separator, so 1234.5 becomes "1234,50", unlike
// moeda.
QString valorLinha(double valor) { return QString::number(valor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace regrastiss
