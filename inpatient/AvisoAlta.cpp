/*
 * Builds the printed discharge notice of an attendance in two layouts, the plain notice and one
 * that also lists the account's procedures with their total. Documento reads the SegundoAvisoAlta
 * parameter, picks one of the two report classes and passes it the main procedure code; both
 * classes end in avisoAltaDocumento, which differs between them by a flag and an identifier. That
 * function loads single rows into maps through avisoAltaLinha, places the labels by hand with a
 * running vertical position and lays the report out before returning. leitoNaAlta, totalConta and
 * textoMotivo supply the bed, the account total and the reason text.
 */
#include "inpatient/AvisoAlta.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "data/Parametros.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// Returns the first row of the query as a map keyed by column name or alias in upper case, so
// lookups have to use upper-case names. No row gives an empty map, which callers test with
// isEmpty(). If two columns share a name the later one replaces the earlier, hence the aliases in
// the statements below.
QVariantMap avisoAltaLinha(const QStringList& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap m;
    if (q.isEmpty()) return m;
    for (int i = 0; i < q.fieldCount(); ++i) m.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return m;
}

// A column missing from the map goes in as empty text, so rows that were not found need no special
// case at the call sites. The column name is passed along with the trimmed text to TextoImpresso.
QString avisoAltaTx(const QVariantMap& m, const char* nome)
{
    return core::TextoImpresso(QLatin1String(nome), m.value(QLatin1String(nome)).toString().trimmed());
}

