/*
 * Holds the rules and the database access of a stock order: header PV1, product rows PV2 and kit
 * rows PV3. Some rules work on values already read, others query for them; they answer with a text
 * or an Aviso, and an Aviso stops the order when its refusal flag is set. The database functions
 * run in the transaction they are given and leave commit or rollback to the caller. Printing and
 * signing are conditional updates, so the state of the row decides whether they take effect. The
 * `define` functions set up datasets over the same three tables.
 */
#include "pharmacy/PedidoProdutos.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>

#include "data/ArquivosValores.h"
#include "data/Parametros.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"

namespace pedido {

namespace {

// An invalid date is bound as NULL, so an unset moment stays empty in the table.
QVariant pedidoNuloSeInvalida(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }

}  // namespace

namespace {

// A missing or blank parameter counts as "S", so the treatment is required unless the company sets
// something else.
QString pedidoSaidaComTratamento(const QString& valor)
{
    const QString v = valor.trimmed();
    return v.isEmpty() ? QStringLiteral("S") : v;
}

}  // namespace

QString parametroSaidaComTratamento() { return pedidoSaidaComTratamento(LeParametro(QStringLiteral("SaidaComTratamento"))); }

// Reads the parameter itself on each call; a caller that already holds the value uses the overload
// below.
bool saidaExigeTratamento() { return parametroSaidaComTratamento() == QLatin1String("S"); }

// Needs exactly "S" after trimming: an empty text and " S " give true, "N" and "s" give false.
bool saidaExigeTratamento(const QString& valor) { return pedidoSaidaComTratamento(valor) == QLatin1String("S"); }

// Falls back to 1 when there is no user ini file or its text is not a number. A number is returned
// as it stands, even 0 or a negative one, which `recusaCabecalho` refuses once it is in a header.
int estoquePadrao()
{
    if (!Arquivos::IniUsuario) return 1;
    bool ok = false;
    const int e = Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("estoque"), QStringLiteral("1")).trimmed().toInt(&ok);
    return ok ? e : 1;
}

// Splits the moment over the fields: at 14:35:20 `data` holds the day at 00:00, `hora` holds
// 14:35:20 on the base day 30/12/1899 and `data1` keeps the full moment. Milliseconds are dropped
// from `hora`. The number is left for `grava` to draw.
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

// Returns the first refusal, or an empty text when the header may be saved. The treatment matters
// only when both flags are true; the stock room must be above 0 for any order.
QString recusaCabecalho(const Cabecalho& c, bool internacao, bool exigeTratamento)
{
    if (internacao && exigeTratamento && c.tratamento <= 0)
        return QStringLiteral("É obrigatório a escolha de um tratamento para paciente internado.de acordo como parametro \"SaidaComTratamento\"");
    if (c.estoque <= 0) return QStringLiteral("Favor informa o Estoque");
    return QString();
}

// Looks at nothing but `c.impresso`, which lets `recusaNovoItem` call it with an otherwise blank
// header. With the parameter off, a printed order still takes kits.
QString recusaKit(const Cabecalho& c, bool naoModificaImpresso)
{
    if (naoModificaImpresso && c.impresso == QLatin1String("S")) return QStringLiteral("Pedido já Impresso. Se necessário realizar outro pedido");
    return QString();
}

// Reads the saved state that the change rules below judge. `achado` stays false when the order
// does not exist, and the other fields then keep their defaults, so test it before using them.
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
    // A_CODIGO1 is the user `grava` stored as the order's author.
    r.autor = q.field(2)->asInteger();
    r.assinado = q.field(3)->asInteger();
    r.estoque = q.field(4)->asInteger();
    r.atendimento = q.field(5)->asFloat();
    r.tratamento = q.field(6)->asInteger();
    return r;
}

// Decides whether a saved order may be changed; an empty text means yes. A dispensed order is
// closed to everyone, its author included. After that only the author can get an empty answer, and
// the last two returns refuse any other user.
QString recusaAlteracao(const Situacao& s, int usuario, const QString& apelido, const QString& nomeAutor, bool internacao,
                        bool exigeTratamento, bool naoModificaImpresso, bool assinadoBloqueia)
{
    if (s.notaSaida != 0)
        return QStringLiteral("Pedido já Dispensado conf. nota de Saida do Estoque\rnúmero: ") + QString::number(s.notaSaida) +
               QStringLiteral(" . Não pode ser Alterado/Excluido");
    // The author's checks run from missing data to locked states, and the first that fails is the
    // message shown. `naoModificaImpresso` and `assinadoBloqueia` can each switch their lock off
    // for the author.
    if (s.autor == usuario) {
        if (s.estoque <= 0) return QStringLiteral("Favor informa o Estoque");
        if (internacao && exigeTratamento && s.tratamento <= 0)
            return QStringLiteral("É obrigatório a escolha de um tratamento para paciente internado.\rde acordo como parametro \"SaidaComTratamento\"");
        if (naoModificaImpresso && s.impresso == QLatin1String("S")) return QStringLiteral("Pedido já Impresso. Se necessário realizar outro pedido");
        if (assinadoBloqueia && s.assinado > 0)
            return QStringLiteral("Pedido já Assinado Digitalmente Impossível Editar. Se necessário realizar outro pedido");
        return QString();
    }
    // Another user is refused in both cases; the signature just selects the message. An unsigned
    // order names its author, a signed one says a new order is needed.
    if (s.assinado <= 0)
        return QStringLiteral("Atenção! Esse pedido não foi feito por você ") + apelido.trimmed() + QStringLiteral("\r") +
               QStringLiteral("Esse pedido foi feito pelo usuário ") + nomeAutor.trimmed() + QStringLiteral("Somente o usuário que fez o pedido pode alterar");
    return QStringLiteral("Pedido já Assinado Digitalmente Impossível Editar. Se necessário realizar outro pedido");
}

