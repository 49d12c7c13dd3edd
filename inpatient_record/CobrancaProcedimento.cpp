/*
 * Prices and posts procedures through the shared account datasets, so that the rules attached to
 * those datasets fill in the line. Posting and pricing first place the shared attendance and
 * insurer on the right rows, then append a line; Lanca posts and stores it, while PrecoDaLinha
 * reads the calculated columns and cancels. Because the datasets are shared, these calls move the
 * current row for whoever else uses them. The remaining functions split a tag into group and code,
 * list an insurer's procedures with their names, and add a note to a stored text.
 */
#include "inpatient_record/CobrancaProcedimento.h"

#include <QtCore/QVariant>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/text/Rtf.h"

namespace cobrancaproc {

// Leading zeros lost in the number are put back first: 301010072 becomes "0301010072", hence group
// "03" and code "01010072". The tag must not exceed ten digits, as further ones would be dropped.
Procedimento DoTag(qint64 tag)
{
    const QString dez = QStringLiteral("%1").arg(tag, 10, 10, QLatin1Char('0'));
    return {dez.left(2), dez.mid(2, 8)};
}

// Two lookups give the name: one inside the list query, limited to the insurer's fee table, and a
// second by code alone, whose answer wins when it finds one.
QList<Botao> ProcedimentosDoConvenio(int convenio, int maximo, Tabela tabela)
{
    db::Query q;
    NaPrincipal(q);
    // The table's name is the program's, never typed.
    q.setSql(QStringLiteral("SELECT FIRST %1 H.CODIGOAMB, (SELECT FIRST 1 S.A_NOME FROM SERVICOS S WHERE (S.GRUPOSUS||S.A_CODAMB = "
                            "H.CODIGOAMB OR S.A_CODAMB = H.CODIGOAMB) AND S.TABELA = (SELECT FIRST 1 TABHON FROM CONVENIO WHERE CONVENIO = :C)) AS NOMEPROC "
                            "FROM %2 H WHERE H.CONVENIO = :C ORDER BY H.ID")
                 .arg(maximo)
                 .arg(tabela == Tabela::Fisioterapia ? QStringLiteral("FISIOTERAPIACONV") : QStringLiteral("HEMODIALISECONV")));
    q.setParam(QStringLiteral("C"), convenio);
    q.open();
    // The name by the code alone: the insurer's fee table first, then any
    // other table that has the code (a code kept without its group is
    // found only this way).
    db::Query nomePorCodigo;
    NaPrincipal(nomePorCodigo);
    // The CASE ranks the insurer's own table 0 and the others 1, and CODIGOSERV settles ties, so
    // the same name comes back on repeated runs. The cast lets a full ten-character code be bound
    // whatever the width of A_CODAMB.
    nomePorCodigo.setSql(QStringLiteral("SELECT FIRST 1 S.A_NOME FROM SERVICOS S WHERE S.A_CODAMB = CAST(:A AS VARCHAR(10)) ORDER BY "
                                        "CASE WHEN S.TABELA = (SELECT FIRST 1 TABHON FROM CONVENIO WHERE CONVENIO = :C) THEN 0 ELSE 1 END, "
                                        "S.CODIGOSERV"));
    // Breaks a name after 40 characters and keeps at most 80: one of 100 gives two lines of 40 and
    // loses its last 20, while one of exactly 40 stays on one line.
    const auto duasLinhas = [](const QString& nome) {
        return nome.left(40) + (nome.size() > 40 ? QStringLiteral("\n") + nome.mid(40, 40) : QString());
    };
    QList<Botao> botoes;
    for (q.first(); !q.eof(); q.next()) {
        const QString codigo = regra::tx(&q, "CODIGOAMB").trimmed();
        QString nome = regra::tx(&q, "NOMEPROC").trimmed();
        // The query is prepared once outside the loop and closed here before it gets the next
        // row's code.
        nomePorCodigo.close();
        nomePorCodigo.setParam(QStringLiteral("A"), codigo);
        nomePorCodigo.setParam(QStringLiteral("C"), convenio);
        nomePorCodigo.open();
        if (!nomePorCodigo.isEmpty()) nome = regra::tx(&nomePorCodigo, "A_NOME").trimmed();
        botoes << Botao{codigo, duasLinhas(nome)};
    }
    return botoes;
}

namespace {

// Stands the shared attendance on `codigoCPS` and the shared insurer on its insurer.
void cobrancaProcPosiciona(int codigoCPS)
{
    db::Query* cab = DadosAtendimento()->CPS1;
    // Reopens only when another attendance, or none, is current, so repeated calls for one
    // attendance cost no new query.
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "CODIGOCPS") != codigoCPS) {
        cab->close();
        cab->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigoCPS));
        cab->open();
        // The open items belong to the previous attendance. They are closed here, and Lanca and
        // PrecoDaLinha open them again when they find them inactive.
        DadosConta()->CPS2->close();
    }
    db::Query* cv = DadosConvenios()->Convenio;
    if (!cv->active()) cv->open();
    if (!cab->isEmpty() && regra::inteiro(cv, "CONVENIO") != regra::inteiro(cab, "CONVENIO"))
        cv->locate(QStringLiteral("CONVENIO"), {regra::campo(cab, "CONVENIO")->value()});
}

}  // namespace

