/*
 * Registers one attendance at an outside survey service as linked records, posted in a fixed order
 * because the final transaction carries the identifiers of the store, the customer and the
 * employee. executa drives the run: it checks the settings, reads the CPS1 row, and for each
 * record looks for an identifier in a SOLUCX column before asking the service to create one.
 * Requests go through pesquisaEnvia, which turns a failed call or an unusable reply into a
 * message, and pesquisaGuarda writes new identifiers back. The queries share the connection Fatura
 * and the transaction TransFatura, so a commit made here covers that whole transaction.
 */
#include "integrations/PesquisaSatisfacao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <memory>
#include <utility>
#include <vector>

#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"

namespace {

using Membros = std::vector<std::pair<QString, QString>>;

// Every member a JSON string, as the database gives it, in the service's order.
QByteArray pesquisaCorpo(const Membros& membros)
{
    // QJsonObject sorts its keys, so one object holding all members would lose the given order.
    // Each pair is serialized as an object of its own, which leaves the escaping to Qt, and then
    // loses its outer braces: {"a":"1"} becomes "a":"1". Joined with commas, the pairs a=1 and b=2
    // give {"a":"1","b":"2"}, and an empty list gives {}.
    QByteArray r("{");
    for (std::size_t i = 0; i < membros.size(); ++i) {
        if (i) r += ',';
        r += QJsonDocument(QJsonObject{{membros[i].first, membros[i].second}}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    return r + '}';
}

// Takes a null pointer as well as a null value, so the result of findField can be passed straight
// in; both give an empty text.
QString pesquisaTexto(const db::Field* f) { return f && !f->isNull() ? f->asString().trimmed() : QString(); }

// ISO order, as in 2024-03-09. A missing or null date becomes an empty text, so the member is
// still sent.
QString pesquisaData(const db::Field* f) { return f && !f->isNull() ? f->asDate().toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// One row of the main database by a bound key; empty when absent.
std::unique_ptr<db::Query> pesquisaLe(const QString& sql, const QVariant& chave)
{
    // The query is returned already open and belongs to the caller, who must keep it alive as long
    // as its fields are read. The SQL has to name its parameter :CHAVE.
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    q->setSql(sql);
    q->setParam(QStringLiteral("CHAVE"), chave);
    q->open();
    return q;
}

// Stores an identifier the service returned, committed at once.
void pesquisaGuarda(const QString& sql, qint64 id, const QVariant& chave)
{
    // The statement must use both :ID and :CHAVE. Committing right after each identifier means
    // that a failure in a later step of executa cannot roll back the record of something the
    // service has already created.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.execSQL();
    SGBD()->TransFatura->commitRetaining();
}

// Outcome of one POST. An empty erro means success, and id is then nonzero; callers test erro
// before they use id.
struct PesquisaEnvio {
    qint64 id = 0;
    QString erro;
};

// Posts one body and reads the identifier from the reply. The body is added to enviados before the
// call, so the list also shows the request that failed.
PesquisaEnvio pesquisaEnvia(const pesquisa::Servico& s, const QString& caminho, const QByteArray& corpo, QStringList& enviados)
{
    enviados << QString::fromUtf8(corpo);
    // The paths passed in begin with a slash, so trailing ones are cut from the base; otherwise
    // the joined address would hold a double slash.
    QString base = s.base.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const net::HttpResponse r = net::Http::post(base + caminho, corpo,
                                                {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                                                 {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,")},
                                                 {QByteArrayLiteral("x-solucx-api-key"), s.chave.toUtf8()},
                                                 {QByteArrayLiteral("x-solucx-user-token"), s.tokenUsuario.toUtf8()}},
                                                s.tempoLimiteMs);
    PesquisaEnvio e;
    // Only Ok goes on to the reply body. The HTTP code is quoted just for Refused, where the
    // service did answer; the default branch covers the remaining statuses as a lack of
    // communication.
    switch (r.status) {
    case net::Status::Ok: break;
    case net::Status::NoAnswer: e.erro = QStringLiteral("O serviço de pesquisa não respondeu no tempo limite"); return e;
    case net::Status::Refused:
        e.erro = QStringLiteral("O serviço de pesquisa recusou o envio (código %1)").arg(r.httpStatus);
        return e;
    default: e.erro = QStringLiteral("Sem comunicação com o serviço de pesquisa"); return e;
    }
    // An accepted request without a usable id still counts as a failure. Otherwise 0 would be
    // stored in SOLUCX, and later runs would take it for a real identifier.
    e.id = pesquisa::leIdentificador(r.body);
    if (e.id == 0) e.erro = QStringLiteral("Resposta inválida do serviço de pesquisa");
    return e;
}

}  // namespace

namespace pesquisa {

// Only gathers and trims the settings; executa judges the address and the key. The time limit
// keeps the default of the struct.
Servico servico()
{
    Servico s;
    s.base = ValorInstalacao(QStringLiteral("pesquisasatisfacao"), QStringLiteral("endereco")).trimmed();
    s.jornada = ValorInstalacao(QStringLiteral("pesquisasatisfacao"), QStringLiteral("jornada")).trimmed();
    s.tokenUsuario = ValorInstalacao(QStringLiteral("pesquisasatisfacao"), QStringLiteral("tokenusuario")).trimmed();
    s.chave = LeParametro(QStringLiteral("TOKENSOLUCX")).trimmed();
    return s;
}

qint64 leIdentificador(const QByteArray& resposta)
{
    // Text that is not JSON yields a null document, which fails the isObject test just as an array
    // does, so both end in 0.
    const QJsonDocument d = QJsonDocument::fromJson(resposta);
    if (!d.isObject()) return 0;
    const QJsonValue v = d.object().value(QStringLiteral("id"));
    // toInteger returns its default of 0 for a number with a fraction, so 12.5 counts as no
    // identifier.
    if (v.isDouble()) return v.toInteger();
    if (v.isString()) {
        // " 812 " gives 812. Letters, an empty text or a value beyond 64 bits leave ok false and
        // give 0.
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// The comparison is exact, accents and case included: "Análises Clínicas" gets the laboratory
// prefix, while "Cardiologia" becomes "QXV - AMBULATÓRIO - Cardiologia". An empty specialty leaves
// the bare outpatient prefix.
QString nomeLojaAmbulatorio(const QString& especialidade)
{
    return (especialidade == QStringLiteral("Análises Clínicas") ? QStringLiteral("QXV - LABORATÓRIO - ") : QStringLiteral("QXV - AMBULATÓRIO - ")) +
           especialidade;
}

// The order of the tests is the rule: ward 9 wins over everything, then attendance type 8, then
// accommodation 1, and only then ward 4. So (9, "8", "1") gives 2, (4, "8", "2") gives 5, (4, "",
// "1") gives 1, (4, "", "2") gives 4, and (0, "", "") falls through to 3.
int linhaInternacao(int alaUltimoPeriodo, const QString& tipoAtend1, const QString& acomodacao)
{
    if (alaUltimoPeriodo == 9) return 2;
    if (tipoAtend1.trimmed() == QLatin1String("8")) return acomodacao.trimmed() == QLatin1String("1") ? 6 : 5;
    if (acomodacao.trimmed() == QLatin1String("1")) return 1;
    return alaUltimoPeriodo == 4 ? 4 : 3;
}

// Settings are checked before the database is read, and the attendance is read before anything is
// sent. Every early return leaves concluido false and puts the reason in mensagem.
Resultado executa(qint64 codigoCps, const Servico& s)
{
    Resultado r;
    // Every request carries the key and the user token in its headers, and some carry patient
    // data, so anything but an https address with a host ends the run before the first POST.
    const QUrl url(s.base.trimmed());
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        r.mensagem = QStringLiteral("Endereço do serviço de pesquisa não configurado (instalacao.ini, [pesquisasatisfacao] endereco, https)");
        return r;
    }
    if (s.chave.isEmpty()) {
        r.mensagem = QStringLiteral("Favor configurar o parâmetro TOKENSOLUCX");
        return r;
    }
    auto cps = pesquisaLe(QStringLiteral("SELECT CODIGOCPS, CODIGOPLA, ESPECIALIDADE, TIPOATEND1, TIPOACOMODACAO, CODIGOPAC, MEDRESP, "
                                         "A_DATAFAT, SOLUCX FROM CPS1 WHERE CODIGOCPS = :CHAVE"),
                          codigoCps);
    if (cps->isEmpty()) {
        r.mensagem = QStringLiteral("Atendimento %1 não encontrado").arg(codigoCps);
        return r;
    }
    // CODIGOPLA, CODIGOPAC and MEDRESP are dereferenced below without a null check, so those
    // columns must stay in the SELECT above.
    const auto campo = [&cps](const char* c) { return cps->findField(QLatin1String(c)); };
    // Company name sent with each new store, taken from the EMPRESAS row with the lowest CODIGO;
    // empty when the table has no rows.
    const QString empresa = [] {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 RAZAOSOCIAL FROM EMPRESAS ORDER BY CODIGO"));
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    }();
    // Copies the error of a failed request into the result and tells the caller to return. It has
    // to run before en.id is used.
    const auto falhou = [&r](const PesquisaEnvio& en) {
        if (en.erro.isEmpty()) return false;
        r.mensagem = en.erro;
        return true;
    };
    // Creates a store and returns its identifier without saving it, because each plan keeps it in
    // a different table.
    const auto criaLoja = [&](const QString& nome) {
        return pesquisaEnvia(s, QStringLiteral("/public/store"),
                             pesquisaCorpo({{QStringLiteral("trade_name"), nome}, {QStringLiteral("company_name"), empresa}}), r.enviados);
    };

    // 1. The store, by the attendance's plan.
    QString loja;
    // A null plan counts as 0, which matches none of the branches and leaves loja empty.
    const int plano = campo("CODIGOPLA")->isNull() ? 0 : campo("CODIGOPLA")->asInteger();
    if (plano == 1) {
        const QString esp = pesquisaTexto(campo("ESPECIALIDADE"));
        auto e = pesquisaLe(QStringLiteral("SELECT NOME, SOLUCX FROM ESPECIALIDADE WHERE CODESP = :CHAVE"), esp);
        if (!e->isEmpty() && !e->fieldByName(QStringLiteral("SOLUCX"))->isNull()) {
            loja = e->fieldByName(QStringLiteral("SOLUCX"))->asString();
        } else {
            const PesquisaEnvio en = criaLoja(nomeLojaAmbulatorio(e->isEmpty() ? QString() : pesquisaTexto(e->fieldByName(QStringLiteral("NOME")))));
            if (falhou(en)) return r;
            pesquisaGuarda(QStringLiteral("UPDATE ESPECIALIDADE SET SOLUCX = :ID WHERE CODESP = :CHAVE"), en.id, esp);
            loja = QString::number(en.id);
        }
    } else if (plano == 2) {
        // Plan 2 has one store for all its attendances, kept in the TIPO row numbered 2, so no
        // field of the attendance takes part in the choice.
        auto t = pesquisaLe(QStringLiteral("SELECT DESCRICAO, SOLUCX FROM TIPO WHERE TIPO = :CHAVE"), 2);
        if (!t->isEmpty() && !t->fieldByName(QStringLiteral("SOLUCX"))->isNull()) {
            loja = t->fieldByName(QStringLiteral("SOLUCX"))->asString();
        } else {
            const PesquisaEnvio en = criaLoja(QStringLiteral("QXV - PRONTO-SOCORRO - Clincia Médica"));
            if (falhou(en)) return r;
            pesquisaGuarda(QStringLiteral("UPDATE TIPO SET SOLUCX = :ID WHERE TIPO = :CHAVE"), en.id, 2);
            loja = QString::number(en.id);
        }
    } else if (plano == 3) {
        // The latest INTER4 row decides the ward: newest date, then newest hour, then highest
        // INTER4NO when both are equal. With no row or a null ward the value is 0, which leaves
        // the choice to the attendance type and the accommodation.
        auto p = pesquisaLe(QStringLiteral("SELECT FIRST 1 A_ALA FROM INTER4 WHERE CODIGOINT = :CHAVE ORDER BY DATA DESC, HORA DESC, INTER4NO DESC"),
                            codigoCps);
        const int ala = p->isEmpty() || p->field(0)->isNull() ? 0 : p->field(0)->asInteger();
        const int linha = linhaInternacao(ala, pesquisaTexto(campo("TIPOATEND1")), pesquisaTexto(campo("TIPOACOMODACAO")));
        auto l = pesquisaLe(QStringLiteral("SELECT DESCRICAO, SOLUCX FROM SOLUCX WHERE INDICE = :CHAVE"), linha);
        if (!l->isEmpty() && !l->fieldByName(QStringLiteral("SOLUCX"))->isNull()) {
            loja = l->fieldByName(QStringLiteral("SOLUCX"))->asString();
        } else {
            const PesquisaEnvio en =
                criaLoja(QStringLiteral("QXV - INTERNAÇÃO - ") + (l->isEmpty() ? QString() : pesquisaTexto(l->fieldByName(QStringLiteral("DESCRICAO")))));
            if (falhou(en)) return r;
            // Unlike the updates of the other plans, this one also inserts: the SOLUCX table may
            // have no row yet for this INDICE, and MATCHING makes a later write update that row
            // instead of adding a second one.
            pesquisaGuarda(QStringLiteral("UPDATE OR INSERT INTO SOLUCX (INDICE, SOLUCX) VALUES (:CHAVE, :ID) MATCHING (INDICE)"), en.id, linha);
            loja = QString::number(en.id);
        }
    }

    // 2. The customer.
    const QVariant codigoPac = campo("CODIGOPAC")->value();
    auto pac = pesquisaLe(QStringLiteral("SELECT CODIGOPAC, SEXO, TELEFONE, CELULAR, NASC, A_NOME, A_CPF, EMAIL, SOLUCX FROM PACIENTE "
                                         "WHERE CODIGOPAC = :CHAVE"),
                          codigoPac);
    // The run ends here without a patient. A store created above keeps its saved identifier, so
    // the next run does not create it again.
    if (pac->isEmpty()) {
        r.mensagem = QStringLiteral("Paciente do atendimento não encontrado");
        return r;
    }
    // A null or blank SOLUCX reads as an empty text, which is the sign that the customer has yet
    // to be created.
    QString cliente = pesquisaTexto(pac->fieldByName(QStringLiteral("SOLUCX")));
    if (cliente.isEmpty()) {
        const auto pc = [&pac](const char* c) { return pesquisaTexto(pac->findField(QLatin1String(c))); };
        const PesquisaEnvio en = pesquisaEnvia(s, QStringLiteral("/public/customer/"),
                                               pesquisaCorpo({{QStringLiteral("gender"), pc("SEXO")},
                                                              {QStringLiteral("phone"), pc("TELEFONE")},
                                                              {QStringLiteral("phone2"), pc("CELULAR")},
                                                              {QStringLiteral("birth_date"), pesquisaData(pac->findField(QStringLiteral("NASC")))},
                                                              {QStringLiteral("name"), pc("A_NOME")},
                                                              {QStringLiteral("cpf"), pc("A_CPF")},
                                                              {QStringLiteral("email"), pc("EMAIL")},
                                                              {QStringLiteral("client_id"), pc("CODIGOPAC")}}),
                                               r.enviados);
        if (falhou(en)) return r;
        pesquisaGuarda(QStringLiteral("UPDATE PACIENTE SET SOLUCX = :ID WHERE CODIGOPAC = :CHAVE"), en.id, codigoPac);
        cliente = QString::number(en.id);
    }

    // 3. The employee.
    const QVariant medico = campo("MEDRESP")->value();
    // A missing professional does not end the run as a missing patient does: the employee is sent
    // with the code from MEDRESP and an empty name and e-mail.
    auto med = pesquisaLe(QStringLiteral("SELECT A_MEDICOS, A_NOME, EMAIL, SOLUCX FROM MEDICOS WHERE A_MEDICOS = :CHAVE"), medico);
    QString funcionario = med->isEmpty() ? QString() : pesquisaTexto(med->fieldByName(QStringLiteral("SOLUCX")));
    if (funcionario.isEmpty()) {
        const PesquisaEnvio en = pesquisaEnvia(
            s, QStringLiteral("/public/employee/"),
            pesquisaCorpo({{QStringLiteral("employee_id"), medico.isNull() ? QString() : medico.toString()},
                           {QStringLiteral("name"), med->isEmpty() ? QString() : pesquisaTexto(med->fieldByName(QStringLiteral("A_NOME")))},
                           {QStringLiteral("email"), med->isEmpty() ? QString() : pesquisaTexto(med->fieldByName(QStringLiteral("EMAIL")))}}),
            r.enviados);
        if (falhou(en)) return r;
        // Without a MEDICOS row there is nowhere to keep the identifier; it serves this run only.
        if (!med->isEmpty()) pesquisaGuarda(QStringLiteral("UPDATE MEDICOS SET SOLUCX = :ID WHERE A_MEDICOS = :CHAVE"), en.id, medico);
        funcionario = QString::number(en.id);
    }

    // 4. The transaction, once per attendance.
    if (pesquisaTexto(campo("SOLUCX")).isEmpty()) {
        const PesquisaEnvio en = pesquisaEnvia(s, QStringLiteral("/public/transaction"),
                                               pesquisaCorpo({{QStringLiteral("store_id"), loja},
                                                              {QStringLiteral("customer_id"), cliente},
                                                              {QStringLiteral("register_date"), pesquisaData(campo("A_DATAFAT"))},
                                                              {QStringLiteral("journey"), s.jornada},
                                                              {QStringLiteral("employee_id"), funcionario}}),
                                               r.enviados);
        if (falhou(en)) return r;
        // A filled SOLUCX in CPS1 is what makes a later run skip the transaction, so this write
        // must follow a successful POST.
        pesquisaGuarda(QStringLiteral("UPDATE CPS1 SET SOLUCX = :ID WHERE CODIGOCPS = :CHAVE"), en.id, codigoCps);
    }
    // Also reached when the transaction already existed; enviados may then be empty.
    r.concluido = true;
    return r;
}

}  // namespace pesquisa
