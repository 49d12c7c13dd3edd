#pragma once
// The rules of intercurrence exam orders (EXAMES1) and their items
// (EXAMES2) that do not belong to a window: what an order and an item hold
// as stored (the locks are decided on that, never on a row a window read
// before), the window of an order's date, the CID-10 check against the
// patient's sex, and the one check every item passes however it is added
// (typed, looked up, the automatic consultation, packages and buttons).
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace db {
class DataSet;
}

namespace notaexame {

// The statements of an order's header dataset: EXAMES1 with its
// professional, the key condition on line 3 (navigation rewrites it), the
// number drawn from GEN_EXAMES1 by the save and the row the insert made
// shown after it.
void preparaPedidos(db::DataSet& ds);

// The order as stored now.
struct Situacao {
    bool existe = false;
    bool impresso = false;    // IMPRESSO = "S": printed or sent
    bool importado = false;   // IMPORTADO = "S": taken into the account
    bool itemColetado = false;   // some item has USERCOLETA
    bool itemDrenado = false;    // some item was drained into the account (CPSIMPOR)
};
Situacao situacao(qint64 nota);
// Whether the item is collected, as stored; false when it is gone.
bool itemColetado(qint64 sequencia);

// The refusals of an order's date and time against today (a day at
// 00:00): the accepted range is (today - 30 days, today + 1 day]. Empty
// when accepted.
QString recusaDataHora(const QDateTime& valor, const QDate& hoje);

// The patient of an attendance.
struct PacienteExame {
    bool achado = false;
    int codigoPac = 0;
    QString nome, nomeSocial, sexo;
    QDate nascimento;
    int convenio = 0;
    int plano = 0;
    QDate dataAtendimento;
};
PacienteExame pacienteDoAtendimento(qint64 atendimento);

// The CID-10 code against the patient's sex; refuses with its message
// (db::Abort) and returns the description otherwise.
QString checaCID(const QString& cid, const QString& sexoPaciente);

// An item as it is being given its procedure code.
struct ItemExame {
    qint64 atendimento = 0;
    QDateTime dataPedido;
    QString codigo;
    QString grupoSus;
    QVariant codigoServ;   // the catalogue key the item already has, if any
    QVariant material;
};
// What the check found: the catalogue's key and name of the procedure.
// `livre` for the three codes taken without any check (nothing found).
struct ProcedimentoExame {
    bool livre = false;
    int codigoServ = 0;
    QString nome;
    int tabela = 0;
};
// The procedure check of an item: the attendance, the insurer's tables
// (plain or mixed), the patient's sex and age, the collection material;
// warns of a justification the procedure needs and of the same exam
// ordered in the attendance since the order's day. A refusal shows its
// message and throws db::Abort (a code left empty, silently).
ProcedimentoExame checaProcedimento(const ItemExame& item);

// The warning of the same exam ordered in the attendance on the order's
// day or later (the item's own stored row included); empty when none.
QString avisoExameRepetido(const ItemExame& item);

// Whether a standard report linked to the code demands the mnemonic.
bool exigeMnemonico(const QString& codigo);

// The charging types of a quantity from a time interval, in the order of
// the dialog's choices.
enum class Cobranca { Hora = 0, SeisHoras = 1, DozeHoras = 2, Diaria = 3 };
// The quantity of an item charged over the interval; none when the
// interval holds no whole hour (the item keeps its quantity).
std::optional<int> quantidadePorHorario(const QDateTime& inicio, const QDateTime& fim, Cobranca tipo);

// The column of TABHONREL that holds a procedure's code in the edition a
// price table names (TABELAHON.PADRAO): "1" AMB90 ... "7" SUS; empty for
// any other edition.
QString colunaEdicao(const QString& padrao);

}  // namespace notaexame
