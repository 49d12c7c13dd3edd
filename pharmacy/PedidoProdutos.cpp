#include "pharmacy/PedidoProdutos.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include "data/ArquivosValores.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"

namespace pedido {

namespace {

QVariant pedidoNuloSeInvalida(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }

}  // namespace

int estoquePadrao()
{
    if (!Arquivos::IniUsuario) return 1;
    bool ok = false;
    const int e = Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("estoque"), QStringLiteral("1")).trimmed().toInt(&ok);
    return ok ? e : 1;
}

Cabecalho novo(int usuario, const QDateTime& agora, int estoque)
{
    Cabecalho c;
    c.data = QDateTime(agora.date(), QTime(0, 0));
    c.hora = QDateTime(QDate(1899, 12, 30), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    c.usuario = usuario;
    c.data1 = agora;
    c.estoque = estoque;
    return c;
}

QString recusaCabecalho(const Cabecalho& c, bool internacao, bool exigeTratamento)
{
    if (internacao && exigeTratamento && c.tratamento <= 0)
        return QStringLiteral("É obrigatório a escolha de um tratamento para paciente internado.de acordo como parametro \"SaidaComTratamento\"");
    if (c.estoque <= 0) return QStringLiteral("Favor informa o Estoque");
    return QString();
}

QString recusaKit(const Cabecalho& c, bool naoModificaImpresso)
{
    if (naoModificaImpresso && c.impresso == QLatin1String("S")) return QStringLiteral("Pedido já Impresso. Se necessário realizar outro pedido");
    return QString();
}

qint64 grava(db::Database& estoque, db::Transaction& tr, Cabecalho& c, const QList<Kit>& kits, const QDateTime& agora)
{
    db::Query g(&estoque, &tr);
    g.setSql(QStringLiteral("SELECT GEN_ID(GEN_PV1, 1) FROM RDB$DATABASE"));
    g.open();
    c.numero = g.field(0)->asLargeInt();
    g.close();

    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("INSERT INTO PV1 (NUMERO, DATA, HORA, NOTASAIDA, IMPRESSO, CODIGO, A_CODIGO1, CODIGOINT, DATA1, URGENCIA, ESTOQUE, "
                            "TIPOSOLPROD, CCUSTO, TRATAMENTO, PM, PMDATA, PMHORA, PMUSUARIO, OBSERVACAO) VALUES (:NUMERO, :DATA, :HORA, "
                            ":NOTASAIDA, :IMPRESSO, :CODIGO, :CODIGO, :CODIGOINT, :DATA1, :URGENCIA, :ESTOQUE, :TIPOSOLPROD, :CCUSTO, "
                            ":TRATAMENTO, :PM, :PMDATA, :PMHORA, :PMUSUARIO, :OBSERVACAO)"));
    q.setParam(QStringLiteral("NUMERO"), c.numero);
    q.setParam(QStringLiteral("DATA"), pedidoNuloSeInvalida(c.data));
    q.setParam(QStringLiteral("HORA"), pedidoNuloSeInvalida(c.hora));
    q.setParam(QStringLiteral("NOTASAIDA"), c.notaSaida);
    // The order is written whole: it is printed (handed to the pharmacy) as it is saved.
    q.setParam(QStringLiteral("IMPRESSO"), c.impresso);
    q.setParam(QStringLiteral("CODIGO"), c.usuario);
    q.setParam(QStringLiteral("CODIGOINT"), c.atendimento);
    q.setParam(QStringLiteral("DATA1"), pedidoNuloSeInvalida(c.data1));
    q.setParam(QStringLiteral("URGENCIA"), c.urgencia);
    q.setParam(QStringLiteral("ESTOQUE"), c.estoque);
    q.setParam(QStringLiteral("TIPOSOLPROD"), c.tipoSolProd);
    q.setParam(QStringLiteral("CCUSTO"), c.ccusto);
    q.setParam(QStringLiteral("TRATAMENTO"), c.tratamento);
    q.setParam(QStringLiteral("PM"), c.pm);
    q.setParam(QStringLiteral("PMDATA"), pedidoNuloSeInvalida(c.pmData));
    q.setParam(QStringLiteral("PMHORA"), pedidoNuloSeInvalida(c.pmHora));
    q.setParam(QStringLiteral("PMUSUARIO"), c.pmUsuario);
    q.setParam(QStringLiteral("OBSERVACAO"), c.observacao.isEmpty() ? QVariant() : QVariant(c.observacao));
    q.execSQL();

    for (const Kit& k : kits) {
        db::Query i(&estoque, &tr);
        i.setSql(QStringLiteral("INSERT INTO PV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, USER1, DATAUSER1) "
                                "VALUES (GEN_ID(GEN_PV3, 1), :NUMERO, :KIT, :QUANTIDADE, :USER1, :DATAUSER1)"));
        i.setParam(QStringLiteral("NUMERO"), c.numero);
        i.setParam(QStringLiteral("KIT"), k.kit);
        i.setParam(QStringLiteral("QUANTIDADE"), k.quantidade);
        i.setParam(QStringLiteral("USER1"), c.usuario);
        i.setParam(QStringLiteral("DATAUSER1"), agora);
        i.execSQL();
    }
    return c.numero;
}

int tratamentoInternacao(db::Database& fatura, db::Transaction& tr, qint64 atendimento)
{
    db::Query q(&fatura, &tr);
    q.setSql(QStringLiteral("SELECT FIRST 1 TRATAMENTO FROM INTER2 WHERE CODIGOINT = :CPS ORDER BY "
                            "CASE WHEN A_DATAFIM IS NULL THEN 0 ELSE 1 END, A_DATA DESC, INTER2NO DESC"));
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.open();
    return q.eof() ? 0 : q.field(0)->asInteger();
}

}  // namespace pedido
