/*
 * Splits an attendance in two: it creates a complementary attendance for a chosen insurer and
 * moves to it the first procedure line and the material lines marked 'B'. Everything that can stop
 * the operation by choice is settled before the first write. The writes then run in one
 * transaction unit, partly through the shared data sets and partly through direct statements on
 * the same transaction. FixaCPS decides which attendance the shared data stands on, so the order
 * of its calls matters. On success the data is left on the new attendance, and on failure it
 * returns to the source.
 */
#include "attendance/CPSComplementar.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/Pacotes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// The service of a code in the insurer's fee or tax table, 0 when it has none.
int complementarServico(int tabhon, int tabtaxa, const QString& codigo)
{
    // Either table of the insurer will do. The code is trimmed before the comparison, since stored
    // codes may carry blanks.
    const QList<QVariantMap> r =
        pacote::linhas({QStringLiteral("SELECT FIRST 1 CODIGOSERV FROM SERVICOS"),
                        QStringLiteral("WHERE (TABELA = :TABHON OR TABELA = :TABTAXA) AND A_CODAMB = :COD")},
                       {{QStringLiteral("TABHON"), tabhon}, {QStringLiteral("TABTAXA"), tabtaxa}, {QStringLiteral("COD"), codigo.trimmed()}});
    return r.isEmpty() ? 0 : r[0].value(QStringLiteral("CODIGOSERV")).toInt();
}

void complementarExecuta(const QString& sql, const QVariantMap& parametros)
{
    // Uses the shared transaction, so the statements run inside Cria's transaction unit and are
    // stored or dropped with the rest.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it) q.setParam(it.key(), it.value());
    q.execSQL();
}

bool complementarVazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