// The signature is tested first and blocks whatever the parameter says; the printed state blocks
// only with `naoModificaImpresso`.
QString recusaNovoItem(const Situacao& s, bool naoModificaImpresso)
{
    if (s.assinado > 0) return QStringLiteral("Pedido já Autorizado, não é permitido Alterar. Se necessário realizar outro pedido");
    Cabecalho c;
    c.impresso = s.impresso;
    return recusaKit(c, naoModificaImpresso);
}

// Here a printed order blocks without asking the parameter, unlike `recusaKit`.
QString recusaGravaItem(const Situacao& s)
{
    return s.impresso == QLatin1String("S") ? QStringLiteral("Não é possivel fazer edição com a solicitação travada.") : QString();
}

QString recusaQuantidade(double quantidade)
{
    // The smallest quantity accepted is 0.001: 0.0005, 0 and negative values are refused.
    return quantidade < 0.001 ? QStringLiteral("Valores validos > 0") : QString();
}

// Writes header and kits in `tr` without committing and returns the number. `c` is changed: its
// `numero` is replaced by the new one, so the caller's header matches the row. The caller checks
// the header first, since no rule is applied here.
qint64 grava(db::Database& estoque, db::Transaction& tr, Cabecalho& c, const QList<Kit>& kits, const QDateTime& agora)
{
    db::Query g(&estoque, &tr);
    // RDB$DATABASE has exactly one row, so one number is drawn. Firebird generators stand outside
    // transactions: two stations cannot draw the same number, and a rollback leaves a gap instead
    // of giving the number back.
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
    // One parameter fills two columns, CODIGO and A_CODIGO1. The second is what `situacao` reads
    // later as the author.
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
    // An empty remark is stored as NULL, not as an empty text.
    q.setParam(QStringLiteral("OBSERVACAO"), c.observacao.isEmpty() ? QVariant() : QVariant(c.observacao));
    q.execSQL();

    // The kits carry the header's number, so they follow its insert. Each row draws its own
    // SEQUENCIA inside the statement.
    for (const Kit& k : kits) {
        db::Query i(&estoque, &tr);
        i.setSql(QStringLiteral("INSERT INTO PV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, NOMEKIT, USER1, DATAUSER1) "
                                "VALUES (GEN_ID(GEN_PV3, 1), :NUMERO, :KIT, :QUANTIDADE, :NOMEKIT, :USER1, :DATAUSER1)"));
        i.setParam(QStringLiteral("NUMERO"), c.numero);
        i.setParam(QStringLiteral("KIT"), k.kit);
        i.setParam(QStringLiteral("NOMEKIT"), k.nome.isEmpty() ? QVariant() : QVariant(k.nome));
        i.setParam(QStringLiteral("QUANTIDADE"), k.quantidade);
        i.setParam(QStringLiteral("USER1"), c.usuario);
        i.setParam(QStringLiteral("DATAUSER1"), agora);
        i.execSQL();
    }
    return c.numero;
}

// Cuts the description to 30 characters. An unknown kit gives an empty text, which the writers of
// PV3 turn into NULL.
QString nomeKit(db::Database& fatura, db::Transaction& tr, int kit)
{
    db::Query q(&fatura, &tr);
    q.setSql(QStringLiteral("SELECT NOME FROM PACOTE1 WHERE PACOTE = :K"));
    q.setParam(QStringLiteral("K"), kit);
    q.open();
    return q.eof() ? QString() : q.field(0)->asString().trimmed().left(30);
}

// Finds a product by its public code, compared as given; 0 means none has it.
int produtoPorCodigoPublico(db::Database& estoque, db::Transaction& tr, const QString& codigo)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT NUMERO FROM PRODUTOS WHERE CODPUBLICO = :C"));
    q.setParam(QStringLiteral("C"), codigo);
    q.open();
    return q.eof() ? 0 : q.field(0)->asInteger();
}

// Takes one treatment even when the attendance has several: one without an end date comes first,
// then the latest start, then the highest INTER2NO. With a closed one begun on the 10th and an
// open one begun on the 5th, the open one is returned; 0 means there is none.
int tratamentoInternacao(db::Database& fatura, db::Transaction& tr, qint64 atendimento)
{
    db::Query q(&fatura, &tr);
    q.setSql(QStringLiteral("SELECT FIRST 1 TRATAMENTO FROM INTER2 WHERE CODIGOINT = :CPS ORDER BY "
                            "CASE WHEN A_DATAFIM IS NULL THEN 0 ELSE 1 END, A_DATA DESC, INTER2NO DESC"));
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.open();
    return q.eof() ? 0 : q.field(0)->asInteger();
}

