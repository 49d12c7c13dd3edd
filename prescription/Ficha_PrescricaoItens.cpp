/*
 * Lays out a whole prescription as a document: diet, solutions, medicines, the kit products to
 * dispense and the reasons for suspended medicines. SelecionaPrescricao() must come first, as
 * Documento() uses the stored number for its queries. The sections are sub-detail bands, each
 * driven by its own query, and their beforePrint functions write the text of the current row into
 * one reused label. Two shared values link the sections during layout: a running number, and a
 * list of reasons that the medicines fill and the summary prints. The function lays the report out
 * before returning, while the queries are still alive.
 */
#include "prescription/Ficha_PrescricaoItens.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "core/Datas.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "inpatient/AvisoAlta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

report::Font fichaItensFonte(double tamanho = 8, bool negrito = false) { return report::Font(QStringLiteral("Arial"), tamanho, negrito); }

// Returns the query already opened and owned by the caller. The bands keep just a plain pointer to
// it, so the caller has to hold the result until the layout is done. An empty parameter name skips
// the binding.
std::unique_ptr<db::Query> fichaItensConsulta(const QStringList& sql, const QString& parametro, const QVariant& valor)
{
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    q->setSql(sql);
    if (!parametro.isEmpty()) q->setParam(parametro, valor);
    q->open();
    return q;
}

