#pragma once
// The pharmacy orders the nursing schedule raises: one order per scheduled
// hour of a prescription's medicines, with the kits due at that hour, and a
// single urgent order for an as-needed medicine.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <utility>

namespace db {
class Database;
}

namespace aprazamento {

// What the orders of a prescription are written with.
struct DadosPedido {
    qint64 atendimento = 0;
    qint64 prescricao = 0;
    QDateTime dataPrescricao;   // NOTAMED.DATAHORA
    int prescritor = 0;         // NOTAMED.CODIGO
    int tratamento = 0;         // the order's treatment, already chosen
    int inicio = 10;            // the prescription's start hour, as its schedule shows it
    int ccusto = 0;             // the order cost centre (0 none)
    int usuario = 0;
    int estoque = 1;
    bool internacao = false;
    bool exigeTratamento = false;
    QDateTime agora;
};

struct ResultadoPedido {
    int criados = 0;
    QString erro;      // refused: nothing written
    QString aviso;     // a warning that ended it
    QString sucesso;   // the message of a raised order
};

// Due date and "hh:00" hour of slot n (1..12) of a prescription written on
// `dia` with start hour `inicio`: past 24 the next day.
std::pair<QDate, QString> horaDoPedido(const QDate& dia, int inicio, int n);

// Refusal of the order cost centre (two lines): absent or inactive in the
// stock database; empty when 0 or usable.
QString recusaCentroCusto(db::Database& estoque, int ccusto);

// One order per slot in which a medicine of the prescription is scheduled
// ("H"), each with the kits of the medicines scheduled then. Every order is
// written in one transaction of the stock database while the prescription is
// held, so that two stations raising it at once make the orders once.
ResultadoPedido pedidosPorHorario(db::Database& fatura, db::Database& estoque, const DadosPedido& d);

// The urgent order of one kit for the as-needed medicine `indice`.
ResultadoPedido pedidoSeNecessario(db::Database& fatura, db::Database& estoque, const DadosPedido& d, int indice);

}  // namespace aprazamento
