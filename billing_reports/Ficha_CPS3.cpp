/*
 * Lays out the account of one attendance, or its budget, with page totals, category subtotals and
 * a grand total. Prepara rereads CPS1, gathers the lookups and adds up the grand total in advance,
 * then builds bands whose callbacks do the line-by-line work while the layout runs. Those
 * callbacks share one Corrida, holding the captions of the current line and the page sums, and
 * also feed the public totals, which are complete only after Prepara returns. Callers set
 * w_TipoCPS, w_CPSProc, ImprimeMatMed and AjustaPapelPadrao beforehand; the two texts are cleared
 * at the end.
 */
#include "billing_reports/Ficha_CPS3.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <functional>
#include <memory>

#include "core/Arredonda.h"
#include "core/Datas.h"
#include "core/Precificacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/ImagensBanco.h"
#include "data/DescricoesGuia.h"
#include "data/UtilJanelas.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace {

using namespace report;

const QString kCps3Mascara = QStringLiteral("99\\.99\\.999\\-9;0");

// Brazilian notation with two decimals whatever the locale of the workstation: 1234.5 becomes
// "1.234,50".
QString cps3Valor(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// Empty text stands for a null, closed or empty query and for an unknown column alike, so callers
// that test for empty cannot tell these cases apart from a blank value.
QString cps3Tx(db::Query* q, const char* campo)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(campo));
    return f ? f->asString().trimmed() : QString();
}

// Zero stands for a null value as well as for a missing row or column, so sums can add the result
// directly.
double cps3Num(db::Query* q, const char* campo)
{
    if (!q || !q->active() || q->isEmpty()) return 0;
    db::Field* f = q->findField(QLatin1String(campo));
    return f && !f->isNull() ? f->asFloat() : 0;
}

// A null date must not reach the formatter; it comes back as empty text and leaves the cell or box
// blank.
QString cps3Data(db::Query* q, const char* campo, const char* formato)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f && !f->isNull() ? f->asDateTime().toString(QLatin1String(formato)) : QString();
}

