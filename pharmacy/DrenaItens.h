#pragma once
// The drain of dispensed items: what the stock issued to an inpatient,
// less what came back, becomes priced mat/med lines of the treatment on
// which the shared Inter2 stands, through the shared Inter32 and its rules.
#include <QtCore/QDate>
#include <QtCore/QString>

namespace db {
class Query;
}

namespace auditoria {

struct ParametrosDreno {
    QDate dataConta;            // DataConta
    bool usaDataConta = false;  // CheckBox4 "Data"
    QDate fim;                  // w_Fim
    QString hora = QStringLiteral("10:00");   // w_hora
    // The attendance the stock lists were read for (its lines are compared
    // with what was drained before).
    int atendimento = 0;
};

// The checks on the current treatment of Dados()->Inter2, in order; false
// after the message of the first that fails.
bool PodeDrenar(const ParametrosDreno& p);

// Posts the lines from the open issue and return lists (walked from their
// first row and left there). Each issue and return item counts in one drain
// only (marked in INTER32DRENO): a product's line holds what the items no
// earlier drain took give, so draining a selection again, or a period that
// overlaps one drained before, posts nothing twice. All lines are stored together, once;
// a refusal of any line stores none. Returns the lines posted; -1 when a
// date check stopped the drain before the first line.
int DrenaItens(db::Query& saidas, db::Query& devolucoes, const ParametrosDreno& p);

}  // namespace auditoria