namespace cpscomplementar {

// Returns the code of the new attendance, or 0 when the source does not exist, its type is
// refused, the insurer is unknown or no replacement code is given. Errors during the writing are
// thrown to the caller after the shared data is restored.
int Cria(int origem, int convenio, const EscolheProcedimento& escolhe)
{
    TDados& d = *Dados();
    const QList<QVariantMap> fonte =
        pacote::linhas({QStringLiteral("SELECT * FROM CPS1 WHERE CODIGOCPS = :CPS")}, {{QStringLiteral("CPS"), origem}});
    if (fonte.isEmpty()) return 0;
    const QVariantMap& cab = fonte[0];
    const int tipo = cab.value(QStringLiteral("CODIGOPLA")).toInt();
    // These two values of CODIGOPLA end the call with 0 and no message, unlike the unknown insurer
    // below.
    if (tipo == 3 || tipo == 9) return 0;
    const QList<QVariantMap> conv = pacote::linhas({QStringLiteral("SELECT TABHON, TABTAXA FROM CONVENIO WHERE CONVENIO = :C")},
                                                   {{QStringLiteral("C"), convenio}});
    if (conv.isEmpty()) {
        ui::warning(QStringLiteral("Convênio não Cadastrado"));
        return 0;
    }
    const int tabhon = conv[0].value(QStringLiteral("TABHON")).toInt();
    const int tabtaxa = conv[0].value(QStringLiteral("TABTAXA")).toInt();

    // The procedure that moves, mapped to the new insurer before anything is
    // written: an unmapped code the user gives up on leaves nothing behind.
    const QList<QVariantMap> itens = pacote::linhas(
        {QStringLiteral("SELECT FIRST 1 INDICE, CODIGOAMB, QUANTIDADE, CODIGOAMB1, VALOR, A_MEDICOS, CODIGOSERV, A_CODMOE, DHE,"),
         QStringLiteral("GRAUPARTICIPACAO FROM CPS2 WHERE CODIGOCPS2 = :CPS ORDER BY INDICE")},
        {{QStringLiteral("CPS"), origem}});
    // Stays empty when the source has no procedure line; the new attendance is then created
    // without one.
    std::optional<Procedimento> procedimento;
    // Tells the two ways of writing the line apart: true when the old code exists in the new
    // insurer's tables, false when the user supplied another.
    bool mapeado = false;
    if (!itens.isEmpty()) {
        const QString codigo = itens[0].value(QStringLiteral("CODIGOAMB")).toString().trimmed();
        if (const int serv = complementarServico(tabhon, tabtaxa, codigo); serv > 0) {
            procedimento = Procedimento{codigo, serv};
            mapeado = true;
        } else {
            ui::error(QStringLiteral("O código do procedimento: ") + codigo +
                      QStringLiteral(" não existe no novo convênio favor informar o código correspondente"));
            // Without a callback the answer counts as giving up, so an unmapped code ends the call
            // here.
            procedimento = escolhe ? escolhe(codigo) : std::nullopt;
            if (!procedimento) {
                ui::error(QStringLiteral("CPS complementar incompleta"));
                return 0;
            }
        }
    }
    // The main procedure is kept only if the new insurer's tables know its code; otherwise the
    // fixed code 17120012 takes its place.
    const QString principal = complementarServico(tabhon, tabtaxa, cab.value(QStringLiteral("PRINCIPAL")).toString()) > 0
                                  ? cab.value(QStringLiteral("PRINCIPAL")).toString().trimmed()
                                  : QStringLiteral("17120012");

    db::DataSet* c = DadosAtendimento()->CPS1;
    int novo = 0;
    try {
        // Opens the unit that covers all writes below; they are kept only if store() is reached at
        // the end.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
        c->append();
        regra::poe(c, "CONVENIO", convenio);
        // Puts the shared insurer row on the new insurer before the remaining fields are filled
        // and the row is posted.
        DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
        // Copies one source column if the target has it. With soPreenchido, a null or blank value
        // is skipped, so whatever the new row already holds survives; without it, an empty value
        // is written too.
        const auto copia = [&](const char* nome, bool soPreenchido) {
            const QVariant v = cab.value(QLatin1String(nome));
            if (c->findField(QLatin1String(nome)) && (!soPreenchido || !complementarVazio(v))) regra::poe(c, nome, v);
        };
        copia("A_VALIDADE", true);
        for (const char* nome : {"A_DATAFAT", "A_HORA", "CODIGOPLA", "CODIGOPAC", "MEDRESP", "ESPECIALIDADE"}) copia(nome, false);
        if (c->findField(QStringLiteral("CORONAVIRUS"))) regra::poe(c, "CORONAVIRUS", QStringLiteral("N"));
        // Card, plan and request data carry over only within the same insurer: from insurer 5 to 5
        // they are copied, from 5 to 8 they are left out.
        if (cab.value(QStringLiteral("CONVENIO")).toInt() == convenio)
            for (const char* nome : {"MATRICULA", "A_CID", "PLANO", "A_ULTPAGTO", "SOLCREMEB", "SOLDATA", "UFCREMEBSOL", "SOLESP1"})
                copia(nome, true);
        regra::poe(c, "PRINCIPAL", principal);
        c->post();
        // The key reported by the insert is preferred; the field of the row is read only when no
        // key was reported.
        novo = c->insertedKey().isEmpty() ? regra::inteiro(c, "CODIGOCPS") : c->insertedKey().first().toInt();
        // From here the shared data stands on the new attendance, which the rows appended below
        // rely on, as they set no attendance code of their own except in the control note.
        d.FixaCPS(QString::number(novo));

        db::DataSet* nota = DadosAtendimento()->CPSControle;
        if (!nota->active()) nota->open();
        nota->append();
        regra::poe(nota, "CODIGOCPS", novo);
        regra::poe(nota, "DETALHE", QStringLiteral("CPS complementar da CPS:") + QString::number(origem));
        regra::poe(nota, "AVISO", QStringLiteral("S"));
        regra::poe(nota, "STATUS", QStringLiteral("Concluído"));
        nota->post();

        if (procedimento) {
            const QVariantMap& item = itens[0];
            const QDateTime agora = QDateTime::currentDateTime();
            // A code valid in both insurers is inserted directly with its old value; a replacement
            // code goes through the shared data set below.
            if (mapeado) {
                // The line keeps its value: the two accounts add up to the one it was.
                complementarExecuta(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, CODIGOSERV, QUANTIDADE, VALOR, CODIGOAMB1, "
                                                   "A_MEDICOS, DATA, HORA, A_FILME, GLOSA, VIA, TECNICA, A_CODMOE, DHE, GRAUPARTICIPACAO, "
                                                   "COBRAR) VALUES (:CPS, :COD, :SERV, :QTD, :VALOR, :COD1, :MED, :DATA, :HORA, 0, 0, '0', "
                                                   "'C', :MOE, :DHE, :GRAU, 'S')"),
                                    {{QStringLiteral("CPS"), novo},
                                     {QStringLiteral("COD"), procedimento->codigo},
                                     {QStringLiteral("SERV"), procedimento->codigoserv},
                                     {QStringLiteral("QTD"), item.value(QStringLiteral("QUANTIDADE"))},
                                     {QStringLiteral("VALOR"), item.value(QStringLiteral("VALOR"))},
                                     {QStringLiteral("COD1"), item.value(QStringLiteral("CODIGOAMB1"))},
                                     {QStringLiteral("MED"), item.value(QStringLiteral("A_MEDICOS"))},
                                     {QStringLiteral("DATA"), QDateTime(agora.date(), QTime(0, 0))},
                                     {QStringLiteral("HORA"), agora},
                                     {QStringLiteral("MOE"), item.value(QStringLiteral("A_CODMOE"))},
                                     {QStringLiteral("DHE"), item.value(QStringLiteral("DHE"))},
                                     {QStringLiteral("GRAU"), item.value(QStringLiteral("GRAUPARTICIPACAO"))}});
            } else {
                // A code of the new insurer is priced by its own tables.
                db::DataSet* it = DadosConta()->CPS2;
                if (!it->active()) it->open();
                // VALOR is not copied here, because the old price belonged to another code.
                it->append();
                regra::poe(it, "CODIGOAMB", procedimento->codigo);
                regra::poe(it, "QUANTIDADE", item.value(QStringLiteral("QUANTIDADE")));
                if (!complementarVazio(item.value(QStringLiteral("A_MEDICOS")))) regra::poe(it, "A_MEDICOS", item.value(QStringLiteral("A_MEDICOS")));
                it->post();
            }
            // The line leaves the source only after its counterpart exists, and the same unit
            // covers both, so it cannot be lost or counted twice. The attendance code in the
            // condition keeps the delete within the source.
            complementarExecuta(QStringLiteral("DELETE FROM CPS2 WHERE INDICE = :INDICE AND CODIGOCPS2 = :CPS"),
                                {{QStringLiteral("INDICE"), item.value(QStringLiteral("INDICE"))}, {QStringLiteral("CPS"), origem}});
        }

        db::DataSet* mat = DadosConta()->CPS3;
        if (!mat->active()) mat->open();
        // The rows are read into a list before the loop starts, so deleting them one by one does
        // not disturb the iteration.
        for (const QVariantMap& m : pacote::linhas({QStringLiteral("SELECT CODIGOMM, QUANTIDADE, INDICE FROM CPS3"),
                                                    QStringLiteral("WHERE CODIGOCPS = :CPS AND COBRAR = 'B' ORDER BY INDICE")},
                                                   {{QStringLiteral("CPS"), origem}})) {
            mat->append();
            // Only the item code and the quantity are carried over; no price is copied from the
            // old line.
            regra::poe(mat, "CODIGOMM", m.value(QStringLiteral("CODIGOMM")));
            regra::poe(mat, "QUANTIDADE", m.value(QStringLiteral("QUANTIDADE")));
            mat->post();
            complementarExecuta(QStringLiteral("DELETE FROM CPS3 WHERE INDICE = :INDICE AND CODIGOCPS = :CPS"),
                                {{QStringLiteral("INDICE"), m.value(QStringLiteral("INDICE"))}, {QStringLiteral("CPS"), origem}});
        }

        // Both accounts' totals follow what moved.
        d.FixaCPS(QString::number(origem));
        d.CalculaTotalCPS();
        d.FixaCPS(QString::number(novo));
        d.CalculaTotalCPS();
        // Must stay after both totals, so that the moved lines and the recalculated sums are
        // stored together.
        unidade.store();
    } catch (...) {
        // Nothing of it was stored: the window goes back to the source attendance.
        for (db::DataSet* ds : {DadosConta()->CPS2, DadosConta()->CPS3, DadosAtendimento()->CPSControle, c})
            if (ds->active() && ds->state() != db::State::Browse) ds->cancel();
        // Closed so that the attendance that was not stored does not linger in the shared row;
        // FixaCPS then selects the source again.
        c->close();
        d.FixaCPS(QString::number(origem));
        throw;
    }
    return novo;
}

}  // namespace cpscomplementar
