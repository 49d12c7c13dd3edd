/*
 * Lays out one occurrence as an A4 document. Three queries take the same id: the header row, the
 * team and the dated entries. Without a header row the result is an empty document. The header's
 * values are copied into fixed text while the bands are built, whereas the team and entry bands
 * hold functions that read their query's current row. Those functions refer to queries on this
 * function's stack, so the layout has to be complete before it returns.
 */
#include "administration/RelatorioOcorrencia.h"

#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <memory>
#include <optional>
#include <vector>

#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// Gives a column of the current row as text, or an empty string when the query is closed or has no
// rows, the column is not in the result or the value is null. Callers can therefore join pieces
// without checking them. With a format the value is read as a date and time, without one as
// trimmed text.
QString ocorrenciaCampo(db::Query& q, const char* nome, const char* formato = nullptr)
{
    if (!q.active() || q.isEmpty()) return {};
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    if (!f || f->isNull()) return {};
    if (formato) return f->asDateTime().toString(QString::fromLatin1(formato));
    return f->asString().trimmed();
}

}  // namespace

namespace ocorrencia {

report::Document RelatorioOcorrencia(int id)
{
    using namespace report;
    TSGBD* s = SGBD();
    // The header joins the users: a report whose professional has no user row has no page.
    db::Query cab(s->Fatura, s->TransFatura), equipe(s->Fatura, s->TransFatura), itens(s->Fatura, s->TransFatura);
    cab.setSql(QStringList{QStringLiteral("SELECT O.ID, O.DATA, O.PROFISSIONAL, O.OBSERVACAO, U.A_NOME FROM OCORRENCIA O"),
                           QStringLiteral("INNER JOIN USUARIOS U ON U.CODIGO = O.PROFISSIONAL"), QStringLiteral("WHERE O.ID = :ID")});
    // The order by department name is needed by beforePrint below, which compares a row only with
    // the one before it. The left join keeps a member without a department, whose SETOR is then
    // null.
    equipe.setSql(QStringList{QStringLiteral("SELECT O.PROFISSIONAL, U.A_NOME, O.TURNO, D.NOME AS SETOR FROM OCORRENCIA2 O"),
                              QStringLiteral("INNER JOIN USUARIOS U ON U.CODIGO = O.PROFISSIONAL"),
                              QStringLiteral("LEFT JOIN DEPTO D ON D.DEPTO = U.DEPTO"), QStringLiteral("WHERE O.OCORRENCIA = :ID"),
                              QStringLiteral("ORDER BY D.NOME, U.A_NOME, O.ID")});
    itens.setSql(QStringList{QStringLiteral("SELECT DATA, HORA, DESCRICAO FROM OCORRENCIA3 WHERE OCORRENCIA = :ID"),
                             QStringLiteral("ORDER BY DATA, HORA, ID")});
    for (db::Query* q : {&cab, &equipe, &itens}) {
        q->setParam(QStringLiteral("ID"), id);
        q->open();
    }
    if (cab.isEmpty()) return {};

    Report r;
    r.title = QStringLiteral("Relatório Ocorrência");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // The 210 mm of an A4 sheet less the two side margins of 10.
    const double L = 190;
    const QColor cor = relsql::corRelatorio(*s->Fatura, *s->TransFatura);
    const Font titulo(QStringLiteral("Arial"), 12, true), negrito(QStringLiteral("Arial"), 9, true), normal(QStringLiteral("Arial"), 9),
        pequena(QStringLiteral("Arial"), 7);

    Band& topo = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 8);
    relsql::cabecalhoEmpresa(topo, L, relsql::leEmpresa(*s->Fatura, *s->TransFatura), QStringLiteral("E-mail..:"));
    topo.addLabel(0, relsql::kAlturaCabecalhoEmpresa, L, 7, r.title, titulo).setAlign(Align::Center);

