#pragma once
// What the inpatient account print window hands to its prints: the marked
// account parts, the period, the classes and the charge filter, and the
// statement lines built from them. Values that reach the database (keys,
// dates, the business unit) are bound as parameters; the lines only carry
// letters and words chosen by the program.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace db {
class Query;
}

// The letters of the window's sixteen procedure classes, in list order; the
// seventeenth entry (X) switches the material/medicine part.
inline constexpr char ClassesConta[] = "ACDEGHMNOPQRTSUV";

struct OpcoesConta {
    int atendimento = 0;
    QList<int> partes;        // INTER2NO of the marked lines, in list order
    QList<int> tratamentos;   // their TRATAMENTO, in list order
    QDateTime inicio;         // start of the period (date and w_hora1)
    QDateTime fim;            // end of the period (date and w_hora2, up to its last second)
    bool tudo = true;         // "Imprimir Tudo": no period
    QString cobranca = QStringLiteral("Sim");   // "Sim", "Não", "Hon.", "Bloq.", "S/H", "Todos"
    QString classesDesmarcadas;   // letters of the unchecked procedure classes
    bool matMed = true;           // class X checked
    int unidadeNegocio = 0;       // 0: every unit
    bool nomeMedico = false;
    bool condensaProc = false;
};

// Where a charge condition is used: the account print leaves "S/H" without a
// condition, the TISS guides read it as "S" or "H".
enum class UsoCobranca { Conta, Guia };

namespace conta {
// " and ( ( A.COBRAR = 'S' ) OR ( A.cobrar is null ) )" and the others; empty for none.
QString condicaoCobranca(const QString& alias, const QString& opcao, UsoCobranca uso);
// One line per unchecked class: "and Servicos.a_tipo <> 'X' ".
QStringList linhasClasses(const QString& desmarcadas);
// The period line over an item table, bound to :DATAINI and :DATAFIM.
QString linhaPeriodo(const QString& alias);
// "(:P0, :P1, ...)" for n keys, with the values set on the query as P0, P1...
QString listaChaves(db::Query& q, const QList<int>& chaves, const QString& prefixo = QStringLiteral("K"));
// Binds the period of the options.
void ligaPeriodo(db::Query& q, const OpcoesConta& o);
// The end of a period typed as a date and an "hh:mm" minute: the whole
// minute is inside it. Every print of the window closes its period here.
QDateTime fimDoMinuto(const QDate& dia, const QString& hora);
QDateTime inicioDoMinuto(const QDate& dia, const QString& hora);
}  // namespace conta
