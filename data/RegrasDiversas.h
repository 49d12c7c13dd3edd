#pragma once
// The small rules of the shared data module's datasets that have no rules
// of their own elsewhere: the parent key of a new mat/med price row, the
// insurer of a new mat/med insurer price and its item's name, and the
// professional's phrases with their stamps.
#include <QtCore/QObject>
#include <memory>

class TDados;
class ComandoPreparado;
namespace db {
class DataSet;
class Query;
}

class TRegrasDiversas : public QObject {
public:
    explicit TRegrasDiversas(TDados& dados);
    ~TRegrasDiversas() override;

    void instala();

    void MMPrecoAfterInsert(db::DataSet& ds);
    void PrecoMAfterInsert(db::DataSet& ds);
    void PrecoMCalcFields(db::Query& ds);
    void FrasesBeforeOpen(db::Query& ds);
    void FrasesAfterInsert(db::DataSet& ds);
    void FrasesAfterEdit(db::DataSet& ds);

private:
    int usuario() const;
    // The professional linked to the logged-in user; 0 when none.
    int profissional() const;

    std::unique_ptr<ComandoPreparado> m_nomeMatMed;
};
