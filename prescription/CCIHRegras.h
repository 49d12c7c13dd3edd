#pragma once
// Rules of the antimicrobial request form (table CCIH) that need no window:
// the days and end of an antimicrobial, the estimated creatinine clearance,
// the checks before a request is stored, who may change or delete a
// request, and the request the medicine section prepares for a committee
// product. Typed values reach the SQL as parameters.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace db {
class Database;
class Transaction;
}

namespace ccih {

// Days of treatment typed for a slot: the refusal text, empty for 1 to 14.
QString RecusaDias(const QString& dias);
// The slot's end: start + days - 1; none without a start.
QDate FinalDoTratamento(const QDate& inicio, int dias);

// The first antimicrobial may not start before the attendance did
// (`internacao`): the refusal with the attendance's date, empty otherwise.
QString RecusaInicio(const QDate& inicio, const QDateTime& internacao);

// Cockcroft-Gault: (140 - age) x weight / (72 x creatinine), x 0.85 unless
// male, to one decimal place (half to even). A creatinine of zero or less
// gives no value and `recusa` says why.
struct Clearance {
    std::optional<double> valor;
    QString recusa;
};
Clearance ClearanceEstimado(int idade, double peso, double creatinina, const QString& sexo);

// One antimicrobial of a request as the checks read it.
struct Slot {
    QString codigo, via;
    QDate inicio, fim;
};
// "Informe a via para Continuar" for a product without route; with
// `obrigaDatas` (ObgdataTratCCIH) a route without start or end gives
// "Por favor informe a data inicio e final do tratamento". Empty when it may be stored.
QString RecusaConfirmacao(const QList<Slot>& slots, bool obrigaDatas);

// Who may change or delete a request. `criador`: the creating user's name,
// none when that user is no longer registered.
struct Pedido {
    int user1 = 0;           // creator (0: none recorded)
    int prescricao = 0;      // prescription the request was made from
};
struct Guarda {
    bool permite = false;
    QString mensagem;        // shown before the answer when not empty
};
Guarda GuardaAlteracao(const Pedido& p, bool abaParecer, int usuario, const QString& nomeUsuario, int numeroPrescricao,
                       const std::optional<QString>& criador, bool usuarioLiberado);
Guarda GuardaExclusao(const Pedido& p, bool abaParecer, int usuario, const QString& nomeUsuario, const std::optional<QString>& criador);
// The name of a registered user, none when there is no such user.
std::optional<QString> NomeUsuario(db::Database& banco, db::Transaction& t, int codigo);

// The name of the product typed into a slot (MATMED), none when unknown.
std::optional<QString> NomeProduto(db::Database& banco, db::Transaction& t, const QString& codigo);

// The request the medicine section opens for a committee product: the
// attendance's request of the same antimicrobial name is taken up again,
// else a new one is begun in the committee's form (TCCIH), which stores it
// only when the user confirms it.
struct PedidoMedicamento {
    int produto = 0, prescricao = 0, atendimento = 0;
    QString antimicrobiano, cid, nomePaciente;
};

}  // namespace ccih
