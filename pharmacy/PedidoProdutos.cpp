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

Situacao situacao(db::Database& estoque, db::Transaction& tr, qint64 numero)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT NOTASAIDA, IMPRESSO, A_CODIGO1, ASS_GERENTE, ESTOQUE, CODIGOINT, TRATAMENTO FROM PV1 WHERE NUMERO = :N"));
    q.setParam(QStringLiteral("N"), numero);
    q.open();
    Situacao r;
    if (q.isEmpty()) return r;
    r.achado = true;
    r.notaSaida = q.field(0)->asInteger();
    r.impresso = q.field(1)->asString().trimmed();
    r.autor = q.field(2)->asInteger();
    r.assinado = q.field(3)->asInteger();
    r.estoque = q.field(4)->asInteger();
    r.atendimento = q.field(5)->asFloat();
    r.tratamento = q.field(6)->asInteger();
    return r;
}

QString recusaAlteracao(const Situacao& s, int usuario, const QString& apelido, const QString& nomeAutor, bool internacao,
                        bool exigeTratamento, bool naoModificaImpresso)
{
    if (s.notaSaida != 0)
        return QStringLiteral("Pedido já Dispensado conf. nota de Saida do Estoque\rnúmero: ") + QString::number(s.notaSaida) +
               QStringLiteral(" . Não pode ser Alterado/Excluido");
    if (s.autor == usuario) {
        if (s.estoque <= 0) return QStringLiteral("Favor informa o Estoque");
        if (internacao && exigeTratamento && s.tratamento <= 0)
            return QStringLiteral("É obrigatório a escolha de um tratamento para paciente internado.\rde acordo como parametro \"SaidaComTratamento\"");
        if (naoModificaImpresso && s.impresso == QLatin1String("S")) return QStringLiteral("Pedido já Impresso. Se necessário realizar outro pedido");
        return QString();
    }
    if (s.assinado <= 0)
        return QStringLiteral("Atenção! Esse pedido não foi feito por você ") + apelido.trimmed() + QStringLiteral("\r") +
               QStringLiteral("Esse pedido foi feito pelo usuário ") + nomeAutor.trimmed() + QStringLiteral("Somente o usuário que fez o pedido pode alterar");
    return QStringLiteral("Pedido já Assinado Digitalmente Impossível Editar. Se necessário realizar outro pedido");
}

QString recusaNovoItem(const Situacao& s, bool naoModificaImpresso)
{
    if (s.assinado > 0) return QStringLiteral("Pedido já Autorizado, não é permitido Alterar. Se necessário realizar outro pedido");
    Cabecalho c;
    c.impresso = s.impresso;
    return recusaKit(c, naoModificaImpresso);
}

QString recusaGravaItem(const Situacao& s)
{
    return s.impresso == QLatin1String("S") ? QStringLiteral("Não é possivel fazer edição com a solicitação travada.") : QString();
}

QString recusaQuantidade(double quantidade)
{
    return quantidade < 0.001 ? QStringLiteral("Valores validos > 0") : QString();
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