namespace {

// A query of one statement in `tr`, its parameters bound by name.
QVariant pedidoValor(db::Database& banco, db::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    db::Query q(&banco, &tr);
    q.setSql(sql);
    for (auto i = params.cbegin(); i != params.cend(); ++i) q.setParam(i.key(), i.value());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
}

// Trimmed because a fixed-length column comes padded with blanks, which would break the
// comparisons with "S" and "N".
QString pedidoTexto(db::Query& q, const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); }

// A number as the messages show it: no trailing zeros, a decimal comma.
QString pedidoNumero(double v) { return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }

Aviso pedidoAviso(ui::MsgKind tipo, const QString& texto, bool recusa) { return Aviso{tipo, texto, recusa}; }

// Starts with a line break because it is added to the end of a message.
const QString& pedidoDuvidas()
{
    static const QString t = QStringLiteral("\rDúvidas, entre em contato com o setor\rdo Estoque");
    return t;
}

}  // namespace

void defineCabecalho(db::DataSet& pv1)
{
    // Navigation finds the table by the dataset's name.
    pv1.setObjectName(QStringLiteral("PV1"));
    // Opens on the order with the highest number. The SQL is kept as a list of lines because
    // `insertedRowLine` below refers to one of them by position.
    pv1.setSql(QStringList{QStringLiteral("SELECT PV1.* FROM PV1"), QStringLiteral("WHERE NUMERO = (SELECT MAX(NUMERO) FROM PV1)"), QString(), QString(),
                           QStringLiteral("ORDER BY NUMERO"), QStringLiteral("ASC")});
    // The signature is never written here: only its claim (assina) writes it.
    registro::comandos(&pv1, QStringLiteral("PV1"), QStringLiteral("NUMERO"),
                       {QStringLiteral("NUMERO"), QStringLiteral("CCUSTO"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("CODIGO"),
                        QStringLiteral("A_CODIGO1"), QStringLiteral("OBSERVACAO"), QStringLiteral("CODIGOINT"), QStringLiteral("IMPRESSO"),
                        QStringLiteral("NOTASAIDA"), QStringLiteral("TRATAMENTO"), QStringLiteral("DATA1"), QStringLiteral("DATA2"),
                        QStringLiteral("ESTOQUE"), QStringLiteral("URGENCIA"), QStringLiteral("TIPOSOLPROD"), QStringLiteral("IP"),
                        QStringLiteral("VERSAO"), QStringLiteral("IP1"), QStringLiteral("VERSAO1"), QStringLiteral("PRESCRICAO"), QStringLiteral("PM"),
                        QStringLiteral("PMDATA"), QStringLiteral("PMHORA"), QStringLiteral("PMUSUARIO"), QStringLiteral("DATAENTREGA")});
    pv1.keyFields = QStringLiteral("NUMERO");
    // The number is drawn by the save, inside its transaction: two stations
    // saving at once get two numbers, and each then shows its own.
    pv1.generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_PV1"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Position 1, counted from 0, is the WHERE line of the list above; a line added before it
    // would shift the index. The replacement selects by the number drawn for the saved row, not by
    // the highest one, which may be another station's.
    pv1.insertedRowLine = {1, QStringLiteral("WHERE NUMERO = :NOVOPV1"), QStringLiteral("NOVOPV1")};
}

// Shows the product rows of one order with data of the product and its unit. The joined columns
// are for reading: the write commands list columns of PV2 alone.
void defineItens(db::DataSet& pv2)
{
    pv2.setObjectName(QStringLiteral("PV2"));
    // PV2.* already brings a NUMERO, the order's, so the product's own is renamed CODIGOMM. The
    // LEFT JOINs keep a row visible when its product or unit is missing.
    pv2.setSql(QStringList{QStringLiteral("SELECT PV2.*, P.A_NOME, P.NUMERO AS CODIGOMM, P.PODEPACIENTE, P.SALDO, P.TIPO, P.CONTROLADO, "
                                          "P.ANTIBIOTICO, P.ALTAVIGILANCIA, P.CONSIGNADO, MEDIDAS.NOME"),
                           QStringLiteral("FROM PV2 LEFT JOIN PRODUTOS P ON (P.NUMERO = PV2.CODIGO) LEFT JOIN MEDIDAS ON (MEDIDAS.UNIDADE = P.COD_EMBALAGEM)"),
                           QStringLiteral("WHERE PV2.NUMERO = :NUMERO"), QStringLiteral("ORDER BY PV2.SEQUENCIA"), QStringLiteral("ASC")});
    // These three are not in the SELECT; their values have to be supplied in code.
    for (const char* c : {"SaldoMax", "SaldoProdStok", "SaldoLiberado"}) pv2.addCalculatedField(QLatin1String(c), db::FieldType::Float);
    registro::comandos(&pv2, QStringLiteral("PV2"), QStringLiteral("SEQUENCIA"),
                       {QStringLiteral("SEQUENCIA"), QStringLiteral("NUMERO"), QStringLiteral("CODIGO"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("FATOR"), QStringLiteral("USER1"), QStringLiteral("DATAUSER1"), QStringLiteral("IP"), QStringLiteral("VERSAO"),
                        QStringLiteral("USER2"), QStringLiteral("DATAUSER2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1")});
    pv2.keyFields = QStringLiteral("SEQUENCIA");
    // As with the header, SEQUENCIA is drawn when the row is posted. It uses the generator the
    // direct inserts into PV2 also use, so the two ways of writing do not collide.
    pv2.generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_PV2"), 1, db::DataSet::GeneratorField::Apply::OnPost};
}

// Shows the kit rows of one order in the order they were added. NOMEKIT is stored in the row
// itself, so no join to the kit table is needed.
void defineKits(db::DataSet& pv3)
{
    pv3.setObjectName(QStringLiteral("PV3"));
    pv3.setSql(QStringList{QStringLiteral("SELECT PV3.* FROM PV3"), QStringLiteral("WHERE PV3.NUMERO = :NUMERO"), QStringLiteral("ORDER BY PV3.SEQUENCIA"),
                           QStringLiteral("ASC")});
    registro::comandos(&pv3, QStringLiteral("PV3"), QStringLiteral("SEQUENCIA"),
                       {QStringLiteral("SEQUENCIA"), QStringLiteral("NUMERO"), QStringLiteral("KIT"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("NOMEKIT"), QStringLiteral("USER1"), QStringLiteral("DATAUSER1"), QStringLiteral("IP"), QStringLiteral("VERSAO"),
                        QStringLiteral("USER2"), QStringLiteral("DATAUSER2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1")});
    pv3.keyFields = QStringLiteral("SEQUENCIA");
    pv3.generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_PV3"), 1, db::DataSet::GeneratorField::Apply::OnPost};
}

// Reads what `regrasProduto` needs about a product, both in general and in one stock room.
// `achado` false means the product does not exist, which is the first thing the rules refuse.
Produto leProduto(db::Database& estoque, db::Transaction& tr, int codigo, int estoqueSala)
{
    db::Query q(&estoque, &tr);
    // The room is tested in the JOIN and not in the WHERE, so a product with no PRODSTOK row for
    // it is still found, with MOVIMENTO and PRODATIVO NULL. The rules refuse those two only on
    // "N", so such a product is not refused for lacking the row.
    q.setSql(QStringList{QStringLiteral("SELECT P.NUMERO, P.A_NOME, M.NOME, P.ATIVO, P.EMERGENCIA, P.PODESOLICITAR, P.PODEPACIENTE, PS.STOK, "
                                        "PS.MOVIMENTO, PS.ATIVO AS PRODATIVO, P.TEMPO"),
                         QStringLiteral("FROM PRODUTOS P"),
                         // A product without a unit is still a product.
                         QStringLiteral("LEFT JOIN MEDIDAS M ON (M.UNIDADE = P.COD_EMBALAGEM)"),
                         QStringLiteral("LEFT JOIN PRODSTOK PS ON ((PS.PRODUTO = P.NUMERO) AND (PS.STOK = :ESTOQUE))"),
                         QStringLiteral("WHERE P.NUMERO = :CODIGO")});
    q.setParam(QStringLiteral("ESTOQUE"), estoqueSala);
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    Produto p;
    if (q.isEmpty()) return p;
    p.achado = true;
    p.numero = codigo;
    p.nome = pedidoTexto(q, "A_NOME");
    p.unidade = pedidoTexto(q, "NOME");
    p.ativo = pedidoTexto(q, "ATIVO");
    p.emergencia = pedidoTexto(q, "EMERGENCIA");
    p.podeSolicitar = pedidoTexto(q, "PODESOLICITAR");
    p.podePaciente = pedidoTexto(q, "PODEPACIENTE");
    p.movimento = pedidoTexto(q, "MOVIMENTO");
    p.ativoEstoque = pedidoTexto(q, "PRODATIVO");
    p.tempo = q.fieldByName(QStringLiteral("TEMPO"))->asInteger();
    return p;
}

// Zero means an order without an attendance, and no query is made. `achado` stays false for it and
// for an unknown number alike.
Atendimento leAtendimento(db::Database& fatura, db::Transaction& tr, double atendimento)
{
    Atendimento a;
    if (atendimento == 0) return a;
    db::Query q(&fatura, &tr);
    q.setSql(QStringLiteral("SELECT CODIGOPLA, CONVENIO, A_DATAFAT, DATASAIDA FROM CPS1 WHERE CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), atendimento);
    q.open();
    if (q.isEmpty()) return a;
    a.achado = true;
    a.codigoPla = q.field(0)->asInteger();
    a.convenio = q.field(1)->asInteger();
    a.admissao = q.field(2)->asDateTime();
    // A filled leaving date means the patient has been discharged; `regrasAtendimento` refuses on
    // it.
    a.alta = !q.field(3)->isNull();
    return a;
}

// Codes other than 1 and 2 are shown as "Internamento", 0 included.
QString tipoAtendimento(int codigoPla)
{
    return codigoPla == 1 ? QStringLiteral("Ambulatório") : codigoPla == 2 ? QStringLiteral("Emergência") : QStringLiteral("Internamento");
}

// Tests run in a fixed order and the first refusal ends the list, so the result holds at most one
// entry: a refusal, or the final warning when nothing refused. Callers must look at `recusa`,
// since a list that is not empty may still let the product through.
QList<Aviso> regrasProduto(const Produto& p, const Contexto& c, const Atendimento& a)
{
    using ui::MsgKind;
    QList<Aviso> r;
    // Adds the refusal and hands back a copy of the list, so a rule can refuse in a single return.
    const auto recusa = [&r](const QString& texto) {
        r << pedidoAviso(MsgKind::Information, texto, true);
        return r;
    };
    if (!p.achado) return recusa(QStringLiteral("Produto não Cadastrado!"));
    if (p.movimento == QLatin1String("N") && !c.transferencia())
        return recusa(QStringLiteral("Não é permitida movimentação deste produtos\r") + p.nome + QStringLiteral("\r") + QStringLiteral("para o estoque ") +
                      QString::number(c.estoque));
    // The general mark must be "S": a blank one refuses. The room's mark below refuses only on
    // "N".
    if (p.ativo != QLatin1String("S")) return recusa(QStringLiteral("Produto encontra-se desativado.") + pedidoDuvidas());
    if (p.ativoEstoque == QLatin1String("N"))
        return recusa(QStringLiteral("Produto encontra-se desativado.\rPara o Estoque ") + QString::number(c.estoque));
    if (p.podeSolicitar == QLatin1String("N")) return recusa(QStringLiteral("Produto Bloqueado para ser Solicitado.") + pedidoDuvidas());
    // PODEPACIENTE "N" shuts the product out of patient orders, and "P" allows it for nothing else
    // except transfers. Other values set no limit.
    if (p.podePaciente == QLatin1String("N") && c.paciente())
        return recusa(QStringLiteral("Produto não pode ser solicitado para Paciente") + pedidoDuvidas());
    if (p.podePaciente == QLatin1String("P") && !c.paciente() && !c.transferencia())
        return recusa(QStringLiteral("Produto só pode ser dispensado para Paciente") + pedidoDuvidas());
    // Needs the attendance to have been found; without it the type of care is unknown and the rule
    // is skipped.
    if (c.paciente() && a.achado && a.emergencia() && p.emergencia == QLatin1String("N"))
        return recusa(QStringLiteral("Atenção!\r") + p.nome + QStringLiteral("\r") +
                      QStringLiteral("Esse Item Não Pode ser dispensado para o Setor de Emergência") + QStringLiteral("\r") +
                      QStringLiteral("Imcompátivel com tipo de Atendimento"));
    // A reminder, not a refusal: earlier issues are not looked up, so it appears for each patient
    // order of a product with an interval.
    if (p.tempo != 0 && c.paciente())
        r << pedidoAviso(MsgKind::Warning,
                         QStringLiteral("Atenção esse produto só pode ser dispensados a cada ") + QString::number(p.tempo) + QStringLiteral(" dias"), false);
    return r;
}

// The insurance of the chosen treatment comes before the attendance's. If the attendance has 5 and
// the treatment 8, the answer is 8; with no treatment, or one with no insurance above 0, it is 5.
int convenioDoPedido(db::Database& fatura, db::Transaction& tr, const Contexto& c, const Atendimento& a)
{
    if (c.tratamento > 0) {
        const int doTratamento = pedidoValor(fatura, tr, QStringLiteral("SELECT FIRST 1 CONVENIO FROM INTER2 WHERE CODIGOINT = :C AND TRATAMENTO = :T"),
                                             {{QStringLiteral("C"), c.atendimento}, {QStringLiteral("T"), c.tratamento}})
                                     .toInt();
        if (doTratamento > 0 && doTratamento != a.convenio) return doTratamento;
    }
    return a.convenio;
}

// No row for the product and insurance means no restriction. With a row, the column for the type
// of care decides: "N" refuses and "M" warns of a restriction.
std::optional<Aviso> restricaoConvenio(db::Database& fatura, db::Transaction& tr, int codigo, int convenio, const Atendimento& a)
{
    db::Query q(&fatura, &tr);
    q.setSql(QStringLiteral("SELECT INTER, AMBUL, EMERG, OBSERVACAO FROM MATMEDCONVREST WHERE CODIGOMM = :C AND CONVENIO = :V"));
    q.setParam(QStringLiteral("C"), codigo);
    q.setParam(QStringLiteral("V"), convenio);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    const QString inter = pedidoTexto(q, "INTER"), ambul = pedidoTexto(q, "AMBUL"), emerg = pedidoTexto(q, "EMERG");
    const QString obs = q.fieldByName(QStringLiteral("OBSERVACAO"))->asString();
    const auto naoCobrar = [&obs](bool recusa) {
        return pedidoAviso(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não deve ser cobrado para o Convênio!\r") + obs, recusa);
    };
    const Aviso restricao = pedidoAviso(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. com restrição para o Convênio!\r") + obs, false);
    // Whatever is neither outpatient nor emergency is judged by INTER. Here "X" warns that the
    // item should not be charged, and a value other than "N", "M" or "X" gives no message.
    if (!a.ambulatorio() && !a.emergencia()) {
        if (inter == QLatin1String("N")) return naoCobrar(true);
        if (inter == QLatin1String("M")) return restricao;
        if (inter == QLatin1String("X")) return naoCobrar(false);
        return std::nullopt;
    }
    if ((a.ambulatorio() && ambul == QLatin1String("N")) || (a.emergencia() && emerg == QLatin1String("N"))) return naoCobrar(true);
    if ((a.ambulatorio() && ambul == QLatin1String("M")) || (a.emergencia() && emerg == QLatin1String("M"))) return restricao;
    // For outpatients and emergency, a row with a mark other than "N" or "M", blank included,
    // gives the warning about charging without refusing.
    return naoCobrar(false);
}

// The balance in one stock room; no row and a NULL balance both give 0, which `saldoNegativo`
// treats as lacking stock.
double saldoProduto(db::Database& estoque, db::Transaction& tr, int produto, int estoqueSala)
{
    return pedidoValor(estoque, tr, QStringLiteral("SELECT SALDO FROM PRODSTOK WHERE PRODUTO = :P AND STOK = :S"),
                       {{QStringLiteral("P"), produto}, {QStringLiteral("S"), estoqueSala}})
        .toDouble();
}

// Judges the balance alone, not the quantity asked for: 1 or more passes, 0.5 does not. The
// parameter then decides: "S" refuses, "A" only warns, and another value says nothing.
std::optional<Aviso> saldoNegativo(const QString& saldoNegPedido, double saldo, int codigo, const QString& nome)
{
    if (saldo >= 1) return std::nullopt;
    const QString item = QStringLiteral("O item ") + QString::number(codigo) + QStringLiteral(" - ") + nome + QStringLiteral("\r");
    if (saldoNegPedido == QLatin1String("S"))
        return pedidoAviso(ui::MsgKind::Error,
                           item + QStringLiteral("não pode ser solicitado ao estoque, pois deixará") + QStringLiteral("\r") + QStringLiteral("o saldo negativo.") +
                               QStringLiteral("\r") + QStringLiteral("O sistema no momento está configurado para não") + QStringLiteral("\r") +
                               QStringLiteral("permitir deixar os saldos do estoque negativos.") + QStringLiteral("\r") +
                               QStringLiteral("Parametro = SaldoNegPedido"),
                           true);
    if (saldoNegPedido == QLatin1String("A"))
        return pedidoAviso(ui::MsgKind::Warning,
                           item + QStringLiteral("não deve ser solicitado ao estoque, pois deixará o saldo negativo.") + QStringLiteral("\r") +
                               QStringLiteral("Isto somente é uma Aviso."),
                           false);
    return std::nullopt;
}

// Applies the minimum first, then the room's maximum for the product. Asking for exactly the
// maximum is accepted: with 10, a request of 10 passes and 10.5 is refused.
std::optional<Aviso> recusaQuantidade(db::Database& estoque, db::Transaction& tr, int produto, int estoqueSala, double quantidade)
{
    const QString baixa = recusaQuantidade(quantidade);
    if (!baixa.isEmpty()) return pedidoAviso(ui::MsgKind::Information, baixa, true);
    const QVariant maximo =
        pedidoValor(estoque, tr, QStringLiteral("SELECT QTDSOLMAX FROM PRODSTOK WHERE PRODUTO = :P AND STOK = :S AND (QTDSOLMAX IS NOT NULL)"),
                    {{QStringLiteral("P"), produto}, {QStringLiteral("S"), estoqueSala}});
    // Only NULL means that no maximum is set; a stored 0 refuses every quantity that passed the
    // minimum.
    if (!maximo.isNull() && quantidade > maximo.toDouble())
        return pedidoAviso(ui::MsgKind::Warning,
                           QStringLiteral("Quantidade máxima solicitada permitida p/ este produto neste estoque é de ") + pedidoNumero(maximo.toDouble()),
                           true);
    return std::nullopt;
}

// Returns the quantity that may go on, limited by what the cost centre can still receive: maximum
// less balance. With a maximum of 100 and a balance of 70, 30 is released, so a request of 50
// comes back as 30 and one of 20 as 20. `saldos` and `recusa` may be null.
double checaQuantSaldoMax(db::Database& estoque, db::Transaction& tr, int ccusto, int produto, bool aviso, double quantidade, SaldoMaximo* saldos,
                          std::optional<Aviso>* recusa)
{
    // Both outputs are reset first, so an early return does not leave the values of a previous
    // product in them.
    if (saldos) *saldos = SaldoMaximo();
    if (recusa) recusa->reset();
    db::Query q(&estoque, &tr);
    q.setSql(QStringList{QStringLiteral("SELECT E.ESTOQUE, SUM(PS.SALDO) SALDO, SUM(PS.MAXSALDO) MAXSALDO FROM ESTOQUE E"),
                         QStringLiteral("INNER JOIN PRODSTOK PS ON (PS.STOK = E.ESTOQUE)"),
                         QStringLiteral("WHERE E.CCUSTO = :CCUSTO AND PS.PRODUTO = :PRODUTO"), QStringLiteral("GROUP BY 1")});
    q.setParam(QStringLiteral("CCUSTO"), ccusto);
    q.setParam(QStringLiteral("PRODUTO"), produto);
    q.open();
    // Without a positive maximum there is no limit. `lido` stays false in `saldos`, which tells
    // this case from a released amount of 0.
    if (q.isEmpty() || q.field(2)->isNull() || q.field(2)->asFloat() <= 0) return quantidade;
    SaldoMaximo s;
    s.lido = true;
    s.saldo = q.field(1)->asFloat();
    s.maximo = q.field(2)->asFloat();
    s.liberado = s.maximo - s.saldo;
    if (saldos) *saldos = s;
    if (s.liberado < 0 || quantidade <= 0) return quantidade;
    // With a released amount of 0, each positive request comes back as 0. `aviso` decides only
    // whether a message goes along; the returned amount is the same.
    if (quantidade > s.liberado) {
        if (!aviso) return s.liberado;
        if (recusa)
            *recusa = pedidoAviso(ui::MsgKind::Warning,
                                  QStringLiteral("Quantidade Solicitada está maior que a permitida.\rSolicitado: ") + pedidoNumero(quantidade) +
                                      QStringLiteral(" Permitida: ") + pedidoNumero(s.liberado),
                                  true);
        return s.liberado;
    }
    return quantidade;
}

// Refuses medication to users whose FUNCAO is exactly "TEC DE ENFERMAGEM". It takes two databases
// because the user is read from one and the product's class from the other; the second query runs
// only for those users.
std::optional<Aviso> recusaMedicacaoTecnico(db::Database& fatura, db::Transaction& trFatura, db::Database& estoque, db::Transaction& trEstoque,
                                            int usuario, int produto)
{
    const QString funcao =
        pedidoValor(fatura, trFatura, QStringLiteral("SELECT FUNCAO FROM USUARIOS WHERE CODIGO = :U"), {{QStringLiteral("U"), usuario}}).toString().trimmed();
    if (funcao != QLatin1String("TEC DE ENFERMAGEM")) return std::nullopt;
    // Returns a row only when the product's class is named 'MEDICAMENTO', so an unknown product or
    // another class lets the request pass.
    const QVariant medicamento = pedidoValor(estoque, trEstoque,
                                             QStringLiteral("SELECT NUMERO FROM PRODUTOS WHERE NUMERO = :P AND (SELECT FIRST 1 NOME FROM CLASSES "
                                                            "WHERE CLASSE = PRODUTOS.TIPO AND NOME = 'MEDICAMENTO') IS NOT NULL"),
                                             {{QStringLiteral("P"), produto}});
    if (medicamento.isNull()) return std::nullopt;
    return pedidoAviso(ui::MsgKind::Information,
                       QStringLiteral("Você não está autorizado(a) a solicitar medicação. Por favor, solicite a um enfermeiro(a). Para informações "
                                      "informe ao administrador do sistema!"),
                       true);
}

// Checks whether an attendance can be put on an order. An unknown or discharged one gives a single
// refusal at once. On a saved order the product rows already there are checked too, and an empty
// list means it may be chosen.
QList<Aviso> regrasAtendimento(db::Database& fatura, db::Transaction& trFatura, db::Database& estoque, db::Transaction& trEstoque, double atendimento,
                               qint64 numeroSalvo)
{
    QList<Aviso> r;
    if (atendimento == 0) return r;
    const Atendimento a = leAtendimento(fatura, trFatura, atendimento);
    if (!a.achado) return {pedidoAviso(ui::MsgKind::Information, QStringLiteral("Prontuário não Encontrado"), true)};
    if (a.alta) return {pedidoAviso(ui::MsgKind::Information, QStringLiteral("Paciente se Encontra de Alta!"), true)};
    // An order not saved yet has no number, so there are no rows to look up.
    if (numeroSalvo <= 0) return r;
    db::Query q(&estoque, &trEstoque);
    q.setSql(QStringLiteral("SELECT P.NUMERO, P.A_NOME FROM PV2 INNER JOIN PRODUTOS P ON (P.NUMERO = PV2.CODIGO) "
                            "WHERE PV2.NUMERO = :N AND P.PODEPACIENTE = 'N' ORDER BY PV2.SEQUENCIA"));
    q.setParam(QStringLiteral("N"), numeroSalvo);
    for (q.open(); !q.eof(); q.next())
        r << pedidoAviso(ui::MsgKind::Warning,
                         q.field(0)->asString() + QStringLiteral(" - ") + q.field(1)->asString().trimmed() +
                             QStringLiteral("\rnão pode ser Solicitado para pacientes"),
                         false);
    // The warnings name the products and this last entry does the refusing: two blocked products
    // give three entries, of which the third stops the choice.
    if (!r.isEmpty())
        r << pedidoAviso(ui::MsgKind::Error,
                         QStringLiteral("Não é possivel selecionar o Paciente.\rExistem itens no pedido que não podem\rser solicitado para pacientes."), true);
    return r;
}

// Gives the cost centre of the bed the patient occupies at the moment of the order, or 0 when no
// movement had begun by then.
int ccustoDoLeito(db::Database& fatura, db::Transaction& tr, double atendimento, const QDate& data, const QTime& hora)
{
    // The movements begun up to the order's moment; an open one (no end) first.
    db::Query q(&fatura, &tr);
    // On the day itself a movement counts if it began by `hora`; one without an hour counts for
    // the whole day. For 14:00, a move at 13:00 is included and one at 15:00 is not.
    q.setSql(QStringLiteral("SELECT L.CCUSTO FROM INTER4 I INNER JOIN LEITOS L ON (L.LEITO = I.LEITO) "
                            "WHERE I.CODIGOINT = :C AND (I.DATA < :D OR (I.DATA = :D AND (I.HORA IS NULL OR I.HORA <= :H))) "
                            "ORDER BY I.DATAFIM NULLS FIRST, I.HORAFIM NULLS FIRST"));
    q.setParam(QStringLiteral("C"), atendimento);
    q.setParam(QStringLiteral("D"), data);
    // Without a valid hour the end of the day is used, so the movements of that day are all
    // included.
    q.setParam(QStringLiteral("H"), hora.isValid() ? hora : QTime(23, 59, 59));
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

// Answers only when there is no choice to make: the treatment if the attendance has exactly one, 0
// for none or several.
int tratamentoUnico(db::Database& fatura, db::Transaction& tr, double atendimento)
{
    db::Query q(&fatura, &tr);
    // Two rows are enough to tell one from several, so no more are fetched.
    q.setSql(QStringLiteral("SELECT FIRST 2 TRATAMENTO FROM INTER2 WHERE CODIGOINT = :C"));
    q.setParam(QStringLiteral("C"), atendimento);
    q.open();
    if (q.isEmpty()) return 0;
    const int t = q.field(0)->asInteger();
    q.next();
    return q.eof() ? t : 0;
}

// Gives 4 when the stock room has COMPRA 'N' and a cost centre. An unknown room, or one that lacks
// either condition, gives 1.
int tipoPorEstoque(db::Database& estoque, db::Transaction& tr, int estoqueSala)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT COMPRA, CCUSTO FROM ESTOQUE WHERE ESTOQUE = :E"));
    q.setParam(QStringLiteral("E"), estoqueSala);
    q.open();
    if (!q.isEmpty() && q.field(0)->asString().trimmed() == QLatin1String("N") && !q.field(1)->isNull()) return 4;
    return 1;
}

// Counts product and kit rows together; 0 means the order has neither.
int linhasDoPedido(db::Database& estoque, db::Transaction& tr, qint64 numero)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM PV2 WHERE NUMERO = :N) + (SELECT COUNT(*) FROM PV3 WHERE NUMERO = :N) FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("N"), numero);
    q.open();
    // Selecting from the one-row RDB$DATABASE gives a result even for an unknown order, so the
    // field can be read without testing for an empty query.
    return q.field(0)->asInteger();
}

// Changes the row only if it is not yet printed, a NULL counting as 'N'. True therefore means that
// this call did the marking; a second call, or an unknown number, gives false.
bool marcaImpresso(db::Database& estoque, db::Transaction& tr, qint64 numero)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("UPDATE PV1 SET IMPRESSO = 'S' WHERE NUMERO = :N AND COALESCE(IMPRESSO, 'N') <> 'S'"));
    q.setParam(QStringLiteral("N"), numero);
    q.execSQL();
    return q.rowsAffected() > 0;
}

// Signs an order that is printed and has no signature yet; the conditions sit in the UPDATE
// itself, so a first signature is not overwritten by a second station. False does not tell which
// condition failed. Once signed, `recusaNovoItem` refuses further items.
bool assina(db::Database& estoque, db::Transaction& tr, qint64 numero, int usuario)
{
    db::Query q(&estoque, &tr);
    // The time of signing is taken from the database server, so it does not depend on the
    // station's clock.
    q.setSql(QStringLiteral("UPDATE PV1 SET ASS_GERENTE = :U, ASS_DT_GERENTE = CURRENT_TIMESTAMP "
                            "WHERE NUMERO = :N AND IMPRESSO = 'S' AND COALESCE(ASS_GERENTE, 0) <= 0"));
    q.setParam(QStringLiteral("U"), usuario);
    q.setParam(QStringLiteral("N"), numero);
    q.execSQL();
    return q.rowsAffected() > 0;
}

}  // namespace pedido
