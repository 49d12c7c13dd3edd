#pragma once
// The prints of the internal mail: one message ("EMAIL INTERNO") and the
// lists of the messages a user received or sent in a period. The period
// runs from the start of its first day to the end of its last.
#include <QtCore/QDate>

namespace report {
struct Document;
}

namespace imprimeemail {

// One message by its number; no page when there is no such message.
report::Document TImprimeEmail(int indice);

// The messages received (PARA = usuario) or sent (DE = usuario) within the
// period, newest first; the page prints even when none falls in it, with
// 0 after "Valor Total:".
report::Document TLista_recebidos(int usuario, const QDate& de, const QDate& ate);
report::Document TLista_enviados(int usuario, const QDate& de, const QDate& ate);

}  // namespace imprimeemail