// The first row of a parameterised select on the main database, by column name.
QVariantMap cps3Linha(const QString& sql, const QVariantMap& params)
{
    QVariantMap r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Each map key has to match a parameter name in the select, without the colon.
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    // Values are copied out under upper-case names before the local query is destroyed. An empty
    // map means that no row was found, and several callers test for it.
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// An absent column and an empty map both give empty text, so results of cps3Linha can be used
// without a check.
QString cps3M(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

QString cps3Mascara(const QString& codigo)
{
    // "99\.99\.999\-9": eight digits as 2.2.3-1; a shorter code keeps what it has.
    QString r;
    const QString c = codigo.trimmed();
    // Separators go in before the third, fifth and eighth characters, so none is left dangling at
    // the end. "10101012" becomes "10.10.101-2", "1010" becomes "10.10", and empty text stays
    // empty.
    for (int i = 0; i < c.size(); ++i) {
        if (i == 2 || i == 4) r += QLatin1Char('.');
        if (i == 7) r += QLatin1Char('-');
        r += c.at(i);
    }
    return r;
}

// Tells whether a code is one of the listed consultations. Prepara relies on it twice: to swap in
// the insurer's emergency code and to add the specialty to the name.
bool cps3Consulta(const QString& codigo)
{
    static const QStringList consultas{QStringLiteral("01010014"), QStringLiteral("00010014"), QStringLiteral("10101012"),
                                       QStringLiteral("10101020"), QStringLiteral("10101039")};
    return consultas.contains(codigo.trimmed());
}

// The council of a requesting professional's SOLTIPO; "CRM" when unknown.
QString cps3Conselho(const QString& soltipo)
{
    static const char* const t[][2] = {{"01", "CRM"}, {"02", "CRO"}, {"03", "CRF"}, {"04", "CRP"}, {"05", "CRF"}, {"07", "CFF"},
                                       {"08", "CFF"}, {"10", "CFF"}, {"11", "CRB"}, {"12", "CFF"}, {"13", "CRM"}, {"16", "CRM"},
                                       {"17", "CRO"}, {"21", "CFF"}, {"25", "CRM"}, {"35", "CRP"}, {"36", "CRN"}, {"37", "CRBM"}};
    for (const auto& p : t)
        if (soltipo.trimmed() == QLatin1String(p[0])) return QLatin1String(p[1]);
    // A blank SOLTIPO ends here too, which agrees with the caption Prepara uses when there is no
    // requester at all.
    return QStringLiteral("CRM");
}

// Gives the heading of a material group from its exact code. The argument is not trimmed here, so
// it must arrive trimmed, as cps3Tx delivers it; an unlisted code has no heading.
QString cps3GrupoMatMed(const QString& codigo)
{
    static const char* const t[][2] = {{"72140011", "Medicamento"},         {"63130025", "Medicamento"},
                                       {"72140046", "Material Hospitalar"}, {"63130017", "Material Hospitalar"},
                                       {"72000002", "Medicamento Especial"}, {"72000000", "Material Especial"},
                                       {"72000001", "Contraste"},           {"63130033", "Contraste"},
                                       {"72000008", "Ortese e Protese"},    {"63130041", "Ortese e Protese"},
                                       {"72000009", "Sintese/Especial"},    {"63130050", "Sintese/Especial"}};
    for (const auto& p : t)
        if (codigo == QLatin1String(p[0])) return QString::fromUtf8(p[1]);
    return {};
}

// Decides three things for a product line: which subtotal it feeds, which insurer code may replace
// its own, and which company flag adds the laboratory.
bool cps3Medicamento(const QString& codigo) { return codigo == QLatin1String("72140011") || codigo == QLatin1String("63130025"); }

// Draws a tick box in text. The wide form puts a space after the bracket, "[  X  ] 6-SADT", and
// the narrow one does not, "[  X  ]12-Médica".
QString cps3Caixa(const QString& texto, bool marcado, bool largo)
{
    if (marcado) return QStringLiteral("[  X  ]") + (largo ? QStringLiteral(" ") : QString()) + texto;
    return (largo ? QStringLiteral("[      ] ") : QStringLiteral("[    ]")) + texto;
}

}  // namespace

// The running values of one print; every print starts them again.
struct TFicha_CPS3::Corrida {
    // Number of the last line started; services and products share the one sequence.
    int item = 0;
    double pagina = 0;     // lines placed on the page being filled
    double pendente = 0;   // the line being placed: it may still move to the next page
    double rodape = 0;     // what the footer being printed shows
    // Starts with a value that is not a product code, so the first product differs from it and
    // opens its group, even when that product's code is empty.
    QString grupo = QStringLiteral("X");
    // Code of the latest service line that was not an assistant's. The assistant lines after it
    // borrow this code, so the order of the CPS2 rows matters.
    QString ultimoPrincipal;
    // Captions of the line being printed.
    QString codigo, nome, pos, unitario, total, quantidade, data, tituloGrupo;
    // Set before the layout starts; it puts the hour in front of the position and changes that
    // column's title.
    bool usoInterno = false;
};

// The running values are allocated once and later reset in place, so references to them stay valid
// for the callbacks of a print.
TFicha_CPS3::TFicha_CPS3(QObject* parent) : QObject(parent), m_c(std::make_unique<Corrida>()) {}
TFicha_CPS3::~TFicha_CPS3() = default;

// Returns the captions of the boxes to tick. They are matched by full text against the list of
// boxes in Prepara, accents included, so a caption has to be changed in both places. Some codes
// tick two boxes: "E" gives both "7-Ambulatórial" and "Clinico". An unknown code ticks none.
QStringList TFicha_CPS3::MarcadosAtendimento(const QString& tipoatend)
{
    const QString t = tipoatend.trimmed();
    if (t == QLatin1String("1")) return {QStringLiteral("3-Assistência Domiciliar")};
    if (t == QLatin1String("2")) return {QStringLiteral("4-Remoção")};
    if (t == QLatin1String("C")) return {QStringLiteral("5-Tratamento Seriado")};
    if (t == QLatin1String("4") || t == QLatin1String("D")) return {QStringLiteral("6-SADT")};
    if (t == QLatin1String("5") || t == QLatin1String("P")) return {QStringLiteral("11-Consulta")};
    if (t == QLatin1String("E")) return {QStringLiteral("7-Ambulatórial"), QStringLiteral("Clinico")};
    if (t == QLatin1String("F")) return {QStringLiteral("7-Ambulatórial"), QStringLiteral("Cirurgico")};
    if (t == QLatin1String("G")) return {QStringLiteral("7-Ambulatórial"), QStringLiteral("Obstetrico")};
    if (t == QLatin1String("K") || t == QLatin1String("L") || t == QLatin1String("M")) return {QStringLiteral("9-Hospital Dia")};
    if (t == QLatin1String("N")) return {QStringLiteral("10-Pronto socorro")};
    if (t == QLatin1String("T")) return {QStringLiteral("Suporte Medicamentoso")};
    if (t == QLatin1String("O")) return {QStringLiteral("Ambulatório Oncologia")};
    return {};
}

// Blank and unknown reasons count as administrative, so one discharge box is ticked whatever the
// row holds. The text has to equal an entry of the list in Prepara.
QString TFicha_CPS3::AltaMarcada(const QString& motivo)
{
    const QString m = motivo.trimmed();
    if (m == QLatin1String("1")) return QStringLiteral("12-Médica");
    if (m == QLatin1String("2")) return QStringLiteral("13-Por óbito");
    if (m == QLatin1String("3")) return QStringLiteral("15-Por Transfêrencia");
    return QStringLiteral("14-Administrativa");
}

// Turns the access route into the percentage shown in the position column. Unknown values give
// empty text; Prepara asks for it only when no other position was found.
QString TFicha_CPS3::PosicaoVia(const QString& via)
{
    const QString v = via.trimmed();
    if (v == QLatin1String("0")) return QStringLiteral("100%");
    if (v == QLatin1String("1")) return QStringLiteral("70%");
    if (v == QLatin1String("2")) return QStringLiteral("50%");
    return {};
}

// Gives the digit explained in the footer legend, for example "17120012" gives "1", listed there
// as the assistant. Other codes return one space, not empty text, which is why Prepara trims
// before testing the result.
QString TFicha_CPS3::PosicaoCodigo(const QString& codigoamb)
{
    const QString c = codigoamb.trimmed();
    if (c == QLatin1String("17120012")) return QStringLiteral("1");
    if (c == QLatin1String("17120020")) return QStringLiteral("2");
    if (c == QLatin1String("17120030")) return QStringLiteral("3");
    if (c == QLatin1String("17120039")) return QStringLiteral("4");
    return QStringLiteral(" ");
}

report::Document TFicha_CPS3::Prepara()
{
    Corrida& c = *m_c;
    // Assigning a fresh value in place restarts numbering, page sums and grouping while the object
    // the callbacks refer to stays the same.
    c = Corrida{};
    // These totals are members and survive a print, so without the reset a second print from the
    // same object would add to the first.
    TotalGeral = Honorarios = Taxas = Materiais = Medicamentos = Filme = 0;
    TotaisPagina.clear();
    Itens = 0;

    db::Query* cps1 = DadosAtendimento()->CPS1;
    db::Query* cps2 = DadosConta()->CPS2;
    cps1->close();
    // CPS1 is closed and opened again so that the account shows the attendance as now stored. The
    // key is read afterwards, from the fresh row.
    cps1->open();
    // CPS2 is not refreshed: the rows its opener loaded are the ones billed.
    if (!cps2->active()) cps2->open();
    const QVariant codigoCps = cps1->fieldByName(QStringLiteral("CODIGOCPS"))->value();

    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    conv->locate(QStringLiteral("CONVENIO"), {cps1->fieldByName(QStringLiteral("CONVENIO"))->value()});
    const int fromConvenio = cps3Tx(conv, "FROMCONVENIO").toInt();
    const QString tabHon = cps3Tx(conv, "TABHON");
    const QString tabTaxa = cps3Tx(conv, "TABTAXA");
    const QString codEmerg = conv->active() && !conv->isEmpty() ? conv->fieldByName(QStringLiteral("CODEMERG"))->asString() : QString();
    // Both a blank TABCBHPM and "0" mean that the insurer does not use that table.
    const bool cbhpm = !cps3Tx(conv, "TABCBHPM").isEmpty() && cps3Tx(conv, "TABCBHPM") != QLatin1String("0");
    const bool porEspecialidade = cps3Tx(conv, "ESPECIALIDADE") == QLatin1String("S");
    const QString codMed = cps3Tx(conv, "CODMED");
    const QString codEsp = cps3Tx(conv, "CODESP");
    const QString convNumero = cps3Tx(conv, "CONVENIO");
    // The generic name needs the consent of both the insurer's record and the system parameter.
    const bool generico = cps3Tx(conv, "PAGTGENERICO") == QLatin1String("S") && LeParametro(QStringLiteral("ImprimirNomeGenerico")) == QLatin1String("S");

    // The insurer's billing company signs the account when it has one.
    // Otherwise the company the opener made current (the one its code range
    // bills through), else the workstation's.
    QString codEmpresa = cps3Tx(conv, "EMPRESA");
    // Blank text converts to 0, so one test covers a missing company and an invalid code at each
    // step of the search.
    if (codEmpresa.toInt() <= 0) codEmpresa = cps3Tx(DadosEmpresa()->Empresas, "CODIGO");
    if (codEmpresa.toInt() <= 0 && Arquivos::IniUsuario)
        codEmpresa = Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa"));
    QVariantMap empresa = cps3Linha(QStringLiteral("SELECT * FROM EMPRESAS WHERE CODIGO = :K"), {{QStringLiteral("K"), codEmpresa.toInt()}});
    // Last resort when the chosen code has no record: the company with the lowest code.
    if (empresa.isEmpty()) empresa = cps3Linha(QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS ORDER BY CODIGO"), {});
    const QImage logo = QImage::fromData(empresa.value(QStringLiteral("LOGO")).toByteArray());
    const QVariantMap pac = cps3Linha(QStringLiteral("SELECT IDENTIDADE, NASC, SEXO FROM PACIENTE WHERE CODIGOPAC = :K"),
                                      {{QStringLiteral("K"), cps1->fieldByName(QStringLiteral("CODIGOPAC"))->value()}});

    const QString codigoTexto = cps3Tx(cps1, "CODIGOCPS");
    // For insurer type 1 the document number gets a suffix, so attendance 1234 is shown as
    // "1234.01". The barcode further down keeps the bare number.
    const QString documento = codigoTexto + (fromConvenio == 1 ? QStringLiteral(".01") : QString());
    // A blank plan type becomes 0, which matches none of the types tested below.
    const int tipoPlano = cps3Tx(cps1, "CODIGOPLA").toInt();
    const bool emergencia = tipoPlano == 2;
    const QString situacao = cps3Tx(cps1, "A_SITUACAO");
    const bool orcamento = situacao == QLatin1String("5");

    // The material and medicine rows, by the insurer's code and then by name.
    auto mm = std::make_shared<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    // CODAMBREAL is the insurer's own code for the product when a non-blank one exists, else the
    // code in MATMED. The 12 in ORDER BY is that column's position, so adding or removing a column
    // before it changes the sort. The sort must keep the rows of a product together, because the
    // material lines condense only neighbouring rows. A null cobrar counts as charged, and the
    // LEFT JOIN keeps rows whose product has no record.
    mm->setSql(QStringLiteral(
        "SELECT CPS3.INDICE, CPS3.CODIGOMM, CPS3.QUANTIDADE, CPS3.TOTAL, CPS3.DATA, MATMED.A_NOME, MATMED.A_LABO, "
        "MATMED.A_CODAMB, MATMED.BRASINDICE AS BRASINDICE2, MATMED.SIMPRO, MATMED.APRESENTA, "
        "COALESCE(NULLIF(TRIM((SELECT FIRST 1 MC.A_CODAMB FROM MATMEDCONV MC WHERE MC.CODIGOMM = CPS3.CODIGOMM "
        "AND MC.CONVENIO = CPS1.CONVENIO AND MC.A_CODAMB IS NOT NULL AND TRIM(MC.A_CODAMB) <> '')), ''), MATMED.A_CODAMB) AS CODAMBREAL "
        "FROM CPS3 INNER JOIN CPS1 ON (CPS1.CODIGOCPS = CPS3.CODIGOCPS) LEFT JOIN MATMED ON (MATMED.CODIGOMM = CPS3.CODIGOMM) "
        "WHERE CPS3.CODIGOCPS = :CODIGOCPS and (cps3.cobrar = 'S' or cps3.cobrar is null) "
        "ORDER BY 12, MATMED.A_NOME, CPS3.CODIGOMM, CPS3.DATA, CPS3.INDICE"));
    mm->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    mm->open();

    // The grand total: every line rounded to cents, as the pages add them.
    for (cps2->first(); !cps2->eof(); cps2->next()) TotalGeral += core::Arredonda(cps3Num(cps2, "VALOR"));
    // The total is needed before the layout because the footer of the first page already shows it.
    // Rounding comes before adding: two lines of 10.004 count as 10.00 each and give 20.00,
    // whereas rounding their sum of 20.008 would give 20.01.
    for (mm->first(); !mm->eof(); mm->next()) TotalGeral += core::Arredonda(cps3Num(mm.get(), "TOTAL"));
    // The summing loops leave both queries at their end, so both return to the first row before
    // the report walks them.
    cps2->first();
    mm->first();

    // The setting defaults to "1", and a missing configuration file means the same, so amounts are
    // hidden unless the file says otherwise.
    const QString usoIni = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("relatorios"), QStringLiteral("usointerno"), QStringLiteral("1"))
                                     : QStringLiteral("1");
    const bool umProfissional = w_TipoCPS == QLatin1String("CPS de Procedimento");
    // A single professional's share is for the house only: no amounts.
    const bool paginaInterna = umProfissional && usoIni.trimmed() == QLatin1String("1");
    QString liquido1 = paginaInterna ? QStringLiteral("USO INTERNO") : cps3Valor(TotalGeral);
    const QString cpsProc = paginaInterna ? QStringLiteral("USO INTERNO") : w_CPSProc;
    QString anexoRotulo = QStringLiteral("(98) Total Anexo"), anexoValor;
    const double desconto = cps3Num(cps1, "DESCONTO");
    // For insurer type 13 with a discount, the second footer line shows the discount, and the
    // final amount comes from the stored LIQUIDO instead of the sum of the lines.
    if (fromConvenio == 13 && desconto != 0) {
        anexoRotulo = QStringLiteral("Desconto");
        anexoValor = cps3Valor(desconto);
        liquido1 = cps3Valor(cps3Num(cps1, "LIQUIDO"));
    }
    // Derived from the text that will be printed, so this has to follow the discount step, which
    // may have replaced it.
    c.usoInterno = liquido1 == QLatin1String("USO INTERNO");
    const QString titulo = orcamento ? QStringLiteral("ORÇAMENTO DE SERVIÇOS MÉDICO/HOSPITALARES")
                                     : QStringLiteral("AUTORIZAÇÃO DE PAGAMENTO E CONTA DE SERVIÇOS MÉDICO/HOSPITALARES");

    // No query is run for a blank plan; the box is then left empty.
    const QString plano = cps3Tx(cps1, "PLANO").isEmpty()
                              ? QString()
                              : cps3M(cps3Linha(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CODIGO = :K"),
                                                {{QStringLiteral("K"), cps1->fieldByName(QStringLiteral("PLANO"))->value()}}),
                                      "DESCRICAO");
    // The specialty is joined by the attendance's own code, not by a column of the doctor. Both
    // records must exist for a row to come back: with an unknown specialty the name and
    // registration of the doctor are empty too, and the council falls back to "C.R.M.".
    const QVariantMap resp = cps3Linha(
        QStringLiteral("SELECT MEDICOS.A_MEDICOS, MEDICOS.TIPOCONSELHO, MEDICOS.A_NOME, MEDICOS.A_CREMEB, MEDICOS.UFCREMEB, "
                       "ESPECIALIDADE.NOME, ESPECIALIDADE.CODESP, ESPECIALIDADE.PL FROM MEDICOS "
                       "INNER JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP = :E) WHERE MEDICOS.A_MEDICOS = :M"),
        {{QStringLiteral("E"), cps3Tx(cps1, "ESPECIALIDADE")}, {QStringLiteral("M"), cps3Tx(cps1, "MEDRESP").toInt()}});
    const QString conselhoResp = resp.isEmpty() ? QStringLiteral("C.R.M.") : cps3M(resp, "TIPOCONSELHO");
    const QString especialidade = resp.isEmpty() ? QString() : cps3M(resp, "PL") + QStringLiteral("-") + cps3M(resp, "NOME");
    const QString solCremeb = cps3Tx(cps1, "SOLCREMEB");
    QString conselhoSol = QStringLiteral("CRM"), medicoSol;
    // The requester is looked up only when a registration number is present. Otherwise the box
    // keeps the caption "CRM" and has no number or name.
    if (!solCremeb.isEmpty()) {
        conselhoSol = cps3Conselho(cps3Tx(cps1, "SOLTIPO"));
        medicoSol = cps3M(cps3Linha(QStringLiteral("SELECT FIRST 1 NOME FROM MEDICOSOLICITANTE WHERE CRM = :K"), {{QStringLiteral("K"), solCremeb}}),
                          "NOME");
    }
    const QString principal = cps3Tx(cps1, "PRINCIPAL");
    QString nomePrincipal;
    if (!principal.isEmpty()) {
        // The fees table is searched before the charges table, and the first hit ends the search,
        // so a code present in both takes its name from the fees table.
        for (const QString& tab : {tabHon, tabTaxa}) {
            const QVariantMap s = cps3Linha(QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE A_CODAMB = :C AND TABELA = :T"),
                                            {{QStringLiteral("C"), principal}, {QStringLiteral("T"), tab.toInt()}});
            if (!s.isEmpty()) {
                nomePrincipal = cps3M(s, "A_NOME");
                break;
            }
        }
    }
    // An emergency consultation shows the insurer's emergency code if there is one; otherwise the
    // principal code goes through ApelidoProc and the usual mask. The service lines follow the
    // same rule, so title and lines should be changed together.
    const QString codPrincipal = cps3Consulta(principal) && emergencia && !codEmerg.trimmed().isEmpty()
                                     ? cps3Mascara(codEmerg.trimmed())
                                     : core::MascaraCodAmb(PrecoProcedimento().ApelidoProc(principal));
    const QString eme = emergencia ? QStringLiteral("S") : QStringLiteral(" ");
    // The company name stands in the signature box only if its record allows it and the situation
    // is not "4".
    const QString ass = cps3M(empresa, "ASSINATURA") == QLatin1String("S") && situacao != QLatin1String("4") ? cps3M(empresa, "RAZAOSOCIAL")
                                                                                                          : QString();
    // The guide number replaces the authorisation only when the parameter asks for it and a guide
    // is filled in, so a blank guide never hides an existing authorisation.
    const QString autorizacao = LeParametro(QStringLiteral("GUIAouAUTORIZA")) == QLatin1String("S") && !cps3Tx(cps1, "A_GUIA").isEmpty()
                                    ? cps3Tx(cps1, "A_GUIA")
                                    : cps3Tx(cps1, "AUTORIZA");
    const QString prestadorAss = cps3M(empresa, "TIPOEMPRESA") == QLatin1String("3") ? QStringLiteral("Diretor (Assinatura sobre Carimbo)")
                                                                                     : QStringLiteral("Prestador (Assinatura sobre Carimbo)");
    // An insurer without a credential code for the company gets the company's CNPJ in that box.
    const QString codCred = cps3Tx(conv, "CODCRED").isEmpty() ? cps3M(empresa, "CNPJ") : cps3Tx(conv, "CODCRED");
    QString idade;
    const QDate nasc = pac.value(QStringLiteral("NASC")).toDate();
    const QDate dataFat = cps1->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date();
    if (nasc.isValid()) {
        // The age is counted up to the attendance date, so a later reprint shows the same age.
        // Today is used only when that date is missing.
        const QDate ref = dataFat.isValid() ? dataFat : QDate::currentDate();
        idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S") ? core::IdadeExtenso(nasc, ref)
                                                                                   : QString::number(core::CalculaIdade(nasc, ref));
    }
    const QString tipoAtend = cps3Tx(cps1, "TIPOATEND");
    QStringList marcados = MarcadosAtendimento(tipoAtend);
    // With this parameter, type K ticks "Cirurgico" in addition to the day-hospital box it already
    // has.
    if (LeParametro(QStringLiteral("HospitalDiaCirurgicoPlanserv")) == QLatin1String("S") && tipoAtend == QLatin1String("K"))
        marcados << QStringLiteral("Cirurgico");
    const QString alta = AltaMarcada(cps3Tx(cps1, "MOTIVO"));
    const bool mostraApelido = LeParametro(QStringLiteral("MostraApelidoC")) == QLatin1String("S");
    const bool posAnestesico = LeParametro(QStringLiteral("CampoPosAnestesicoPlanserv")) == QLatin1String("S");
    // When set to "1", the start of the product's APRESENTA is added to its name.
    const bool informaMedida =
        Arquivos::IniConfig && Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("informamedida"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    const bool marcaMat = cps3M(empresa, "MARCAMAT") == QLatin1String("S");
    const bool marcaMed = cps3M(empresa, "MARCAMED") == QLatin1String("S");
    // One flag governs both the heading and the lines of materials. It is taken before the layout,
    // while the query still stands on its first row.
    const bool temMatMed = ImprimeMatMed && !mm->isEmpty();
    const QString obs = cps1->fieldByName(QStringLiteral("OBSCPS"))->asString().trimmed();

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Relatório do Morquin");
    r->setPage(Paper::A4, Orientation::Portrait, {8, 8, 10, 8});
    // The paper adjustment has to come before the width is read, since every column below is
    // placed from that width.
    if (AjustaPapelPadrao) AjustaPapel(*r);
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 7);
    const Font n(QStringLiteral("Arial"), 7, true);
    const Font p(QStringLiteral("Arial"), 6);

    // A caption over its value, in a box.
    const auto campo = [&](Band& b, double x, double y, double w, const QString& rotulo, const QString& valor) {
        b.addLabel(x, y, w, 7, QString(), p).setFrame(Frame::box());
        b.addLabel(x + 0.5, y + 0.2, w - 1, 3, rotulo, p);
        b.addLabel(x + 0.5, y + 3.2, w - 1, 3.5, valor, f);
    };

    // Page header, every page.
    Band& cab = r->addBand(BandType::PageHeader, 34);
    if (!logo.isNull()) cab.addImage(0, 0, 30, 12, logo);
    cab.addLabel(32, 1, L - 32, 5, titulo, Font(QStringLiteral("Arial"), 9, true)).align = Align::Center;
    cab.addLabel(32, 6, L - 32, 4, cps3M(empresa, "RAZAOSOCIAL"), n).align = Align::Center;
    campo(cab, 0, 13, 70, QStringLiteral("Convênio"), cps3Tx(conv, "A_NOME"));
    campo(cab, 70, 13, 18, QStringLiteral("Codigo"), convNumero);
    campo(cab, 88, 13, 57, QStringLiteral("Plano"), plano);
    campo(cab, 145, 13, L - 145, QStringLiteral("Nº do Documento"), documento);
    campo(cab, 0, 20, 100, QStringLiteral("Nome do Prestador"), cps3M(empresa, "RAZAOSOCIAL"));
    campo(cab, 100, 20, 15, QStringLiteral("Tipo"), cps3Tx(cps1, "CODIGOPLA"));
    campo(cab, 115, 20, 40, QStringLiteral("Código do Prestador"), codCred);
    campo(cab, 155, 20, L - 155, QStringLiteral("nº da Autorização ou Senha"), autorizacao);
    campo(cab, 0, 27, 75, QStringLiteral("Nome do Benefeciário"), cps3Tx(cps1, "CODIGOPAC") + QStringLiteral(" ") + cps3Tx(cps1, "A_NOME"));
    campo(cab, 75, 27, 18, QStringLiteral("Nascimento"), nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    campo(cab, 93, 27, 8, QStringLiteral("Sexo"), cps3M(pac, "SEXO"));
    campo(cab, 101, 27, 10, QStringLiteral("Idade"), idade);
    campo(cab, 111, 27, 30, QStringLiteral("Identificação/CNS"), cps3Tx(cps1, "MATRICULA"));
    campo(cab, 141, 27, 30, QStringLiteral("Data da Autorização"), cps3Data(cps1, "DATAAUTORIZA", "dd/MM/yyyy"));
    // Here the caption is data: it names the requester's council, and the value is the
    // registration number.
    campo(cab, 171, 27, L - 171, conselhoSol, solCremeb);
    cab.height = 34;
    // A fourth row of boxes, kept in a child band so that it continues directly under the 34 of
    // the header.
    Band& solic = cab.addChild(7);
    campo(solic, 0, 0, L, QStringLiteral("Nome do Profissional Solicitante"), medicoSol);

    // Title band: first page only, and never on a budget.
    Band& tb = r->addBand(BandType::Title, 69);
    // Returning false keeps the band from being printed, so a budget goes from the page header
    // straight to its lines.
    tb.beforePrint = [orcamento](Band&) { return !orcamento; };
    tb.addLabel(0, 0, L, 3.5, QStringLiteral("Exija a apresentação do cartão de identificação conjuntamente com a carteira de identidade"), p);
    // Insurer type 10 gets the form without these two texts. Their space stays, because the boxes
    // below start at a fixed 14.
    if (fromConvenio != 10) {
        tb.addLabel(0, 3.5, L, 3.5, QStringLiteral("Verifique a elegibilidade do Paciente"), n);
        tb.addMemo(0, 7, L, 7,
                   QStringLiteral("A autorização concedida está lastreada no diagnóstico indicado no relatório médico. Eventuais cobranças "
                                  "divergentes do autorizado, deverão ser justificadas para analise. O beneficiário só esta obrigado a "
                                  "assinar esta guia após o seu preenchimento"))
            .font = p;
    }
    double y = 14;
    tb.addLabel(0, y, 40, 3.5, QStringLiteral("Tipo de Acomodação"), n);
    tb.addLabel(0, y + 3.5, 40, 3.5, QStringLiteral("[     ] 1 - Enfermaria"), p);
    tb.addLabel(0, y + 7, 40, 3.5, QStringLiteral("[     ] 2 - Quarto Individual"), p);
    tb.addLabel(42, y, 100, 3.5, QStringLiteral("Tipo de Atendimento"), n);
    const QStringList caixas{QStringLiteral("3-Assistência Domiciliar"), QStringLiteral("4-Remoção"), QStringLiteral("5-Tratamento Seriado"),
                             QStringLiteral("6-SADT"), QStringLiteral("7-Ambulatórial"), QStringLiteral("Clinico"), QStringLiteral("Cirurgico"),
                             QStringLiteral("Obstetrico"), QStringLiteral("8-Internação"), QStringLiteral("9-Hospital Dia"),
                             QStringLiteral("10-Pronto socorro"), QStringLiteral("11-Consulta"), QStringLiteral("Suporte Medicamentoso"),
                             QStringLiteral("Ambulatório Oncologia")};
    // Fills three columns from left to right, 35 apart, with rows of 3.5. Index 4 lands in column
    // 1 of row 1, at x = 42 + 35 = 77 and y = 14 + 3.5 + 3.5 = 21.
    for (int i = 0; i < caixas.size(); ++i)
        tb.addLabel(42 + (i % 3) * 35, y + 3.5 + (i / 3) * 3.5, 35, 3.5, cps3Caixa(caixas[i], marcados.contains(caixas[i]), true), p);
    tb.addLabel(150, y, L - 150, 3.5, QStringLiteral("Tipo de Alta"), n);
    const QStringList altas{QStringLiteral("12-Médica"), QStringLiteral("13-Por óbito"), QStringLiteral("14-Administrativa"),
                            QStringLiteral("15-Por Transfêrencia")};
    // Compares whole captions, so exactly one of the four boxes matches the text from AltaMarcada.
    for (int i = 0; i < altas.size(); ++i)
        tb.addLabel(150, y + 3.5 + i * 3.5, L - 150, 3.5, cps3Caixa(altas[i], altas[i] == alta, false), p);
    y = 36;
    tb.addLabel(0, y, 40, 3.5, QStringLiteral("CPS nº: ") + documento, n);
    tb.addLabel(42, y, 50, 3.5, QStringLiteral("Unidade de Terapia Intensiva"), n);
    tb.addLabel(92, y, 40, 3.5, QStringLiteral("[    ] Sim    [  X  ] Não"), p);
    tb.addLabel(135, y, L - 135, 3.5, QStringLiteral("CID: ") + cps3Tx(cps1, "A_CID"), n);
    y = 40;
    tb.addLabel(0, y, 60, 3.5, QStringLiteral("Periodo de Internação/Atendimento"), n);
    tb.addLabel(0, y + 3.5, 60, 3.5,
                QStringLiteral("Entrada ") + cps3Data(cps1, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral(" ") + cps3Data(cps1, "A_HORA", "hh:mm"), p);
    tb.addLabel(0, y + 7, 60, 3.5,
                QStringLiteral("Saida ") + cps3Data(cps1, "DATASAIDA", "dd/MM/yyyy") + QStringLiteral(" ") + cps3Data(cps1, "HORASAIDA", "hh:mm"), p);
    const QString periodo = cps3Data(cps1, "A_DATA", "dd/MM/yyyy");
    tb.addLabel(62, y, 60, 3.5, QStringLiteral("Periodo de Cobrança"), n);
    // Both ends of the billing period come from A_DATA, so it covers a single day.
    tb.addLabel(62, y + 3.5, 60, 3.5, QStringLiteral("De ") + periodo + QStringLiteral(" até ") + periodo, p);
    tb.addLabel(62, y + 7, 60, 3.5, QStringLiteral("Parcela 01"), p);
    tb.addLabel(125, y, L - 125, 3.5, QStringLiteral("Nº do RG do Beneficiário ou Responsável"), n);
    tb.addLabel(125, y + 3.5, L - 125, 3.5, cps3M(pac, "IDENTIDADE"), p);
    y = 51;
    tb.addLabel(0, y, 60, 10, QString(), p).setFrame(Frame::box());
    tb.addLabel(0, y + 10, 60, 3, QStringLiteral("Assinatura do Beneficiário ou Responsável"), p);
    tb.addLabel(62, y, 60, 10, QString(), p).setFrame(Frame::box());
    // The company's stamp in the provider's box, when the image bank has one.
    if (const QImage carimbo = ImagemBanco(QStringLiteral("empresa"), QStringLiteral("CARIMBO")); !carimbo.isNull())
        tb.addImage(63, y + 0.5, 58, 6, carimbo);
    // Written after the stamp and at its lower edge, so the company name stays on top of the
    // image.
    tb.addLabel(62, y + 6, 60, 3.5, ass, p).align = Align::Center;
    tb.addLabel(62, y + 10, 60, 3, prestadorAss, p);
    tb.addLabel(124, y, 40, 3, QStringLiteral("Biometria"), p);
    tb.addLabel(124, y + 3, 40, 3, QStringLiteral("Inicio ") + cps3Tx(cps1, "A_GUIA"), p);
    tb.addLabel(124, y + 6, 40, 3, QStringLiteral("Fim"), p);
    tb.addBarcode(165, y, L - 165, 9, BarcodeType::Code128, codigoTexto);
    // The principal service in a band of its own under the title's boxes: a
    // long name takes the lines it needs and what follows moves down.
    tb.height = 64.5;
    Band& linhaPrincipal = tb.addChild(4.5);
    linhaPrincipal.autoStretch = true;
    linhaPrincipal.addLabel(0, 0, 90, 3.5, QStringLiteral("Nome do Serviço Principal: ") + nomePrincipal, p).setWordWrap();
    linhaPrincipal.addLabel(90, 0, 40, 3.5, QStringLiteral("Codigo do Serviço: ") + codPrincipal, p);
    linhaPrincipal.addLabel(130, 0, L - 130, 3.5, QStringLiteral("Especialidade: ") + especialidade, p).setWordWrap();
    // This is a child of the stretching band, not of the title, so the attending professional's
    // line moves down with a long service name.
    Band& tb2 = linhaPrincipal.addChild(4);
    tb2.addLabel(0, 0, 100, 3.5, QStringLiteral("Nome do Profissional Assistente: ") + cps3M(resp, "A_NOME"), p);
    tb2.addLabel(100, 0, 45, 3.5, conselhoResp + QStringLiteral(" ") + cps3M(resp, "A_CREMEB"), p);
    tb2.addLabel(145, 0, L - 145, 3.5, QStringLiteral("U.F. ") + cps3M(resp, "UFCREMEB"), p);

    // Column header, every page.
    const double x[] = {0, 8, 88, 96, 104, 122, 134, 152, 162, 176};
    const double w[] = {8, 80, 8, 8, 18, 12, 18, 10, 14, L - 176};
    Band& col = r->addBand(BandType::ColumnHeader, 7);
    col.addShape(0, 6.8, L, 0.2, ShapeType::HorizontalLine);
    const QString pos = c.usoInterno ? QStringLiteral("Hora Pos.") : QStringLiteral("Pos.");
    const QString cols[][2] = {{QStringLiteral("Item"), {}},
                               {QStringLiteral("Descrição do Serviço / Procedimento"), {}},
                               {QStringLiteral("Emerg"), {}},
                               {QStringLiteral("DHE"), {}},
                               {QStringLiteral("Data de"), QStringLiteral("Realização")},
                               {pos, {}},
                               {QStringLiteral("Código do"), QStringLiteral("Serviço")},
                               {QStringLiteral("Qtde"), QStringLiteral("Execut.")},
                               {QStringLiteral("Unitário"), {}},
                               {QStringLiteral("Total dos"), QStringLiteral("Itens")}};
    // The second caption is optional; an empty one adds no label, so single titles stay on the
    // upper line.
    for (int i = 0; i < 10; ++i) {
        col.addLabel(x[i], 0, w[i], 3.2, cols[i][0], n);
        if (!cols[i][1].isEmpty()) col.addLabel(x[i], 3.2, w[i], 3.2, cols[i][1], n);
    }

    // The line placed before this one stands on the page now.
    const auto assenta = [&c] {
        // A line's amount joins the page sum only when something follows it. Suppose the page
        // holds 100.00 and a line of 50.00 no longer fits: the footer prints 100.00 and clears the
        // sum, and the 50.00, still pending, is added on the new page when the next band starts.
        // Adding it at once would count it on the page it left.
        c.pagina += c.pendente;
        c.pendente = 0;
    };

    // Service lines.
    Band& serv = r->addSubDetail(4.2, cps2);
    // Runs before a service line is printed and fills the captions that the expressions of the
    // band then show. It counts the line and adds to the public totals, so it must run exactly
    // once for each row.
    serv.beforePrint = [=, this, &c](Band&) {
        assenta();
        const QString codigoamb = cps3Tx(cps2, "CODIGOAMB");
        const QString codigoamb1 = cps3Tx(cps2, "CODIGOAMB1");
        // CODIGOAMB1, when filled, takes the place of the line's code for the catalogue lookup and
        // the printed code. The tests for consultations and assistants still use CODIGOAMB.
        const QString codigo = codigoamb1.isEmpty() ? codigoamb : codigoamb1;
        // The charges table joins the search only when the insurer has one; otherwise its
        // parameter is neither in the select nor in the map.
        const QVariantMap cat = cps3Linha(
            tabTaxa.isEmpty() ? QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE A_CODAMB = :C AND TABELA = :H")
                              : QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE A_CODAMB = :C AND (TABELA = :H OR TABELA = :T)"),
            tabTaxa.isEmpty() ? QVariantMap{{QStringLiteral("C"), codigo}, {QStringLiteral("H"), tabHon.toInt()}}
                              : QVariantMap{{QStringLiteral("C"), codigo}, {QStringLiteral("H"), tabHon.toInt()}, {QStringLiteral("T"), tabTaxa.toInt()}});
        ++c.item;
        Itens = c.item;
        const bool auxiliar = codigoamb.startsWith(QLatin1String("1712"));
        // First choice for the printed code. The emergency, CBHPM and assistant rules below may
        // each overwrite it, and the last one that applies wins, so their order is part of the
        // result.
        c.codigo = core::MascaraCodAmb(PrecoProcedimento().ApelidoProc(codigo));
        if (cps3Consulta(codigoamb) && emergencia && codEmerg != QLatin1String("        ") && !codEmerg.trimmed().isEmpty())
            c.codigo = cps3Mascara(codEmerg.trimmed());
        // Name.
        QString simples = cps3Tx(cps2, "NOMEPROCEDIMENTO");
        // The short name replaces the procedure name only when the parameter allows it and the row
        // has one.
        if (mostraApelido && !cps3Tx(cps2, "APELIDO").isEmpty()) simples = cps3Tx(cps2, "APELIDO");
        c.nome = simples;
        // Consultations of such insurers carry a specialty in the name. It comes from the line
        // itself or, failing that, from the line's doctor.
        if (porEspecialidade && cps3Consulta(codigoamb)) {
            QVariantMap esp;
            bool consultou = true;
            if (!cps3Tx(cps2, "ESPECIALIDADE").isEmpty())
                esp = cps3Linha(QStringLiteral("SELECT CODESP, NOME FROM ESPECIALIDADE WHERE CODESP = :E"),
                                {{QStringLiteral("E"), cps3Tx(cps2, "ESPECIALIDADE")}});
            else if (!cps3Tx(cps2, "A_MEDICOS").isEmpty())
                esp = cps3Linha(QStringLiteral("SELECT ESPECIALIDADE.CODESP, ESPECIALIDADE.NOME FROM MEDICOS INNER JOIN ESPECIALIDADE "
                                               "ON (ESPECIALIDADE.CODESP = MEDICOS.ESPECIAL) WHERE MEDICOS.A_MEDICOS = :M"),
                                {{QStringLiteral("M"), cps3Tx(cps2, "A_MEDICOS").toInt()}});
            else {
                consultou = false;
                // With neither a specialty nor a doctor on the line, the user is told and the
                // layout goes on with the plain name.
                ui::showMessage(ui::MsgKind::Error, QStringLiteral("O médico no procedimento ") + codigoamb + QStringLiteral(" não foi selecionado"),
                                ui::Buttons::Ok, QStringLiteral("Médico vazio"));
            }
            if (consultou) {
                // A replacement code takes its name from the catalogue. Otherwise an emergency
                // adds "(Pronto Socorro)", and other attendances add the specialty, as in
                // "Consulta (Cardiologia)". A specialty that is not found leaves the name
                // unchanged.
                if (!codigoamb1.isEmpty())
                    c.nome = cps3M(cat, "A_NOME");
                else if (esp.isEmpty())
                    c.nome = simples;
                else if (emergencia)
                    c.nome = simples + QStringLiteral(" (Pronto Socorro)");
                else
                    c.nome = simples + QStringLiteral(" (") + cps3M(esp, "NOME") + QStringLiteral(")");
            }
        }
        // The line's password is added after the specialty, so it ends the name in every case.
        if (!cps3Tx(cps2, "SENHA").isEmpty()) c.nome += QStringLiteral(" (") + cps3Tx(cps2, "SENHA") + QStringLiteral(")");
        const double valor = cps3Num(cps2, "VALOR");
        const double qtd = cps3Num(cps2, "QUANTIDADE");
        c.total = cps3Valor(valor);
        c.unitario.clear();
        const QVariantMap servico = cps3Linha(QStringLiteral("SELECT CODIGOSERV, A_TIPO, GRUPO FROM SERVICOS WHERE CODIGOSERV = :S"),
                                              {{QStringLiteral("S"), cps3Tx(cps2, "CODIGOSERV").toInt()}});
        // Subtotals and unit price need the catalogue record. Types T, G and N go to charges and
        // any other type to fees.
        if (!servico.isEmpty()) {
            const QString tipo = cps3M(servico, "A_TIPO");
            if (tipo == QLatin1String("T") || tipo == QLatin1String("G") || tipo == QLatin1String("N"))
                Taxas += valor;
            else
                Honorarios += valor;
            // Tells a blank ORIGEM from a real number: toInt gives 0 for both blank and "0", and a
            // blank must not satisfy the test for a value other than 2.
            bool ok = false;
            const int origem = cps3Tx(cps1, "ORIGEM").toInt(&ok);
            // For insurers using that table, the code returns to the line's own CODIGOAMB in plan
            // type 1, and in plan type 3 when ORIGEM is a number other than 2.
            if (cbhpm && (tipoPlano == 1 || (tipoPlano == 3 && ok && origem != 2)))
                c.codigo = core::MascaraCodAmb(PrecoProcedimento().ApelidoProc(codigoamb));
            // The unit price is derived from the line total: 100.00 for 3 units shows 33,33. A
            // quantity of zero leaves the cell empty and avoids the division.
            if (qtd > 0) c.unitario = cps3Valor(valor / qtd);
        }
        // Every line counts on its page, catalogued or not, so the pages add
        // up to the grand total.
        c.pendente = core::Arredonda(valor);
        if (auxiliar)
            c.codigo = cps3Mascara(codigoamb1.isEmpty() ? c.ultimoPrincipal : codigoamb1);
        else
            c.ultimoPrincipal = codigoamb;
        c.pos = PosicaoCodigo(codigoamb);
        // Participation "05" overrides the digit taken from the code when the parameter is on; the
        // legend lists 5 as the anaesthetist.
        if (posAnestesico && cps3Tx(cps2, "GRAUPARTICIPACAO") == QLatin1String("05")) c.pos = QStringLiteral("5");
        // The hour is put in front of the position, so it has to be added after the position is
        // settled.
        if (c.usoInterno) c.pos = cps3Data(cps2, "DATA1", "hh:mm") + c.pos;
        if (cps3Num(cps2, "A_FILME") > 0) Filme += cps3Num(cps2, "A_FILME");
        // The percentage of the access route is a last choice, used when the column would
        // otherwise be blank. An hour already counts as content, so a page with hours shows no
        // percentage on those lines.
        if (c.pos.trimmed().isEmpty()) c.pos = PosicaoVia(cps3Tx(cps2, "VIA"));
        c.quantidade = cps3Tx(cps2, "QUANTIDADE");
        return true;
    };
    // The cells are expressions because their text changes with each line; they read what
    // beforePrint has just stored.
    serv.addExpression(x[0], 0, w[0], 4, [&c] { return QString::number(c.item); }).font = f;
    serv.autoStretch = true;
    // The name is a memo in a stretching band, so a long name wraps and makes its line taller.
    serv.addMemo(x[1], 0, w[1], 4, [&c] { return c.nome; }).font = f;
    // A plain label is enough here, since the emergency mark belongs to the whole attendance and
    // is the same on every line.
    serv.addLabel(x[2], 0, w[2], 4, eme, f);
    serv.addExpression(x[3], 0, w[3], 4, [cps2] { return cps3Tx(cps2, "DHE"); }).font = f;
    serv.addExpression(x[4], 0, w[4], 4, [cps2] { return cps3Data(cps2, "DATA", "dd/MM/yyyy"); }).font = f;
    serv.addExpression(x[5], 0, w[5], 4, [&c] { return c.pos; }).font = f;
    serv.addExpression(x[6], 0, w[6], 4, [&c] { return c.codigo; }).font = f;
    serv.addExpression(x[7], 0, w[7], 4, [&c] { return c.quantidade; }).setAlign(Align::Right).font = f;
    serv.addExpression(x[8], 0, w[8], 4, [&c] { return c.unitario; }).setAlign(Align::Right).font = f;
    serv.addExpression(x[9], 0, w[9], 4, [&c] { return c.total; }).setAlign(Align::Right).font = f;

    // Material and medicine lines: one per product, its rows condensed.
    db::Query* q = mm.get();
    // The band works on the raw pointer; the shared pointer in this method keeps the query alive
    // until the layout has finished.
    Band& mat = r->addSubDetail(4.2, q);
    mat.autoStretch = true;
    Band& titMat = r->addSubDetailHeader(mat, 5);
    // Settles the last service line before the heading, because a page break here must already
    // count it. The first product settles again without effect, as nothing is pending by then.
    titMat.beforePrint = [temMatMed, assenta](Band&) {
        assenta();
        return temMatMed;
    };
    titMat.addLabel(0, 0.5, L, 4, QStringLiteral("Material / Medicamento"), n);
    // Condenses the neighbouring rows of one product into a single line. It moves the query
    // itself, so the cursor position it leaves behind decides which product the report takes next.
    mat.beforePrint = [=, this, &c](Band& b) {
        // Refused rows leave before anything is counted, so item numbers, subtotals and page sums
        // do not change.
        if (!temMatMed) return false;
        assenta();
        ++c.item;
        Itens = c.item;
        const QString real = cps3Tx(q, "CODAMBREAL");
        const int codigomm = cps3Tx(q, "CODIGOMM").toInt();
        // Name.
        QString nome;
        // The generic description is fetched by product number; the commercial name and the short
        // presentation are used only in the other branch.
        if (generico)
            nome = core::DescricaoMatMed(codigomm, QStringLiteral("N"), QStringLiteral("N")).trimmed();
        else {
            nome = cps3Tx(q, "A_NOME");
            if (informaMedida) nome += QStringLiteral(" - ") + cps3Tx(q, "APRESENTA").left(3);
        }
        // Group title.
        if (real != c.grupo) {
            // A change of code opens a group. The band then needs 8.4, that is 4.2 for the heading
            // and 4.2 for the line; further products of the group go back to 4.2.
            c.grupo = real;
            c.tituloGrupo = cps3GrupoMatMed(real);
            b.height = 8.4;
        } else {
            c.tituloGrupo.clear();
            b.height = 4.2;
        }
        // Condensing: every adjacent row of the product.
        const bool medicamento = cps3Medicamento(real);
        double soma = 0, qtd = 0;
        // Taken before the loop moves on, so a product used on several days shows the date of its
        // first row in the sort.
        c.data = cps3Data(q, "DATA", "dd/MM/yyyy");
        if (medicamento)
            c.codigo = cps3Mascara(codMed.isEmpty() ? real : codMed);
        else
            c.codigo = cps3Mascara(real == QLatin1String("72000000") && !codEsp.isEmpty() ? codEsp : real);
        // Read here because the loop below moves the cursor off this row.
        const QString labo = cps3Tx(q, "A_LABO");
        // Ends at the first row of another product or at the end of the query. Rows of one product
        // that were not neighbours would come out as separate lines.
        while (!q->eof() && cps3Tx(q, "CODIGOMM").toInt() == codigomm) {
            const double total = cps3Num(q, "TOTAL");
            if (medicamento)
                Medicamentos += total;
            else
                Materiais += total;
            // Each row is rounded by itself, as in the grand total, so the page sums and that
            // total are built from the same amounts.
            c.pendente += core::Arredonda(total);
            qtd += cps3Num(q, "QUANTIDADE");
            soma += total;
            q->next();
        }
        // The loop stops on the first row of the next product, and the report will advance once
        // more by itself. With rows A, A, B the loop stops on B, the step back returns to the
        // second A, and the report's advance reaches B. Without it B would be skipped.
        if (!q->eof()) q->prior();
        // The company has separate flags for adding the laboratory to medicines and to materials.
        if ((medicamento && marcaMed) || (!medicamento && marcaMat)) nome += QStringLiteral(", ") + labo;
        // The insurer's own name and code for the product.
        const QVariantMap conv2 =
            cps3Linha(QStringLiteral("SELECT FIRST 1 MATMEDCONV.CODTISS, MATMEDCONV.NOVONOME FROM MATMEDCONV INNER JOIN MATMED ON "
                                     "(MATMED.CODIGOMM = MATMEDCONV.CODIGOMM) WHERE MATMEDCONV.CONVENIO = :C AND MATMEDCONV.CODIGOMM = :M "
                                     "AND MATMEDCONV.CODTISS IS NOT NULL ORDER BY MATMED.A_NOME"),
                      {{QStringLiteral("C"), convNumero.toInt()}, {QStringLiteral("M"), codigomm}});
        // The suffix comes from the first source available: the insurer's CODTISS, then
        // BRASINDICE2, then SIMPRO. A filled NOVONOME replaces the whole name built so far,
        // including presentation and laboratory.
        if (!conv2.isEmpty())
            nome = (cps3M(conv2, "NOVONOME").isEmpty() ? nome : cps3M(conv2, "NOVONOME")) + QStringLiteral(" (") + cps3M(conv2, "CODTISS") +
                   QStringLiteral(")");
        else if (!cps3Tx(q, "BRASINDICE2").isEmpty())
            nome += QStringLiteral(" (") + cps3Tx(q, "BRASINDICE2") + QStringLiteral(")");
        else if (!cps3Tx(q, "SIMPRO").isEmpty())
            nome += QStringLiteral(" (") + cps3Tx(q, "SIMPRO") + QStringLiteral(")");
        c.nome = nome;
        // Shows decimals only when there are some: 3 prints as "3" and 2.5 as "2,5".
        c.quantidade = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qtd, 'g', 12);
        c.total = cps3Valor(soma);
        // An average over the condensed rows, so rows with different prices show their mean. A
        // total quantity of zero or less leaves the cell empty.
        c.unitario = qtd > 0 ? cps3Valor(soma / qtd) : QString();
        return true;
    };
    // The line's labels sit under the group title when there is one.
    const auto linhaMat = [&c](double base, std::function<QString()> v) {
        // Every cell of the line exists twice, at 0 and at 4.2, and this wrapper silences one of
        // them. With a heading the upper copy is empty and the lower one prints; without a heading
        // it is the other way round. The inner function is held by value because it is called long
        // after this one has returned.
        return [&c, base, v] { return (c.tituloGrupo.isEmpty() && base > 0) || (!c.tituloGrupo.isEmpty() && base == 0) ? QString() : v(); };
    };
    mat.addExpression(x[1], 0, w[1], 4, [&c] { return c.tituloGrupo; }).font = n;
    // These two offsets must agree with the band heights 4.2 and 8.4 set before printing, or the
    // lower copy would fall outside the band.
    for (double base : {0.0, 4.2}) {
        mat.addExpression(x[0], base, w[0], 4, linhaMat(base, [&c] { return QString::number(c.item); })).font = f;
        // Products have no emergency or DHE cell, so the name takes those columns as well: 80 + 8
        // + 8 = 96.
        mat.addMemo(x[1], base, w[1] + w[2] + w[3], 4, linhaMat(base, [&c] { return c.nome; })).font = f;
        mat.addExpression(x[4], base, w[4], 4, linhaMat(base, [&c] { return c.data; })).font = f;
        mat.addExpression(x[6], base, w[6], 4, linhaMat(base, [&c] { return c.codigo; })).font = f;
        mat.addExpression(x[7], base, w[7], 4, linhaMat(base, [&c] { return c.quantidade; })).setAlign(Align::Right).font = f;
        mat.addExpression(x[8], base, w[8], 4, linhaMat(base, [&c] { return c.unitario; })).setAlign(Align::Right).font = f;
        mat.addExpression(x[9], base, w[9], 4, linhaMat(base, [&c] { return c.total; })).setAlign(Align::Right).font = f;
    }

    // Observations and summary.
    Band& soma = r->addBand(BandType::Summary, obs.isEmpty() ? 9 : 14);
    soma.autoStretch = true;
    // Settles the last line of the account. Nothing else follows it, and without this step its
    // amount would be missing from the last page's total.
    soma.beforePrint = [assenta](Band&) {
        assenta();
        return true;
    };
    soma.addShape(0, 0.5, L, 0.2, ShapeType::HorizontalLine);
    soma.addLabel(0, 1.5, 30, 4, cpsProc, n);
    // Places one subtotal of the summary row. The value is a function because the subtotals are
    // still zero while the bands are built and are complete only after the last line.
    const auto par = [&](double x0, const QString& rotulo, std::function<QString()> valor) {
        soma.addLabel(x0, 1.5, 14, 4, rotulo, n);
        // A millimetre short of the next caption: "550,45" never reads into "Med.".
        soma.addExpression(x0 + 14, 1.5, 17, 4, std::move(valor)).setAlign(Align::Right).font = f;
    };
    par(32, QStringLiteral("Honorários:"), [this] { return cps3Valor(Honorarios); });
    par(64, QStringLiteral("Med."), [this] { return cps3Valor(Medicamentos); });
    par(96, QStringLiteral("Mat."), [this] { return cps3Valor(Materiais); });
    par(128, QStringLiteral("Filme:"), [this] { return cps3Valor(Filme); });
    par(160, QStringLiteral("Taxas:"), [this] { return cps3Valor(Taxas); });
    if (!obs.isEmpty()) soma.addMemo(0, 7, L, 5, QStringLiteral("Observações: ") + obs).font = f;

    // Page footer.
    Band& rod = r->addBand(BandType::PageFooter, 22);
    // Keeps the page's sum for the footer cell and then clears it for the next page. The copy is
    // needed because the cell is evaluated after this reset and would otherwise show zero.
    // TotaisPagina gains one entry for each footer printed, in page order.
    rod.beforePrint = [this, &c](Band&) {
        c.rodape = c.pagina;
        TotaisPagina << c.pagina;
        c.pagina = 0;
        return true;
    };
    rod.addShape(0, 0.2, L, 0.2, ShapeType::HorizontalLine);
    const QStringList legenda{QStringLiteral("Código da Posição"),      QStringLiteral("0 - Cirurgião/Clinico"), QStringLiteral("1 - Assistente"),
                              QStringLiteral("2 - 2º Assistente"),      QStringLiteral("3 - 3º Assistente"),     QStringLiteral("4 - Instrumentador"),
                              QStringLiteral("5 - Anestesiologista"),  QStringLiteral("6 - Consultor")};
    // Eight entries in two rows of four, 24 apart; entry 5 goes to column 1 of the second row.
    for (int i = 0; i < legenda.size(); ++i) rod.addLabel((i % 4) * 24, 1 + (i / 4) * 3.2, 24, 3.2, legenda[i], p);
    rod.addLabel(100, 1, 45, 3.5, QStringLiteral("(97) Total Informado(1)"), n);
    rod.addExpression(150, 1, L - 150, 3.5, [&c, paginaInterna] { return paginaInterna ? QStringLiteral("USO INTERNO") : cps3Valor(c.rodape); })
        .setAlign(Align::Right)
        .font = f;
    rod.addLabel(100, 5, 45, 3.5, anexoRotulo, n);
    rod.addLabel(150, 5, L - 150, 3.5, anexoValor, f).align = Align::Right;
    rod.addLabel(100, 9, 45, 3.5, QStringLiteral("(99) Total Geral"), n);
    // A fixed label will do, since the grand total was computed before the layout. It is the same
    // on all pages, unlike the page total above it.
    rod.addLabel(150, 9, L - 150, 3.5, liquido1, n).align = Align::Right;
    // The text is taken over now, while w_TipoCPS is still set; it is cleared at the end of this
    // method.
    rod.addLabel(0, 8, 30, 3.5, w_TipoCPS, p);
    const QString usuario = db::columnText(DadosUsuarios()->Vendedor, "A_NOME");
    rod.addLabel(0, 14, 70, 3.5, QStringLiteral("Impressão: ") + usuario, p);
    rod.addSystemData(70, 14, 35, 3.5, SystemData::DateTime, QStringLiteral("dd/MM/yyyy hh:mm")).font = p;
    rod.addSystemData(105, 14, 25, 3.5, SystemData::PageNumber, QStringLiteral("Pág: %1")).font = p;
    rod.addLabel(130, 14, L - 130, 3.5, QStringLiteral("Impresso por korvantelo"), p).align = Align::Right;

    r->printPageHeaderOnFirstPage = true;
    r->printPageFooterOnLastPage = true;
    // All callbacks run inside this call. They use the material query and the running values, so
    // both must live until it returns, and the subtotals, item count and page totals are final
    // only from here on.
    report::Document doc = r->layout();
    // The opener's lines stand on their first row again; the print's own
    // query goes with the form's use.
    cps2->first();
    // The caller's texts hold for one print. Left in place, they could make the next print an
    // internal page without amounts.
    w_TipoCPS.clear();
    w_CPSProc.clear();
    return doc;
}
