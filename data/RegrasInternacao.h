#pragma once
// Rules of the account parts (Inter2) and bed periods (Inter4) of an
// admission: numbering and defaults of a new part, audit stamps, the launch
// of a closed private-pay part as a receivable in the financial database,
// and the discharge locks of the bed periods.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QVariant>

class TDados;
namespace db {
class DataSet;
class Query;
}

class TRegrasInternacao : public QObject {
public:
    explicit TRegrasInternacao(TDados& dados);
    ~TRegrasInternacao() override;

    // Hangs the rules on Inter2 and Inter4.
    void instala();

    void Inter2AfterInsert(db::DataSet& ds);
    void Inter2AfterEdit(db::DataSet& ds);
    void Inter2BeforePost(db::DataSet& ds);
    void Inter2AfterDelete(db::DataSet& ds);
    void Inter4BeforeInsert(db::DataSet& ds);
    void Inter4AfterInsert(db::DataSet& ds);
    void Inter4BeforeEdit(db::DataSet& ds);
    void Inter4BeforeDelete(db::DataSet& ds);

    // Launches the current part of Inter2 in the financial database when it
    // is a closed private-pay part not launched yet; a part launched before
    // keeps its receivable, whose value follows the part's total while it is
    // open and unpaid. A paid receivable refuses a new total. Shows "Erro na
    // exportação para o financeiro" and aborts on failure.
    void ExportaParteFinanceiro(db::DataSet& parte);
    // Refuses (message, abort) a change of the lines of the current part
    // when its receivable was paid in the financial database.
    void TravaParteRecebida();

private:
    void Inter4CalcFields(db::Query& q);
    // Brings the receivable `codigo` to the part's total; false when it is
    // gone or cancelled (a new one is due).
    bool acertaRecebivel(const QVariant& codigo, double total, const QDate& vencimento);
    TDados& d;
};

// The shared data module's rules of the account parts and bed periods.
TRegrasInternacao& RegrasInternacao();

// Whether the part (an INTER2 row) belongs to a private-pay insurer. The
// shared insurer list is stood on the part's own insurer first, as the
// part's save does: wherever another window or lookup left it, a line's
// private-pay rules go by its part.
bool ParteParticular(db::DataSet* parte);
