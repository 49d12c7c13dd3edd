#pragma once
// The tab "Sinais vitais" of the physician's record: the attendance's
// vital-signs records and, for the one chosen, the medicines given to the
// patient with their volumes, the entries of the fluid balance.
#include <QtWidgets/QWidget>

namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TBalancoHidrico : public QWidget {
    Q_OBJECT
public:
    explicit TBalancoHidrico(QWidget* parent = nullptr);
    ~TBalancoHidrico() override;

    // Reads the attendance's vital-signs records again, and the entries of
    // the first.
    void abre(int codigoCps);

    db::Query* Evolucao = nullptr;
    db::DataSource* xEvolucao = nullptr;
    db::DataSet* DrogasBalanco = nullptr;
    ui::DBGrid* GradeEvolucao = nullptr;
    ui::DBGrid* GradeDrogas = nullptr;

private:
    // After a save or a deletion: committed at once, the list read again on
    // the same entry and the record read again.
    void gravado(db::DataSet& ds);
};