// Asking this question also moves the shared datasets to the attendance. An attendance that is not
// found answers false.
bool ConvenioCobraPorBotao(int codigoCPS)
{
    cobrancaProcPosiciona(codigoCPS);
    if (DadosAtendimento()->CPS1->isEmpty()) return false;
    return regra::tx(DadosConvenios()->Convenio, "FROMCONVENIO").trimmed() == QLatin1String("10");
}

QString Lanca(int codigoCPS, const Procedimento& p, const QDateTime& quando, int profissional)
{
    cobrancaProcPosiciona(codigoCPS);
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active()) linhas->open();
    try {
        // The unit is stored only after the post succeeds; a refusal in between cancels the line
        // and passes the same exception on to the caller.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        linhas->append();
        regra::poe(linhas, "DATA", QDateTime(quando.date(), QTime(0, 0)));
        regra::poe(linhas, "HORA", quando);
        // A code without a group (00) keeps the item's own.
        if (p.grupoSus != QLatin1String("00")) regra::poe(linhas, "GRUPOSUS", p.grupoSus);
        regra::poe(linhas, "CODIGOAMB", p.codigoAmb);
        // A professional of 0 or less leaves the field as the append set it.
        if (profissional > 0) regra::poe(linhas, "A_MEDICOS", profissional);
        linhas->post();
        unidade.store();
    } catch (...) {
        // The cancel may itself fail. That second error is only logged, so the caller receives the
        // first one, which says why the line was refused.
        try {
            if (linhas->state() != db::State::Browse) linhas->cancel();
        } catch (...) {
            os::logSwallowed("cobrancaproc::Lanca");
        }
        throw;
    }
    // The posted line's own description is preferred; the fee table is asked only when it is
    // blank, and the result may still be empty if neither has a name.
    QString nome = regra::tx(linhas, "NOMEPROCEDIMENTO").trimmed();
    if (nome.isEmpty()) {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE GRUPOSUS = :G AND A_CODAMB = :A"));
        q.setParam(QStringLiteral("G"), p.grupoSus);
        q.setParam(QStringLiteral("A"), p.codigoAmb);
        q.open();
        if (!q.isEmpty()) nome = regra::tx(&q, "A_NOME").trimmed();
    }
    return nome;
}

