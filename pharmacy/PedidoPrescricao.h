#pragma once
// Orders the pharmacy raises from the wards' prescriptions: one part of a
// released prescription turned into an order (kits, or a kit's products one
// unit a row, by the posology's doses a day; multi-dose products issued
// before today left out; the solutions and the capillary-glycaemia
// supplies), and one kit order for ticked scheduled doses. The items are
// claimed by a conditional update in the order's own unit of work, so two
// stations never order one item twice and an order that fails leaves no
// item marked.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

#include "platform/ui/Messages.h"

namespace db {
class Database;
}

namespace farmacia {

// Doses a day of a medicine's posology (NOTAMED2.POSOLOGIA): "3/3 h" 8,
// "Se necessário" 0, anything not in the table 1.
int dosesPorDia(const QString& posologia);
// Doses a day of a control's interval (NOTAMED4.INTERVALO, "3/3 hs" ...).
int dosesPorDiaControle(const QString& intervalo);

// The company parameter holding the stock product of a prescribed solution
// (NOTAMED12), "Venoclise1".."Venoclise12"; empty when none matches. The
// prescription list compares "Fisiológico 0,9%" by its first 16 letters and
// knows two presentations more than the schedule list.
QString parametroSolucao(const QString& solucao, const QString& apresentacao, bool listaPrescricao);

// The capillary-glycaemia supplies (parameter KitGlicemiaCapilar), in order.
QList<int> suprimentosGlicemia();

// What an order raised here is written with.
struct DadosPedido {
    qint64 prescricao = 0;
    double atendimento = 0;
    int ccusto = 0;
    int tratamento = 0;
    int usuario = 0;
    int estoque = 1;
    QDateTime agora;
    // Company parameters as the main window's cache gives them.
    std::function<QString(const QString&)> parametro;
};

struct Resultado {
    qint64 numero = 0;          // the order written; 0 none
    QString recusa;             // why nothing was written
    ui::MsgKind tipo = ui::MsgKind::Information;
    int marcados = 0;           // prescription items claimed by the order
};

// Part `parte` of the prescription into one order: header, kits and product
// rows, solutions, glycaemia supplies and the items' marks (NUMEROREF) in
// one go. Items another station claimed meanwhile are left to it; when it
// claimed them all: "Já dispensado" and nothing written. A product the
// order's rules refuse: its message and nothing written.
Resultado convertePrescricao(db::Database& fatura, db::Database& estoque, const DadosPedido& d, int parte);

// A scheduled dose ticked on the schedule list.
struct Dose {
    int indice = 0;            // NOTAMED2.SEQUENCIA
    int pacote = 0;            // the item's kit
    int quantidade = 1;
    QDateTime dataHora;        // when it is due
};

// One kit order for the doses (HORA "00:00", PEDIDO the first dose's hour);
// each dose claimed by its hour mark HDh. Doses another station ordered
// meanwhile are left out; none left: "Já dispensado", nothing written. With
// `solucoes` the prescription's solutions (schedule list's table) are added.
Resultado pedidoDoses(db::Database& fatura, db::Database& estoque, const DadosPedido& d, const QList<Dose>& doses, bool solucoes);

}  // namespace farmacia