    r.setDataSet(&cab);
    Band& det = r.addBand(BandType::Detail, 22);
    // The observation's memo has one line of 5 at the foot of the band, so a longer text needs the
    // band to grow.
    det.autoStretch = true;
    const struct {
        double y;
        const char* rotulo;
        QString valor;
    } linhas[] = {{0, "nº:", ocorrenciaCampo(cab, "ID")},
                  {5, "Data........:", ocorrenciaCampo(cab, "DATA", "dd/MM/yyyy")},
                  {10, "Profissional:", ocorrenciaCampo(cab, "PROFISSIONAL") + QStringLiteral(" - ") + ocorrenciaCampo(cab, "A_NOME")}};
    for (const auto& l : linhas) {
        det.addLabel(0, l.y, 25, 5, QString::fromUtf8(l.rotulo), negrito);
        det.addLabel(25, l.y, L - 25, 5, l.valor, normal);
    }
    det.addLabel(0, 15, 25, 5, QStringLiteral("Observação..:"), negrito);
    det.addMemo(25, 15, L - 25, 5, text::plainTextOf(ocorrenciaCampo(cab, "OBSERVACAO"))).font = normal;

    // The team grouped by department: the department's name heads its first member.
    Band& membro = r.addSubDetail(5, &equipe);
    r.addSubDetailHeader(membro, 8).addLabel(0, 2, L, 6, QStringLiteral("Listagem da Equipe"), negrito);
    Item& setor = membro.addExpression(0, 0, L, 5, [&equipe] { return ocorrenciaCampo(equipe, "SETOR"); });
    setor.font = negrito;
    setor.color = cor;
    std::vector<Item*> colunasMembro{&membro.addExpression(5, 0, 20, 5, [&equipe] { return ocorrenciaCampo(equipe, "PROFISSIONAL"); }),
                                     &membro.addExpression(25, 0, 140, 5, [&equipe] { return ocorrenciaCampo(equipe, "A_NOME"); }),
                                     &membro.addExpression(165, 0, 25, 5, [&equipe] { return ocorrenciaCampo(equipe, "TURNO"); })};
    for (Item* c : colunasMembro) c->font = normal;
    // The department of the row before. The optional tells "no row yet" from a blank department,
    // so a first member without one still counts as new. It is held by pointer because the lambda
    // cannot change its own captures.
    auto ultimoSetor = std::make_shared<std::optional<QString>>();
    membro.beforePrint = [&equipe, &setor, colunasMembro, ultimoSetor](Band& b) {
        const QString atual = ocorrenciaCampo(equipe, "SETOR");
        // For departments A, A, B the rows are new, not new, new, and the heights 10, 5, 10. A new
        // one shows the name and moves the member's columns below it; the others must move them
        // back to 0, since the same items serve each row.
        const bool novo = !ultimoSetor->has_value() || **ultimoSetor != atual;
        *ultimoSetor = atual;
        setor.visible = novo;
        for (Item* c : colunasMembro) c->rect.moveTop(novo ? 5 : 0);
        b.height = novo ? 10 : 5;
        return true;
    };

    Band& ocorrido = r.addSubDetail(5, &itens);
    r.addSubDetailHeader(ocorrido, 8).addLabel(0, 2, L, 6, QStringLiteral("Ocorrências"), negrito);
    ocorrido.autoStretch = true;
    ocorrido.addExpression(0, 0, 22, 5, [&itens] { return ocorrenciaCampo(itens, "DATA", "dd/MM/yyyy"); }).font = normal;
    // HORA is a time of day, so it is taken from the value as a QTime and not through
    // ocorrenciaCampo, which formats by way of a date and time.
    ocorrido.addExpression(22, 0, 13, 5, [&itens] {
        const db::Field* f = itens.findField(QStringLiteral("HORA"));
        return f && !f->isNull() ? f->value().toTime().toString(QStringLiteral("hh:mm")) : QString();
    }).font = normal;
    ocorrido.addMemo(35, 0, L - 35, 5, [&itens] { return ocorrenciaCampo(itens, "DESCRICAO"); }).font = normal;

    // Two signature lines of 75, each 10 from its edge of the 190 width: 10 to 85 and 105 to 180.
    // The left one carries the professional's name.
    Band& fim = r.addBand(BandType::Summary, 28);
    fim.addShape(10, 20, 75, 0.3, ShapeType::HorizontalLine);
    fim.addShape(105, 20, 75, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(10, 21, 75, 5, ocorrenciaCampo(cab, "A_NOME"), normal).setAlign(Align::Center);

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine).color = cor;
    rodape.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(65, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(95, 1, L - 95, 4, NomeUsuarioLogado(), pequena);
    return r.layout();
}

}  // namespace ocorrencia