QString AnotaNoTexto(const QString& conteudo, const QString& nota)
{
    // Plain text can simply be joined. RTF cannot, since the note would land after the closing
    // brace, so it is loaded as a document and written back.
    if (!text::isRtf(conteudo)) return conteudo + nota;
    // Added after the last character, so the text keeps its fonts and colours.
    QTextDocument documento;
    text::rtfToDocument(conteudo, &documento);
    QTextCursor cursor(&documento);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(nota);
    return text::documentToRtf(&documento);
}

namespace {

// The columns the pricing fills, of the outpatient item and of the inpatient line.
const char* const kCobrancaProcPrecoCPS2[] = {"VALOR", "A_QUANTIDA", "A_CODMOE", "CODIGOSERV", "A_FILME", "DHE"};
// These names become the keys of the returned map, and AtualizaVisitas uses them as column names
// in its INSERT, so they must match the table. Note that the quantity column is spelled
// differently in the two lists.
const char* const kCobrancaProcPrecoInter3[] = {"VALOR", "A_QUANTIDADE", "A_CODMOE", "CODIGOSERV", "A_FILME", "DHE"};

}  // namespace

// Appends a line, lets the dataset's rules fill in the price columns, copies those that are not
// null and cancels. The line is not posted and the unit not stored, so the account stays as it
// was.
QVariantMap PrecoDaLinha(int codigoCPS, bool internacao, int inter2no, const QString& codigo, const QDateTime& quando, int profissional)
{
    cobrancaProcPosiciona(codigoCPS);
    QVariantMap precos;
    db::DataSet* linhas = nullptr;
    // Not stored: the line is only priced.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    try {
        if (internacao) {
            db::DataSet* partes = DadosInternacao()->Inter2;
            partes->close();
            partes->open();
            // Without the account part there is nothing to price against, and an empty map is
            // returned before any line is appended.
            if (!partes->locate(QStringLiteral("INTER2NO"), {inter2no})) return precos;
            linhas = DadosInternacao()->Inter3;
            linhas->close();
            linhas->open();
            linhas->append();
            regra::poe(linhas, "A_DATA", QDateTime(quando.date(), QTime(0, 0)));
            regra::poe(linhas, "A_HORA", quando);
            if (profissional > 0) regra::poe(linhas, "A_MEDICOS", profissional);
            // The code is set after the date, time and professional, and the prices are read
            // straight after it with no post, so they depend on what this assignment triggers.
            regra::poe(linhas, "CODIGOAMB", codigo.trimmed());
            for (const char* c : kCobrancaProcPrecoInter3)
                if (const db::Field* f = regra::campo(linhas, c); f && !f->isNull()) precos.insert(QLatin1String(c), f->value());
        } else {
            // The outpatient item keeps group and code apart: "0301010072" is set as "03" and
            // "01010072", whereas the inpatient line above takes the code whole.
            const Procedimento p{codigo.trimmed().left(2), codigo.trimmed().mid(2, 8)};
            linhas = DadosConta()->CPS2;
            if (!linhas->active()) linhas->open();
            linhas->append();
            regra::poe(linhas, "DATA", QDateTime(quando.date(), QTime(0, 0)));
            regra::poe(linhas, "HORA", quando);
            if (p.grupoSus != QLatin1String("00")) regra::poe(linhas, "GRUPOSUS", p.grupoSus);
            if (profissional > 0) regra::poe(linhas, "A_MEDICOS", profissional);
            regra::poe(linhas, "CODIGOAMB", p.codigoAmb);
            for (const char* c : kCobrancaProcPrecoCPS2)
                if (const db::Field* f = regra::campo(linhas, c); f && !f->isNull()) precos.insert(QLatin1String(c), f->value());
        }
        linhas->cancel();
    } catch (...) {
        try {
            // The pointer is still null if the failure came before a line dataset was chosen, and
            // then there is nothing to cancel.
            if (linhas && linhas->state() != db::State::Browse) linhas->cancel();
        } catch (...) {
            os::logSwallowed("cobrancaproc::PrecoDaLinha");
        }
        throw;
    }
    return precos;
}

}  // namespace cobrancaproc
