/*
 * Turns the stock items issued and returned for a treatment into charge lines on its account, one
 * line per product with a positive net quantity. PodeDrenar tests the treatment row current in the
 * shared Inter2 dataset and warns at the first obstacle; DrenaItens does not repeat those tests,
 * so it relies on the caller having run them. DrenaItens first gathers both selections in memory
 * by product, then prices, posts and marks inside one transaction. The marks in INTER32DRENO are
 * what keep a later drain from charging the same items again.
 */
#include "pharmacy/DrenaItens.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <cmath>
#include <functional>
#include <vector>

#include "core/Arredonda.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/DadosTabelas.h"
#include "data/PrecoMatMed.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace auditoria {

namespace {

// What the two selections hold for one product, kept in memory so that returns can be netted
// against issues before anything is written.
struct DrenoEntrada {
    qint64 codigo = 0;
    // The first issue item met for the product, written to the line's SAIDA. It stays 0 when the
    // product appears only among the returns.
    int itemSaida = 0;
    // Every issue and return item of the product in the selection, with its quantity.
    QList<QPair<int, double>> saidas, devolucoes;
    // Taken from the row that created the entry; later rows of the same product do not change it.
    // 0 skips the lookup of a business unit by cost centre.
    int ccusto = 0;
};

// A column the query lacks gives an invalid QVariant, which converts to 0 or an invalid date
// instead of raising an error. The two selections can therefore differ in their columns.
QVariant drenoValor(db::Query& q, const char* campo)
{
    const db::Field* f = q.findField(QString::fromLatin1(campo));
    return f ? f->value() : QVariant();
}

// A missing column, a null and a text of blanks all count as empty, so a treatment query without
// one of the closing columns passes that test.
bool drenoVazio(db::Query* q, const char* campo)
{
    const db::Field* f = q->findField(QString::fromLatin1(campo));
    return !f || f->isNull() || f->asString().trimmed().isEmpty();
}

// First column of the first row, or an invalid QVariant when there is no row; with isNull() the
// caller cannot tell "no row" from "null value". It runs in TransFatura, the transaction of the
// unit in DrenaItens, so it sees the marks and lines written there before they are committed.
QVariant drenoPrimeiro(const QString& sql, const QVariantMap& parametros)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    const QVariant v = q.isEmpty() ? QVariant() : q.field(0)->value();
    q.close();
    return v;
}

// Runs f once per row, with f reading the current row of q itself. A closed query counts as one
// without rows.
void drenoPercorre(db::Query& q, const std::function<void()>& f)
{
    if (!q.active()) return;
    q.disableControls();
    // The destructor also runs when f throws, so the controls are never left disabled. Going back
    // to the first row comes before enabling them, which spares the screen the intermediate
    // positions.
    struct Volta {
        db::Query& q;
        ~Volta()
        {
            q.first();
            q.enableControls();
        }
    } volta{q};
    for (q.first(); !q.eof(); q.next()) f();
}

}  // namespace

bool PodeDrenar(const ParametrosDreno& p)
{
    db::DataSet* t = DadosInternacao()->Inter2;
    if (!t->active() || t->isEmpty()) {
        ui::warning(QStringLiteral("Nenhum tratamento escolhido."));
        return false;
    }
    if (!drenoVazio(t, "A_DATADIA")) {
        ui::warning(QStringLiteral("Conta com data de fechamento. impossível\rdrenar itens de mat/med."));
        return false;
    }
    if (!drenoVazio(t, "A_ENVIO")) {
        ui::warning(QStringLiteral("Conta com data de envio. Impossível\rdrenar itens de mat/med."));
        return false;
    }
    // A null invoice number converts to 0 and lets the account through.
    const qint64 faturano = t->fieldByName(QStringLiteral("FATURANO"))->value().toLongLong();
    if (faturano > 0) {
        ui::warning(QStringLiteral("Conta Fechada Nº %1. impossível\rdrenar itens de mat/med.").arg(faturano));
        return false;
    }
    if (!drenoVazio(t, "A_DATAFIM")) {
        ui::warning(QStringLiteral("Conta com data final de tratamento. Impossível\rdrenar itens de mat/med."));
        return false;
    }
    // The hour matters only on the day the treatment starts; a later account date passes whatever
    // p.hora holds, an earlier one is refused.
    const QDate inicio = t->fieldByName(QStringLiteral("A_DATA"))->asDateTime().date();
    if (p.dataConta == inicio) {
        const QString horaTrat = t->fieldByName(QStringLiteral("A_HORA"))->asDateTime().time().toString(QStringLiteral("HH:mm"));
        const QTime hora = QTime::fromString(p.hora.trimmed(), QStringLiteral("HH:mm"));
        // Both sides are zero-padded HH:mm texts, so their alphabetical order is the order of
        // time: "09:30" comes before "10:05". An hour that does not parse is refused here, and the
        // same minute as the start is accepted.
        if (!hora.isValid() || hora.toString(QStringLiteral("HH:mm")) < horaTrat) {
            ui::warning(QStringLiteral("Conta com Hora Inicial de tratamento > que Hora de importação. Impossível\rdrenar itens de mat/med."));
            return false;
        }
    } else if (p.dataConta < inicio) {
        ui::warning(QStringLiteral("Conta com data Inicial de tratamento < que data de importação. Impossível\rdrenar itens de mat/med."));
        return false;
    }
    return true;
}

