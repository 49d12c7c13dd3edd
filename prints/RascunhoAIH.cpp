/*
 * Builds the "Espelho de A.I.H." sheet for one account and gives the account-item helpers it rests
 * on. Documento turns the presentation and treatment into a Filtro, reads the account, its AIH
 * record, the company and the two item lists, and only then places labels on bands and lays out
 * the report. The item lists come from one shared select, split by SUS group into procedures and
 * materials, and total adds both. The code tables turn stored codes into printed text, with blank
 * for an unknown code. marcaPrincipal stands apart: it is the one function here that writes to the
 * database, and Documento does not call it.
 */
#include "prints/RascunhoAIH.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <cmath>
#include <memory>
#include <utility>

#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"

namespace espelho {

namespace {

// Rounds to whole cents, halves away from zero: 10.004 becomes round(1000.4) / 100 = 10.00.
double espCentavos(double v) { return std::round(v * 100.0) / 100.0; }

// Looks the trimmed code up as text, not as a number, so "1" does not match a "01" key. The first
// match wins, and a code outside the table gives an empty string, which prints as a blank field
// rather than stopping the sheet.
QString espTabela(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    const QString c = codigo.trimmed();
    for (const auto& [k, v] : tabela)
        if (c == QLatin1String(k)) return QString::fromUtf8(v);
    return {};
}

// The select of the account items with their professionals; the filter follows.
QString espSelectItens(bool materiais)
{
    // The join to SERVICOS is an inner one, so an item whose service is not registered drops out.
    // The text ends in a space because the callers append their WHERE straight after it.
    QString s = QStringLiteral(
        "SELECT C2.CODIGOAMB, C2.CODIGOAMB1, S.GRUPOSUS, S.A_NOME, C2.DATA, C2.QUANTIDADE, M.A_NOME AS NOMEMEDICO, M.CBOS, M.SUS, "
        "E.CBOSUS, C2.VALOR, C2.COBRAR, C2.TRATAMENTO, C2.APRESENTACAO");
    // These columns exist in the result only when the flag is set. The same flag must go to
    // espLinhas, which reads them by name.
    if (materiais) s += QStringLiteral(", C2.SUSCNPJ, C2.SUSNOTA, C2.SUSCNPJ_FABRICANTE, C2.ANVISA");
    // An item without a professional is still billed: it stays on the sheet.
    s += QStringLiteral(" FROM CPS2 C2 JOIN SERVICOS S ON S.CODIGOSERV = C2.CODIGOSERV LEFT JOIN MEDICOS M ON M.A_MEDICOS = C2.A_MEDICOS "
                        "LEFT JOIN ESPECIALIDADE E ON E.CODESP = C2.ESPECIALIDADE ");
    return s;
}

// Opens a query whose SQL and parameters are already set, copies its rows in the query's order and
// closes it. The result no longer depends on the cursor, so the same lines can be both drawn and
// summed. An empty result gives an empty vector.
QVector<Linha> espLinhas(db::Query& q, bool materiais)
{
    QVector<Linha> r;
    q.open();
    for (; !q.eof(); q.next()) {
        Linha l;
        l.grupo = db::columnText(&q, "GRUPOSUS");
        l.codigo = db::columnText(&q, "CODIGOAMB");
        l.nome = db::columnText(&q, "A_NOME");
        l.medico = db::columnText(&q, "NOMEMEDICO");
        l.cns = db::columnText(&q, "SUS");
        // The CBO printed is that of the speciality recorded on the item, not the one in the
        // professional's own record.
        l.cbo = db::columnText(&q, "CBOSUS");
        l.cobrar = db::columnText(&q, "COBRAR");
        l.quantidade = q.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
        l.valor = q.fieldByName(QStringLiteral("VALOR"))->asFloat();
        // Without the flag the three material fields stay empty, since the select did not bring
        // their columns.
        if (materiais) {
            l.cnpjFornecedor = db::columnText(&q, "SUSCNPJ");
            l.cnpjFabricante = db::columnText(&q, "SUSCNPJ_FABRICANTE");
            l.anvisa = db::columnText(&q, "ANVISA");
        }
        r.push_back(l);
    }
    q.close();
    return r;
}

}  // namespace

// Takes the presentation as two characters, a separator and four characters, and drops the
// separator: "03/2024" becomes "032024". A blank or "*" treatment means all of them, so only the
// presentation is filled in. Any character that is not a digit makes the whole filter invalid,
// which the caller must tell apart from "all".
std::optional<Filtro> filtro(const QString& apresentacao, const QString& tratamento)
{
    const QString t = tratamento.trimmed();
    Filtro f;
    f.apresentacao = apresentacao.mid(0, 2) + apresentacao.mid(3, 4);
    if (t.isEmpty() || t == QLatin1String("*")) return f;
    for (QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    f.tratamento = t;
    // From here on the treatment is all digits and not empty, which the toLongLong calls in
    // procedimentos and materiais depend on.
    f.procedimentosPorTratamento = true;
    // This compares text, not numbers. For a string of digits only "0" itself fails the test, so
    // treatment "0" narrows the procedures but leaves the materials of all treatments in, while
    // "1" or "12" narrows both.
    f.materiaisPorTratamento = t > QLatin1String("0");
    return f;
}

// Lists the billed items outside group 07 for the filter's presentation, in INDICE order. SQL
// comparison with null is never true, so an item with a null group is in neither this list nor
// that of materiais.
QVector<Linha> procedimentos(qint64 cps, const Filtro& f)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    QString s = espSelectItens(false) +
                QStringLiteral("WHERE C2.CODIGOCPS2 = :CODIGOCPS AND C2.GRUPOSUS <> '07' AND C2.COBRAR = 'S' AND C2.APRESENTACAO = :APRES");
    if (f.procedimentosPorTratamento) s += QStringLiteral(" AND C2.TRATAMENTO = :TRAT");
    q.setSql(s + QStringLiteral(" ORDER BY C2.INDICE"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.setParam(QStringLiteral("APRES"), f.apresentacao);
    // Bound under the same condition that added :TRAT to the text above; the two tests must change
    // together, or the parameter and the SQL no longer match.
    if (f.procedimentosPorTratamento) q.setParam(QStringLiteral("TRAT"), f.tratamento.toLongLong());
    return espLinhas(q, false);
}

// The counterpart of procedimentos for group 07. It uses the filter's treatment but not its
// presentation, so billed materials of the account are listed whichever presentation they carry.
QVector<Linha> materiais(qint64 cps, const Filtro& f)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    QString s = espSelectItens(true) + QStringLiteral("WHERE C2.CODIGOCPS2 = :CODIGOCPS AND C2.COBRAR = 'S' AND C2.GRUPOSUS = '07'");
    if (f.materiaisPorTratamento) s += QStringLiteral(" AND C2.TRATAMENTO = :TRAT");
    q.setSql(s + QStringLiteral(" ORDER BY C2.INDICE"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    if (f.materiaisPorTratamento) q.setParam(QStringLiteral("TRAT"), f.tratamento.toLongLong());
    return espLinhas(q, true);
}

// Each value is rounded before it is added, so the total agrees with the two-decimal values
// printed on the lines. Two items of 10.004 print as 10,00 each and add up to 20.00, where adding
// first would give 20.008 and print 20,01. A line's value is taken as it stands and is not
// multiplied by its quantity.
double total(const QVector<Linha>& procs, const QVector<Linha>& mats)
{
    double t = 0;
    for (const QVector<Linha>* v : {&mats, &procs})
        for (const Linha& l : *v)
            if (l.cobrar == QLatin1String("S")) t += espCentavos(l.valor);
    return t;
}

// Brings the 'S' mark on the account's items into line with the principal procedure named in CPS1.
// In CPS1 the PRINCIPAL column holds a procedure code, while in CPS2 it is the mark itself. The
// first statement clears marks that no longer match and the second sets the missing ones, so rows
// already right are not touched. When several items share the principal's group and code, all of
// them are marked; when CPS1 names none, the old marks go and nothing is marked.
void marcaPrincipal(qint64 cps)
{
    db::Database* banco = SGBD()->Fatura;
    // A transaction of its own, apart from the shared TransFatura that the reading functions use,
    // so the commit below covers just these two updates.
    db::Transaction tr(banco);
    const auto executa = [&](const QString& sql) {
        db::Query q(banco, &tr);
        q.setSql(sql);
        q.setParam(QStringLiteral("CODIGOCPS"), cps);
        q.execSQL();
    };
    // Both statements read the attendance's own code in the same transaction:
    // the mark moves at once or not at all.
    executa(QStringLiteral("UPDATE CPS2 C2 SET C2.PRINCIPAL = NULL WHERE C2.CODIGOCPS2 = :CODIGOCPS AND C2.PRINCIPAL = 'S' AND NOT EXISTS "
                           "(SELECT 1 FROM CPS1 C WHERE C.CODIGOCPS = C2.CODIGOCPS2 AND C.GRUPOSUS = C2.GRUPOSUS AND C.PRINCIPAL = C2.CODIGOAMB)"));
    // IS DISTINCT FROM also holds when the mark is null, the state the first statement leaves
    // behind. A plain <> would skip those rows and they would never be marked.
    executa(QStringLiteral("UPDATE CPS2 C2 SET C2.PRINCIPAL = 'S' WHERE C2.CODIGOCPS2 = :CODIGOCPS AND C2.PRINCIPAL IS DISTINCT FROM 'S' AND EXISTS "
                           "(SELECT 1 FROM CPS1 C WHERE C.CODIGOCPS = C2.CODIGOCPS2 AND C.GRUPOSUS = C2.GRUPOSUS AND C.PRINCIPAL = C2.CODIGOAMB)"));
    // Reached only when both updates have run without throwing.
    tr.commit();
}

// The keys have two digits, so a code stored as "1" prints blank. Documento cuts the text to 20
// characters to fit its column: "03" appears as "03-ACIDENTE NO LOCAL".
QString carater(const QString& c)
{
    return espTabela(c, {{"01", "01-ELETIVO"},
                         {"02", "02-URGENCIA"},
                         {"03", "03-ACIDENTE NO LOCAL DE TRABALHO OU A SERVICO DA EMPRESA"},
                         {"04", "04-ACIDENTE NO TRAJETO PARA O TRABALHO"},
                         {"05", "05-OUTROS TIPO DE ACIDENTE DE TRANSITO"},
                         {"06", "06-OUTROS TIPOS DE LESOES E ENVENENAMENTOS POR AGENTES QUIMICOS OU FISICOS"}});
}

QString identificacao(const QString& c) { return espTabela(c, {{"01", "01 - INICIAL"}, {"05", "05 - CONTINUIDADE"}}); }

// Unlike the other tables here, the keys have a single digit, so "04" finds nothing while "4"
// gives the CPF text.
QString tipoDocumento(const QString& c)
{
    return espTabela(c, {{"1", "1 - PIS/PASEP"}, {"2", "2 - Identidade"}, {"3", "3 - Registro de Nascimento"}, {"4", "4 - CPF"}, {"5", "5 - Ignoradoe"}});
}

// Several of these texts are longer than the field on the sheet, and Documento keeps the first 30
// characters. The code leads each text so that it survives the cut.
QString motivoSaida(const QString& c)
{
    return espTabela(c, {{"11", "11-ALTA CURADO"},
                         {"12", "12-ALTA MELHORADO"},
                         {"13", "13-ALTA DA PUERPURA E PERMANENCIA DO RECEM-NASCIDO"},
                         {"14", "14-ALTA A PEDIDO"},
                         {"15", "15-ALTA COM PREVISAO DE RETORNO PARA ACOMPANHAMENTO DO PACIENTE"},
                         {"16", "16-ALTA POR EVASAO"},
                         {"17", "17-ALTA DA PUERPURA E RECEM-NAASCIDO"},
                         {"18", "18-ALTA POR OUTROS MOTIVOS"},
                         {"21", "21-PERMANENCIA POR CARACTERISTICAS PROPRIAS DA DOENCA"},
                         {"22", "22-PERMANENCIA POR INTERCORRENCIA"},
                         {"23", "23-PERMANENCIA POR IMPOSSIBILIDADE SOCIO-FAMILIAR"},
                         {"24", "24-PERMANENCIA POR PROCESSO DE DOACAO DE ORGAOS, TECIDOS E CELULAS - DOADOR VIVO"},
                         {"25", "25-PERMANENCIA POR PROCESSO DE DOACAO DE ORGAOS, TECIDOS E CELULAS - DOADOR MORTO"},
                         {"26", "26-PERMANENCIA POR MUDANCA DE PROCEDIMENTO"},
                         {"27", "27-PERMANENCIA POR REOPERACAO"},
                         {"28", "28-PERMANENCIA POR OUTROS MOTIVOS"},
                         {"31", "31-TRANSFERENCIA  PARA OUTRO ESTABELECIMENTO"},
                         {"41", "41-OBITO COM DECLARACAO DE OBITO FORNECIDA PELO MEDICO ASSISTENTE"},
                         {"42", "42-OBITO COM DECLARACAO DE OBITO FORNECIDA PELO INSTITUTO MEDICO LEGAL - IML"},
                         {"43", "43-OBITO COM DECLARACAO DE OBITO FORNECIDA PELO SERVICO DE VERIFICACAO DE OBITO - SVO"},
                         {"51", "51-ENCERRAMENTO ADMINISTRATIVO"},
                         {"61", "61-ALTA DA MAE PUERPURA E DO RECEM-NASCIDO"},
                         {"62", "62-ALTA DA MAE PUERPURA COM PERMANENCIADO RECEM-NASCIDO"},
                         {"63", "63-ALTA DA PUERPURA E OBTO DO RECEM NASCIDO"},
                         {"64", "64-ALTA DA MAE PUERPURA OBITO FETAL"},
                         {"65", "65-OBITO DA GESTANTE E DO CONCEPTO"},
                         {"67", "67-OBTO DA MAE/PUERPERA E ALTA DO RESCEM NASCIDO"},
                         {"68", "68-OBTO DA MAE/PEURPERA E PERMANENCIA DO RECEM-NASCIDO"}});
}

QString clinica(const QString& c)
{
    return espTabela(c, {{"01", "01 - CIRURGIA"},
                         {"02", "02 - OBSTETRICIA"},
                         {"03", "03 - CLINICA MEDICA "},
                         {"04", "04 - CRONICOS"},
                         {"05", "05 - PSIQUIATRIA"},
                         {"06", "06 - PNEUMOLOGIA SANITARIA"},
                         {"07", "07 - PEDIATRIA"},
                         {"08", "08 - REABILITACAO"},
                         {"09", "09 - HOSPITAL DIA - CIRURGICOS"},
                         {"10", "10 - HOSPITAL DIA - AIDS"},
                         {"11", "11 - HOSPITAL DIA - FIBROSE CISTICA"},
                         {"12", "12 - HOSPITAL DIA - INTERCORRENCIA POS-TRANSP"},
                         {"13", "13 - HOSPITAL DIA - GERIATRIA"},
                         {"14", "14 - HOSPITAL DIA - SAUDE MENTAL"},
                         {"17", "17 - ESTABELECIMENTO EXCLUSIVO UTI SUS"},
                         {"75", "75 - UCI ADULTO II"},
                         {"76", "76 - UCI ADULTO III"},
                         {"87", "87 - SAUDE MENTAL (CLINICOS)"},
                         {"88", "88 - QUEIMADO ADULTO (CLINICO)"},
                         {"90", "90 - QUEIMADO ADULTO (CIRURGICO)"},
                         {"92", "92 - UCI NEONATAL CONVENCIONAL"},
                         {"93", "93 - UCI NEONATAL CANGURU"},
                         {"94", "94 - UCI PEDIATRICO"},
                         {"95", "95 - UCI ADULTOO"}});
}

}  // namespace espelho

namespace {

// Gives an empty string when the query has no row or lacks the column. That is what lets Documento
// print a complete sheet with blank fields for an account without an AIH record, with no test at
// each field.
QString rasTx(db::Query& q, const char* c) { return q.isEmpty() || !q.findField(QLatin1String(c)) ? QString() : impressao::texto(&q, c); }

// An invalid date stands for no row, no such column or a null value. The fallback chains for exit
// and admission in Documento test for exactly that.
QDate rasData(db::Query& q, const char* c)
{
    if (q.isEmpty() || !q.findField(QLatin1String(c)) || q.fieldByName(QLatin1String(c))->isNull()) return {};
    return q.fieldByName(QLatin1String(c))->asDateTime().date();
}

// An invalid date prints as a blank.
QString rasDia(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Code and the first 40 characters of the name of the SUS procedure `proc`
// (group and code joined) within the insurer's two price tables.
QString rasServico(const QString& proc, int tabHon, int tabTaxa, bool comCodigo)
{
    // A blank code returns before any query is made.
    if (proc.trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 A_NOME, GRUPOSUS || A_CODAMB AS PROC FROM SERVICOS WHERE GRUPOSUS = :G AND A_CODAMB = :C "
                            "AND (TABELA = :H OR TABELA = :T)"));
    // The joined code is split back into group and procedure: "0411010034" gives "04" and
    // "11010034". Anything past the tenth character is ignored.
    q.setParam(QStringLiteral("G"), proc.trimmed().left(2));
    q.setParam(QStringLiteral("C"), proc.trimmed().mid(2, 8));
    q.setParam(QStringLiteral("H"), tabHon);
    q.setParam(QStringLiteral("T"), tabTaxa);
    q.cutLongTextParams = true;
    q.open();
    if (q.isEmpty()) return {};
    const QString nome = db::columnText(&q, "A_NOME").left(40);
    // The code printed comes from the table row, not from the argument. A procedure that is in
    // neither price table has already returned blank above, without its code.
    return comCodigo ? db::columnText(&q, "PROC") + QStringLiteral("-") + nome : nome;
}

// Gives the description alone; the caller prints the code itself in front, so an unknown CID still
// shows its code.
QString rasCid(const QString& cid)
{
    if (cid.trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 DESCR FROM CID WHERE CID10 = :C"));
    q.setParam(QStringLiteral("C"), cid.trimmed());
    // A stored code longer than the catalogue's finds nothing, as any unknown one.
    q.cutLongTextParams = true;
    q.open();
    return q.isEmpty() ? QString() : db::columnText(&q, "DESCR");
}

}  // namespace

// Reads everything for codigoCps first and draws afterwards. It also sets semAIH, so that member
// is meaningful only after a call. A missing account or AIH record does not stop the sheet; the
// fields concerned come out blank.
report::Document TRascunho_AIH::Documento()
{
    using namespace report;
    const bool todos = tratamento.trimmed().isEmpty() || tratamento.trimmed() == QLatin1String("*");
    espelho::Filtro f;
    // The member holds the presentation without a separator, and filtro expects one, so it is put
    // in and taken out again: "032024" goes in as "03/2024" and comes back as "032024". If the
    // treatment is not numeric, f keeps its initial state and the AIH record is sought without a
    // treatment condition.
    if (auto lido = espelho::filtro(apresentacao.left(2) + QStringLiteral("/") + apresentacao.mid(2), tratamento)) f = *lido;

    db::Query cps(SGBD()->Fatura, SGBD()->TransFatura);
    // The insurer and the patient are left joins, so an account that lacks either still gives its
    // row.
    cps.setSql(QStringLiteral("SELECT C.CODIGOCPS, C.CODIGOPAC, P.A_NOME, C.MATRICULA, C.A_DATAFAT, C.DATASAIDA, C.OBSCPS, C.CIDOBITO, "
                              "C.GRUPOSUS, C.PRINCIPAL, V.TABHON, V.TABTAXA, V.FROMCONVENIO, P.NASC, P.SEXO, P.NACIONALIDADE, P.SEGURADO, "
                              "P.MAE, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CIDADE, P.UF, P.TELEFONE FROM CPS1 C "
                              "LEFT JOIN CONVENIO V ON V.CONVENIO = C.CONVENIO LEFT JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC "
                              "WHERE C.CODIGOCPS = :CODIGOCPS"));
    cps.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    cps.open();

    // The AIH record of the presentation; treatment 1 is also the record
    // written before treatments were numbered.
    db::Query aih(SGBD()->Fatura, SGBD()->TransFatura);
    QString s = QStringLiteral("SELECT FIRST 1 * FROM CPSSUSAIH WHERE CODIGOCPS = :CODIGOCPS");
    if (!f.apresentacao.isEmpty()) s += QStringLiteral(" AND AIH_APRES = :APRES");
    if (f.tratamento == QLatin1String("1")) s += QStringLiteral(" AND (TRATAMENTO = 1 OR TRATAMENTO IS NULL)");
    else if (!todos && !f.tratamento.isEmpty()) s += QStringLiteral(" AND TRATAMENTO = :TRAT");
    aih.setSql(s);
    aih.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    if (!f.apresentacao.isEmpty()) aih.setParam(QStringLiteral("APRES"), f.apresentacao);
    // The conditions repeat those that built the text: :APRES and :TRAT are bound only where they
    // were written into it. Treatment "1" is a literal in the SQL and therefore has no parameter.
    if (!todos && !f.tratamento.isEmpty() && f.tratamento != QLatin1String("1")) aih.setParam(QStringLiteral("TRAT"), f.tratamento.toLongLong());
    aih.open();
    semAIH = aih.isEmpty();

    // An empty company code converts to 0, and the query below then takes the company with the
    // lowest code.
    const qint64 empresa = impressao::texto(DadosEmpresa()->Empresas, "CODIGO").toLongLong();
    db::Query emp(SGBD()->Fatura, SGBD()->TransFatura);
    emp.setSql(QStringLiteral("SELECT FIRST 1 ORGCOMP, CNES FROM EMPRESAS WHERE CODIGO = :E OR :E = 0 ORDER BY CODIGO"));
    emp.setParam(QStringLiteral("E"), empresa);
    emp.open();

    // Both lists are read once here and serve the printed lines as well as the total at the end.
    const QVector<espelho::Linha> procs = espelho::procedimentos(codigoCps, f);
    const QVector<espelho::Linha> mats = espelho::materiais(codigoCps, f);

    // Without an insurer the text is empty and the table number becomes 0.
    const int tabHon = rasTx(cps, "TABHON").toInt();
    const int tabTaxa = rasTx(cps, "TABTAXA").toInt();
    // The performed procedure on the AIH record comes first; when that is blank or there is no
    // record, the account's own group and principal code are joined and looked up instead.
    const QString realizado = !rasTx(aih, "AIH_PROC_REA").isEmpty()
                                  ? rasServico(rasTx(aih, "AIH_PROC_REA"), tabHon, tabTaxa, true)
                                  : rasServico(rasTx(cps, "GRUPOSUS") + rasTx(cps, "PRINCIPAL"), tabHon, tabTaxa, true);
    QString solicitado;
    if (!aih.isEmpty()) {
        // When the AIH names no requested procedure, the performed one stands in, with its name
        // only and no code. Without an AIH record the field stays blank.
        solicitado = !rasTx(aih, "AIH_PROC_SOLIC").isEmpty() ? rasServico(rasTx(aih, "AIH_PROC_SOLIC"), tabHon, tabTaxa, true)
                                                             : rasServico(rasTx(aih, "AIH_PROC_REA"), tabHon, tabTaxa, false);
    }
    const QDate atendimento = rasData(cps, "A_DATAFAT");
    QDate saida = rasData(aih, "AIH_DT_SAI");
    if (!saida.isValid()) saida = rasData(cps, "DATASAIDA");
    // With no exit date on the AIH or the account, today is used, so the exit and the length of
    // stay of an open account change with the day of printing.
    if (!saida.isValid()) saida = QDate::currentDate();
    // Days between the attendance date and the exit: the 10th to the 15th gives 5, and the same
    // day gives 0. Without an attendance date the field is blank.
    const QString permanencia = atendimento.isValid() ? QString::number(atendimento.daysTo(saida)) : QString();
    QDate internacao = rasData(aih, "AIH_DT_INT");
    if (!internacao.isValid()) internacao = atendimento;
    const QString apres = apresentacao.left(2) + QStringLiteral("/") + apresentacao.mid(2);
    const QString endereco = rasTx(cps, "ENDERECO").trimmed() + QStringLiteral(", ") + rasTx(cps, "NUMERO").trimmed() + QStringLiteral(", ") +
                             rasTx(cps, "BAIRRO").trimmed() + QStringLiteral(" - ") + rasTx(cps, "CIDADE").trimmed() + QStringLiteral("/") +
                             rasTx(cps, "UF");

    Report r;
    r.title = QStringLiteral("Espelho de A.I.H.");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    // Widths written as L minus a position take what is left of the line. The item table starts
    // its last column at 184, so L has to stay above that if the paper or the margins change.
    const double L = r.page().bodyWidth();
    const Font titulo(QStringLiteral("Arial"), 12, true);
    const Font rot(QStringLiteral("Arial"), 7, true);
    const Font txt(QStringLiteral("Arial"), 7);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);

    // The 14 added to the company heading hold the title, which takes a step of 7, and the line of
    // numbers, 5 high, with 2 to spare.
    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 14);
    relsql::cabecalhoEmpresa(cab, L, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    double y = relsql::kAlturaCabecalhoEmpresa;
    cab.addLabel(0, y, L, 6, QStringLiteral("Espelho de A.I.H."), titulo).setAlign(Align::Center);
    y += 7;
    cab.addLabel(0, y, 60, 5, QStringLiteral("Atendimento ") + rasTx(cps, "CODIGOCPS"), rot);
    cab.addLabel(62, y, 60, 5, QStringLiteral("AIH: ") + rasTx(aih, "AIH_NUM_AIH"), rot);
    cab.addLabel(124, y, L - 124, 5, QString::fromUtf8("Apresentação: ") + apres, rot);

    // The height is provisional; it is set from y once the last field has been placed.
    Band& t = r.addBand(BandType::Title, 10);
    y = 0;
    // Captures y by reference, so each field lands on the current line and linha moves all the
    // later ones down. A line is 4.5, a label of 4 and a gap of 0.5.
    const auto campo = [&](double x, double w, const QString& rotulo, const QString& valor) {
        t.addLabel(x, y, w, 4, rotulo + QStringLiteral(" ") + valor, txt);
    };
    const auto linha = [&] { y += 4.5; };
    campo(0, 40, QStringLiteral("O.E"), rasTx(emp, "ORGCOMP"));
    campo(40, 35, QString::fromUtf8("ESFERA: PÚBLICO"), QString());
    campo(75, 45, QString::fromUtf8("APRESENTAÇÃO"), apresentacao);
    campo(120, L - 120, QStringLiteral("DATA:"), rasDia(rasData(aih, "AIH_DT_EMISS")));
    linha();
    campo(0, 50, QStringLiteral("Num AIH: "), rasTx(aih, "AIH_NUM_AIH"));
    campo(50, 40, QStringLiteral("Tipo:"), espelho::identificacao(rasTx(aih, "AIH_IDENT")));
    campo(90, 40, QString::fromUtf8("Apresentação:"), apresentacao);
    campo(130, L - 130, QString::fromUtf8("Data Autorização:"), rasDia(rasData(aih, "AIH_DT_EMISS")));
    linha();
    t.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    y += 1;
    campo(0, 75, QStringLiteral("Especialidade:"), espelho::clinica(rasTx(aih, "AIH_CLINICA")));
    campo(75, 55, QString::fromUtf8("Orgão Emissor:"), rasTx(emp, "ORGCOMP"));
    // A ward or bed set on the object takes the place of the one in the AIH record; the same holds
    // for the bed below.
    campo(130, 30, QStringLiteral("Enf:"), w_Ala.isEmpty() ? rasTx(aih, "AIH_ENFER") : w_Ala);
    campo(160, L - 160, QStringLiteral("Leito:"), w_Leito.isEmpty() ? rasTx(aih, "AIH_LEITO") : w_Leito);
    linha();
    campo(0, 50, QStringLiteral("Doc autorizador: "), rasTx(aih, "AIH_DOC_MED_AUTORIZADOR"));
    campo(50, 45, QStringLiteral("Doc med resp:"), rasTx(aih, "AIH_DOC_MED_RESP"));
    campo(95, 50, QStringLiteral("Doc diretor clinico:"), rasTx(aih, "AIH_DOC_DIR_CLINICO"));
    campo(145, L - 145, QString::fromUtf8("Doc médico solic:"), rasTx(aih, "AIH_DOC_MED_SOLIC"));
    linha();
    campo(0, 35, QStringLiteral("CNES:"), rasTx(emp, "CNES"));
    campo(35, 45, QStringLiteral("CNS:"), rasTx(cps, "MATRICULA"));
    campo(80, 85, QStringLiteral("Nome:"), rasTx(cps, "A_NOME"));
    campo(165, L - 165, QString::fromUtf8("Prontuário:"), rasTx(cps, "CODIGOPAC"));
    linha();
    campo(0, 30, QStringLiteral("Data Nasc:"), rasDia(rasData(cps, "NASC")));
    campo(30, 15, QStringLiteral("Sexo:"), rasTx(cps, "SEXO"));
    // Any code but "010" falls under other nationalities, and so does a blank one.
    campo(45, 50, QStringLiteral("Nacionalidade:"),
          rasTx(cps, "NACIONALIDADE") == QLatin1String("010") ? QStringLiteral("010-BRASIL") : QStringLiteral("OUTRAS NACIONALIDADES"));
    campo(95, 50, QStringLiteral("Tipo Doc: "), espelho::tipoDocumento(rasTx(aih, "AIH_PAC_TIPO_DOC")));
    campo(145, L - 145, QStringLiteral("Doc:"), rasTx(aih, "AIH_PAC_DOC"));
    linha();
    campo(0, L / 2, QString::fromUtf8("Responsável pac:"), rasTx(cps, "SEGURADO"));
    campo(L / 2, L / 2, QString::fromUtf8("Nome da Mãe"), rasTx(cps, "MAE"));
    linha();
    campo(0, L, QString::fromUtf8("Endereço:"), endereco);
    linha();
    campo(0, 55, QStringLiteral("Municipio: "), rasTx(cps, "CIDADE"));
    campo(55, 15, QStringLiteral("UF:"), rasTx(cps, "UF"));
    campo(70, 35, QStringLiteral("Telefone: "), rasTx(cps, "TELEFONE"));
    // Only "1" prints "Sim"; a blank field or a missing AIH record prints "Não".
    campo(105, 40, QString::fromUtf8("Mudança de Proc ?: "),
          rasTx(aih, "AIH_MUDANCA_PROC") == QLatin1String("1") ? QStringLiteral("Sim") : QString::fromUtf8("Não"));
    campo(145, L - 145, QString::fromUtf8("Raça/Cor:"), rasTx(aih, "AIH_PAC_RACA_COR"));
    linha();
    campo(0, L, QStringLiteral("Procedimento Solicitado:"), solicitado);
    linha();
    campo(0, L, QStringLiteral("Procedimento Realizado:"), realizado);
    linha();
    campo(0, L / 2, QStringLiteral("Diag Principal:"), rasTx(aih, "AIH_CID_PRI") + QStringLiteral(" ") + rasCid(rasTx(aih, "AIH_CID_PRI")));
    campo(L / 2, L / 2, QString::fromUtf8("Diag secundário:"), rasTx(aih, "AIH_CID_C_ASS") + QStringLiteral(" ") + rasCid(rasTx(aih, "AIH_CID_C_ASS")));
    linha();
    campo(0, 50, QStringLiteral("Complementar:"), QString());
    campo(50, 50, QStringLiteral("Causa do Obito:"), rasTx(cps, "CIDOBITO"));
    campo(100, L - 100, QStringLiteral("Modalidade:"), rasTx(aih, "AIH_MODALIDADE"));
    linha();
    campo(0, 45, QStringLiteral("Carater atendimento:"), espelho::carater(rasTx(aih, "AIH_CAR_INT")).left(20));
    campo(45, 40, QString::fromUtf8("Data internação:"), rasDia(internacao));
    campo(85, 35, QStringLiteral("Data Saida:"), rasDia(saida));
    campo(120, 55, QStringLiteral("Mot saida:"), espelho::motivoSaida(rasTx(aih, "AIH_MOT_COB")).left(30));
    campo(175, L - 175, QString::fromUtf8("Permanência:"), permanencia);
    linha();
    campo(0, 50, QString::fromUtf8("Liberação SISAIH01:"), QString());
    campo(50, 60, QStringLiteral("AIH Anterior:"), rasTx(aih, "AIH_AIH_ANT"));
    campo(110, L - 110, QStringLiteral("AIH Posterior:"), rasTx(aih, "AIH_AIH_POS"));
    linha();
    campo(0, 30, QString::fromUtf8("Número de Nascidos"), QString());
    campo(30, 35, QString::fromUtf8("N° Nascidos Vivos:"), rasTx(aih, "AIH_N_VIVOS"));
    campo(65, 35, QString::fromUtf8("N° Nascidos Mortos:"), rasTx(aih, "AIH_N_MORTOS"));
    campo(100, 30, QString::fromUtf8("N° PréNatal:"), rasTx(aih, "AIH_PRE_NATAL"));
    linha();
    campo(0, 30, QString::fromUtf8("Número de Saídas"), QString());
    campo(30, 35, QString::fromUtf8("N° Altas:"), rasTx(aih, "AIH_QT_SAI_ALTA"));
    campo(65, 35, QString::fromUtf8("N° Transf:"), rasTx(aih, "AIH_QT_SAI_TRANSF"));
    campo(100, 30, QString::fromUtf8("N° Óbitos:"), rasTx(aih, "AIH_QT_SAI_OBITO"));
    linha();
    campo(0, L, QString::fromUtf8("Causas Externas (Acidente ou Violência):"), QString());
    linha();
    campo(0, 50, QStringLiteral("CNPJ Empregador: "), rasTx(aih, "AIH_CNPJ_EMPR"));
    campo(50, 40, QStringLiteral("CNAER:"), rasTx(aih, "AIH_CNAER"));
    campo(90, 50, QString::fromUtf8("Vínculo Previdência:"), rasTx(aih, "AIH_VINC_PREV"));
    campo(140, L - 140, QStringLiteral("CBOR:"), rasTx(aih, "AIH_CBOR"));
    linha();
    // On a SUS account the professional column carries the public-funds notice.
    if (rasTx(cps, "FROMCONVENIO") == QLatin1String("10"))
        t.addLabel(0, y, L, 4, QString::fromUtf8("Esta conta deverá ser paga com recursos públicos"), rot);
    // The space is kept whether or not the notice was printed, so the item headings stay at the
    // same height on every sheet.
    y += 5;
    // These positions are repeated by the procedure lines further down. A column moved here has to
    // be moved there too, or the values no longer stand under their headings.
    const auto colunas = [&](Band& b, double yy) {
        b.addLabel(0, yy, 9, 4, QStringLiteral("Item"), rot);
        b.addLabel(9, yy, 24, 4, QStringLiteral("Codigo"), rot);
        b.addLabel(33, yy, 62, 4, QString::fromUtf8("Descrição"), rot);
        b.addLabel(95, yy, 10, 4, QStringLiteral("Qtde"), rot).setAlign(Align::Right);
        b.addLabel(107, yy, 42, 4, QStringLiteral("Profissional"), rot);
        b.addLabel(149, yy, 18, 4, QStringLiteral("Valor"), rot).setAlign(Align::Right);
        b.addLabel(168, yy, 16, 4, QStringLiteral("CNS"), rot);
        b.addLabel(184, yy, L - 184, 4, QStringLiteral("CBO"), rot);
    };
    t.addLabel(9, y, 86, 4, QStringLiteral("Procedimento"), rot);
    y += 4;
    colunas(t, y);
    y += 5;
    // y now lies past the column headings, so the band covers all that was placed on it.
    t.height = y;

    // The lines are read before the layout: one band of the summary holds them,
    // each with its counter, the background alternating from grey.
    int item = 0;
    const QColor cinza(230, 230, 230);
    Band& corpo = r.addBand(BandType::Summary, 10);
    corpo.autoStretch = true;
    y = 0;
    // Reads the current item, so it has to be called after the counter goes up. Odd items get the
    // grey rectangle and even ones none; h is the full height of the line, 4.5 for a procedure and
    // 9 for a material.
    const auto fundo = [&](double yy, double h) {
        if (item % 2 == 0) return;
        ShapeItem& s = corpo.addShape(0, yy, L, h, ShapeType::Rectangle);
        s.background = cinza;
        s.color = cinza;
    };
    for (const espelho::Linha& l : procs) {
        ++item;
        fundo(y, 4.5);
        corpo.addLabel(0, y, 9, 4, QString::number(item), txt);
        corpo.addLabel(9, y, 24, 4, l.grupo + l.codigo, txt);
        corpo.addLabel(33, y, 62, 4, l.nome.left(45), txt);
        // The default number format drops needless decimals, so 2 prints as "2" and 1.5 as "1,5".
        // Values ask for two fixed decimals instead: 1234.5 prints as "1.234,50".
        corpo.addLabel(95, y, 10, 4, br.toString(l.quantidade), txt).setAlign(Align::Right);
        corpo.addLabel(107, y, 42, 4, l.medico.left(28), txt);
        corpo.addLabel(149, y, 18, 4, br.toString(l.valor, 'f', 2), txt).setAlign(Align::Right);
        corpo.addLabel(168, y, 16, 4, l.cns, txt);
        corpo.addLabel(184, y, L - 184, 4, l.cbo, txt);
        y += 4.5;
    }
    const QString obs = rasTx(cps, "OBSCPS").trimmed();
    // Without remarks neither the label nor its space is added, and the materials section moves
    // up.
    if (!obs.isEmpty()) {
        y += 1;
        corpo.addLabel(0, y, L, 4, QString::fromUtf8("Observações: ") + obs, txt);
        y += 5;
    }
    y += 2;
    corpo.addLabel(0, y, L, 4, QStringLiteral("DADOS DE OPME"), rot);
    y += 4.5;
    corpo.addLabel(0, y, 9, 4, QStringLiteral("Item"), rot);
    corpo.addLabel(9, y, 24, 4, QStringLiteral("Codigo"), rot);
    corpo.addLabel(33, y, 62, 4, QString::fromUtf8("Descrição"), rot);
    corpo.addLabel(95, y, 10, 4, QStringLiteral("Qtde"), rot).setAlign(Align::Right);
    corpo.addLabel(107, y, 24, 4, QStringLiteral("CNPJ Fornec."), rot);
    corpo.addLabel(131, y, 18, 4, QStringLiteral("Valor"), rot).setAlign(Align::Right);
    corpo.addLabel(151, y, L - 151, 4, QStringLiteral("Registro Anvisa"), rot);
    y += 4.5;
    // The materials table has a second row of headings, because each material takes two rows of
    // 4.5. The manufacturer's CNPJ is printed at y + 4.5, under the supplier's.
    corpo.addLabel(33, y, 30, 4, QStringLiteral("Lote"), rot);
    corpo.addLabel(63, y, 30, 4, QStringLiteral("Serie"), rot);
    corpo.addLabel(107, y, 30, 4, QStringLiteral("CNPJ Fabric."), rot);
    y += 4.5;
    for (const espelho::Linha& l : mats) {
        ++item;
        fundo(y, 9);
        corpo.addLabel(0, y, 9, 4, QString::number(item), txt);
        corpo.addLabel(9, y, 24, 4, l.grupo + l.codigo, txt);
        corpo.addLabel(33, y, 62, 4, l.nome.left(45), txt);
        corpo.addLabel(95, y, 10, 4, br.toString(l.quantidade), txt).setAlign(Align::Right);
        corpo.addLabel(107, y, 24, 4, l.cnpjFornecedor, txt);
        corpo.addLabel(131, y, 18, 4, br.toString(l.valor, 'f', 2), txt).setAlign(Align::Right);
        corpo.addLabel(151, y, L - 151, 4, l.anvisa, txt);
        corpo.addLabel(107, y + 4.5, 30, 4, l.cnpjFabricante, txt);
        y += 9;
    }
    y += 2;
    corpo.addLabel(0, y, L, 4, QString::fromUtf8("CID SECUNDÁRIO"), rot);
    y += 4.5;
    corpo.addLabel(0, y, 40, 4, QStringLiteral("Caracteristica"), rot);
    corpo.addLabel(40, y, L - 40, 4, QString::fromUtf8("Descrição"), rot);
    y += 4.5;
    {
        db::Query cids(SGBD()->Fatura, SGBD()->TransFatura);
        // The description comes from a subselect limited to one row, not from a join. A CID
        // repeated in the catalogue therefore does not repeat the line, and one missing from it is
        // still listed with its code.
        cids.setSql(QStringLiteral("SELECT C5.CID10, (SELECT FIRST 1 D.DESCR FROM CID D WHERE D.CID10 = C5.CID10) AS DESCR FROM CPS5 C5 "
                                   "WHERE C5.CODIGOCPS = :CODIGOCPS ORDER BY C5.SEQUENCIA"));
        cids.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
        cids.open();
        for (; !cids.eof(); cids.next()) {
            corpo.addLabel(0, y, 40, 4, QStringLiteral("ADIQUIRIDO"), txt);
            corpo.addLabel(40, y, L - 40, 4, db::columnText(&cids, "CID10") + QStringLiteral(" ") + db::columnText(&cids, "DESCR"), txt);
            y += 4.5;
        }
    }
    y += 2;
    corpo.addLabel(L - 70, y, 70, 5, QStringLiteral("Total: ") + br.toString(espelho::total(procs, mats), 'f', 2), titulo).setAlign(Align::Right);
    // The total's label is 5 high, so this closes the band 1 below it. The height can only be
    // known here, after the last variable list.
    corpo.height = y + 6;

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The user's nickname is preferred, and the full name is printed when there is none.
    const QString apelido = impressao::texto(DadosUsuarios()->Vendedor, "APELIDO");
    rodape.addLabel(0, 1, 60, 4, QStringLiteral("Atendente: ") + (apelido.isEmpty() ? impressao::texto(DadosUsuarios()->Vendedor, "A_NOME") : apelido),
                    pequena);
    rodape.addSystemData(60, 1, 25, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(86, 1, 22, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(109, 1, 18, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(128, 1, 50, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rodape.addLabel(L - 25, 1, 25, 4, QStringLiteral("Rascunho_AIH"), pequena).setAlign(Align::Right);
    // The layout comes last because the heights of the title and summary bands are final only now.
    return r.layout();
}
