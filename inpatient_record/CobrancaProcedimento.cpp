#include "inpatient_record/CobrancaProcedimento.h"

#include <QtCore/QVariant>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/text/Rtf.h"

namespace cobrancaproc {

Procedimento DoTag(qint64 tag)
{
    const QString dez = QStringLiteral("%1").arg(tag, 10, 10, QLatin1Char('0'));
    return {dez.left(2), dez.mid(2, 8)};
}

QList<Botao> ProcedimentosDoConvenio(int convenio, int maximo, Lista lista)
{
    // The table is one of two names written here, never a text from outside.
    const QString tabela = lista == Lista::Fisioterapia ? QStringLiteral("FISIOTERAPIACONV") : QStringLiteral("HEMODIALISECONV");
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FIRST %1 H.CODIGOAMB, (SELECT FIRST 1 S.A_NOME FROM SERVICOS S WHERE (S.GRUPOSUS||S.A_CODAMB = "
                            "H.CODIGOAMB OR S.A_CODAMB = H.CODIGOAMB) AND S.TABELA = (SELECT FIRST 1 TABHON FROM CONVENIO WHERE CONVENIO = :C)) AS NOMEPROC "
                            "FROM %2 H WHERE H.CONVENIO = :C ORDER BY H.ID")
                 .arg(maximo)
                 .arg(tabela));
    q.setParam(QStringLiteral("C"), convenio);
    q.open();
    QList<Botao> botoes;
    for (q.first(); !q.eof(); q.next()) {
        const QString nome = regra::tx(&q, "NOMEPROC").trimmed();
        botoes << Botao{regra::tx(&q, "CODIGOAMB").trimmed(), nome.left(40) + (nome.size() > 40 ? QStringLiteral("\n") + nome.mid(40, 40) : QString())};
    }
    return botoes;
}

namespace {

// Stands the shared attendance on `codigoCPS` and the shared insurer on its insurer.
void cobrancaProcPosiciona(int codigoCPS)
{
    db::Query* cab = DadosAtendimento()->CPS1;
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "CODIGOCPS") != codigoCPS) {
        cab->close();
        cab->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigoCPS));
        cab->open();
        DadosConta()->CPS2->close();
    }
    db::Query* cv = DadosConvenios()->Convenio;
    if (!cv->active()) cv->open();
    if (!cab->isEmpty() && regra::inteiro(cv, "CONVENIO") != regra::inteiro(cab, "CONVENIO"))
        cv->locate(QStringLiteral("CONVENIO"), {regra::campo(cab, "CONVENIO")->value()});
}

}  // namespace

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
        db::TransactionUnit unidade(SGBD()->TransFatura);
        linhas->append();
        regra::poe(linhas, "DATA", QDateTime(quando.date(), QTime(0, 0)));
        regra::poe(linhas, "HORA", quando);
        // A code without a group (00) keeps the item's own.
        if (p.grupoSus != QLatin1String("00")) regra::poe(linhas, "GRUPOSUS", p.grupoSus);
        regra::poe(linhas, "CODIGOAMB", p.codigoAmb);
        if (profissional > 0) regra::poe(linhas, "A_MEDICOS", profissional);
        linhas->post();
        unidade.store();
    } catch (...) {
        try {
            if (linhas->state() != db::State::Browse) linhas->cancel();
        } catch (...) {
            os::logSwallowed("cobrancaproc::Lanca");
        }
        throw;
    }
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
    if (!text::isRtf(conteudo)) return conteudo + nota;
    // Added after the last character, so the text keeps its fonts and colours.
    QTextDocument documento;
    text::rtfToDocument(conteudo, &documento);
    QTextCursor cursor(&documento);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(nota);
    return text::documentToRtf(&documento);
}

}  // namespace cobrancaproc
