#pragma once
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

namespace db {
class Database;
class Error;
}  // namespace db

// The authorisation desk's rules on the requested items (SOLICITAGUIA2):
// the status codes, the work list's condition, the status changes and the
// link of an item to its booking. Every value is bound; every change is
// stored by one commit of its own, so no other workstation waits on a
// change this one left pending.
namespace controleautoriza {

enum Status { Solicitado = 0, EnviadoEmail = 1, Autorizado = 2, Marcado = 3, Negado = 4, Faturado = 5, Cancelado = 6, Xml = 7 };

// The text of the status menu, empty for an unknown code.
QString TextoStatus(int status);

// Seconds a change waits for a row another workstation holds before it
// gives up with the lock conflict.
inline constexpr int EsperaTrava = 3;
// Whether the server refused a change for a row another transaction holds.
bool ErroDeTrava(const db::Error& e);

// The work list's filter controls.
struct Filtro {
    QDate inicio, fim;
    int dataDe = 0;          // "Data", "Marcação", "Envio de email", "Autorização", "Validade"
    bool oposto = false;     // the period on the request date, the chosen date empty
    int opcaoStatus = 0;     // "Todos", "Solicitados", "Env. Email", "Negado", "Autorizado", "Marcado", "Faturado", "Cancelado", "XML"
    int tipo = 0;            // "Todos", 1..5 request kinds, 6 "OPME"
    int convenio = 0;        // 0: any insurer
    bool naoAutorizado = true;
    int opme = 0;            // "Todos", "Sim", "Não"
};

struct Condicao {
    QString texto;           // empty when the filter is refused
    QString erro;
    QVariantList valores;    // for :CA_P0, :CA_P1 ... in order
};

// The condition line of the work list for the filter.
Condicao CondicaoFiltro(const Filtro& f);
// The status code of a filter option (-1 for "Todos").
int StatusDaOpcao(int opcao);

// The ordering for a column's database origin; empty for a computed
// column, which keeps the ordering the list had.
QString OrdemDaColuna(const QString& origem, bool descendente);

enum class Resultado { Feito, SemDataAutorizacao, ItemInexistente };

// The status menu: writes the item's status. "Autorizado" needs the
// authorisation date. Waits EsperaTrava seconds for a row another
// workstation holds, then throws its db::Error.
Resultado MudaStatus(db::Database& banco, int indice, int status);

// The insurer's answer typed on an item: the authorisation date stamps the
// authorising user and day; the date or the password lift an item below
// "Autorizado" to it (a refused or cancelled item keeps its status). Null
// values leave the column as it is.
Resultado RegistraAutorizacao(db::Database& banco, int indice, const QVariant& data, const QString& senha, int usuario);

// "Excluir": the item is kept, deactivated with its reason and stamps, and
// leaves every list. A reason blank after trimming is refused (false).
bool Desativa(db::Database& banco, int indice, const QString& motivo, int usuario);

// "Aproveitamento": billed items over the base list, as "50.00%"; empty for
// an empty base. `faixa` is 2 from 51 up, 1 from 30 to below 51, 0 below 30.
QString Aproveitamento(int base, int faturados, int* faixa = nullptr);

// The save rule of an item with a booking link: the booking of the same
// patient gives the booked date (stamped with user and day); a booking gone
// or given to another patient empties the link and a "Marcado" item goes
// back to "Autorizado". Returns whether the link stands.
bool ConfereMarcacao(db::Database& banco, int indice, int usuario);

// The booking watch's catch: links the item to the appointment only when the
// appointment is the request's patient's, with status "Marcado", the booked
// date and the stamps; a non-empty observation goes to the appointment in the
// same commit. Returns false (nothing written) for another patient's booking.
// With `cirurgia` the booking is a surgery booking (MARCACIRURGIA).
bool VinculaMarcacao(db::Database& banco, int indice, int marcacao, int usuario, const QString& observacao, bool cirurgia = false);

// Copies the item's link, status and booked date to its request's items
// without booking; returns how many took it.
int AssociaOutrosItens(db::Database& banco, int indice);

// The three searches of the list, each a whole condition of its own that
// ignores the filter controls: by patient code, by request number.
enum class Busca { Paciente, Solicitacao };
Condicao CondicaoBusca(Busca busca, qint64 valor);
// The number typed in a search box; false (with the conversion message in
// `erro`) for a text that is not a whole number. An empty text is not asked.
bool NumeroDigitado(const QString& texto, qint64& valor, QString& erro);

// "Limpar Data da Autorização": the item's authorisation date is emptied;
// its status stays.
Resultado LimpaDataAutorizacao(db::Database& banco, int indice);
// "Marcar todos para Envio de XML": every listed item to "XML", in one commit.
int MarcaTodosXml(db::Database& banco, const QList<int>& indices);

// "Auditória - F12": who included and changed the request, then who sent,
// informed the patient, gave the reason, booked and authorised the item,
// each only when it was done.
QString TextoAuditoria(db::Database& banco, int indice);

// The statuses a typed "Status" cell takes (the menu reaches 6 and 7).
inline bool StatusDigitavel(int status) { return status >= 0 && status <= 5; }
// Whether a typed "Pac. Avisado?" is one of "S" or "N".
bool AvisouValido(const QString& valor);

}  // namespace controleautoriza