QString fichaItensNomeUsuario(const QVariant& codigo)
{
    // A null, zero or negative code cannot name a user, so the database is not asked and the name
    // is empty.
    if (codigo.isNull() || codigo.toInt() <= 0) return QString();
    auto q = fichaItensConsulta({QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :C")}, QStringLiteral("C"), codigo.toInt());
    return receita::campo(q.get(), "A_NOME");
}

// A horizontal rule at the top of a solution or medicine row: on the first
// row, on a row followed by a row that starts an item, and on a last row
// that itself starts one (a row whose text begins with two blanks continues
// the item above it).
bool fichaItensRegua(db::Query* q, const char* campo)
{
    // Looked up by position because the next row is read with valueAt(), which takes a column
    // number.
    const int indice = q->fieldByName(QLatin1String(campo))->index();
    // Rows count from 0. Of four rows, row 0 returns at once, rows 1 and 2 look at the text of the
    // row after them, and row 3 looks at its own, because there is no row 4 to read.
    const int atual = q->recNo();
    const int total = q->recordCount();
    if (atual <= 0) return true;
    // The two leading blanks are themselves the mark of a continuation, so the text must not be
    // trimmed before this test.
    if (atual >= total - 1) return !q->fieldByName(QLatin1String(campo))->asString().startsWith(QLatin1String("  "));
    return !q->valueAt(atual + 1, indice).toString().startsWith(QLatin1String("  "));
}

}  // namespace

TFicha_PrescricaoItens::TFicha_PrescricaoItens(QObject* parent) : QObject(parent) {}
TFicha_PrescricaoItens::~TFicha_PrescricaoItens() = default;

// Only stores the number; the reading is done by Documento(), so the selection can be changed
// between two calls.
void TFicha_PrescricaoItens::SelecionaPrescricao(qint64 numero) { m_numero = numero; }

// Reads everything anew on each call. The order of the bands below is the order of the paper, and
// it matters: the numbering and the list of reasons depend on diet, solutions and medicines being
// laid out one after the other.
report::Document TFicha_PrescricaoItens::Documento()
{
    using namespace report;
    const QVariant chave = m_numero;
    // The INNER JOINs need the professional, the attendance and the patient to exist. If one is
    // missing there is no header row, which is why the user codes further down are read only after
    // testing isEmpty().
    auto nota = fichaItensConsulta(
        {QStringLiteral("SELECT N.A_NOTAMED, N.DATAHORA, N.A_MEDICOS, N.CODIGOCPS, N.USER1, N.USER2, N.DATAHORAVALIDADE, C.A_DATAFAT, C.CONVENIO, "
                        "P.A_NOME, P.NASC, M.A_NOME AS MEDICO, M.TITULOPRESC, M.TIPOCONSELHO"),
         QStringLiteral("FROM NOTAMED N INNER JOIN MEDICOS M ON (M.A_MEDICOS = N.A_MEDICOS)"),
         QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
         QStringLiteral("WHERE N.A_NOTAMED = :N")},
        QStringLiteral("N"), chave);
    auto dieta = fichaItensConsulta({QStringLiteral("SELECT DIETA FROM NOTAMEDDIETA WHERE PRESCRICAO = :N ORDER BY CODIGO")}, QStringLiteral("N"), chave);
    auto solucoes = fichaItensConsulta({QStringLiteral("SELECT SOLUCAO, APRESENTACAO, EQUIPO, LIVRO, QUANTIDADE, SUSPENSO, OBS FROM NOTAMED12"),
                                        QStringLiteral("WHERE PRESCRICAO = :N ORDER BY SEQUENCIA")},
                                       QStringLiteral("N"), chave);
    // Sorted by ORDEM and then SEQUENCIA, so that a continuation row stays below the item it
    // belongs to and the numbers follow the prescriber's order.
    auto medicamentos = fichaItensConsulta(
        {QStringLiteral("SELECT MEDICAMENT, POSOLOGIA, QUANTIDADE, VIA, DILUENTE, SENECESSARIO, A_KITS, SUSPENSO, SUSPENSO_DATA, SUSPENSO_JUSTIF, "
                        "SUSPENSO_USER, OBS FROM NOTAMED2"),
         QStringLiteral("WHERE A_NOTAMED = :N ORDER BY ORDEM, SEQUENCIA")},
        QStringLiteral("N"), chave);
    // The products of the kits, as needed-only items are not dispensed.
    auto itens = fichaItensConsulta(
        {QStringLiteral("SELECT PC2.CODIGO, M.A_NOME AS NOME, N2.POSOLOGIA, PC2.DISPENSAR, CAST(SUM(PC2.QUANTIDADE) AS INTEGER) AS QUANTIDADE"),
         QStringLiteral("FROM PACOTE2 PC2 INNER JOIN NOTAMED2 N2 ON (N2.A_KITS = PC2.PACOTE)"),
         QStringLiteral("INNER JOIN MATMED M ON (M.CODIGOMM = PC2.CODIGO)"),
         QStringLiteral("WHERE N2.A_NOTAMED = :N AND (N2.SENECESSARIO <> 'S')"),
         QStringLiteral("GROUP BY PC2.CODIGO, M.A_NOME, N2.POSOLOGIA, PC2.DISPENSAR"), QStringLiteral("ORDER BY 2")},
        QStringLiteral("N"), chave);

    // The time of writing serves twice: it is printed, and it picks the bed the patient had at
    // that moment.
    const QDateTime escrita = receita::campoData(nota.get(), "DATAHORA");
    // Section headings are shown unless the professional's TITULOPRESC is exactly "N"; an empty
    // value shows them.
    const bool cabecalhos = receita::campo(nota.get(), "TITULOPRESC") != QLatin1String("N");
    const QDate nasc = receita::campoData(nota.get(), "NASC").date();
    const QDate entrada = receita::campoData(nota.get(), "A_DATAFAT").date();
    const avisoalta::LeitoAlta leito = avisoalta::leitoNaAlta(receita::campoInteiro(nota.get(), "CODIGOCPS"), escrita.date(), escrita.time());
    // The observation bed is printed by itself when it has no ward, which avoids a leading comma.
    // Every other case gives "ward,bed".
    const QString alaLeito = leito.ala.isEmpty() && leito.leito == QStringLiteral("Leito de Observação") ? leito.leito : leito.ala + QStringLiteral(",") + leito.leito;
    // Who typed it: the last one to change it, else its author.
    const QVariant user1 = nota->isEmpty() ? QVariant() : nota->fieldByName(QStringLiteral("USER1"))->value();
    const QVariant user2 = nota->isEmpty() ? QVariant() : nota->fieldByName(QStringLiteral("USER2"))->value();
    // With USER1 7 and USER2 12 the name of user 12 is shown; with USER2 null or also 7 it is that
    // of user 7.
    const QString digitador = fichaItensNomeUsuario(!user2.isNull() && user2.toInt() != user1.toInt() ? user2 : user1);
    const QString impresso = receita::campo(DadosUsuarios()->Vendedor, "A_NOME");

    Report r;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal = fichaItensFonte(9), negrito = fichaItensFonte(9, true);

    Band& titulo = r.addBand(BandType::Title, 37);
    receita::cabecalhoEmpresa(titulo, L);
    // "CRO" selects the dental title; any other council type, or none, gets the medical one.
    titulo.addLabel(0, 25, L, 6,
                    receita::campo(nota.get(), "TIPOCONSELHO") == QLatin1String("CRO") ? QStringLiteral("Prescrição Odontologica")
                                                                                       : QStringLiteral("Prescrição Médica"),
                    fichaItensFonte(12, true))
        .align = Align::Center;
    titulo.addLabel(0, 31, 50, 5, QStringLiteral("Prescrição ") + receita::campo(nota.get(), "A_NOTAMED"), negrito);
    titulo.addLabel(55, 31, 50, 5, QStringLiteral("Prontuário ") + receita::campo(nota.get(), "CODIGOCPS"), negrito);
    const QDateTime validade = receita::campoData(nota.get(), "DATAHORAVALIDADE");
    // The label is added only for a valid date, so a prescription without an expiry shows no empty
    // "Validade:".
    if (validade.isValid())
        titulo.addLabel(110, 31, L - 110, 5, QStringLiteral("Validade: ") + validade.toString(QStringLiteral("dd/MM/yyyy hh:mm")), negrito);

    Band& colunas = r.addBand(BandType::ColumnHeader, 11);
    colunas.addLabel(0, 0, 110, 5, QStringLiteral("Nome: ") + receita::campo(nota.get(), "A_NOME"), negrito);
    // Counted from birth to the attendance's A_DATAFAT. Both dates are needed, with no fallback to
    // today, so the age is blank when one of them is missing.
    colunas.addLabel(110, 0, 25, 5, QStringLiteral("Idade: ") + (nasc.isValid() && entrada.isValid() ? QString::number(core::CalculaIdade(nasc, entrada)) : QString()),
                     normal);
    // Needs no test of its own: QDate::toString() gives empty text for an invalid date.
    colunas.addLabel(135, 0, L - 135, 5, QStringLiteral("Nasc: ") + nasc.toString(QStringLiteral("dd/MM/yyyy")), normal);
    colunas.addLabel(0, 5, 45, 5, QStringLiteral("Prontuário ") + receita::campo(nota.get(), "CODIGOCPS"), normal);
    colunas.addLabel(45, 5, 90, 5, QStringLiteral("Ala/Leito: ") + alaLeito, normal);
    colunas.addLabel(135, 5, L - 135, 5, QStringLiteral("Dt/Hr: ") + escrita.toString(QStringLiteral("dd/MM/yyyy hh:mm")), normal);
    colunas.addShape(0, 10.5, L, 0.3, ShapeType::HorizontalLine);

    // The report has no dataset of its own, so this band of zero height serves merely as the row
    // from which the sub-details hang.
    r.addBand(BandType::Detail, 0);

    // One running number through diet, solutions and medicines.
    auto numero = std::make_shared<int>(0);
    // When headings are switched off the header band is not created at all, so no gap is left
    // either.
    const auto secao = [&](Band& sub, const QString& texto) {
        if (!cabecalhos) return;
        r.addSubDetailHeader(sub, 6).addLabel(0, 1, L, 5, texto, negrito);
    };

    Band& subDieta = r.addSubDetail(5, dieta.get());
    secao(subDieta, QStringLiteral("Dieta"));
    Item& linhaDieta = subDieta.addLabel(0, 0, L, 5, QString(), normal);
    // The label belongs to the band and the query to this function; both outlive the layout, which
    // makes the captured reference and pointer valid. Each row overwrites the text of the one
    // before.
    subDieta.beforePrint = [&linhaDieta, numero, q = dieta.get()](Band&) {
        linhaDieta.text = QString::number(++*numero) + QStringLiteral(" - ") + receita::campo(q, "DIETA");
        return true;
    };

    Band& subSolucoes = r.addSubDetail(5, solucoes.get());
    subSolucoes.autoStretch = true;
    secao(subSolucoes, QStringLiteral("Solução para Venoclise"));
    ShapeItem& reguaSolucao = subSolucoes.addShape(0, 0, L, 0.2, ShapeType::HorizontalLine);
    Item& linhaSolucao = subSolucoes.addLabel(0, 0.5, L, 4.5, QString(), normal);
    linhaSolucao.wordWrap = true;
    subSolucoes.beforePrint = [&linhaSolucao, &reguaSolucao, numero, q = solucoes.get()](Band&) {
        // A null quantity counts as 1, while a stored 0 is passed on as 0.
        const int quantidade = q->fieldByName(QStringLiteral("QUANTIDADE"))->isNull() ? 1 : receita::campoInteiro(q, "QUANTIDADE");
        linhaSolucao.text = fichaprescricao::TextoSolucao(++*numero, q->fieldByName(QStringLiteral("SOLUCAO"))->asString(),
                                                          q->fieldByName(QStringLiteral("APRESENTACAO"))->asString(), receita::campo(q, "EQUIPO"),
                                                          receita::campo(q, "LIVRO"), quantidade, receita::campo(q, "OBS"));
        const bool suspenso = receita::campo(q, "SUSPENSO") == QLatin1String("S");
        // Strike-out and colour are set for every row in both directions. The label is reused, so
        // a suspended solution would otherwise leave the rows after it red and struck out.
        linhaSolucao.font.strikeOut = suspenso;
        linhaSolucao.color = suspenso ? QColor(Qt::red) : QColor(Qt::black);
        // Decided per row, like the text, since the same shape serves all rows.
        reguaSolucao.visible = fichaItensRegua(q, "SOLUCAO");
        return true;
    };

    // Filled while the medicines are laid out and read by the summary afterwards. It is shared so
    // that both functions work on the same list.
    auto justificativas = std::make_shared<QStringList>();
    Band& subMedicamentos = r.addSubDetail(5, medicamentos.get());
    subMedicamentos.autoStretch = true;
    secao(subMedicamentos, QStringLiteral("Medicações"));
    ShapeItem& reguaMedicamento = subMedicamentos.addShape(0, 0, L, 0.2, ShapeType::HorizontalLine);
    Item& linhaMedicamento = subMedicamentos.addLabel(0, 0.5, L, 4.5, QString(), normal);
    linhaMedicamento.wordWrap = true;
    subMedicamentos.beforePrint = [&linhaMedicamento, &reguaMedicamento, numero, justificativas, q = medicamentos.get()](Band&) {
        // Gathers the row's fields for the shared text function. semKit is true when A_KITS is
        // empty, that is, when no kit is tied to the medicine.
        fichaprescricao::Medicamento m;
        m.medicamento = q->fieldByName(QStringLiteral("MEDICAMENT"))->asString();
        m.posologia = q->fieldByName(QStringLiteral("POSOLOGIA"))->asString();
        m.diluente = q->fieldByName(QStringLiteral("DILUENTE"))->asString();
        m.via = q->fieldByName(QStringLiteral("VIA"))->asString();
        m.obs = q->fieldByName(QStringLiteral("OBS"))->asString();
        m.quantidade = receita::campoInteiro(q, "QUANTIDADE");
        m.seNecessario = receita::campo(q, "SENECESSARIO") == QLatin1String("S");
        m.semKit = receita::campo(q, "A_KITS").isEmpty();
        // Kept in a variable because the reason for a suspension has to quote the same number as
        // the line. Raising the counter a second time would break that match and skip a number.
        const int n = ++*numero;
        linhaMedicamento.text = fichaprescricao::TextoMedicamento(n, m, false, true);
        const bool suspenso = receita::campo(q, "SUSPENSO") == QLatin1String("S");
        linhaMedicamento.font.strikeOut = suspenso;
        linhaMedicamento.color = suspenso ? QColor(Qt::red) : QColor(Qt::black);
        if (suspenso) {
            const QString quem = fichaItensNomeUsuario(q->fieldByName(QStringLiteral("SUSPENSO_USER"))->value());
            // A reason is listed only when the user who suspended the medicine can be named. The
            // line itself is struck out in any case. For the fifth item the entry begins with
            // "Número 5, Suspensa por: ".
            if (!quem.isEmpty())
                *justificativas << QStringLiteral("Número ") + QString::number(n) + QStringLiteral(", Suspensa por: ") + quem + QLatin1Char(' ') +
                                       receita::campoData(q, "SUSPENSO_DATA").toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral(" : ") +
                                       q->fieldByName(QStringLiteral("SUSPENSO_JUSTIF"))->asString();
        }
        reguaMedicamento.visible = fichaItensRegua(q, "MEDICAMENT");
        return true;
    };

    Band& subItens = r.addSubDetail(5, itens.get());
    // Created directly and not through secao, so this heading appears even when TITULOPRESC turns
    // the others off; it also carries the quantity column.
    Band& cabItens = r.addSubDetailHeader(subItens, 6);
    cabItens.addLabel(0, 1, L - 20, 5, QStringLiteral("Itens individuais a serem dispensados"), negrito);
    cabItens.addLabel(L - 20, 1, 20, 5, QStringLiteral("Quant."), negrito).align = Align::Right;
    subItens.addDbText(0, 0, 22, 5, QStringLiteral("CODIGO")).font = normal;
    Item& linhaItem = subItens.addLabel(22, 0, L - 42, 5, QString(), normal);
    Item& resumo = subItens.addLabel(L - 20, 0, 20, 5, QString(), normal);
    resumo.align = Align::Right;
    // The query has already added up each product per posology and DISPENSAR value: 2 and 3 of one
    // product with equal posology arrive as a single row of 5, while a different posology makes a
    // row of its own.
    subItens.beforePrint = [&linhaItem, &resumo, q = itens.get()](Band&) {
        // Only "N" holds a product back. It stays on the list with a note, and its quantity is
        // shown as 0 whatever the sum was.
        const bool dispensa = receita::campo(q, "DISPENSAR") != QLatin1String("N");
        linhaItem.text = receita::campo(q, "NOME") + QStringLiteral(", ") + receita::campo(q, "POSOLOGIA") +
                         (dispensa ? QString() : QStringLiteral("(NÃO DISPENSAR)"));
        resumo.text = dispensa ? QString::number(receita::campoInteiro(q, "QUANTIDADE")) : QStringLiteral("0");
        return true;
    };

    Band& sumario = r.addBand(BandType::Summary, 12);
    sumario.autoStretch = true;
    sumario.addLabel(0, 1, L, 5, QStringLiteral("Justificativas Medicações Suspensas:"), negrito);
    Item& memo = sumario.addMemo(0, 6, L, 5, QString());
    memo.font = normal;
    // Returning false drops the whole summary, heading included, when no reason was collected. The
    // text can be set only at this point, because the list is still empty while the bands are
    // being declared.
    sumario.beforePrint = [&memo, justificativas](Band&) {
        memo.text = justificativas->join(QLatin1Char('\n'));
        return !justificativas->isEmpty();
    };

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    const Font pequena = fichaItensFonte(7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The words are in single quotes so that their letters are taken literally and not as parts of
    // the time or date format.
    rodape.addSystemData(0, 1, 24, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(24, 1, 28, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(52, 1, 20, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // Digitador comes from the prescription's user codes, Impresso from the current user data, so
    // the two names can differ.
    rodape.addLabel(72, 1, 45, 4, QStringLiteral("Digitador: ") + digitador, pequena);
    rodape.addLabel(117, 1, 45, 4, QStringLiteral("Impresso: ") + impresso, pequena);
    rodape.addLabel(L - 28, 1, 28, 4, QStringLiteral("Ficha_PrescricaoItens"), pequena).align = Align::Right;
    // The layout has to run here: it calls the beforePrint functions, which use the local queries,
    // the counter and the items. The returned document is what the caller shows or prints.
    return r.layout();
}