// Gives the number of lines posted, 0 when nothing was left to charge, or -1 when the dates
// stopped the drain before any write.
int DrenaItens(db::Query& saidas, db::Query& devolucoes, const ParametrosDreno& p)
{
    TDados& d = *Dados();
    db::DataSet* trat = DadosInternacao()->Inter2;
    const QDate inicioTrat = trat->fieldByName(QStringLiteral("A_DATA"))->asDateTime().date();
    const int tratamento = trat->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
    const int convenio = trat->fieldByName(QStringLiteral("CONVENIO"))->asInteger();
    const int inter2no = trat->fieldByName(QStringLiteral("INTER2NO"))->asInteger();

    // Gathering: one entry per product, in the order of first appearance.
    std::vector<DrenoEntrada> entradas;
    // The pointer goes into the vector and is good only until the next push_back, so the callers
    // use it at once and do not keep it.
    auto entrada = [&entradas](qint64 codigo) -> DrenoEntrada* {
        for (DrenoEntrada& e : entradas)
            if (e.codigo == codigo) return &e;
        return nullptr;
    };
    bool anterior = false;
    drenoPercorre(saidas, [&] {
        const qint64 codigo = drenoValor(saidas, "NUMERO").toLongLong();
        const double qtd = drenoValor(saidas, "QUANTIDADE").toDouble();
        const int item = drenoValor(saidas, "SEQUENCIA").toInt();
        if (DrenoEntrada* e = entrada(codigo)) {
            e->saidas.append({item, qtd});
        } else {
            DrenoEntrada n;
            n.codigo = codigo;
            n.itemSaida = item;
            n.saidas.append({item, qtd});
            n.ccusto = drenoValor(saidas, "CCUSTO").toInt();
            entradas.push_back(n);
        }
        if (drenoValor(saidas, "DATA").toDate() < inicioTrat) anterior = true;
    });
    // One issue dated before the treatment stops the whole drain, without a question. Past this
    // point the flag is false again, so the next pass can reuse it for the returns, where the user
    // may choose to go on.
    if (anterior) {
        ui::information(QStringLiteral("Atenção!\rExistem itens dispensados do estoque cuja data\ré inferior a data inicial do "
                                       "tratamento\rATENÇÃO! NADA FOI IMPORTADO PARA CONTA"));
        return -1;
    }
    drenoPercorre(devolucoes, [&] {
        const qint64 codigo = drenoValor(devolucoes, "NUMERO2").toLongLong();
        const double qtd = drenoValor(devolucoes, "QUANTIDADE").toDouble();
        const int item = drenoValor(devolucoes, "INDICE").toInt();
        if (DrenoEntrada* e = entrada(codigo)) {
            e->devolucoes.append({item, qtd});
        } else {
            DrenoEntrada n;
            n.codigo = codigo;
            n.devolucoes.append({item, qtd});
            n.ccusto = drenoValor(devolucoes, "CCUSTO").toInt();
            entradas.push_back(n);
        }
        if (drenoValor(devolucoes, "DATA").toDate() < inicioTrat) anterior = true;
    });
    if (anterior &&
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("Atenção!\rExistem itens de Devolução do estoque cuja data\ré inferior a data inicial do "
                                       "tratamento. Deseja Continuar"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return -1;

    // One date and one hour serve all the lines of this drain; the date also selects the price and
    // the insurer's factor.
    const QDate dataLinha = p.usaDataConta ? p.dataConta : p.fim;
    const QTime horaLinha = QTime::fromString(p.hora.trimmed(), QStringLiteral("HH:mm"));
    int postadas = 0;
    {
        // One unit: the lines are stored together or not at all, and the
        // treatment's row stays locked until then, so that two workstations
        // draining the same treatment do not both post the same items.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        // The lock has to come before the marks are read: two drains reading first could both find
        // the same items unmarked and charge them twice.
        drenoPrimeiro(QStringLiteral("SELECT INTER2NO FROM INTER2 WHERE INTER2NO = :N WITH LOCK"),
                      {{QStringLiteral("N"), inter2no}});
        db::DataSet* linhas = DadosInternacao()->Inter32;
        linhas->close();
        linhas->open();
        if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
        if (!DadosTabelas()->PrecoM->active()) DadosTabelas()->PrecoM->open();
        // Declared after the unit, so it is destroyed before it: if an error leaves a line half
        // filled, the insert is cancelled and the dataset closed before the transaction is dealt
        // with.
        struct Fecha {
            db::DataSet* l;
            ~Fecha()
            {
                if (l->state() == db::State::Insert || l->state() == db::State::Edit) l->cancel();
                l->close();
            }
        } fecha{linhas};

        // An issue or return item counts in one drain only: the items an
        // earlier drain took, whatever its period, are left out, and those
        // taken now are marked with the line that charges them.
        const auto marcado = [](const char* origem, int item) {
            // ORIGEM is part of the test because issues ("S") and returns ("D") are numbered
            // apart: issue item 7 and return item 7 are different items.
            return !drenoPrimeiro(QStringLiteral("SELECT 1 FROM INTER32DRENO WHERE ORIGEM = :O AND ITEM = :I"),
                                  {{QStringLiteral("O"), QString::fromLatin1(origem)}, {QStringLiteral("I"), item}})
                        .isNull();
        };
        // A null linha records items that were settled without a charge line.
        const auto marca = [&p](const char* origem, const QList<int>& itens, const QVariant& linha) {
            for (int item : itens) {
                db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
                q.setSql(QStringLiteral("INSERT INTO INTER32DRENO (ORIGEM, ITEM, CODIGOINT, INTER3NO) VALUES (:O, :I, :A, :L)"));
                q.setParam(QStringLiteral("O"), QString::fromLatin1(origem));
                q.setParam(QStringLiteral("I"), item);
                q.setParam(QStringLiteral("A"), p.atendimento);
                q.setParam(QStringLiteral("L"), linha);
                q.execSQL();
            }
        };
        for (const DrenoEntrada& e : entradas) {
            // Rows without a usable product number end up under code 0 or less; they are neither
            // charged nor marked.
            if (e.codigo <= 0) continue;
            double emitido = 0, devolvido = 0;
            QList<int> itensSaida, itensDevolucao;
            for (const auto& [item, qtd] : e.saidas)
                if (!marcado("S", item)) {
                    emitido += qtd;
                    itensSaida << item;
                }
            for (const auto& [item, qtd] : e.devolucoes)
                if (!marcado("D", item)) {
                    devolvido += qtd;
                    itensDevolucao << item;
                }
            // Only unmarked items count. Issues of 5 and 3 with a return of 2 give 6; if an
            // earlier drain took the 5, the result is 3 - 2 = 1.
            const double liquido = emitido - devolvido;
            // Issues and returns that cancel out are settled; returns beyond
            // the issues stay free to offset later ones.
            if (liquido == 0 && !itensSaida.isEmpty()) {
                marca("S", itensSaida, QVariant());
                marca("D", itensDevolucao, QVariant());
            }
            // With a negative net, nothing is marked, not even the issues: 2 issued and 5 returned
            // all remain for a later drain to net again.
            if (liquido <= 0) continue;
            const QVariant divisorV = drenoPrimeiro(QStringLiteral("SELECT DIVISOR FROM MATMED WHERE CODIGOMM = :C"),
                                                    {{QStringLiteral("C"), e.codigo}});
            // A divisor of 0 or 1 divides nothing.
            const int divisor = divisorV.isNull() ? 0 : divisorV.toInt();

            // The pricing call below receives just the product and the date, so the shared insurer
            // dataset is placed on the treatment's insurer before it.
            DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
            double preco = PrecificacaoMatMed().PrecoMatMed(static_cast<int>(e.codigo), QDateTime(dataLinha, QTime(0, 0)));
            // PrecoEspecial is shared state in TDados, so it is read here, after the pricing of
            // this product, and not once before the loop.
            const bool divide = divisor > 1 && !d.PrecoEspecial;
            // Price and quantity must change together to keep the total. With a price of 12.00, a
            // divisor of 4 and a net of 3, the line becomes 12 units at 3.00, still 36.00.
            if (divide) preco = core::Arredonda(preco / divisor);
            double quantidade = liquido;
            if (divide) {
                quantidade = divisor * liquido;
            } else {
                // The insurer's factor applies only where the divisor did not, and it changes the
                // quantity alone: a net of 3 with a factor of 2 charges 6. Without a matching row
                // the net quantity stands.
                const QVariant fator = drenoPrimeiro(
                    QStringLiteral("SELECT FIRST 1 COALESCE(FATOR,1) AS FATOR FROM MATMEDCONV WHERE CODIGOMM = :C AND "
                                   "CONVENIO = :V AND (VALOR>0) AND ((DATA<=:D) OR (DATA IS NULL)) ORDER BY DATA DESC"),
                    {{QStringLiteral("C"), e.codigo}, {QStringLiteral("V"), convenio}, {QStringLiteral("D"), dataLinha}});
                if (!fator.isNull()) quantidade = liquido * fator.toDouble();
            }

            linhas->append();
            linhas->fieldByName(QStringLiteral("COBRAR"))->setValue(QStringLiteral("S"));
            linhas->fieldByName(QStringLiteral("CODIGOMM"))->setValue(e.codigo);
            linhas->fieldByName(QStringLiteral("SAIDA"))->setValue(e.itemSaida);
            linhas->fieldByName(QStringLiteral("A_DATA"))->setValue(dataLinha);
            linhas->fieldByName(QStringLiteral("VALOR"))->setValue(preco);

            // The business unit comes from the cost centre if it has one. Otherwise, for
            // attendances with CODIGOPLA 3, the treatment type is tried and then the specialty,
            // and a result of 0 or less is dropped. When nothing is found the field is left
            // untouched.
            QVariant unidadeNeg;
            if (e.ccusto != 0)
                unidadeNeg = drenoPrimeiro(QStringLiteral("SELECT CODIGO FROM UNIDADENEGOCIO WHERE CCUSTO = :C"),
                                           {{QStringLiteral("C"), e.ccusto}});
            if (unidadeNeg.isNull() && DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOPLA"))->asInteger() == 3) {
                unidadeNeg = drenoPrimeiro(QStringLiteral("select unidadenegocio from tratamento where tratamento = :T and "
                                                          "unidadenegocio is not null"),
                                           {{QStringLiteral("T"), tratamento}});
                if (unidadeNeg.isNull())
                    unidadeNeg = drenoPrimeiro(QStringLiteral("select unidadenegocioint from especialidade where codesp = :E "
                                                              "and unidadenegocioint is not null"),
                                               {{QStringLiteral("E"), DadosAtendimento()->CPS1->fieldByName(QStringLiteral("ESPECIALIDADE"))->asString()}});
                if (unidadeNeg.toInt() <= 0) unidadeNeg = QVariant();
            }
            if (!unidadeNeg.isNull()) linhas->fieldByName(QStringLiteral("UNIDADENEGOCIO"))->setValue(unidadeNeg.toInt());
            if (horaLinha.isValid()) linhas->fieldByName(QStringLiteral("A_HORA"))->setValue(horaLinha);
            // The line takes a whole number, with halves rounded away from zero: a net of 3 with a
            // factor of 1.5 is 4.5 and is stored as 5.
            linhas->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(std::llround(quantidade));
            linhas->post();
            // The key exists only once the line is posted, so the marks that point to it have to
            // follow the post.
            const QVariant linha = linhas->insertedKey().value(0);
            marca("S", itensSaida, linha);
            marca("D", itensDevolucao, linha);
            ++postadas;
        }
        // Until this call nothing is final; an exception raised earlier leaves without it, and
        // neither lines nor marks are kept.
        unidade.store();
    }
    // Reopening shows the treatment as it now stands but loses the current row, so it is found
    // again by the key read at the start. The closing message takes the name from that row.
    if (DadosInternacao()->Inter2->active()) {
        const int numero = inter2no;
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {numero});
    }
    ui::information(QStringLiteral("Final da Importação de Itens.\rItens Drenados para o Tratamento:\r") +
                    DadosInternacao()->Inter2->fieldByName(QStringLiteral("NOME"))->asString());
    return postadas;
}

}  // namespace auditoria