// A null or unreadable date prints as nothing rather than as a placeholder.
QString avisoAltaDia(const QVariant& v)
{
    const QDateTime d = v.toDateTime();
    return v.isNull() || !d.isValid() ? QString() : d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The column may arrive as a plain time or as a date and time. QVariant does not convert a QTime
// to a QDateTime, so the type is tested first; without that, plain times would print blank. The
// format is 24-hour, without seconds.
QString avisoAltaHora(const QVariant& v)
{
    if (v.isNull()) return {};
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// Brazilian notation with two decimals whatever the machine's locale: 1234.5 becomes "1.234,50".
QString avisoAltaValor(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// Rounds one account line to cents: 3 x 1.234 = 3.702, times 100 is 370.2, rounded to 370, giving
// 3.70. The printed rows and totalConta both go through here, so the rows add up to the total
// shown.
double avisoAltaLinhaTotal(double quantidade, double valor) { return std::round(quantidade * valor * 100.0) / 100.0; }

// Both layouts: the notice, and with `itens` the account's procedures.
report::Document avisoAltaDocumento(qint64 cps, const QString& principal, bool itens, const QString& identificador)
{
    using namespace report;
    // The insurer's A_NOME is aliased to CONVENIO because the patient's A_NOME is in the same row
    // and would otherwise be overwritten in the map. The LEFT JOIN keeps attendances without an
    // insurer row, while the INNER JOIN means that an attendance without a patient row is treated
    // as not found.
    const QVariantMap c = avisoAltaLinha(
        {QStringLiteral("SELECT C.CODIGOCPS, C.CODIGOPAC, C.A_DATAFAT, C.A_HORA, C.DATASAIDA, C.HORASAIDA, C.MOTIVO, C.TIPOALTATISS,"),
         QStringLiteral("C.MEDRESP, C.A_CID, C.AUTORIZA, C.MATRICULA, C.CODIGOPLA, C.OBSCPS, C.EVOL_ALTA_ENF,"),
         QStringLiteral("P.A_NOME, P.NASC, P.SEXO, P.SEGURADO, P.TELEFONE, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CIDADE, P.UF,"),
         QStringLiteral("P.NATURALIDADE, P.IDENTIDADE, P.TRABALHO, P.PRONTUARIO, V.A_NOME AS CONVENIO, V.CODCRED, V.FROMCONVENIO"),
         QStringLiteral("FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
         QStringLiteral("LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :C")},
        {{QStringLiteral("C"), cps}});
    // An attendance that is not found yields an empty document; nothing is laid out.
    if (c.isEmpty()) return {};
    const QVariantMap alta = avisoAltaLinha({QStringLiteral("SELECT FIRST 1 PLANO, CONDICAO, DIAGNOSTICO FROM ALTA WHERE CODIGOCPS = :C")},
                                            {{QStringLiteral("C"), cps}});
    const QVariantMap medico = avisoAltaLinha({QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :M")},
                                              {{QStringLiteral("M"), c.value(QStringLiteral("MEDRESP")).toInt()}});
    const QVariantMap cid = avisoAltaLinha({QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :C")}, {{QStringLiteral("C"), avisoAltaTx(c, "A_CID")}});
    const QString tiss = avisoAltaTx(c, "TIPOALTATISS");
    // A blank discharge reason skips the query and leaves the map empty, which the plain notice
    // tests later to drop the "Motivo: " prefix.
    const QVariantMap motivoTiss =
        tiss.isEmpty() ? QVariantMap()
                       : avisoAltaLinha({QStringLiteral("SELECT DESCRICAO FROM TISS114 WHERE CODIGO = :C")}, {{QStringLiteral("C"), tiss}});
    // There is no ORDER BY, so when several services carry the same code the name is that of
    // whichever row the server returns first.
    const QVariantMap servico = principal.trimmed().isEmpty()
                                    ? QVariantMap()
                                    : avisoAltaLinha({QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE A_CODAMB = :C")},
                                                     {{QStringLiteral("C"), principal.trimmed()}});
    const QVariantMap aih = avisoAltaLinha({QStringLiteral("SELECT FIRST 1 AIH_NUM_AIH FROM CPSSUSAIH WHERE CODIGOCPS = :C")},
                                           {{QStringLiteral("C"), cps}});
    const QDate saida = c.value(QStringLiteral("DATASAIDA")).toDateTime().date();
    const QVariant horaSaida = c.value(QStringLiteral("HORASAIDA"));
    // Same type test as in avisoAltaHora, since the bed lookup needs a QTime from either kind of
    // column.
    const QTime hora = horaSaida.typeId() == QMetaType::QTime ? horaSaida.toTime() : horaSaida.toDateTime().time();
    const avisoalta::LeitoAlta leito = avisoalta::leitoNaAlta(cps, saida, hora);
    const QDate nasc = c.value(QStringLiteral("NASC")).toDateTime().date();
    const QDate entrada = c.value(QStringLiteral("A_DATAFAT")).toDateTime().date();
    const bool publico = c.value(QStringLiteral("FROMCONVENIO")).toInt() == 10;

    Report r;
    r.title = QStringLiteral("Informe de Alta Hospitalar");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font titulo(QStringLiteral("Arial"), 13, true);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font normal(QStringLiteral("Arial"), 8);

    // The company heading shares this band with fixed positions below it: title at 25, attendance,
    // date and time at 33, and the public-funds line from 38 to 43, just inside the height of 44.
    // Moving one of them down means raising the height too.
    Band& cab = r.addBand(BandType::Title, 44);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 7, QStringLiteral("Informe de Alta Hospitalar"), titulo).align = Align::Center;
    cab.addLabel(0, 33, 60, 5, QStringLiteral("Atendimento: ") + avisoAltaTx(c, "CODIGOCPS"), negrito);
    cab.addLabel(60, 33, 60, 5, QStringLiteral("Data da Alta: ") + avisoAltaDia(c.value(QStringLiteral("DATASAIDA"))), negrito);
    cab.addLabel(120, 33, 60, 5, QStringLiteral("Hora da Alta: ") + avisoAltaHora(horaSaida), negrito);
    if (publico) cab.addLabel(0, 38, L, 5, QStringLiteral("Esta conta deverá ser paga com recursos públicos"), negrito);

    // Label and value pairs, three to a line.
    Band& det = r.addBand(BandType::Detail, 10);
    det.autoStretch = true;
    // Running vertical position inside the detail band. The helpers below capture it by reference
    // and advance it, so the order of the calls is the order on paper.
    double y = 0;
    const auto secao = [&](const QString& nome) {
        det.addLabel(0, y, L, 5, nome, Font(QStringLiteral("Arial"), 9, true));
        y += 5;
    };
    // Splits the body width evenly among the pairs given: with a width of 190, three pairs get
    // about 63.3 each and a single pair gets the whole line. Wrapping is off because y advances by
    // a fixed 4.5 and a second line of text would run into the next row.
    const auto linha = [&](std::initializer_list<std::pair<QString, QString>> pares) {
        double x = 0;
        const double w = L / static_cast<double>(pares.size());
        for (const auto& [rotulo, valor] : pares) {
            Item& i = det.addLabel(x, y, w, 4.5, rotulo + QLatin1Char(' ') + valor, normal);
            i.wordWrap = false;
            x += w;
        }
        y += 4.5;
    };
    secao(QStringLiteral(" Paciente "));
    linha({{QStringLiteral("Registro:"), avisoAltaTx(c, "CODIGOPAC")},
           {QStringLiteral("Nome:"), avisoAltaTx(c, "A_NOME")}});
    // The age is the one at admission, not today's, and stays blank unless both the birth and the
    // admission dates are valid.
    linha({{QStringLiteral("Nasc:"), avisoAltaDia(c.value(QStringLiteral("NASC")))},
           {QStringLiteral("Idade:"), nasc.isValid() && entrada.isValid() ? QString::number(core::CalculaIdade(nasc, entrada)) : QString()},
           {QStringLiteral("Sexo:"), avisoAltaTx(c, "SEXO")}});
    linha({{itens ? QStringLiteral("Responsável:") : QStringLiteral("Segurado:"), avisoAltaTx(c, "SEGURADO")},
           {QStringLiteral("Telefone:"), avisoAltaTx(c, "TELEFONE")},
           {QStringLiteral("Natural:"), avisoAltaTx(c, "NATURALIDADE")}});
    linha({{QStringLiteral("Endereço:"), avisoAltaTx(c, "ENDERECO") + QStringLiteral(", ") + avisoAltaTx(c, "NUMERO") + QStringLiteral(", ") +
                                             avisoAltaTx(c, "BAIRRO") + QStringLiteral(" - ") + avisoAltaTx(c, "CIDADE") + QLatin1Char('/') +
                                             avisoAltaTx(c, "UF")}});
    secao(QStringLiteral(" Documento "));
    linha({{itens ? QStringLiteral("CNS:") : QStringLiteral("Matrícula:"), avisoAltaTx(c, "MATRICULA")},
           {QStringLiteral("Doc. Identidade:"), avisoAltaTx(c, "IDENTIDADE")},
           {QStringLiteral("Trabalho:"), avisoAltaTx(c, "TRABALHO")}});
    secao(QStringLiteral(" Convênio "));
    linha({{QStringLiteral("Convênio:"), avisoAltaTx(c, "CONVENIO")},
           {QStringLiteral("Cód. de Credenciamento:"), avisoAltaTx(c, "CODCRED")},
           {QStringLiteral("Tipo de Atendimento:"), avisoAltaTx(c, "CODIGOPLA")}});
    secao(QStringLiteral("  Informações da Internação "));
    // The doctor's line grows piece by piece, as name, " - CRM:" and number, "/" and state, so a
    // missing column leaves out its separator as well.
    QString medicoResp = avisoAltaTx(medico, "A_NOME");
    if (!avisoAltaTx(medico, "A_CREMEB").isEmpty()) medicoResp += QStringLiteral(" - CRM:") + avisoAltaTx(medico, "A_CREMEB");
    if (!avisoAltaTx(medico, "UFCREMEB").isEmpty()) medicoResp += QLatin1Char('/') + avisoAltaTx(medico, "UFCREMEB");
    // A CPSSUSAIH row takes precedence, and the test is on the row and not on its number; AUTORIZA
    // is used when there is no such row. When the resulting number is blank, its caption is
    // dropped below.
    const QString numeroAih = !aih.isEmpty() ? avisoAltaTx(aih, "AIH_NUM_AIH") : avisoAltaTx(c, "AUTORIZA");
    linha({{itens ? QStringLiteral("Internado em:") : QStringLiteral("Data da Internação:"), avisoAltaDia(c.value(QStringLiteral("A_DATAFAT")))},
           {QStringLiteral("Hora:"), avisoAltaHora(c.value(QStringLiteral("A_HORA")))},
           {numeroAih.isEmpty() ? QString() : QStringLiteral("AIH:"), numeroAih}});
    linha({{QStringLiteral("Ala:"), leito.ala}, {QStringLiteral("Leito:"), leito.leito}});
    linha({{QStringLiteral("Médico Responsável:"), medicoResp}});
    linha({{QStringLiteral("CID:"), avisoAltaTx(c, "A_CID") + QLatin1Char(' ') + avisoAltaTx(cid, "DESCR")}});
    // The layouts show the same two facts, the TISS reason and the MOTIVO text, under different
    // captions and in opposite order.
    if (itens)
        linha({{QStringLiteral("Motivo de Alta:"), avisoAltaTx(motivoTiss, "DESCRICAO")},
               {QStringLiteral("Tipo de Alta:"), avisoalta::textoMotivo(avisoAltaTx(c, "MOTIVO"))}});
    else
        linha({{QStringLiteral("Tipo de Movimentação por Alta:"), avisoalta::textoMotivo(avisoAltaTx(c, "MOTIVO"))},
               {QStringLiteral("Alta"), motivoTiss.isEmpty() ? QString() : QStringLiteral("Motivo: ") + avisoAltaTx(motivoTiss, "DESCRICAO")}});
    linha({{QStringLiteral("Cod.do Proced. Principal"), principal.trimmed() + QLatin1Char(' ') + avisoAltaTx(servico, "A_NOME")}});
    // Adds a section heading and a memo holding the plain text of contents that may be stored as
    // RTF. y advances by 6 for a memo of nominal height 5; longer texts rely on the band's
    // autoStretch.
    const auto texto = [&](const QString& nome, const QString& conteudo) {
        secao(nome);
        Item& m = det.addMemo(0, y, L, 5, text::plainTextOf(conteudo));
        m.font = normal;
        y += 6;
    };
    texto(QStringLiteral(" Diagnostico da Alta"), avisoAltaTx(alta, itens ? "CONDICAO" : "DIAGNOSTICO"));
    texto(QStringLiteral(" Orientações após a Alta Hospitalar  "), avisoAltaTx(alta, "PLANO"));
    // The nursing text is read straight from the map, so unlike the other fields it is neither
    // trimmed nor passed through TextoImpresso.
    if (!itens) texto(QStringLiteral(" Evolução de Enfermagem "), c.value(QStringLiteral("EVOL_ALTA_ENF")).toString());
    // The height is known only now that all lines are placed; the 10 given at creation was
    // provisional.
    det.height = y;

    // Declared outside the `if` because the band keeps a pointer to this query and the column
    // expressions keep references to it. It has to stay alive until r.layout() has run at the end
    // of the function.
    db::Query itensConta(SGBD()->Fatura, SGBD()->TransFatura);
    double total = 0;
    if (itens) {
        itensConta.setSql(QStringList{QStringLiteral("SELECT CPS2.CODIGOAMB, SERVICOS.GRUPOSUS, SERVICOS.A_NOME, CPS2.DATA, CPS2.QUANTIDADE, CPS2.VALOR"),
                                      QStringLiteral("FROM CPS2 INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = CPS2.CODIGOSERV)"),
                                      QStringLiteral("WHERE CPS2.CODIGOCPS2 = :CODIGOCPS ORDER BY CPS2.INDICE")});
        itensConta.setParam(QStringLiteral("CODIGOCPS"), cps);
        itensConta.open();
        // The total comes from a query of its own, which leaves the cursor of itensConta untouched
        // for the layout.
        total = avisoalta::totalConta(cps);
        Band& sub = r.addSubDetail(5, &itensConta);
        // A long description takes more lines; the row grows under it.
        sub.autoStretch = true;
        Band& cabItens = r.addSubDetailHeader(sub, 6);
        // A caption of two lines grows the heading under it.
        cabItens.autoStretch = true;
        // The columns sit edge to edge and add up to 190, the A4 width of 210 less the two side
        // margins of 10. The row fields below repeat the same positions and widths, so a change
        // here has to be made there too.
        const struct {
            double x, w;
            const char* texto;
        } colunas[] = {{0, 10, "Item"},      {10, 80, "Descrição do Serviço / Procedimento"}, {90, 22, "Data de Realização"},
                       {112, 28, "Código do Serviço"}, {140, 14, "Qtde Execut."}, {154, 18, "Unitário"}, {172, 18, "Total dos Itens"}};
        for (const auto& col : colunas) cabItens.addLabel(col.x, 0, col.w, 6, QString::fromUtf8(col.texto), negrito).wordWrap = true;
        // Row counter owned by the expression that uses it. It is raised before it is read, so the
        // first row prints 1, and the numbering depends on the expression being evaluated once per
        // row.
        auto numero = std::make_shared<int>(0);
        sub.addExpression(0, 0, 10, 5, [numero] { return QString::number(++*numero); }).font = normal;
        sub.addDbText(10, 0, 80, 5, QStringLiteral("A_NOME")).font = normal;
        sub.addExpression(90, 0, 22, 5, [&itensConta] { return avisoAltaDia(itensConta.fieldByName(QStringLiteral("DATA"))->value()); }).font = normal;
        sub.addExpression(112, 0, 28, 5, [&itensConta] {
               return itensConta.fieldByName(QStringLiteral("GRUPOSUS"))->asString().trimmed() + QLatin1Char(' ') +
                      itensConta.fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed();
           }).font = normal;
        sub.addDbText(140, 0, 14, 5, QStringLiteral("QUANTIDADE")).font = normal;
        sub.addExpression(154, 0, 18, 5, [&itensConta] { return avisoAltaValor(itensConta.fieldByName(QStringLiteral("VALOR"))->asFloat()); })
            .setAlign(Align::Right).font = normal;
        // Uses the rounding helper instead of a bare product, so that each printed line matches
        // what totalConta adds.
        sub.addExpression(172, 0, 18, 5, [&itensConta] {
               return avisoAltaValor(avisoAltaLinhaTotal(itensConta.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat(),
                                                         itensConta.fieldByName(QStringLiteral("VALOR"))->asFloat()));
           }).setAlign(Align::Right).font = normal;
    }

    Band& fim = r.addBand(BandType::Summary, itens ? 26 : 18);
    double yf = 2;
    if (itens) {
        if (!avisoAltaTx(c, "OBSCPS").isEmpty()) {
            fim.addLabel(0, yf, L, 4.5, QStringLiteral("Observações:"), negrito);
            fim.addLabel(0, yf + 4.5, L, 4.5, avisoAltaTx(c, "OBSCPS"), normal);
        }
        // Advances even when there are no remarks, so the account total stands at the same height,
        // 12, on each printed form.
        yf += 10;
        fim.addLabel(L - 80, yf, 40, 5, QStringLiteral("Total da Conta:"), negrito);
        fim.addLabel(L - 40, yf, 40, 5, avisoAltaValor(total), negrito).align = Align::Right;
        yf += 6;
    }
    // Signature line of width 90 centred on the page: with a body width of 190 it runs from 50 to
    // 140. Its caption uses the same left edge and width.
    fim.addShape(L / 2 - 45, yf + 6, 90, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(L / 2 - 45, yf + 7, 90, 4, QStringLiteral("Paciente ou Responsável"), normal).align = Align::Center;

    // The footer has to be in the report before layout() builds the pages.
    internacao::rodape(r, identificador, true, true);
    report::Document doc = r.layout();
    return doc;
}

}  // namespace

namespace avisoalta {

// Finds the ward and bed the patient left from. The first query takes the latest bed period begun
// on or before the discharge day; if it began on an earlier day, it is the answer. If it began on
// the discharge day itself, a second query also compares the time. With a discharge at 10:30 and
// periods begun that day at 09:15 and 14:00, the first query finds 14:00 and the second corrects
// it to 09:15.
LeitoAlta leitoNaAlta(qint64 atendimento, const QDate& saida, const QTime& hora)
{
    // Common head of both queries, so the two results carry the same ALA and LEITO aliases. The
    // INNER JOINs leave out periods whose ward or bed row does not exist.
    const QStringList inicio{QStringLiteral("SELECT FIRST 1 I.DATA, ALAS.A_NOME AS ALA, LEITOS.A_NOME AS LEITO FROM INTER4 I"),
                             QStringLiteral("INNER JOIN ALAS ON (ALAS.A_ALA = I.A_ALA) INNER JOIN LEITOS ON (LEITOS.LEITO = I.LEITO)")};
    // Without a discharge date the search runs up to today. The date found then differs from the
    // invalid `saida`, so the test below returns this row without looking at the time.
    const QVariantMap antes = avisoAltaLinha(inicio + QStringList{QStringLiteral("WHERE I.CODIGOINT = :C AND I.DATA <= :D"),
                                                                   QStringLiteral("ORDER BY I.DATA DESC, I.HORA DESC")},
                                             {{QStringLiteral("C"), atendimento}, {QStringLiteral("D"), saida.isValid() ? saida : QDate::currentDate()}});
    // No bed period at all is printed as an observation bed with a blank ward.
    if (antes.isEmpty()) return {QString(), QStringLiteral("Leito de Observação")};
    if (antes.value(QStringLiteral("DATA")).toDate() != saida) return {avisoAltaTx(antes, "ALA"), avisoAltaTx(antes, "LEITO")};
    // A period begun later on the discharge day is not where the patient left from.
    const QVariantMap noDia = avisoAltaLinha(inicio + QStringList{QStringLiteral("WHERE I.CODIGOINT = :C AND I.DATA = :D AND I.HORA <= :H"),
                                                                   QStringLiteral("ORDER BY I.DATA DESC, I.HORA DESC")},
                                             {{QStringLiteral("C"), atendimento},
                                              {QStringLiteral("D"), saida},
                                              {QStringLiteral("H"), QTime(hora.hour(), hora.minute(), 59)}});
    return {avisoAltaTx(noDia, "ALA"), avisoAltaTx(noDia, "LEITO")};
}

// Adds the account lines after rounding each one. Three lines of 3.702 count as 3.70 each and give
// 11.10, the sum of the printed rows, where rounding only at the end would give 11.11. The join to
// SERVICOS is the same as in the printed list, so a line without a service row is missing from
// both. An account without lines gives 0.
double totalConta(qint64 atendimento)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CPS2.QUANTIDADE, CPS2.VALOR FROM CPS2"),
                         QStringLiteral("INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = CPS2.CODIGOSERV) WHERE CPS2.CODIGOCPS2 = :C")});
    q.setParam(QStringLiteral("C"), atendimento);
    q.open();
    double total = 0;
    // The fields are read by position: 0 is the quantity and 1 the value, in the order of the
    // SELECT.
    for (; !q.eof(); q.next()) total += avisoAltaLinhaTotal(q.field(0)->asFloat(), q.field(1)->asFloat());
    // Removes the binary residue that adding many cent values leaves behind.
    return std::round(total * 100.0) / 100.0;
}

// Turns the one-digit reason code into its printed text; blank, longer or out-of-range codes such
// as "8" or "12" give an empty string.
QString textoMotivo(const QString& motivo)
{
    static const char* const textos[] = {"1 - Alta", "2 - Óbito", "3 - Transferência", "4 - Outros", "5 - Suspensas", "6 - A pedido",
                                         "7 - Internação"};
    const QString m = motivo.trimmed();
    // The size is checked first, so m[0] is not read from an empty string.
    if (m.size() != 1 || m[0] < QLatin1Char('1') || m[0] > QLatin1Char('7')) return {};
    // The digit is turned into a zero-based index: '7' - '1' = 6, the last entry. A new reason
    // needs both a new entry in the table and a higher upper limit in the test above.
    return QString::fromUtf8(textos[m[0].unicode() - '1']);
}

}  // namespace avisoalta

TRelAvisoAlta::TRelAvisoAlta(QObject* parent) : QObject(parent) {}
TRelAvisoAlta::~TRelAvisoAlta() = default;
// Plain notice, without the account's items. w_CodPrincipal has to be set beforehand; while it is
// blank, the main procedure line has no code or name.
report::Document TRelAvisoAlta::Documento(qint64 atendimento)
{
    return avisoAltaDocumento(atendimento, w_CodPrincipal, false, QStringLiteral("RelAvisoAlta"));
}

TFicha_Alta::TFicha_Alta(QObject* parent) : QObject(parent) {}
TFicha_Alta::~TFicha_Alta() = default;
// Layout with the account's items and total; it reads w_CodPrincipal in the same way.
report::Document TFicha_Alta::Documento(qint64 atendimento)
{
    return avisoAltaDocumento(atendimento, w_CodPrincipal, true, QStringLiteral("Ficha_Alta"));
}

namespace avisoalta {

report::Document Documento(qint64 atendimento, const QString& codPrincipal)
{
    // Only the exact value "S" selects the layout with items; any other value, a blank one
    // included, falls through to the plain notice.
    if (LeParametro(QStringLiteral("SegundoAvisoAlta")) == QLatin1String("S")) {
        TFicha_Alta ficha;
        ficha.w_CodPrincipal = codPrincipal;
        return ficha.Documento(atendimento);
    }
    TRelAvisoAlta aviso;
    aviso.w_CodPrincipal = codPrincipal;
    return aviso.Documento(atendimento);
}

}  // namespace avisoalta
