#pragma once
// The procedure buttons of the nursing pages: each charges one procedure of
// the insurer's list into the attendance's account (the shared item
// dataset, so the account's item rules and prices apply) and a new
// evolution notes it at the end of its text.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

namespace cobrancaproc {

// Group (two digits) and code (eight) of a button's tag written with ten digits.
struct Procedimento {
    QString grupoSus;
    QString codigoAmb;
};
Procedimento DoTag(qint64 tag);

// The insurer's procedures of the nursing buttons (or of the physiotherapy
// buttons), at most `maximo`, in the table's order.
struct Botao {
    QString codigo;
    QString dica;
};
enum class Lista { Enfermagem, Fisioterapia };
QList<Botao> ProcedimentosDoConvenio(int convenio, int maximo, Lista lista = Lista::Enfermagem);

// True when the attendance's insurer belongs to the public health system's
// group (only those accounts are charged by the buttons).
bool ConvenioCobraPorBotao(int codigoCPS);

// Posts the procedure into the account of attendance `codigoCPS`, dated
// `quando`, by professional `profissional`, in one unit; returns the
// procedure's name. A refusal of the item rules throws and leaves no row.
QString Lanca(int codigoCPS, const Procedimento& p, const QDateTime& quando, int profissional);

// An evolution's stored text with `nota` added at its end, its formatting kept.
QString AnotaNoTexto(const QString& conteudo, const QString& nota);

}  // namespace cobrancaproc
