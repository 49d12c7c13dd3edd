/*
 * Builds two A4 reports from the audit tables and hands them to the audit frame's output.
 * ImprimirConta takes a key from the frame's open datasets, the chosen builder runs its own
 * queries with it, and the finished document goes to a hook or to the preview. Both builders share
 * one routine for header, column titles and footer, and give it the same x and w arrays that place
 * their detail cells, so titles and data stay aligned.
 */
#include "attendance/frAuditoriaImpressao.h"

#include "core/Formatacao.h"
#include "attendance/frAuditoria.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace auditoriaimp {

namespace {

// A missing field and a null one both give an empty string, so callers append the result to a
// label without a check. With formato the field is read as a date and time; otherwise its trimmed
// text goes through core::TextoImpresso.
QString auditoriaImpTexto(db::Query* q, const char* campo, const char* formato = nullptr)
{
    const db::Field* f = q->findField(QLatin1String(campo));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

// Null counts as 0.0, so service plus mat/med still adds up when only one of them is stored.
double auditoriaImpNumero(db::Query* q, const char* campo)
{
    const db::Field* f = q->findField(QLatin1String(campo));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Brazilian format with two decimals, whatever the locale of the machine: 1234.5 gives 1.234,50.
QString auditoriaImpValor(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// Company header with the form's title, the column titles, and the footer
// with time, date, page, the user and the form's name.
void auditoriaImpMoldura(report::Report& r, const QString& titulo, const QStringList& colunas, const double* x, const double* w)
{
    using namespace report;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);
    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 9);
    const QString empresa =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    relsql::cabecalhoEmpresa(cab, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa), QStringLiteral("E-mail..:"));
    cab.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    Band& tit = r.addBand(BandType::ColumnHeader, 6);
    // x and w carry no length, so each needs at least as many entries as colunas. Columns from
    // index 4 on are right-aligned because both reports keep their amounts there; a column added
    // before them moves this limit.
    for (int i = 0; i < colunas.size(); ++i) tit.addLabel(x[i], 1, w[i], 4.5, colunas[i], t).align = i >= 4 ? Align::Right : Align::Left;
    Band& rodape = r.addBand(BandType::PageFooter, 7);
    rodape.addSystemData(0, 1, 35, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = f;
    rodape.addSystemData(35, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = f;
    rodape.addSystemData(70, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = f;
    TDados* d = Dados();
    // The order of the tests matters: Dados() must exist before DadosUsuarios() is used, and
    // Vendedor must be open with a row before A_NOME is read. Otherwise the footer shows no user.
    const QString usuario = d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty()
                                ? DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed()
                                : QString();
    rodape.addLabel(100, 1, 45, 4, usuario, f);
    rodape.addLabel(145, 1, L - 145, 4, titulo, f).align = Align::Right;
}

}  // namespace

report::Document ContaArmazenada(const QVariant& indice)
{
    using namespace report;
    db::Query conta(SGBD()->Fatura, SGBD()->TransFatura);
    // The left join keeps a stored version whose type has no row in cpsauditoriatipo; nometipo is
    // then null and prints as empty text.
    conta.setSql(QStringLiteral("select a.*, t.descricao as nometipo from cpsauditoria a left join cpsauditoriatipo t on (t.indice = a.tipo) "
                                "where a.indice = :INDICE"));
    conta.setParam(QStringLiteral("INDICE"), indice);
    conta.open();
    db::Query itens(SGBD()->Fatura, SGBD()->TransFatura);
    // Ordering by dhe first keeps rows with the same dhe together, by date and time within it;
    // indice settles the order of rows that tie.
    itens.setSql(QStringLiteral("select * from cpsauditoriaitem where cpsauditoria = :INDICE order by dhe, data, hora, indice"));
    itens.setParam(QStringLiteral("INDICE"), indice);
    itens.open();

    Report r;
    const double x[] = {0, 20, 36, 140, 155, 170};
    const double w[] = {19, 15, 103, 14, 14, 20};
    auditoriaImpMoldura(r, QStringLiteral("Conta Armazenada da Auditoria"),
                        {QStringLiteral("Data"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tipo"),
                         QStringLiteral("Qtde"), QStringLiteral("Valor")},
                        x, w);
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);

    Band& topo = r.addBand(BandType::Title, 17);
    // A long treatment or type wraps in its half of the line, and the lines under it move down.
    topo.autoStretch = true;
    const QString cabecalho[] = {
        QStringLiteral("Atendimento: ") + auditoriaImpTexto(&conta, "CODIGOCPS"),
        QStringLiteral("Tratamento: ") + auditoriaImpTexto(&conta, "TRATAMENTO"),
        QStringLiteral("Armazenada em: ") + auditoriaImpTexto(&conta, "DATA", "dd/MM/yyyy hh:mm"),
        QStringLiteral("Usuário: ") + auditoriaImpTexto(&conta, "USER1"),
        QStringLiteral("Tipo: ") + auditoriaImpTexto(&conta, "NOMETIPO"),
    };
    for (int i = 0; i < 5; ++i) topo.addLabel(i % 2 ? L / 2 + 1 : 0, 1 + (i / 2) * 5, L / 2 - 1, 4.5, cabecalho[i], t).setWordWrap(true);

    r.setDataSet(&itens);
    Band& det = r.addBand(BandType::Detail, 5);
    det.autoStretch = true;
    // The expression holds a reference to the local query, so the report has to be laid out before
    // this function returns.
    det.addExpression(x[0], 0.5, w[0], 4, [&itens] { return auditoriaImpTexto(&itens, "DATA", "dd/MM/yyyy"); }).font = f;
    det.addDbText(x[1], 0.5, w[1], 4, QStringLiteral("CODIGOAMB")).font = f;
    det.addDbText(x[2], 0.5, w[2], 4, QStringLiteral("DESCRICAO")).setWordWrap(true).font = f;
    det.addDbText(x[3], 0.5, w[3], 4, QStringLiteral("DHE")).font = f;
    // The expression captures i by value, since the loop variable is gone when it runs. The
    // quantity has no forced decimals (2 prints as 2, 2.5 as 2,5); the value has two.
    for (int i : {4, 5}) {
        Item& v = det.addExpression(x[i], 0.5, w[i], 4, [&itens, i] {
            return i == 4 ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(auditoriaImpNumero(&itens, "QTDE"))
                          : auditoriaImpValor(auditoriaImpNumero(&itens, "VALOR"));
        });
        v.font = f;
        v.align = Align::Right;
    }

    // The totals come from the amounts stored on the version, not from adding up its items, so the
    // printed lines need not sum to them. With SERVICO 100 and MATMED null the total is 100,00.
    const double servico = auditoriaImpNumero(&conta, "SERVICO");
    const double matmed = auditoriaImpNumero(&conta, "MATMED");
    Band& soma = r.addBand(BandType::Summary, 22);
    // A long observation takes the lines it needs.
    soma.autoStretch = true;
    const QString totais[] = {QStringLiteral("Serviço: ") + auditoriaImpValor(servico), QStringLiteral("Mat/Med: ") + auditoriaImpValor(matmed),
                              QStringLiteral("Total: ") + auditoriaImpValor(servico + matmed)};
    for (int i = 0; i < 3; ++i) soma.addLabel(L - 60, 1 + i * 5, 60, 4.5, totais[i], t).align = Align::Right;
    soma.addMemo(0, 1, L - 65, 20, QStringLiteral("Observação: ") + auditoriaImpTexto(&conta, "OBSERVACAO")).font = f;

    Document doc = r.layout();
    return doc;
}

report::Document HistoricoConta(const QVariant& codigocps)
{
    using namespace report;
    db::Query contas(SGBD()->Fatura, SGBD()->TransFatura);
    contas.setSql(QStringLiteral("select a.*, t.descricao as nometipo from cpsauditoria a left join cpsauditoriatipo t on (t.indice = a.tipo) "
                                 "where a.codigocps = :CPS order by a.data, a.indice"));
    contas.setParam(QStringLiteral("CPS"), codigocps);
    contas.open();

    Report r;
    const double x[] = {0, 27, 75, 90, 118, 142, 166};
    const double w[] = {26, 47, 14, 27, 23, 23, 24};
    auditoriaImpMoldura(r, QStringLiteral("Histórico da Conta da Auditoria"),
                        {QStringLiteral("Data"), QStringLiteral("Tratamento"), QStringLiteral("Usuário"), QStringLiteral("Tipo"),
                         QStringLiteral("Serviço"), QStringLiteral("Mat/Med"), QStringLiteral("Total")},
                        x, w);
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    Band& topo = r.addBand(BandType::Title, 7);
    // The number comes from the argument and not from a row, so it prints even when the admission
    // has no stored version.
    topo.addLabel(0, 1, L, 4.5, QStringLiteral("Atendimento: ") + codigocps.toString(), Font(QStringLiteral("Arial"), 8, true));

    r.setDataSet(&contas);
    Band& det = r.addBand(BandType::Detail, 5);
    det.autoStretch = true;
    det.addExpression(x[0], 0.5, w[0], 4, [&contas] { return auditoriaImpTexto(&contas, "DATA", "dd/MM/yyyy hh:mm"); }).font = f;
    det.addDbText(x[1], 0.5, w[1], 4, QStringLiteral("TRATAMENTO")).setWordWrap(true).font = f;
    det.addDbText(x[2], 0.5, w[2], 4, QStringLiteral("USER1")).font = f;
    // The type's name is left-aligned under its title; the amounts right-aligned.
    det.addDbText(x[3], 0.5, w[3], 4, QStringLiteral("NOMETIPO")).setWordWrap(true).font = f;
    for (int i : {4, 5, 6}) {
        Item& v = det.addExpression(x[i], 0.5, w[i], 4, [&contas, i] {
            const double s = auditoriaImpNumero(&contas, "SERVICO");
            const double m = auditoriaImpNumero(&contas, "MATMED");
            // Each row's total is worked out here: SERVICO 80 and MATMED 20.5 give 80,00, 20,50
            // and 100,50 in columns 4, 5 and 6.
            return auditoriaImpValor(i == 4 ? s : i == 5 ? m : s + m);
        });
        v.font = f;
        v.align = Align::Right;
    }
    Document doc = r.layout();
    return doc;
}

}  // namespace auditoriaimp

// The history uses CODIGOINT of the current Inter2 row, matched against cpsauditoria.codigocps;
// the single account uses INDICE of the current CPSAuditoria row. With no row to take the key
// from, nothing is printed.
void TfrAuditoria::ImprimirConta(bool historico)
{
    // Checked for both prints, so the history too needs this dataset open, though it may be empty.
    if (!CPSAuditoria->active()) return;
    report::Document doc;
    if (historico) {
        if (!Inter2->active() || Inter2->isEmpty()) return;
        doc = auditoriaimp::HistoricoConta(Inter2->fieldByName(QStringLiteral("CODIGOINT"))->value());
    } else {
        if (CPSAuditoria->isEmpty()) return;
        doc = auditoriaimp::ContaArmazenada(CPSAuditoria->fieldByName(QStringLiteral("INDICE"))->value());
    }
    // When the hook is set it receives the document and no preview opens.
    if (mostraImpressao)
        mostraImpressao(doc);
    else
        report::preview(doc, this);
}
